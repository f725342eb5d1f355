// SPDX-License-Identifier: GPL-3.0-or-later
// The windows, offscreen: layout, stacking, focus rules, pointer and
// keyboard, message boxes, the credits window and closing.
#include "Form1.h"
#include "Form2.h"

#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QImageReader>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

using forms::Form1;

using forms::Form2;

namespace {

QRect twips(int left, int top, int width, int height)
{
    return {left / 15, top / 15, width / 15, height / 15};
}

const QString Never = u"أبدا"_s;
const QString Sometimes = u"أحيانا"_s;
const QString Always = u"دائما"_s;

// Which element of Option0 carries which caption, by item: never, sometimes,
// always. This restates forms/form1_layout.h on purpose: the tests check the
// form against an oracle of their own, not against the code they test.
const int OptionTable[20][3] = {
    {0, 1, 2},    {5, 3, 4},    {8, 6, 7},    {11, 9, 10},  {14, 12, 13},
    {15, 17, 16}, {18, 20, 19}, {21, 23, 22}, {26, 24, 25}, {27, 29, 28},
    {30, 32, 31}, {33, 35, 34}, {38, 36, 37}, {39, 41, 40}, {42, 44, 43},
    {45, 47, 46}, {50, 48, 49}, {51, 53, 52}, {54, 56, 55}, {57, 59, 58},
};

QColor background(const QWidget *w)
{
    return w->palette().color(QPalette::Window);
}
QColor buttonColour(const QWidget *w)
{
    return w->palette().color(QPalette::Button);
}
QColor textColour(const QWidget *w)
{
    return w->palette().color(QPalette::WindowText);
}

// What a message box showed.
struct SeenBox {
    bool shown = false;
    QString text, title;
    Qt::Alignment alignment;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QMessageBox::Icon icon = QMessageBox::Information;
    QList<QAbstractButton *>::size_type buttons = 0;
    QString ok;
};

// Arranges for the next modal window of type Modal to be handed to `act` as
// soon as it is shown; `act` must close it. Another modal window is passed
// over, and the wait ends with `owner`, so that one test's wait never acts
// on a later test's window.
template <typename Modal> void onNextModal(QObject *owner, std::function<void(Modal *)> act)
{
    auto *timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        auto *modal = qobject_cast<Modal *>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start(5);
}

// Records the next message box and presses its OK button.
void dismissNextBox(QObject *owner, SeenBox &seen)
{
    onNextModal<QMessageBox>(owner, [&seen](QMessageBox *box) {
        seen.shown = true;
        seen.text = box->text();
        seen.title = box->windowTitle();
        if (auto *label = box->findChild<QLabel *>(u"qt_msgbox_label"_s))
            seen.alignment = label->alignment();
        seen.direction = box->layoutDirection();
        seen.icon = box->icon();
        seen.buttons = box->buttons().size();
        seen.ok = box->button(QMessageBox::Ok)->text();
        box->button(QMessageBox::Ok)->click();
    });
}

QStringList scores(const Form1 &w)
{
    QStringList list;
    for (auto *box : w.Label1)
        list << box->text();
    return list;
}

} // namespace

class FormsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Form1> window;

    void showWindow()
    {
        window = std::make_unique<Form1>();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    void reactivate()
    {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, key, modifiers);
    }
    void moveTo(QWidget *over, QPoint at)
    {
        QTest::mouseMove(window->windowHandle(), over->mapTo(window.get(), at));
    }
    void clickWindowAt(QPoint at)
    {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    }
    void diagnose() { QTest::mouseClick(window->Command1, Qt::LeftButton); }
    // Main-window state a side trip must leave alone.
    QStringList state() const
    {
        return scores(*window) << window->Label2->text()
                               << QString::number(window->Command1->isEnabled());
    }

private slots:
    void initTestCase() { toolkit::setUpApplication(forms::TextLanguage); }
    void init() { showWindow(); }
    void cleanup() { window.reset(); }

    void windowProperties();
    void controlsMatchTheLayoutTable_data();
    void controlsMatchTheLayoutTable();
    void itemArraysMatchTheLayoutTable();
    void tabIndicesOrderTheControls();
    void framesCoverScoreBoxesAndExit();
    void startsWithNoAnswer();
    void tabStopsAtOneOptionPerItem();
    void tabbingThroughAnswersNothing();
    void spaceAnswersTheFocusedOption();
    void pressReleasedOffAnOptionRecordsNothing();
    void arrowKeysMoveWithinAnItem();
    void pointerMovementOverFrameAndOption();
    void wholeQuestionnaireByMouse();
    void wholeQuestionnaireByKeyboard();
    void incompleteAnswersBox();
    void assistiveToggleRecordsLikeAClick();
    void farewellOnEveryCloseRequest_data();
    void farewellOnEveryCloseRequest();
    void creditsWindow_data();
    void creditsWindow();
    void impossibleIndexIsReportedNotThrown();
    void bannerAndIcon();
    void spokenForm_data();
    void spokenForm();
    void mainWindowForScreenReaders();
    void formKindIsItsRoleWhenAsked();
    void maximiseIsUndone();
};

void FormsTest::windowProperties()
{
    const QString credit = u"برمجة / فريق Tirvalo     team@tirvalo.example            "_s;
    QCOMPARE(window->windowTitle(), QString(45, u' ') + u"Tirvalo"_s + QString(44, u' ') + credit);
    QCOMPARE(window->size(), QSize(792, 573));
    QCOMPARE(window->layoutDirection(), Qt::RightToLeft);
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(window->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!window->windowIcon().isNull());

    // Resizing moves nothing.
    const QRect before = window->Command1->geometry();
    window->resize(500, 400);
    QCOMPARE(window->Command1->geometry(), before);
    QCOMPARE(window->Frame1(19)->geometry(), twips(2760, 120 + 840 * 9, 3615, 735));
}

void FormsTest::controlsMatchTheLayoutTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QColor>("colour"); // background for buttons, text for labels
    QTest::addColumn<Qt::LayoutDirection>("direction");

    const Qt::LayoutDirection rtl = Qt::RightToLeft, ltr = Qt::LeftToRight;
    QTest::newRow("Command2") << u"Command2"_s << twips(600, 480, 975, 495) << u"المصدر"_s
                              << QColor(0xC0FFC0) << rtl;
    QTest::newRow("Command1") << u"Command1"_s << twips(600, 4920, 1095, 615) << u"التشخيص"_s
                              << QColor(0xC0C000) << ltr;
    QTest::newRow("Command3") << u"Command3"_s << twips(2760, 1080, 975, 495) << u"خروج"_s
                              << QColor(0xC0FFC0) << rtl;
    QTest::newRow("Label3")
        << u"Label3"_s << twips(120, 1440, 2415, 2055)
        << u"قم بإختيار ما تشعر به بصدق من بين الأختبارات العشرون المعروضة لتتعرف مدى حاجتك لطبيب نفسي و هل تعاني من أكتئاب أم لا ."_s
        << QColor(0x0000FF) << rtl;
    QTest::newRow("Label4") << u"Label4"_s << twips(120, 3840, 2415, 495)
                            << u"ملاحظة : للحصول على أفضل عرض عدل دقة شاشتك إلى  800 ×600"_s
                            << QColor(0xFF0000) << rtl;
    QTest::newRow("Label2") << u"Label2"_s << twips(0, 5760, 2295, 1695) << QString()
                            << QColor(0xFF0000) << rtl;
}

void FormsTest::controlsMatchTheLayoutTable()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QColor, colour);
    QFETCH(Qt::LayoutDirection, direction);

    const std::map<QString, QWidget *> controls{
        {u"Command1"_s, window->Command1}, {u"Command2"_s, window->Command2},
        {u"Command3"_s, window->Command3}, {u"Label2"_s, window->Label2},
        {u"Label3"_s, window->Label3},     {u"Label4"_s, window->Label4}};
    QWidget *control = controls.at(name);

    QCOMPARE(control->parentWidget(), window.get());
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->layoutDirection(), direction);
    if (auto *button = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(button->text(), caption);
        QCOMPARE(buttonColour(button), colour);
        // Painted as a graphical-style button: a flat face of its own colour
        // beside the caption, in a raised edge that sinks while pressed.
        const auto look = [button] { return button->grab().toImage(); };
        QImage up = look();
        const int w = up.width(), h = up.height();
        QCOMPARE(QColor(up.pixel(6, h / 2)), colour);
        QCOMPARE(QColor(up.pixel(w - 7, h / 2)), colour);
        QCOMPARE(QColor(up.pixel(w / 2, 3)), colour);
        QCOMPARE(QColor(up.pixel(0, 0)), QColor(Qt::white));
        QCOMPARE(QColor(up.pixel(w - 1, h - 1)), QColor(Qt::black));
        QCOMPARE(QColor(up.pixel(w - 2, h / 2)), QColor(0x808080));
        button->setDown(true);
        const QImage down = look();
        button->setDown(false);
        QCOMPARE(QColor(down.pixel(0, 0)), QColor(Qt::black));
        QCOMPARE(QColor(down.pixel(1, h / 2)), QColor(0x808080));
        QCOMPARE(QColor(down.pixel(6, h / 2)), colour);
    } else {
        auto *label = qobject_cast<QLabel *>(control);
        QCOMPARE(label->text(), caption);
        QCOMPARE(textColour(label), colour);
        QVERIFY(!label->autoFillBackground()); // transparent
        QVERIFY(label->alignment() & Qt::AlignHCenter);
        QCOMPARE(label->frameShape(), name == u"Label4"_s ? QFrame::Box : QFrame::NoFrame);
    }
    // The designed font where it is installed, else the first installed of
    // its named free stand-ins: never whatever fontconfig would pick.
    const auto firstInstalled = [](const QStringList &chain) {
        const QStringList installed = QFontDatabase::families();
        for (const QString &family : chain) {
            if (installed.contains(family, Qt::CaseInsensitive))
                return family;
        }
        return QString();
    };
    QStringList chain{u"MS Sans Serif"_s, u"Noto Sans Arabic"_s, u"DejaVu Sans Condensed"_s,
                      u"Tahoma"_s};
    if (name == u"Label3"_s)
        chain[0] = u"Simplified Arabic"_s;
    if (name == u"Label2"_s) // bold
        chain[1] = u"Noto Kufi Arabic"_s;
    const QString expected = firstInstalled(chain);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(QFontInfo(control->font()).family(), expected);
    QCOMPARE(control->font().families().first(), expected);
    if (name == u"Label3"_s) {
        QCOMPARE(control->font().pointSizeF(), 12.0);
        QVERIFY(control->font().bold());
    }
    if (name == u"Label2"_s) {
        QCOMPARE(control->font().pointSizeF(), 9.75);
        QVERIFY(control->font().bold());
    }
}

void FormsTest::itemArraysMatchTheLayoutTable()
{
    QCOMPARE(window->Frame1.size(), 20);
    QCOMPARE(window->Option0.size(), 60);
    QCOMPARE(window->Label1.size(), 20);

    for (int i = 0; i < 20; ++i) {
        const auto *frame = window->Frame1(i);
        const QRect expected = i < 10 ? twips(6480, 120 + 840 * i, 5295, 735)
                                      : twips(2760, 120 + 840 * (i - 10), 3615, 735);
        QCOMPARE(frame->geometry(), expected);
        QVERIFY(frame->title().startsWith(u"(%1)"_s.arg(i)));
        QCOMPARE(background(frame), QColor(0xC0C0FF));
        QCOMPARE(frame->layoutDirection(), Qt::RightToLeft);

        const auto *score = window->Label1(i);
        const QRect box = i < 6    ? twips(8160, 360 + 840 * i, 495, 375)
                          : i < 10 ? twips(6480, 360 + 840 * i, 2175, 375)
                                   : twips(2760, 360 + 840 * (i - 10), 495, 375);
        QCOMPARE(score->geometry(), box);
        QCOMPARE(background(score), QColor(0xC0FFC0));
        QCOMPARE(score->frameShape(), QFrame::WinPanel);
        QCOMPARE(score->frameShadow(), QFrame::Sunken);
        QCOMPARE(score->layoutDirection(), Qt::LeftToRight);

        const QString captions[3] = {Never, Sometimes, Always};
        const QRect places[3] = {twips(240, 270, 1215, 375),
                                 twips(i == 0 ? 1560 : 1575, 270, 1215, 375),
                                 twips(2880, 240, 1215, 375)};
        // The logic reads an item's index off its frame.
        QCOMPARE(window->frameIndex(tirvalo::Int16(i)), tirvalo::Int16(i));
        for (int a = 0; a < 3; ++a) {
            const auto *option = window->Option0(OptionTable[i][a]);
            QCOMPARE(option->parentWidget(), frame);
            QCOMPARE(option->text(), captions[a]);
            QCOMPARE(option->geometry(), places[a]);
            QCOMPARE(background(option), QColor(0xC0C0FF));
            QCOMPARE(option->layoutDirection(), Qt::LeftToRight);
        }
    }
}

void FormsTest::tabIndicesOrderTheControls()
{
    // Item 0's options run 0, 2, 1 by tab index, every other item's in
    // element order; frames lead their options, and score boxes follow all
    // items. Tab itself stops once per item (tabStopsAtOneOptionPerItem).
    const auto &order = window->tabOrder();
    const auto at = [&order](QWidget *control) {
        return std::find(order.begin(), order.end(), control) - order.begin();
    };
    QVERIFY(at(window->Frame1(0)) < at(window->Option0(0)));
    QVERIFY(at(window->Option0(0)) < at(window->Option0(2)));
    QVERIFY(at(window->Option0(2)) < at(window->Option0(1)));
    QVERIFY(at(window->Option0(1)) < at(window->Label1(0)));
    QVERIFY(at(window->Label1(0)) < at(window->Frame1(1)));
    for (int item = 1; item < 20; ++item) {
        QVERIFY(at(window->Frame1(item)) < at(window->Option0(3 * item)));
        QVERIFY(at(window->Option0(3 * item)) < at(window->Option0(3 * item + 1)));
        QVERIFY(at(window->Option0(3 * item + 1)) < at(window->Option0(3 * item + 2)));
        if (item < 19)
            QVERIFY(at(window->Option0(3 * item + 2)) < at(window->Frame1(item + 1)));
    }
    QVERIFY(at(window->Option0(59)) < at(window->Label1(1)));
    QVERIFY(at(window->Label1(19)) < at(window->Command1));
    const std::vector<QWidget *> strip{window->Command1, window->Label2,   window->Label3,
                                       window->Command2, window->Command3, window->Label4};
    for (std::size_t k = 0; k + 1 < strip.size(); ++k)
        QVERIFY(at(strip[k]) < at(strip[k + 1]));
    QCOMPARE(at(window->Label4), std::ptrdiff_t(order.size()) - 1);
}

void FormsTest::framesCoverScoreBoxesAndExit()
{
    const auto coveredBy = [this](QWidget *control, QWidget *frame) {
        QWidget *top = window->childAt(control->geometry().center());
        return top == frame || frame->isAncestorOf(top);
    };
    for (int i = 0; i < 20; ++i)
        QVERIFY2(coveredBy(window->Label1(i), window->Frame1(i)), qPrintable(QString::number(i)));
    QVERIFY(coveredBy(window->Command3, window->Frame1(11)));

    // The left strip is not covered.
    for (QWidget *w : {(QWidget *)window->Command1, (QWidget *)window->Command2,
                       (QWidget *)window->Label3, (QWidget *)window->Label4})
        QCOMPARE(window->childAt(w->geometry().center()), w);

    // Pointer movement where Exit stands is movement over item 11.
    const QPoint exitArea = twips(2760 + 120, 1080 + 240, 0, 0).topLeft();
    QVERIFY(window->Command3->geometry().contains(exitArea));
    QTest::mouseMove(window->windowHandle(), exitArea);
    QCOMPARE(window->questionnaire().CurrentItem(), tirvalo::Int16(11));
}

void FormsTest::startsWithNoAnswer()
{
    QCOMPARE(QApplication::focusWidget(), window->Option0(0));
    for (auto *option : window->Option0)
        QVERIFY(!option->isChecked());
    QCOMPARE(scores(*window), QStringList(20, QString()));
    QVERIFY(window->Command1->isEnabled());
    QVERIFY(window->Label2->text().isEmpty());

    // Window activation hands the focus back; it still answers nothing.
    auto other = std::make_unique<QWidget>();
    other->show();
    other->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(other.get()));
    reactivate();
    QCOMPARE(QApplication::focusWidget(), window->Option0(0));
    QVERIFY(!window->Option0(0)->isChecked());
}

void FormsTest::tabStopsAtOneOptionPerItem()
{
    QSignalSpy clicks(window->Option0(0), &toolkit::Option::Click);

    // While an item has no answer Tab stops at its first option in tab
    // order, and selects nothing: item 1 at Option0(3) "sometimes".
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->Option0(3));
    QVERIFY(!window->Option0(3)->isChecked());
    press(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), window->Option0(0));
    QVERIFY(!window->Option0(0)->isChecked());

    // Once item 1 is answered "always", Tab stops there.
    QTest::mouseClick(window->Option0(4), Qt::LeftButton);
    QCOMPARE(window->Label1(1)->text(), u"3"_s);
    window->Option0(0)->setFocus(Qt::MouseFocusReason);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->Option0(4));

    // Onwards: one stop per item, then Diagnose, Source, Exit, and round.
    for (int item = 2; item < 20; ++item) {
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window->Option0(3 * item));
    }
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->Command1);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->Command2);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->Command3);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->Option0(0));
    QCOMPARE(clicks.size(), 0);
    QStringList expected(20, QString());
    expected[1] = u"3"_s;
    QCOMPARE(scores(*window), expected);
}

void FormsTest::tabbingThroughAnswersNothing()
{
    // Twenty Tabs reach Diagnose; Space on it finds item 0 unanswered.
    for (int i = 0; i < 20; ++i)
        press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->Command1);
    SeenBox seen;
    dismissNextBox(window.get(), seen);
    press(Qt::Key_Space);
    QVERIFY(seen.shown);
    QCOMPARE(seen.text, u"عفوا .. ولكن إدخالاتك ناقصة .. فضلا أكملها .. راجع الأختبار رقم ( 0)"_s);
    QCOMPARE(scores(*window), QStringList(20, QString()));
    QVERIFY(window->Label2->text().isEmpty());
}

void FormsTest::spaceAnswersTheFocusedOption()
{
    press(Qt::Key_Space);
    QVERIFY(window->Option0(0)->isChecked());
    QCOMPARE(window->Label1(0)->text(), u"1"_s);
    press(Qt::Key_Tab);
    press(Qt::Key_Space); // item 1's first stop is "sometimes"
    QCOMPARE(window->Label1(1)->text(), u"2"_s);
    QCOMPARE(window->questionnaire().CurrentItem(), tirvalo::Int16(1));
}

void FormsTest::pressReleasedOffAnOptionRecordsNothing()
{
    auto *option = window->Option0(OptionTable[4][2]);
    QSignalSpy clicks(option, &toolkit::Option::Click);
    QTest::mousePress(option, Qt::LeftButton, {}, QPoint(8, 10));
    QTest::mouseMove(option, QPoint(-40, 10));
    QTest::mouseRelease(window.get(), Qt::LeftButton, {},
                        window->Frame1(4)->mapTo(window.get(), QPoint(4, 30)));
    QCOMPARE(clicks.size(), 0);
    QVERIFY(!option->isChecked());
    QCOMPARE(scores(*window), QStringList(20, QString()));

    // Pressed and released on it, it answers.
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, 10));
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(window->Label1(4)->text(), u"3"_s);
}

void FormsTest::arrowKeysMoveWithinAnItem()
{
    // Item 5: never 15, always 16, sometimes 17; left to right never, sometimes, always.
    QTest::mouseClick(window->Option0(15), Qt::LeftButton);
    QSignalSpy sometimes(window->Option0(17), &toolkit::Option::Click);
    QSignalSpy always(window->Option0(16), &toolkit::Option::Click);

    press(Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), window->Option0(17));
    QCOMPARE(window->Label1(5)->text(), u"2"_s);
    press(Qt::Key_Down);
    QCOMPARE(window->Label1(5)->text(), u"3"_s);
    press(Qt::Key_Right); // wraps round
    QCOMPARE(QApplication::focusWidget(), window->Option0(15));
    QCOMPARE(window->Label1(5)->text(), u"1"_s);
    press(Qt::Key_Left);
    QCOMPARE(window->Label1(5)->text(), u"3"_s);
    QVERIFY(window->Option0(16)->isChecked());
    QCOMPARE(sometimes.size(), 1);
    QCOMPARE(always.size(), 2);

    // Other items are untouched.
    QCOMPARE(window->Label1(4)->text(), QString());
    QCOMPARE(window->Label1(6)->text(), QString());
}

void FormsTest::pointerMovementOverFrameAndOption()
{
    // The bare strip left of the options, then an option of another item.
    moveTo(window->Frame1(12), QPoint(4, 30));
    QCOMPARE(window->questionnaire().CurrentItem(), tirvalo::Int16(12));
    auto *option5 = window->Option0(OptionTable[5][1]);
    moveTo(option5, option5->rect().center());
    QCOMPARE(window->questionnaire().CurrentItem(), tirvalo::Int16(12));

    // Moving writes and clears nothing.
    QCOMPARE(scores(*window), QStringList(20, QString()));

    // An answer goes to its own item whatever the pointer last crossed.
    QTest::keyClick(option5, Qt::Key_Space);
    QCOMPARE(window->Label1(5)->text(), u"2"_s);
    QCOMPARE(window->Label1(12)->text(), QString());
    QCOMPARE(window->questionnaire().CurrentItem(), tirvalo::Int16(5));
}

void FormsTest::wholeQuestionnaireByMouse()
{
    // never x 6, sometimes x 8, always x 6: 6 + 16 + 18 = 40, band 3.
    for (int item = 0; item < 20; ++item) {
        const int answer = item < 6 ? 0 : item < 14 ? 1 : 2;
        auto *option = window->Option0(OptionTable[item][answer]);
        const QPoint at = option->mapTo(window.get(), QPoint(8, option->height() / 2));
        QTest::mouseMove(window->windowHandle(),
                         window->Frame1(item)->mapTo(window.get(), QPoint(2, 30)));
        clickWindowAt(at);
    }
    QCOMPARE(scores(*window).join(QString()), u"11111122222222333333"_s);
    clickWindowAt(window->Command1->geometry().center());
    QCOMPARE(window->Label2->text(),
             u"تحتاج إلى تحسين طريقتك في السيطرة على ما تعاني ومساعدة الأهل لك على ذلك "_s);
    QVERIFY(!window->Command1->isEnabled());

    // A changed answer clears the verdict and enables Diagnose again.
    clickWindowAt(window->Option0(OptionTable[0][2])->mapTo(window.get(), QPoint(8, 10)));
    QVERIFY(window->Label2->text().isEmpty());
    QVERIFY(window->Command1->isEnabled());
    clickWindowAt(window->Command1->geometry().center());
    QCOMPARE(window->Label2->text(), u"أنت مصاب بالاكتئاب وتحتاج إلى رعاية وإشراف الطبيب "_s);
}

void FormsTest::wholeQuestionnaireByKeyboard()
{
    // Space answers item 0 "never"; every other item is entered by Tab at
    // its first option in tab order, and Right steps to "always", wrapping.
    press(Qt::Key_Space);
    for (int item = 1; item < 20; ++item) {
        press(Qt::Key_Tab);
        QCOMPARE(window->Label1(item)->text(), QString());
        for (int guard = 0; guard < 3 && window->Label1(item)->text() != u"3"_s; ++guard)
            press(Qt::Key_Right);
        QCOMPARE(window->Label1(item)->text(), u"3"_s);
    }
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->Command1);
    press(Qt::Key_Space);
    // 1 + 19 x 3 = 58
    QCOMPARE(window->questionnaire().TotalScore(), tirvalo::Int16(58));
    QCOMPARE(window->Label2->text(),
             u"أنت مصاب بالاكتئاب بشكل جدي ويحتاج الأمر إلى مراجعة الطبيب حالا "_s);
    QVERIFY(!window->Command1->isEnabled());
    QVERIFY(QApplication::focusWidget() != window->Command1);
}

void FormsTest::incompleteAnswersBox()
{
    QTest::mouseClick(window->Option0(OptionTable[0][2]), Qt::LeftButton);
    QTest::mouseClick(window->Option0(OptionTable[1][0]), Qt::LeftButton);
    const QStringList before = state();
    // Where Tab from item 1 stops in item 2, the first one open.
    window->Option0(OptionTable[1][0])->setFocus();
    press(Qt::Key_Tab);
    QWidget *item2 = QApplication::focusWidget();
    QCOMPARE(item2->parentWidget(), window->Frame1(2));

    SeenBox seen;
    dismissNextBox(window.get(), seen);
    diagnose();
    // The focus goes where the box points, choosing nothing: it is there
    // once the window is active again.
    QCOMPARE(window->focusWidget(), item2);
    reactivate();
    QCOMPARE(QApplication::focusWidget(), item2);

    QVERIFY(seen.shown);
    QCOMPARE(seen.text, u"عفوا .. ولكن إدخالاتك ناقصة .. فضلا أكملها .. راجع الأختبار رقم ( 2)"_s);
    QCOMPARE(seen.title, u"خطـــأ"_s);
    QCOMPARE(seen.alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight | Qt::AlignAbsolute);
    QCOMPARE(seen.direction, Qt::RightToLeft);
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, 1);
    QCOMPARE(seen.ok, u"حسنًا"_s); // Qt's own Arabic string, loaded with the first box
    QCOMPARE(state(), before);
}

void FormsTest::assistiveToggleRecordsLikeAClick()
{
    auto *option = window->Option0(OptionTable[7][2]);
    QSignalSpy clicks(option, &toolkit::Option::Click);
    option->toggle(); // what an accessibility "toggle" action calls
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(window->Label1(7)->text(), u"3"_s);
}

enum class CloseMain { Esc, EscOnDiagnose, SpaceOnExit, ReturnOnExit, EnterOnExit, CloseRequest };
enum class CloseCredits { Back, Esc, CloseRequest };

void FormsTest::farewellOnEveryCloseRequest_data()
{
    QTest::addColumn<CloseMain>("how");
    QTest::newRow("Esc") << CloseMain::Esc;
    QTest::newRow("Esc while Diagnose has the focus") << CloseMain::EscOnDiagnose;
    QTest::newRow("Space on Exit") << CloseMain::SpaceOnExit;
    // A focused button is pressed by Enter too, as on Windows.
    QTest::newRow("Return on Exit") << CloseMain::ReturnOnExit;
    QTest::newRow("keypad Enter on Exit") << CloseMain::EnterOnExit;
    QTest::newRow("close request") << CloseMain::CloseRequest;
}

void FormsTest::farewellOnEveryCloseRequest()
{
    QFETCH(CloseMain, how);

    // Run the event loop as the program does; it must end by itself, with 0.
    SeenBox seen;
    dismissNextBox(window.get(), seen);
    QTimer::singleShot(0, this, [this, how] {
        switch (how) {
        case CloseMain::Esc:
            press(Qt::Key_Escape);
            break;
        case CloseMain::EscOnDiagnose:
            window->Command1->setFocus();
            press(Qt::Key_Escape);
            break;
        case CloseMain::SpaceOnExit:
            window->Command3->setFocus();
            press(Qt::Key_Space);
            break;
        case CloseMain::ReturnOnExit:
            window->Command3->setFocus();
            press(Qt::Key_Return);
            break;
        case CloseMain::EnterOnExit:
            window->Command3->setFocus();
            press(Qt::Key_Enter, Qt::KeypadModifier);
            break;
        case CloseMain::CloseRequest:
            window->windowHandle()->close();
            break;
        }
    });
    // Never hang. The guard ends with this row: left to fire later, its exit
    // would end the next test's modal loops the moment they start.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, qApp, [] { QApplication::exit(99); });
    guard.start(10000);
    qApp->setQuitOnLastWindowClosed(true);
    const int exitCode = QApplication::exec();
    qApp->setQuitOnLastWindowClosed(false);

    QCOMPARE(exitCode, 0);
    QVERIFY(seen.shown);
    QCOMPARE(
        seen.text,
        u"نتمنى لك صحة نفسية و جسدية جيدة .. عاود التجربة بعد فترة و ستجد تحسنا إن شاء الله"_s);
    QCOMPARE(seen.title, u"إلى اللقاء"_s);
    QCOMPARE(seen.alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight | Qt::AlignAbsolute);
    QCOMPARE(seen.direction, Qt::LeftToRight);
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, 1);
    QVERIFY(!window->isVisible());
}

void FormsTest::creditsWindow_data()
{
    QTest::addColumn<CloseCredits>("how");
    QTest::newRow("Back") << CloseCredits::Back;
    QTest::newRow("Esc") << CloseCredits::Esc;
    QTest::newRow("close request") << CloseCredits::CloseRequest;
}

void FormsTest::creditsWindow()
{
    QFETCH(CloseCredits, how);
    toolkit::loadQtArabicStrings(); // as after any message box
    QTest::mouseClick(window->Option0(OptionTable[3][2]), Qt::LeftButton);
    const QStringList before = state();

    for (int round = 0; round < 2; ++round) {
        struct {
            bool shown = false, frameless = false, modal = false, focus = false;
            bool blocked = false, centred = false, banner = false, active = false;
            bool keyboardKept = false;
            QColor background;
            QList<Qt::LayoutDirection> directions;
            QStringList texts;
            QRect back, image;
        } seen;
        reactivate();
        onNextModal<Form2>(window.get(), [&, this](Form2 *credits) {
            // Keys go to the active window, as the credits are once shown;
            // some platforms (Windows) take a moment to say so.
            seen.active = QTest::qWaitForWindowActive(credits);
            seen.shown = true;
            seen.frameless = credits->windowFlags() & Qt::FramelessWindowHint;
            seen.modal = credits->isModal();
            // The focus follows activation, a moment later on a busy machine.
            seen.focus = QTest::qWaitFor(
                [&] { return QApplication::focusWidget() == credits->Command1; }, 5000);
            seen.centred =
                credits->frameGeometry().center() == credits->screen()->geometry().center();
            seen.background = background(credits);
            seen.texts << credits->Label2->text() << credits->Label1->text()
                       << credits->Command1->text() << credits->windowTitle();
            seen.directions << credits->layoutDirection() << credits->Label2->layoutDirection()
                            << credits->Image1->layoutDirection()
                            << credits->Label1->layoutDirection()
                            << credits->Command1->layoutDirection();
            seen.back = credits->Command1->geometry();
            seen.image = credits->Image1->geometry();
            seen.banner = credits->Image1->pixmap().size() == QSize(139, 49);

            // The main window takes no input meanwhile.
            QTest::mouseClick(
                window->windowHandle(), Qt::LeftButton, {},
                window->Option0(OptionTable[3][0])->mapTo(window.get(), QPoint(8, 10)));
#ifndef Q_OS_WIN
            // Space, which would press Source again. (Not Esc: the credits'
            // Esc answers wherever the key is sent while they have the
            // keyboard.) Qt's offscreen platform on Windows hands a key sent
            // to a blocked window on regardless; the real program under Wine
            // is checked for it from outside.
            QTest::keyClick(window->windowHandle(), Qt::Key_Space);
#endif
            seen.blocked = window->Label1(3)->text() == u"3"_s &&
                           window->findChildren<Form2 *>().size() == 1 && credits->isVisible();

            // A Wayland compositor activates the clicked main window all the
            // same; the credits must take the keyboard back.
            QSignalSpy focusMoves(qApp, &QGuiApplication::focusWindowChanged);
            window->activateWindow();
            focusMoves.wait(1000);
            seen.keyboardKept = QTest::qWaitFor(
                [&] {
                    return QApplication::activeWindow() == credits &&
                           QApplication::focusWidget() == credits->Command1;
                },
                2000);

            switch (how) {
            case CloseCredits::Back:
                QTest::mouseClick(credits->Command1, Qt::LeftButton);
                break;
            case CloseCredits::Esc:
                QTest::keyClick(credits->Command1, Qt::Key_Escape);
                break;
            case CloseCredits::CloseRequest:
                credits->windowHandle()->close();
                break;
            }
        });
        QSignalSpy sourceClicks(window->Command2, &QPushButton::clicked);
        QTest::mouseClick(window->Command2, Qt::LeftButton); // returns once closed

        // Should the credits go unseen: was the click lost, or did they
        // close before the check found them?
        QVERIFY2(seen.shown, sourceClicks.isEmpty()
                                 ? "Source was not clicked"
                                 : "the credits closed before they were the active modal window");
        QVERIFY(seen.active);
        QVERIFY(seen.frameless);
        QVERIFY(seen.modal);
        QVERIFY(seen.focus);
        QVERIFY(seen.centred);
        QVERIFY(seen.blocked);
        QVERIFY(seen.keyboardKept);
        QVERIFY(seen.banner);
        QCOMPARE(seen.background, QColor(0xC0FFC0));
        QCOMPARE(
            seen.texts,
            (QStringList{
                u"فكرة  فريق Tirvalo          Tirvalo team "_s,
                u"برمجة / فريق Tirvalo      team@tirvalo.example      مهندسو برمجيات     مطورو تطبيقات سطح المكتب "_s,
                u"رجوع"_s, u"Form2"_s}));
        // Only the author's credit reads right to left, although Qt's Arabic
        // strings turn the application's direction round.
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        QCOMPARE(seen.directions,
                 (QList<Qt::LayoutDirection>{Qt::LeftToRight, Qt::LeftToRight, Qt::LeftToRight,
                                             Qt::RightToLeft, Qt::LeftToRight}));
        QCOMPARE(seen.back, twips(3960, 2760, 615, 495));
        QCOMPARE(seen.image, twips(960, 1440, 2085, 735));
        QVERIFY(window->findChildren<Form2 *>().isEmpty()); // unloaded, loaded afresh next time
        QCOMPARE(state(), before);
    }
}

void FormsTest::impossibleIndexIsReportedNotThrown()
{
    // Inside a slot an exception would cross Qt's event loop; the arrays
    // report the index and the operations do nothing with it.
    const QStringList before = scores(*window);
    QTest::ignoreMessage(QtCriticalMsg, "forms: a control array of 20 has no element 20");
    QCOMPARE(window->scoreCaption(20), std::string());
    QTest::ignoreMessage(QtCriticalMsg, "forms: a control array of 20 has no element -1");
    window->setScoreCaption(-1, "3");
    QTest::ignoreMessage(QtCriticalMsg, "forms: a control array of 60 has no element 60");
    QCOMPARE(window->optionCaption(60), std::string());
    QCOMPARE(scores(*window), before);
}

void FormsTest::bannerAndIcon()
{
    QFile gif(u":/banner.gif"_s);
    QVERIFY(gif.open(QIODevice::ReadOnly));
    const QByteArray data = gif.readAll();
    const auto word = [&data](int at) { return quint8(data[at]) | quint8(data[at + 1]) << 8; };
    QVERIFY(data.startsWith("GIF89a"));
    QCOMPARE(word(6), 140); // logical screen
    QCOMPARE(word(8), 60);
    QCOMPARE(toolkit::gifImageRect(data), QRect(1, 3, 139, 49));
    QVERIFY(data.contains(QByteArray("\x21\xf9\x04\x01", 4))); // a transparent colour
    QImageReader reader(u":/banner.gif"_s);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QVERIFY(image.hasAlphaChannel());
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);

    QCOMPARE(window->windowIcon().availableSizes(), (QList<QSize>{QSize(32, 32), QSize(16, 16)}));
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false); // the tests go on after Form1 closes
    FormsTest test;
    return QTest::qExec(&test, argc, argv);
}

void FormsTest::spokenForm_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("item caption") << u"(0)   يسيطر علي الشعور بالذنب ."_s
                                  << u"0 يسيطر علي الشعور بالذنب"_s;
    QTest::newRow("double spaces, trailing space")
        << u"(2)   أشعر بأني فقدت القدرة على إظهار أو تقبل  عواطف "_s
        << u"2 أشعر بأني فقدت القدرة على إظهار أو تقبل عواطف"_s;
    QTest::newRow("dots between phrases, bracketed number")
        << u"عفوا .. ولكن إدخالاتك ناقصة .. راجع الأختبار رقم ( 0)"_s
        << u"عفوا ولكن إدخالاتك ناقصة راجع الأختبار رقم 0"_s;
    QTest::newRow("colon, slash; signs inside words stay")
        << u"ملاحظة : عدل دقة شاشتك إلى  800 ×600 / team@tirvalo.example"_s
        << u"ملاحظة عدل دقة شاشتك إلى 800 ×600 team@tirvalo.example"_s;
    QTest::newRow("sentence end stays") << u"Tirvalo team."_s << u"Tirvalo team."_s;
    QTest::newRow("nothing") << QString() << QString();
}

void FormsTest::spokenForm()
{
    QFETCH(QString, shown);
    QFETCH(QString, spoken);
    QCOMPARE(toolkit::spokenForm(shown), spoken);
}

void FormsTest::mainWindowForScreenReaders()
{
    // Named by its title; the instructions and note are its description
    // until the window is first left, then it has none: a return says the
    // name and the focus. The credit is the status bar's, after the note.
    QCOMPARE(window->accessibleName(), u"Tirvalo"_s);
    const QString opening = toolkit::spokenForm(window->Label3->text()) + u". "_s +
                            toolkit::spokenForm(window->Label4->text());
    QCOMPARE(window->accessibleDescription(), opening);
    auto other = std::make_unique<QWidget>();
    other->show();
    other->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(other.get()));
    QCOMPARE(window->accessibleDescription(), QString());
    reactivate();
    QCOMPARE(window->accessibleDescription(), QString());
    QCOMPARE(QAccessible::queryAccessibleInterface(window->Label3)->text(QAccessible::Description),
             toolkit::spokenForm(window->Label4->text()) +
                 u". برمجة فريق Tirvalo team@tirvalo.example"_s);
    QCOMPARE(QLocale().language(), QLocale::Arabic); // what AT-SPI's GetLocale answers
}

void FormsTest::formKindIsItsRoleWhenAsked()
{
    // Qt may make a form's interface before the form is told its kind (Qt
    // 6.8 does, while the credits are built); the role must follow.
    toolkit::Form form;
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&form);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Window);
    form.setKind(toolkit::Form::Kind::Dialog);
    QCOMPARE(accessible->role(), QAccessible::Dialog);
}

void FormsTest::maximiseIsUndone()
{
    // The window has no maximise box; a window manager that maximises it
    // all the same sees it go back.
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    window->setWindowState(Qt::WindowMaximized);
    QTRY_VERIFY(!window->isMaximized());
    QCOMPARE(window->size(), QSize(792, 573));
    // Minimising is the window's to do, and stays.
    window->setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    QVERIFY(window->isMinimized());
}

#include "tst_forms.moc"
