// SPDX-License-Identifier: GPL-3.0-or-later
// The windows offscreen: the message boxes, the credits window, closing
// and the farewell, and an impossible index reported.
#include "window_fixture.h"

using namespace fixture;

// A button of the main window.
using Button = toolkit::CommandButton *forms::Form1::*;
Q_DECLARE_METATYPE(Button)

enum class CloseCredits { Back, Esc, CloseRequest };

// The controls of `window` that have a native window of their own. Qt's
// Wayland client flushes such a control's drawing to the wrong place.
static QStringList nativeControls(const QWidget *window)
{
    QStringList found;
    for (const QWidget *w : window->findChildren<QWidget *>())
        if (!w->isWindow() && w->internalWinId())
            found << w->objectName();
    return found;
}

class BoxesTest : public WindowFixture {
    Q_OBJECT

private slots:
    void incompleteAnswersBox();
    void farewellOnEveryCloseRequest_data();
    void farewellOnEveryCloseRequest();
    void creditsWindow_data();
    void creditsWindow();
    void impossibleIndexIsReportedNotThrown();
};

void BoxesTest::incompleteAnswersBox()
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

void BoxesTest::farewellOnEveryCloseRequest_data()
{
    // The button given the focus first, if any, and the key pressed; no key
    // is the window system's close request.
    QTest::addColumn<Button>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    const Qt::KeyboardModifiers none;
    QTest::newRow("Esc") << Button() << int(Qt::Key_Escape) << none;
    QTest::newRow("Esc while Diagnose has the focus")
        << &forms::Form1::Command1 << int(Qt::Key_Escape) << none;
    QTest::newRow("Space on Exit") << &forms::Form1::Command3 << int(Qt::Key_Space) << none;
    // A focused button is pressed by Enter too, as on Windows.
    QTest::newRow("Return on Exit") << &forms::Form1::Command3 << int(Qt::Key_Return) << none;
    QTest::newRow("keypad Enter on Exit") << &forms::Form1::Command3 << int(Qt::Key_Enter)
                                          << Qt::KeyboardModifiers(Qt::KeypadModifier);
    QTest::newRow("close request") << Button() << 0 << none;
}

void BoxesTest::farewellOnEveryCloseRequest()
{
    QFETCH(Button, focused);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    // Run the event loop as the program does; it must end by itself, with 0.
    SeenBox seen;
    dismissNextBox(window.get(), seen);
    QTimer::singleShot(0, this, [this, focused, key, modifiers] {
        if (focused)
            (window.get()->*focused)->setFocus();
        if (key)
            press(Qt::Key(key), modifiers);
        else
            window->windowHandle()->close();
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

void BoxesTest::creditsWindow_data()
{
    QTest::addColumn<CloseCredits>("how");
    QTest::newRow("Back") << CloseCredits::Back;
    QTest::newRow("Esc") << CloseCredits::Esc;
    QTest::newRow("close request") << CloseCredits::CloseRequest;
}

void BoxesTest::creditsWindow()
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
            QSize minimum, maximum;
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
            // Fixed: a window manager offers no resizing.
            seen.minimum = credits->minimumSize();
            seen.maximum = credits->maximumSize();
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
        QCOMPARE(seen.minimum, twips(0, 0, 4680, 3705).size());
        QCOMPARE(seen.maximum, seen.minimum);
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
        QCOMPARE(nativeControls(window.get()), QStringList{});
    }
}

void BoxesTest::impossibleIndexIsReportedNotThrown()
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

TIRVALO_WINDOW_TEST_MAIN(BoxesTest)
#include "tst_boxes.moc"
