// SPDX-License-Identifier: GPL-3.0-or-later
// The main window offscreen: its controls where the layout puts them, in
// their colours, fonts and stacking, its icon and banner, and a maximise
// undone.
#include "window_fixture.h"

#include <QFontDatabase>
#include <QImageReader>

#include <map>

using namespace fixture;

// Compares the built window with tables written out here in twips and colour values, so a change
// to the layout has to be made in both places. One table covers the six single controls by name,
// and loops cover the twenty items with their frames, options and score boxes. The remaining tests
// look at what geometry alone does not show: tab order, which widget lies on top at a point, the
// picture resources and the window's states.
class LayoutTest : public WindowFixture {
    Q_OBJECT

private slots:
    void windowProperties();
    void controlsMatchTheLayoutTable_data();
    void controlsMatchTheLayoutTable();
    void itemArraysMatchTheLayoutTable();
    void tabIndicesOrderTheControls();
    void framesCoverScoreBoxesAndExit();
    void bannerAndIcon();
    void maximiseIsUndone();
};

void LayoutTest::windowProperties()
{
    const QString credit = u"برمجة / فريق Tirvalo     team@tirvalo.example            "_s;
    // The comparison is exact, so the padding counts: 45 spaces before the name, 44 after it, and
    // the spaces that end the credit.
    QCOMPARE(window->windowTitle(), QString(45, u' ') + u"Tirvalo"_s + QString(44, u' ') + credit);
    QCOMPARE(window->size(), QSize(792, 573));
    QCOMPARE(window->layoutDirection(), Qt::RightToLeft);
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(window->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!window->windowIcon().isNull());

    // Resizing moves nothing.
    const QRect before = window->Command1->geometry();
    // Smaller than the layout needs, so a layout manager would have to move or squeeze something.
    // Command1 and the last frame, item 19, stand for the rest.
    window->resize(500, 400);
    QCOMPARE(window->Command1->geometry(), before);
    QCOMPARE(window->Frame1(19)->geometry(), twips(2760, 120 + 840 * 9, 3615, 735));
}

// Values in a row go to the columns by position, so a new column needs a value at the same place
// in all six rows, and a QFETCH of the same name and type in the test.
void LayoutTest::controlsMatchTheLayoutTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QColor>("colour"); // background for buttons, text for labels
    QTest::addColumn<Qt::LayoutDirection>("direction");
    // The Arabic face it is drawn from, alone: what that lacks is given the
    // Latin face run by run, never found through a chain.
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");

    const Qt::LayoutDirection rtl = Qt::RightToLeft, ltr = Qt::LeftToRight;
    const QStringList dialog{u"Tirvalo Noto Sans Arabic"_s};
    const QStringList dialogBold{u"Tirvalo Noto Kufi Arabic"_s};
    const QStringList simplified = dialog;
    QTest::newRow("Command2") << u"Command2"_s << twips(600, 480, 975, 495) << u"المصدر"_s
                              << QColor(0xC0FFC0) << rtl << dialog << 8.0 << false;
    QTest::newRow("Command1") << u"Command1"_s << twips(600, 4920, 1095, 615) << u"التشخيص"_s
                              << QColor(0xC0C000) << ltr << dialog << 8.0 << false;
    QTest::newRow("Command3") << u"Command3"_s << twips(2760, 1080, 975, 495) << u"خروج"_s
                              << QColor(0xC0FFC0) << rtl << dialog << 8.0 << false;
    QTest::newRow("Label3")
        << u"Label3"_s << twips(120, 1440, 2415, 2055)
        << u"قم بإختيار ما تشعر به بصدق من بين الأختبارات العشرون المعروضة لتتعرف مدى حاجتك لطبيب نفسي و هل تعاني من أكتئاب أم لا ."_s
        << QColor(0x0000FF) << rtl << simplified << 12.0 << true;
    QTest::newRow("Label4") << u"Label4"_s << twips(120, 3840, 2415, 495)
                            << u"ملاحظة : للحصول على أفضل عرض عدل دقة شاشتك إلى  800 ×600"_s
                            << QColor(0xFF0000) << rtl << dialog << 8.0 << false;
    // Label2 holds the verdict, so its caption is empty until a diagnosis has been made.
    QTest::newRow("Label2") << u"Label2"_s << twips(0, 5760, 2295, 1695) << QString()
                            << QColor(0xFF0000) << rtl << dialogBold << 9.75 << true;
}

void LayoutTest::controlsMatchTheLayoutTable()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QColor, colour);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QStringList, families);
    QFETCH(double, points);
    QFETCH(bool, bold);

    // Qt Test runs the _data function before the init() of any row, so rows carry names and the
    // widget is looked up here. A name absent from this map makes at() throw.
    const std::map<QString, QWidget *> controls{
        {u"Command1"_s, window->Command1}, {u"Command2"_s, window->Command2},
        {u"Command3"_s, window->Command3}, {u"Label2"_s, window->Label2},
        {u"Label3"_s, window->Label3},     {u"Label4"_s, window->Label4}};
    QWidget *control = controls.at(name);

    // Geometry is relative to the parent, so the table's positions mean window positions only for
    // direct children of the window.
    QCOMPARE(control->parentWidget(), window.get());
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->layoutDirection(), direction);
    if (auto *button = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(button->text(), caption);
        QCOMPARE(buttonColour(button), colour);
        // Painted as a graphical-style button: a flat face of its own colour
        // beside the caption, in a raised edge that sinks while pressed.
        const auto look = [button] { return button->grab().toImage(); };
        // The points are chosen to miss the caption: 6 pixels in from the left, the same from the
        // right (for a width of 65, columns 6 and 58), and row 3 above the text. The outermost
        // pixels and the column next to the right edge belong to the raised edge.
        QImage up = look();
        const int w = up.width(), h = up.height();
        QCOMPARE(QColor(up.pixel(6, h / 2)), colour);
        QCOMPARE(QColor(up.pixel(w - 7, h / 2)), colour);
        QCOMPARE(QColor(up.pixel(w / 2, 3)), colour);
        QCOMPARE(QColor(up.pixel(0, 0)), QColor(Qt::white));
        QCOMPARE(QColor(up.pixel(w - 1, h - 1)), QColor(Qt::black));
        QCOMPARE(QColor(up.pixel(w - 2, h / 2)), QColor(0x808080));
        // setDown() changes only how the button is drawn and emits no click, so no command runs.
        // It is undone before the comparisons, because a failing one returns at once and would
        // leave the button down.
        button->setDown(true);
        const QImage down = look();
        button->setDown(false);
        // Pressed, the edge is reversed: the top left corner goes from white to black, and the
        // grey shade moves from the second column from the right to the second from the left.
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
    // The program's own faces, never whatever the desktop has of their name.
    QCOMPARE(control->font().families(), families);
    // families() only repeats what was asked for; QFontInfo tells which font was really matched.
    // Both are needed to notice a face that failed to load and was replaced.
    QCOMPARE(QFontInfo(control->font()).family(), families.first());
    QCOMPARE(control->font().pointSizeF(), points);
    QCOMPARE(control->font().bold(), bold);
}

void LayoutTest::itemArraysMatchTheLayoutTable()
{
    QCOMPARE(window->Frame1.size(), 20);
    QCOMPARE(window->Option0.size(), 60);
    QCOMPARE(window->Label1.size(), 20);

    for (int i = 0; i < 20; ++i) {
        const auto *frame = window->Frame1(i);
        // Items 0 to 9 stand in the right column and 10 to 19 in the left, both starting at 120
        // and stepping by 840. Item 12 is the third of its column: 120 + 840 x 2 = 1800.
        const QRect expected = i < 10 ? twips(6480, 120 + 840 * i, 5295, 735)
                                      : twips(2760, 120 + 840 * (i - 10), 3615, 735);
        QCOMPARE(frame->geometry(), expected);
        // Only the number at the start of the title is checked, such as "(12)", not the statement
        // after it.
        QVERIFY(frame->title().startsWith(u"(%1)"_s.arg(i)));
        QCOMPARE(background(frame), QColor(0xC0C0FF));
        QCOMPARE(frame->layoutDirection(), Qt::RightToLeft);

        const auto *score = window->Label1(i);
        // Score boxes come in three kinds: narrow for items 0 to 5, wide for 6 to 9, narrow again
        // in the left column. All start 240 below the top of their frame, so item 6 has its box at
        // 360 + 840 x 6 = 5400.
        const QRect box = i < 6    ? twips(8160, 360 + 840 * i, 495, 375)
                          : i < 10 ? twips(6480, 360 + 840 * i, 2175, 375)
                                   : twips(2760, 360 + 840 * (i - 10), 495, 375);
        QCOMPARE(score->geometry(), box);
        QCOMPARE(background(score), QColor(0xC0FFC0));
        QCOMPARE(score->frameShape(), QFrame::WinPanel);
        QCOMPARE(score->frameShadow(), QFrame::Sunken);
        QCOMPARE(score->layoutDirection(), Qt::LeftToRight);

        const QString captions[3] = {Never, Sometimes, Always};
        // Places are relative to the frame, which is why one set serves all items. Item 0 alone
        // has its middle option 15 twips further left.
        const QRect places[3] = {twips(240, 270, 1215, 375),
                                 twips(i == 0 ? 1560 : 1575, 270, 1215, 375),
                                 twips(2880, 240, 1215, 375)};
        // The logic reads an item's index off its frame.
        QCOMPARE(window->frameIndex(tirvalo::Int16(i)), tirvalo::Int16(i));
        for (int a = 0; a < 3; ++a) {
            // OptionTable turns an item and an answer into an element of Option0, since elements
            // do not follow the order of the answers: in item 5 never is 15, sometimes 17 and
            // always 16.
            const auto *option = window->Option0(OptionTable[i][a]);
            QCOMPARE(option->parentWidget(), frame);
            QCOMPARE(option->text(), captions[a]);
            QCOMPARE(option->geometry(), places[a]);
            QCOMPARE(background(option), QColor(0xC0C0FF));
            QCOMPARE(option->layoutDirection(), Qt::LeftToRight);
        }
    }
}

void LayoutTest::tabIndicesOrderTheControls()
{
    // Item 0's options run 0, 2, 1 by tab index, every other item's in
    // element order; frames lead their options, and score boxes follow all
    // items. Tab itself stops once per item (tabStopsAtOneOptionPerItem).
    const auto &order = window->tabOrder();
    // Gives a control's place in the tab order. One that is not in the list gets the list's size,
    // a place after all the others.
    const auto at = [&order](QWidget *control) {
        return std::find(order.begin(), order.end(), control) - order.begin();
    };
    QVERIFY(at(window->Frame1(0)) < at(window->Option0(0)));
    QVERIFY(at(window->Option0(0)) < at(window->Option0(2)));
    QVERIFY(at(window->Option0(2)) < at(window->Option0(1)));
    // The score box of item 0 comes straight after its options and before the next frame; the
    // check after the loop places Label1(1) behind the last option, 59.
    QVERIFY(at(window->Option0(1)) < at(window->Label1(0)));
    QVERIFY(at(window->Label1(0)) < at(window->Frame1(1)));
    for (int item = 1; item < 20; ++item) {
        QVERIFY(at(window->Frame1(item)) < at(window->Option0(3 * item)));
        QVERIFY(at(window->Option0(3 * item)) < at(window->Option0(3 * item + 1)));
        QVERIFY(at(window->Option0(3 * item + 1)) < at(window->Option0(3 * item + 2)));
        // Item 19 has no frame after it to compare with.
        if (item < 19)
            QVERIFY(at(window->Option0(3 * item + 2)) < at(window->Frame1(item + 1)));
    }
    QVERIFY(at(window->Option0(59)) < at(window->Label1(1)));
    QVERIFY(at(window->Label1(19)) < at(window->Command1));
    const std::vector<QWidget *> strip{window->Command1, window->Label2,   window->Label3,
                                       window->Command2, window->Command3, window->Label4};
    for (std::size_t k = 0; k + 1 < strip.size(); ++k)
        QVERIFY(at(strip[k]) < at(strip[k + 1]));
    // Places are signed differences of iterators, so the size is cast to the same type for
    // QCOMPARE.
    QCOMPARE(at(window->Label4), std::ptrdiff_t(order.size()) - 1);
}

void LayoutTest::framesCoverScoreBoxesAndExit()
{
    // childAt() returns the topmost child at a point, and goes down into it, so the answer may be
    // the frame or an option inside it. Both mean that the frame lies over the control.
    const auto coveredBy = [this](QWidget *control, QWidget *frame) {
        QWidget *top = window->childAt(control->geometry().center());
        return top == frame || frame->isAncestorOf(top);
    };
    for (int i = 0; i < 20; ++i)
        QVERIFY2(coveredBy(window->Label1(i), window->Frame1(i)), qPrintable(QString::number(i)));
    // Exit runs from 1080 to 1575 down the window, and the frame of item 11 from 960 to 1695 at
    // the same left edge, so the frame hides it whole.
    QVERIFY(coveredBy(window->Command3, window->Frame1(11)));

    // The left strip is not covered.
    for (QWidget *w : {(QWidget *)window->Command1, (QWidget *)window->Command2,
                       (QWidget *)window->Label3, (QWidget *)window->Label4})
        QCOMPARE(window->childAt(w->geometry().center()), w);

    // Pointer movement where Exit stands is movement over item 11.
    const QPoint exitArea = twips(2760 + 120, 1080 + 240, 0, 0).topLeft();
    QVERIFY(window->Command3->geometry().contains(exitArea));
    // Sent to the native window and not to a widget, so that Qt finds the receiver itself. Sent to
    // Command3 directly, the move would bypass the stacking under test.
    QTest::mouseMove(window->windowHandle(), exitArea);
    QCOMPARE(window->questionnaire().CurrentItem(), tirvalo::Int16(11));
}

void LayoutTest::bannerAndIcon()
{
    QFile gif(u":/banner.gif"_s);
    QVERIFY(gif.open(QIODevice::ReadOnly));
    const QByteArray data = gif.readAll();
    // GIF stores numbers low byte first. The casts keep a byte above 127 from turning negative:
    // 140 is stored as 0x8C 0x00, and 0x8C as a signed char would be -116.
    const auto word = [&data](int at) { return quint8(data[at]) | quint8(data[at + 1]) << 8; };
    QVERIFY(data.startsWith("GIF89a"));
    QCOMPARE(word(6), 140); // logical screen
    QCOMPARE(word(8), 60);
    // The picture fills only part of the 140 x 60 screen: it starts at column 1 and row 3, reaches
    // the right edge (1 + 139) and leaves 8 rows below it (3 + 49 = 52).
    QCOMPARE(toolkit::gifImageRect(data), QRect(1, 3, 139, 49));
    QVERIFY(data.contains(QByteArray("\x21\xf9\x04\x01", 4))); // a transparent colour
    QImageReader reader(u":/banner.gif"_s);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QVERIFY(image.hasAlphaChannel());
    // The corner lies outside the picture's rectangle, so it has to come out fully transparent.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);

    // The order counts too: the list compares equal only with 32 before 16.
    QCOMPARE(window->windowIcon().availableSizes(), (QList<QSize>{QSize(32, 32), QSize(16, 16)}));
}

void LayoutTest::maximiseIsUndone()
{
    // The window has no maximise box; a window manager that maximises it
    // all the same sees it go back.
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    window->setWindowState(Qt::WindowMaximized);
    // The way back may take some turns of the event loop, so this polls and does not look just
    // once.
    QTRY_VERIFY(!window->isMaximized());
    QCOMPARE(window->size(), QSize(792, 573));
    // Minimising is the window's to do, and stays.
    window->setWindowState(Qt::WindowMinimized);
    // Lets the window handle its change of state first; a handler that also undid minimising would
    // have acted before the check.
    QCoreApplication::processEvents();
    QVERIFY(window->isMinimized());
}

TIRVALO_WINDOW_TEST_MAIN(LayoutTest)
#include "tst_layout.moc"
