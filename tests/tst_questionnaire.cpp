// SPDX-License-Identifier: GPL-3.0-or-later
// The questionnaire logic against a recording fake window.
#include "fake_window.h"

#include <QtTest>

using namespace Qt::StringLiterals;

using namespace tirvalo;

namespace {

// Drives the questionnaire logic without any real window and checks both its results and the order
// of its writes. A Session joins the logic to a fake window that keeps scores, captions, verdict,
// message boxes and a log of calls. Tests answer items through the same reactions that a pointer
// move or click uses, often clear the log, trigger one more reaction and compare what was logged.
// The q helpers turn the logic's UTF-8 strings into Qt strings, so that comparisons and failure
// messages show readable Arabic.
QString q(std::string_view text)
{
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Lets a whole log be compared with one QCOMPARE, which checks the order and the number of entries
// as well as their text.
QStringList q(const std::vector<std::string> &lines)
{
    QStringList list;
    for (const auto &line : lines)
        list << q(line);
    return list;
}

// A fake window with the logic attached, answering through the real reactions.
struct Session {
    // Must stay declared before logic, which is built with a reference to it; members are built in
    // this order and destroyed in reverse.
    FakeWindow window;
    Questionnaire logic{window};

    void answer(int item, const Answer &answer)
    {
        // The pointer reaches the item's frame before the click, as it would with a mouse. Tests
        // of clicks without a matching move call Option0_Click themselves.
        logic.Frame1_MouseMove(Int16(item));
        logic.Option0_Click(window.optionFor(item, answer));
    }

    // Answers every item so that the scores add up to `total` (20..60).
    void answerForTotal(int total)
    {
        // Every item scores at least 1, so only the points above ItemCount are handed out, up to 2
        // an item from item 0 on. For 31 there are 11: items 0 to 4 take 2 each, item 5 takes 1
        // and 14 items stay at never, giving 15 + 2 + 14 = 31.
        int extra = total - ItemCount;
        for (int item = 0; item < ItemCount; ++item) {
            const int step = std::min(extra, 2);
            extra -= step;
            answer(item, step == 2 ? Always : step == 1 ? Sometimes : Never);
        }
    }
};

} // namespace

// The class has no fields: tests that need the logic build their own Session, so no answers carry
// over from one test or row to the next.
class QuestionnaireTest : public QObject {
    Q_OBJECT

private slots:
    void itemCaptionsHaveTheirShape_data();
    void itemCaptionsHaveTheirShape();

    void startsWithNoCurrentItemOrTotal();
    void pointerMovementOnlyChangesCurrentItem();

    void captionAloneDecidesScore_data();
    void captionAloneDecidesScore();

    void answerGoesToTheOptionsOwnItem_data();
    void answerGoesToTheOptionsOwnItem();

    void verdictAtBandEdges_data();
    void verdictAtBandEdges();

    void firstUnansweredItemIsNamed_data();
    void firstUnansweredItemIsNamed();
    void incompleteMessageInFull();
    void failedCheckChangesNothing();

    void reansweringClearsVerdictAndTotalsAfresh();

    void scoreValueReadsDecimalCaptions_data();
    void scoreValueReadsDecimalCaptions();
    void totalRoundsIntoInt16AtEveryStep();
};

void QuestionnaireTest::itemCaptionsHaveTheirShape_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("ending");
    // Item 2's caption ends in a bare space, where the others end in a space and a full stop.
    for (int item = 0; item < ItemCount; ++item)
        QTest::addRow("item %d", item) << item << (item == 2 ? u" "_s : u" ."_s);
}

void QuestionnaireTest::itemCaptionsHaveTheirShape()
{
    QFETCH(int, item);
    QFETCH(QString, ending);
    const QString caption = q(ItemCaptions[item]);

    const QString number = u"(%1)"_s.arg(item);
    QVERIFY2(caption.startsWith(number), qPrintable(caption));
    // Item 1 has four spaces after its number, the others three. The check that the next character
    // is no space makes the count exact and not just a minimum.
    const int spaces = item == 1 ? 4 : 3;
    QCOMPARE(caption.mid(number.size(), spaces), QString(spaces, u' '));
    QVERIFY(!caption.at(number.size() + spaces).isSpace());

    QVERIFY2(caption.endsWith(ending), qPrintable(caption));
    // Looks at the character just before the ending, so a doubled space there fails.
    QVERIFY(!caption.at(caption.size() - ending.size() - 1).isSpace());
}

void QuestionnaireTest::startsWithNoCurrentItemOrTotal()
{
    Session s;
    QCOMPARE(s.logic.CurrentItem(), Int16(0));
    QCOMPARE(s.logic.TotalScore(), Int16(0));
    // Attaching the logic must not write to the window.
    QVERIFY(s.window.log.empty());
}

void QuestionnaireTest::pointerMovementOnlyChangesCurrentItem()
{
    Session s;
    s.answerForTotal(44);
    s.logic.Command1_Click();
    s.window.log.clear();
    const auto verdict = s.window.result;

    // Goes up, back to 0 and on to 7, so a current item that sticks at its start value or only
    // grows is noticed.
    for (Int16 item : {Int16(12), Int16(19), Int16(0), Int16(7)}) {
        s.logic.Frame1_MouseMove(item);
        QCOMPARE(s.logic.CurrentItem(), item);
    }
    QVERIFY(s.window.log.empty());
    QCOMPARE(q(s.window.result), q(verdict));
    QCOMPARE(s.logic.TotalScore(), Int16(44));
}

void QuestionnaireTest::captionAloneDecidesScore_data()
{
    // An offset within item 6, not an answer. The test overwrites that option's caption, so the
    // score can come only from the text.
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("scoreText"); // empty: nothing may be written

    QTest::newRow("always") << 0 << u"دائما"_s << u"3"_s;
    QTest::newRow("sometimes") << 2 << u"أحيانا"_s << u"2"_s;
    QTest::newRow("never") << 1 << u"أبدا"_s << u"1"_s;
    // From here on the captions come close to a real one or are empty. The match must be exact, so
    // none of them may write a score.
    QTest::newRow("trailing space") << 0 << u"دائما "_s << QString();
    QTest::newRow("alif without hamza") << 1 << u"ابدا"_s << QString();
    QTest::newRow("latin") << 2 << u"always"_s << QString();
    QTest::newRow("empty") << 0 << QString() << QString();
}

void QuestionnaireTest::captionAloneDecidesScore()
{
    QFETCH(int, option);
    QFETCH(QString, caption);
    QFETCH(QString, scoreText);

    Session s;
    // Gives item 6 the score "1" and, with the click, a verdict and a disabled Diagnose, so that
    // the test can see which of these the next click changes.
    s.answerForTotal(20);
    s.logic.Command1_Click();
    QVERIFY(!s.window.diagnoseEnabled);
    s.window.log.clear();

    const int item = 6;
    // For the sometimes row this is 6 * 3 + 2 = 20.
    const Int16 j = Int16(item * OptionsPerItem + option);
    s.window.options[j] = caption.toStdString();
    s.logic.Option0_Click(j);

    QStringList expected;
    if (!scoreText.isEmpty())
        expected << u"Label1(6)="_s + scoreText;
    // An unknown caption still enables Diagnose and clears the verdict; only the score write is
    // left out, and where there is one it comes first.
    expected << u"Command1 enabled"_s << u"Label2="_s;
    QCOMPARE(q(s.window.log), expected);
    // After an unknown caption the earlier "1" stays in place.
    QCOMPARE(q(s.window.scores[item]), scoreText.isEmpty() ? u"1"_s : scoreText);
    QCOMPARE(s.logic.TotalScore(), Int16(0));
}

void QuestionnaireTest::answerGoesToTheOptionsOwnItem_data()
{
    QTest::addColumn<int>("pointerItem"); // -1: the pointer never moved
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("answer");

    QTest::newRow("keyboard on item 5, pointer over 12") << 12 << 5 << 2;
    QTest::newRow("always of 13 entered from item 3") << 3 << 13 << 2;
    QTest::newRow("before any pointer movement") << -1 << 7 << 1;
    QTest::newRow("pointer over the same item") << 9 << 9 << 0;
}

void QuestionnaireTest::answerGoesToTheOptionsOwnItem()
{
    QFETCH(int, pointerItem);
    QFETCH(int, item);
    QFETCH(int, answer);

    Session s;
    // With -1 no move is sent, so the current item is still 0 when an option of item 7 is clicked.
    if (pointerItem >= 0)
        s.logic.Frame1_MouseMove(Int16(pointerItem));
    const Answer &chosen = FakeWindow::Order[answer];
    s.logic.Option0_Click(s.window.optionFor(item, chosen));

    QCOMPARE(q(s.window.scores[item]), q(chosen.scoreText));
    QCOMPARE(s.logic.CurrentItem(), Int16(item));
    // A score sent to the item under the pointer, such as 12 instead of 5, would show up here.
    for (int other = 0; other < ItemCount; ++other) {
        if (other != item)
            QVERIFY2(s.window.scores[other].empty(), qPrintable(QString::number(other)));
    }
}

void QuestionnaireTest::verdictAtBandEdges_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("verdict");

    const QString band1 = u"أنت مصاب بالاكتئاب بشكل جدي ويحتاج الأمر إلى مراجعة الطبيب حالا "_s;
    const QString band2 = u"أنت مصاب بالاكتئاب وتحتاج إلى رعاية وإشراف الطبيب "_s;
    const QString band3 =
        u"تحتاج إلى تحسين طريقتك في السيطرة على ما تعاني ومساعدة الأهل لك على ذلك "_s;
    const QString band4 = u"أنت في صحة جيدة "_s;

    // Both sides of each edge are tested: the verdict changes between 30 and 31, 40 and 41, and 50
    // and 51. The trailing space of each text is part of the comparison.
    QTest::newRow("20 all never") << 20 << band4;
    QTest::newRow("30") << 30 << band4;
    QTest::newRow("31") << 31 << band3;
    QTest::newRow("40") << 40 << band3;
    QTest::newRow("41") << 41 << band2;
    QTest::newRow("50") << 50 << band2;
    QTest::newRow("51") << 51 << band1;
    QTest::newRow("60 all always") << 60 << band1;
}

void QuestionnaireTest::verdictAtBandEdges()
{
    QFETCH(int, total);
    QFETCH(QString, verdict);

    Session s;
    s.answerForTotal(total);
    // Drops the entries made while answering, so the log holds only what the Diagnose click does:
    // first the verdict, then the disabling.
    s.window.log.clear();
    s.logic.Command1_Click();

    QCOMPARE(s.logic.TotalScore(), Int16(total));
    QCOMPARE(q(s.window.log), (QStringList{u"Label2="_s + verdict, u"Command1 disabled"_s}));
    QVERIFY(s.window.messages.empty());
}

void QuestionnaireTest::firstUnansweredItemIsNamed_data()
{
    QTest::addColumn<QList<int>>("open");
    QTest::addColumn<int>("named");

    QTest::newRow("3 and 7 open") << QList<int>{3, 7} << 3;
    QTest::newRow("only 19 open") << QList<int>{19} << 19;
    QTest::newRow("only 0 open") << QList<int>{0} << 0;
    // The list order has no effect, as the test only asks whether an item is in it; the lowest
    // open item is the one named.
    QTest::newRow("12 and 19 open") << QList<int>{19, 12} << 12;
}

void QuestionnaireTest::firstUnansweredItemIsNamed()
{
    QFETCH(QList<int>, open);
    QFETCH(int, named);

    Session s;
    for (int item = 0; item < ItemCount; ++item) {
        if (!open.contains(item))
            s.answer(item, Sometimes);
    }
    s.logic.Command1_Click();

    QCOMPARE(s.window.messages.size(), size_t(1));
    const ShownMessage &box = s.window.messages.front();
    QVERIFY2(q(box.text).endsWith(u"( %1)"_s.arg(named)), qPrintable(q(box.text)));
    // The focus entry is the last in the log, so the focus moves only after the box has been
    // shown.
    QCOMPARE(q(s.window.log.back()), u"focus %1"_s.arg(named));
    QCOMPARE(q(box.title), u"خطـــأ"_s);
    QCOMPARE(static_cast<std::uint32_t>(box.style), 0x180000u);
}

void QuestionnaireTest::incompleteMessageInFull()
{
    Session s;
    s.logic.Command1_Click(); // nothing answered at all
    QCOMPARE(s.window.messages.size(), size_t(1));
    QCOMPARE(q(s.window.messages.front().text),
             u"عفوا .. ولكن إدخالاتك ناقصة .. فضلا أكملها .. راجع الأختبار رقم ( 0)"_s);

    // Two digits keep the same space after the bracket.
    QCOMPARE(q(incompleteMessage(12)),
             u"عفوا .. ولكن إدخالاتك ناقصة .. فضلا أكملها .. راجع الأختبار رقم ( 12)"_s);
}

void QuestionnaireTest::failedCheckChangesNothing()
{
    Session s;
    // Items 0 to 14 get always and 15 to 19 never: 45 + 5 = 50. A check that added up as it went
    // would have reached 45 at the gap in item 15, and the total compared below would show it.
    s.answerForTotal(50);
    s.answer(4, Always);         // a fresh answer after the fill: total 0, Diagnose enabled
    s.window.scores[15].clear(); // as if item 15 had never been answered
    s.window.log.clear();

    s.logic.Command1_Click();

    // The box, then the focus to the item it names; nothing written.
    QCOMPARE(q(s.window.log), (QStringList{u"message"_s, u"focus 15"_s}));
    QCOMPARE(s.logic.TotalScore(), Int16(0));
    QVERIFY(s.window.result.empty());
    QVERIFY(s.window.diagnoseEnabled);
}

void QuestionnaireTest::reansweringClearsVerdictAndTotalsAfresh()
{
    Session s;
    // Ten items at always and ten at never: 30 + 10 = 40.
    s.answerForTotal(40);
    s.logic.Command1_Click();
    QCOMPARE(q(s.window.result), q(Verdicts[2]));
    QVERIFY(!s.window.diagnoseEnabled);

    // The last item holds "1" after a total of 40: one point more is band 2.
    QCOMPARE(q(s.window.scores[19]), u"1"_s);
    s.answer(19, Sometimes);
    QVERIFY(s.window.result.empty());
    QVERIFY(s.window.diagnoseEnabled);
    QCOMPARE(s.logic.TotalScore(), Int16(0));

    s.logic.Command1_Click();
    // Adding to the old total instead of starting afresh would give 40 + 41 = 81.
    QCOMPARE(s.logic.TotalScore(), Int16(41));
    QCOMPARE(q(s.window.result), q(Verdicts[1]));
    QVERIFY(!s.window.diagnoseEnabled);
}

void QuestionnaireTest::scoreValueReadsDecimalCaptions_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<double>("value");

    QTest::newRow("1") << u"1"_s << 1.0;
    QTest::newRow("2") << u"2"_s << 2.0;
    QTest::newRow("3") << u"3"_s << 3.0;
    // Text that holds no number counts as 0 and is not an error.
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("not a number") << u"أبدا"_s << 0.0;
}

void QuestionnaireTest::scoreValueReadsDecimalCaptions()
{
    QFETCH(QString, caption);
    QFETCH(double, value);
    QCOMPARE(scoreValue(caption.toStdString()), value);
}

void QuestionnaireTest::totalRoundsIntoInt16AtEveryStep()
{
    // Only a fake window can hold a fractional score; it shows that each
    // addition is rounded into the 16-bit total before the next one, half
    // away from zero: 0 + 2.5 gives 3, 3 + 2.5 gives 6 (5.5), and so on.
    Session s;
    // Twenty steps of 3 give 60. Rounding only the final sum would give 50, and rounding halves to
    // even 40; both fall in other bands, so the verdict would differ as well.
    s.window.scores.fill("2.5");
    s.logic.Command1_Click();
    QCOMPARE(s.logic.TotalScore(), Int16(60));
    QCOMPARE(q(s.window.result), q(Verdicts[0]));
}

// Runs without an application object, which the logic and the fake window do not need.
QTEST_APPLESS_MAIN(QuestionnaireTest)
#include "tst_questionnaire.moc"
