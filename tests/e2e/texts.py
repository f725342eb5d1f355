# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's texts that the end-to-end tests look for, restated here on
purpose: the tests check the program against their own copy."""

TITLE = 'Tirvalo'
# The credit in the caption, after the title.
CAPTION_CREDIT = 'برمجة / فريق Tirvalo     team@tirvalo.example' + ' ' * 12
CAPTION = ' ' * 45 + TITLE + ' ' * 44 + CAPTION_CREDIT
INSTRUCTIONS = ('قم بإختيار ما تشعر به بصدق من بين الأختبارات العشرون المعروضة لتتعرف مدى حاجتك '
                'لطبيب نفسي و هل تعاني من أكتئاب أم لا .')
NOTE = 'ملاحظة : للحصول على أفضل عرض عدل دقة شاشتك إلى  800 ×600'
NEVER, SOMETIMES, ALWAYS = 'أبدا', 'أحيانا', 'دائما'
DIAGNOSE = 'التشخيص'
VERDICTS = {
    1: 'أنت مصاب بالاكتئاب بشكل جدي ويحتاج الأمر إلى مراجعة الطبيب حالا ',
    2: 'أنت مصاب بالاكتئاب وتحتاج إلى رعاية وإشراف الطبيب ',
    3: 'تحتاج إلى تحسين طريقتك في السيطرة على ما تعاني ومساعدة الأهل لك على ذلك ',
    4: 'أنت في صحة جيدة ',
}
# The statements, as their frames show them.
ITEMS = [
    '(0)   يسيطر علي الشعور بالذنب .',
    '(1)    أشعر بالحزن و القلق الدائم .',
    '(2)   أشعر بأني فقدت القدرة على إظهار أو تقبل  عواطف و أنفعالات الآخرين ',
    '(3)   أتوقع للعالم الدمار أكثر من الإزدهار .',
    '(4)   أعاني من مشاكل الطعام كالشراهة في الأكل أو فقدان الشهية .',
    '(5)   أبتعد عن الأنشطة التي تتميز بالأنشراح .',
    '(6)   أشعر بضيق شديد وقت الغروب .',
    '(7)   أرغب في مشاهدة أو سماع أخبار تتعلق بالمشاكل المحزنة .',
    '(8)   أشعر بأنه لا ينفع العلاج مع الأمراض التي أشكو منها .',
    '(9)   أشعر بالعجز عن مواجهة مشاكل الحياة .',
    '(10)   أنام لساعات طويلة .',
    '(11)   أشعر بالتوتر و الإنزعاج لأتفه الأسباب .',
    '(12)   أشعر بعدم قيمتي و أهميتي في المجتمع .',
    '(13)   أشكو من آلام جسمية مزمنة .',
    '(14)   يصعب علي التمتع بالهدوء و الأسترخاء .',
    '(15)   أفضل سماع الأغاني الحزينة .',
    '(16)   أرى الجو المحيط بي مكفهر .',
    '(17)   أشعر بتعكر مزاجي لدون سبب معين .',
    '(18)   أشعر بفقدان إهتمام الآخرين .',
    '(19)   يذكرني اللون الأحمر بالدم .',
]
INCOMPLETE_TITLE = 'خطـــأ'
FAREWELL_TITLE = 'إلى اللقاء'
FAREWELL = 'نتمنى لك صحة نفسية و جسدية جيدة .. عاود التجربة بعد فترة و ستجد تحسنا إن شاء الله'
IDEA = 'فكرة  فريق Tirvalo          Tirvalo team '
AUTHOR = ('برمجة / فريق Tirvalo      team@tirvalo.example      مهندسو برمجيات     '
          'مطورو تطبيقات سطح المكتب ')


def verdict(total):
    """The verdict a total of scores earns."""
    return VERDICTS[1 if total > 50 else 2 if total > 40 else 3 if total > 30 else 4]


def incomplete(item):
    """The incomplete-answers message naming `item`."""
    return f'عفوا .. ولكن إدخالاتك ناقصة .. فضلا أكملها .. راجع الأختبار رقم ( {item})'


def spoken(shown):
    """A shown text as screen readers get it: every word in order, without runs
    of spaces, parentheses, or words of dots, slashes and colons alone."""
    words = (word.replace('(', '').replace(')', '') for word in shown.split())
    return ' '.join(w for w in words if w and not all(c in './:' for c in w))
