// SPDX-License-Identifier: GPL-3.0-or-later
// The main window offscreen, by keyboard and pointer: focus rules, what
// answers and what does not, and whole runs to a verdict.
#include "window_fixture.h"

#include <QAccessible>

using namespace fixture;

class InputTest : public WindowFixture {
    Q_OBJECT

private slots:
    void startsWithNoAnswer();
    void tabStopsAtOneOptionPerItem();
    void tabbingThroughAnswersNothing();
    void spaceAnswersTheFocusedOption();
    void pressReleasedOffAnOptionRecordsNothing();
    void arrowKeysMoveWithinAnItem();
    void pointerMovementOverFrameAndOption();
    void wholeQuestionnaireByMouse();
    void wholeQuestionnaireByKeyboard();
    void assistiveToggleRecordsLikeAClick();
    void focusComesWithTheChoice_data();
    void focusComesWithTheChoice();
    void backTabEntersAStatementAtItsTabStop_data();
    void backTabEntersAStatementAtItsTabStop();
};

void InputTest::startsWithNoAnswer()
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

void InputTest::tabStopsAtOneOptionPerItem()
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

void InputTest::tabbingThroughAnswersNothing()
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

void InputTest::spaceAnswersTheFocusedOption()
{
    press(Qt::Key_Space);
    QVERIFY(window->Option0(0)->isChecked());
    QCOMPARE(window->Label1(0)->text(), u"1"_s);
    press(Qt::Key_Tab);
    press(Qt::Key_Space); // item 1's first stop is "sometimes"
    QCOMPARE(window->Label1(1)->text(), u"2"_s);
    QCOMPARE(window->questionnaire().CurrentItem(), tirvalo::Int16(1));
}

void InputTest::pressReleasedOffAnOptionRecordsNothing()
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

void InputTest::arrowKeysMoveWithinAnItem()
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

void InputTest::pointerMovementOverFrameAndOption()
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

void InputTest::wholeQuestionnaireByMouse()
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

void InputTest::wholeQuestionnaireByKeyboard()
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

void InputTest::assistiveToggleRecordsLikeAClick()
{
    auto *option = window->Option0(OptionTable[7][2]);
    QSignalSpy clicks(option, &toolkit::Option::Click);
    option->toggle(); // what an accessibility "toggle" action calls
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(window->Label1(7)->text(), u"3"_s);
}

void InputTest::focusComesWithTheChoice_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a click") << u"click"_s;
    QTest::newRow("Right") << u"right"_s;
    QTest::newRow("Left, wrapping") << u"left"_s;
}

void InputTest::focusComesWithTheChoice()
{
    // An answer chosen by pointer or arrow is already chosen when it takes
    // the focus: a screen reader reads the focused answer's state then, and
    // would say "not checked" for the answer just chosen.
    QFETCH(QString, how);
    const int from = OptionTable[4][0]; // item 4, "never"
    const int to = how == u"right"_s ? OptionTable[4][1] : OptionTable[4][2];
    window->Option0(from)->setFocus(Qt::TabFocusReason);
    auto *target = window->Option0(to);
    // Still a control that takes the focus, for assistive technology too.
    QVERIFY(QAccessible::queryAccessibleInterface(target)->state().focusable);
    int checkedAtFocus = -1;
    const EventWatch focusing(target, QEvent::FocusIn,
                              [&] { checkedAtFocus = target->isChecked(); });
    if (how == u"click"_s) {
        const QPoint at(8, target->height() / 2);
        QTest::mousePress(target, Qt::LeftButton, {}, at);
        QCOMPARE(QApplication::focusWidget(), window->Option0(from)); // not yet
        QTest::mouseRelease(target, Qt::LeftButton, {}, at);
    } else {
        press(how == u"right"_s ? Qt::Key_Right : Qt::Key_Left);
    }
    QCOMPARE(QApplication::focusWidget(), target);
    QCOMPARE(checkedAtFocus, 1);
    QCOMPARE(window->Label1(4)->text(), how == u"right"_s ? u"2"_s : u"3"_s);
}

void InputTest::backTabEntersAStatementAtItsTabStop_data()
{
    QTest::addColumn<int>("answered"); // the element of item 1 chosen first; -1 for none
    QTest::addColumn<int>("stop");
    // Item 1's options in tab order: sometimes (3), always (4), never (5).
    QTest::newRow("nobody has touched it: its first in tab order") << -1 << 3;
    QTest::newRow("answered: the chosen one") << OptionTable[1][0] << OptionTable[1][0];
}

void InputTest::backTabEntersAStatementAtItsTabStop()
{
    // Shift+Tab from item 2 into item 1 stops where Tab would: Qt's own rule
    // for a group of radio buttons would stop at its last, or at the one
    // last focused.
    QFETCH(int, answered);
    QFETCH(int, stop);
    if (answered >= 0)
        window->Option0(answered)->click();
    window->Option0(OptionTable[2][1])->setFocus(Qt::TabFocusReason); // item 2's first stop
    press(Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), window->Option0(stop));
    QCOMPARE(window->Label1(1)->text(), answered >= 0 ? u"1"_s : QString());
}

TIRVALO_WINDOW_TEST_MAIN(InputTest)
#include "tst_input.moc"
