// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology gets of the windows, offscreen: the statements as
// texts on screen before their answers, every text's characters where they
// are drawn, the verdict focused as it is shown, message boxes as dialogs.
#include "window_fixture.h"

#include <QAccessible>
#include <QScopeGuard>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

const QString Never = u"أبدا"_s;
const QString Sometimes = u"أحيانا"_s;

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// What differs from the commonest colour of `image`, as a box; empty if
// nothing does.
QRect inkBox(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    const QRgb ground =
        std::max_element(counts.cbegin(), counts.cend()).key(); // the commonest colour
    const auto far = [ground](QRgb c) {
        return std::abs(qRed(c) - qRed(ground)) + std::abs(qGreen(c) - qGreen(ground)) +
                   std::abs(qBlue(c) - qBlue(ground)) >
               150;
    };
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (far(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The boxes of every character of a text, in `drawer`'s coordinates.
QList<QRect> characterBoxes(QAccessibleTextInterface *text, const QWidget *drawer)
{
    QList<QRect> boxes;
    for (int i = 0; i < text->characterCount(); ++i) {
        const QRect box = text->characterRect(i);
        if (!box.isEmpty())
            boxes << box.translated(-drawer->mapToGlobal(QPoint(0, 0)));
    }
    return boxes;
}

// The accessibility events the program sends, as a screen reader's bridge
// would get them: accessibility turned on, and an update handler in the
// bridge's place, as Qt's own accessibility tests record them.
class SentEvents {
public:
    struct Sent {
        QAccessible::Event type;
        QObject *object;
    };
    SentEvents()
    {
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
        recording = this;
        previous_ = QAccessible::installUpdateHandler(&record);
    }
    ~SentEvents()
    {
        QAccessible::installUpdateHandler(previous_);
        recording = nullptr;
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
    }
    SentEvents(const SentEvents &) = delete;
    SentEvents &operator=(const SentEvents &) = delete;

    // The events of `type` sent for `object`, and where in the order.
    QList<qsizetype> at(QAccessible::Event type, const QObject *object) const
    {
        QList<qsizetype> found;
        for (qsizetype i = 0; i < sent.size(); ++i)
            if (sent[i].type == type && sent[i].object == object)
                found << i;
        return found;
    }
    QList<Sent> sent;

private:
    static void record(QAccessibleEvent *event)
    {
        if (recording)
            recording->sent.append({event->type(), event->object()});
    }
    static inline SentEvents *recording = nullptr;
    QAccessible::UpdateHandler previous_ = nullptr;
};

} // namespace

class AccessibilityTest : public WindowFixture {
    Q_OBJECT

private:
    // The interface of the text a drawn text of the window stands for, and
    // the widget that draws it.
    std::pair<QAccessibleInterface *, QWidget *> drawnText(const QString &which) const
    {
        if (which.startsWith(u"caption"_s)) {
            QWidget *frame = window->Frame1(which.section(u' ', 1).toInt());
            return {accessible(frame)->child(0), frame};
        }
        QWidget *label = which == u"instructions"_s ? window->Label3
                         : which == u"note"_s       ? window->Label4
                                                    : window->Label2;
        return {accessible(label), label};
    }
    // Item `item`'s option that reads `caption`.
    toolkit::Option *option(int item, const QString &caption) const
    {
        for (auto *option : window->Frame1(item)->findChildren<toolkit::Option *>())
            if (option->text() == caption)
                return option;
        return nullptr;
    }
    void answerAll(const QString &caption)
    {
        for (int item = 0; item < 20; ++item)
            option(item, caption)->click();
    }

private slots:
    void spokenForm_data();
    void spokenForm();
    void mainWindowForScreenReaders_data();
    void mainWindowForScreenReaders();
    void formKindIsItsRoleWhenAsked();
    void captionsComeBeforeTheirOptions();
    void charactersLieWhereDrawn_data();
    void charactersLieWhereDrawn();
    void linesAsWrapped();
    void verdictTakesTheFocusAsItIsShown_data();
    void verdictTakesTheFocusAsItIsShown();
    void verdictLeavesWhenAnAnswerChanges_data();
    void verdictLeavesWhenAnAnswerChanges();
    void verdictEventsAsSent();
    void windowActiveBeforeTheBridgeIsAnnounced();
    void messageBoxIsADialogWithItsText();
};

void AccessibilityTest::spokenForm_data()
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

void AccessibilityTest::spokenForm()
{
    QFETCH(QString, shown);
    QFETCH(QString, spoken);
    QCOMPARE(toolkit::spokenForm(shown), spoken);
}

void AccessibilityTest::mainWindowForScreenReaders_data()
{
    QTest::addColumn<bool>("windowLeft");
    QTest::newRow("the focus moves on") << false;
    QTest::newRow("the window is left") << true;
}

void AccessibilityTest::mainWindowForScreenReaders()
{
    // Named by its title. The instructions and note are the description of
    // the answer focused as the window opens, until the focus first leaves
    // it: a return says the name and the focus. The credit is the status
    // bar's, after the note.
    QFETCH(bool, windowLeft);
    QCOMPARE(window->accessibleName(), u"Tirvalo"_s);
    QCOMPARE(window->accessibleDescription(), QString());
    QWidget *first = window->Option0(0);
    QCOMPARE(QApplication::focusWidget(), first);
    const QString opening = toolkit::spokenForm(window->Label3->text()) + u". "_s +
                            toolkit::spokenForm(window->Label4->text());
    QCOMPARE(QAccessible::queryAccessibleInterface(first)->text(QAccessible::Description), opening);
    std::unique_ptr<QWidget> other;
    if (windowLeft) {
        other = std::make_unique<QWidget>();
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other.get()));
        reactivate();
    } else {
        press(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != first);
        press(Qt::Key_Backtab);
    }
    QCOMPARE(QApplication::focusWidget(), first);
    QCOMPARE(first->accessibleDescription(), QString());
    QCOMPARE(window->accessibleDescription(), QString());
    // The instructions are the status bar, which Orca reads on request.
    QCOMPARE(QAccessible::queryAccessibleInterface(window->Label3)->role(), QAccessible::StatusBar);
    QCOMPARE(QAccessible::queryAccessibleInterface(window->Label3)->text(QAccessible::Description),
             toolkit::spokenForm(window->Label4->text()) +
                 u". برمجة فريق Tirvalo team@tirvalo.example"_s);
    QCOMPARE(QLocale().language(), QLocale::Arabic); // what AT-SPI's GetLocale answers
}

void AccessibilityTest::formKindIsItsRoleWhenAsked()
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

void AccessibilityTest::captionsComeBeforeTheirOptions()
{
    for (int item = 0; item < 20; ++item) {
        auto *frame = window->Frame1(item);
        QAccessibleInterface *group = accessible(frame);
        QCOMPARE(group->childCount(), 4);
        QAccessibleInterface *caption = group->child(0);
        QCOMPARE(caption->role(), QAccessible::StaticText);
        QCOMPARE(caption->textInterface()->text(0, -1), frame->title().mid(0));
        QCOMPARE(caption->text(QAccessible::Name), group->text(QAccessible::Name));
        QCOMPARE(caption->parent(), group);
        QCOMPARE(group->indexOfChild(caption), 0);
        for (int i = 1; i < 4; ++i) {
            QCOMPARE(group->child(i)->role(), QAccessible::RadioButton);
            QCOMPARE(group->indexOfChild(group->child(i)), i);
            // A line of its own above them: review by position (Orca 48's
            // too) takes what overlaps for one line.
            QVERIFY2(caption->rect().bottom() < group->child(i)->rect().top(),
                     qPrintable(frame->title()));
        }
        // Under the pointer, as mouse review asks.
        const QPoint middle = caption->rect().center();
        QCOMPARE(group->childAt(middle.x(), middle.y()), caption);
    }
}

void AccessibilityTest::charactersLieWhereDrawn_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("caption 0") << u"caption 0"_s;
    QTest::newRow("caption 2, double space") << u"caption 2"_s;
    QTest::newRow("caption 19") << u"caption 19"_s;
    QTest::newRow("instructions, centred") << u"instructions"_s;
    QTest::newRow("note, framed, digits left to right") << u"note"_s;
    QTest::newRow("verdict, the longest") << u"verdict"_s;
}

void AccessibilityTest::charactersLieWhereDrawn()
{
    QFETCH(QString, which);
    if (which == u"verdict"_s) {
        answerAll(Sometimes); // 40: the longest verdict
        diagnoseToAVerdict();
        if (QTest::currentTestFailed())
            return;
    }
    const auto [shown, drawer] = drawnText(which);
    QAccessibleTextInterface *text = shown->textInterface();
    QVERIFY(text);
    const QList<QRect> boxes = characterBoxes(text, drawer);
    QCOMPARE(boxes.size(), text->characterCount());
    QRect together;
    for (const QRect &box : boxes)
        together |= box;
    if (!shown->object()) // a text with no widget of its own lies where its characters do
        QCOMPARE(shown->rect().translated(-drawer->mapToGlobal(QPoint(0, 0))), together);

    // The ink in the band the characters claim fills it from side to side,
    // give or take a side bearing.
    const QImage image = drawer->grab().toImage();
    const QRect band(together.left() - 2, together.top(), together.width() + 4, together.height());
    const QRect ink = inkBox(image.copy(band)).translated(band.topLeft());
    QVERIFY2(!ink.isEmpty(), qPrintable(which));
    QVERIFY2(std::abs(ink.left() - together.left()) <= 2, qPrintable(which));
    QVERIFY2(std::abs(ink.right() - together.right()) <= 2, qPrintable(which));

    // Reading starts at the right; each character's middle is its own.
    const QRect first = boxes.first();
    int firstLineEnd = 0;
    for (const QRect &box : boxes)
        if (box.top() == first.top())
            firstLineEnd = std::max(firstLineEnd, box.right());
    QVERIFY2(std::abs(first.right() - firstLineEnd) <= 1, qPrintable(which));
    for (int i = 0; i < text->characterCount(); ++i) {
        const QRect box = text->characterRect(i);
        if (box.width() > 1)
            QCOMPARE(text->offsetAtPoint(box.center()), i);
    }
    QCOMPARE(text->offsetAtPoint(drawer->mapToGlobal(QPoint(-5, -5))), -1);

    int tops = 0;
    for (int i = 0, y = -1; i < boxes.size(); ++i)
        if (boxes[i].top() != y) {
            y = boxes[i].top();
            ++tops;
        }
    // As many lines as are drawn.
    const auto *label = qobject_cast<const toolkit::Label *>(drawer);
    QCOMPARE(tops, label ? label->captionLines().size() : 1);
}

void AccessibilityTest::linesAsWrapped()
{
    QAccessibleTextInterface *text = accessible(window->Label3)->textInterface();
    const QString whole = text->text(0, text->characterCount());
    QStringList lines;
    int start = 0, end = 0;
    for (int offset = 0; offset < whole.size(); offset = end) {
        lines << text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
        QCOMPARE(start, offset);
    }
    QCOMPARE(lines.size(), window->Label3->captionLines().size());
    QCOMPARE(lines.join(QString()), whole);
    // The line before the second is the first; none before the first, nor
    // after the last.
    QCOMPARE(text->textBeforeOffset(0, QAccessible::LineBoundary, &start, &end), QString());
    QCOMPARE(start, -1);
    QCOMPARE(text->textBeforeOffset(int(lines[0].size()), QAccessible::LineBoundary, &start, &end),
             lines[0]);
    QCOMPARE(text->textAfterOffset(int(whole.size()) - 1, QAccessible::LineBoundary, &start, &end),
             QString());
    QCOMPARE(start, -1);
    // Words as Qt finds them.
    QCOMPARE(text->textAtOffset(0, QAccessible::WordBoundary, &start, &end), u"قم"_s);
}

void AccessibilityTest::verdictTakesTheFocusAsItIsShown_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Diagnose clicked") << u"click"_s;
    QTest::newRow("Diagnose by Space") << u"space"_s;
    // A screen reader's own press, the focus left where it was.
    QTest::newRow("Diagnose by its accessible action") << u"action"_s;
}

void AccessibilityTest::verdictTakesTheFocusAsItIsShown()
{
    // The verdict is the focus as it appears, so that every screen reader
    // says it first and a braille display keeps it; it reads as the text it
    // shows. Diagnose is disabled only once the focus has left it.
    QFETCH(QString, how);
    QWidget *verdict = window->Label2;
    QAccessibleInterface *text = accessible(verdict);
    QCOMPARE(verdict->focusPolicy(), Qt::NoFocus);
    QVERIFY(!text->state().focusable);

    answerAll(Never); // 20: good health
    // Where the focus is at the moment Diagnose is disabled.
    QWidget *focusedWhenDisabled = nullptr;
    const fixture::EventWatch disabling(window->Command1, QEvent::EnabledChange, [&] {
        if (!window->Command1->isEnabled())
            focusedWhenDisabled = QApplication::focusWidget();
    });
    if (how == u"click"_s) {
        diagnoseToAVerdict();
    } else {
        fixture::SeenBox seen;
        QObject waiting;
        fixture::dismissNextBox(&waiting, seen);
        if (how == u"space"_s) {
            window->Command1->setFocus(Qt::TabFocusReason);
            press(Qt::Key_Space);
        } else {
            accessible(window->Command1)
                ->actionInterface()
                ->doAction(QAccessibleActionInterface::pressAction());
            QTRY_VERIFY(!window->Label2->text().isEmpty());
        }
        QVERIFY(!seen.shown);
    }
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(window->Label2->text(), u"أنت في صحة جيدة "_s);
    QCOMPARE(QApplication::focusWidget(), verdict);
    QCOMPARE(focusedWhenDisabled, verdict);
    QVERIFY(!window->Command1->isEnabled());
    QCOMPARE(text->role(), QAccessible::StaticText);
    QVERIFY(text->state().focusable);
    QVERIFY(text->state().focused);
    QCOMPARE(text->text(QAccessible::Name), u"أنت في صحة جيدة"_s);
    QCOMPARE(text->textInterface()->text(0, -1), u"أنت في صحة جيدة "_s);
    // Its focus is seen: the mark the options have, round the label.
    const QImage drawn = verdict->grab().toImage();
    QCOMPARE(drawn.pixelColor(1, verdict->height() / 2), QColor(0x00, 0x00, 0x80));

    // Space and Return on it do nothing; Tab goes on to Source, Shift+Tab
    // from there comes back to it, and on to the last statement.
    const QStringList before = state();
    press(Qt::Key_Space);
    press(Qt::Key_Return);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(state(), before);
    QCOMPARE(QApplication::focusWidget(), verdict);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->Command2);
    QVERIFY(verdict->grab().toImage().pixelColor(1, verdict->height() / 2) !=
            QColor(0x00, 0x00, 0x80));
    press(Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), verdict);
    press(Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->parentWidget(), window->Frame1(19));
}

void AccessibilityTest::verdictLeavesWhenAnAnswerChanges_data()
{
    QTest::addColumn<bool>("byAssistiveAction");
    QTest::newRow("a click") << false;
    QTest::newRow("an assistive action, the focus left on the verdict") << true;
}

void AccessibilityTest::verdictLeavesWhenAnAnswerChanges()
{
    // Emptied, the verdict is out of the tab order; the focus is where the
    // answer was chosen, or, chosen from afar, back on Diagnose.
    QFETCH(bool, byAssistiveAction);
    answerAll(Never);
    diagnoseToAVerdict();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(QApplication::focusWidget(), window->Label2);
    toolkit::Option *changed = option(3, Sometimes);
    if (byAssistiveAction)
        accessible(changed)->actionInterface()->doAction(
            QAccessibleActionInterface::toggleAction());
    else
        QTest::mouseClick(changed, Qt::LeftButton, {}, QPoint(8, changed->height() / 2));
    QCOMPARE(window->Label2->text(), QString());
    QCOMPARE(window->Label2->focusPolicy(), Qt::NoFocus);
    QVERIFY(!accessible(window->Label2)->state().focusable);
    QWidget *expected = byAssistiveAction ? static_cast<QWidget *>(window->Command1) : changed;
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), expected, 1000);
    // Tab from Diagnose passes over the empty verdict.
    window->Command1->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->Command2);
}

void AccessibilityTest::verdictEventsAsSent()
{
    // What a screen reader's bridge is told: the verdict's text, then the
    // focus on it, and no focus on Source, where Qt would move it from the
    // disabled Diagnose; emptied, its text removed and nothing announced.
    using E = QAccessible::Event;
    answerAll(Never);
    SentEvents events;
    diagnoseToAVerdict();
    if (QTest::currentTestFailed())
        return;
    QWidget *verdict = window->Label2;
    QVERIFY(!events.at(E::TextInserted, verdict).isEmpty());
    QCOMPARE(events.at(E::Focus, verdict).size(), 1);
    QVERIFY(events.at(E::TextInserted, verdict)[0] < events.at(E::Focus, verdict)[0]);
    QCOMPARE(events.at(E::Focus, window->Command2), QList<qsizetype>());
    QCOMPARE(events.at(E::ObjectShow, verdict), QList<qsizetype>());

    events.sent.clear();
    option(3, Sometimes)->click();
    QVERIFY(!events.at(E::TextRemoved, verdict).isEmpty());
    QCOMPARE(events.at(E::TextInserted, verdict), QList<qsizetype>());
    QCOMPARE(events.at(E::Focus, verdict), QList<qsizetype>());
}

void AccessibilityTest::windowActiveBeforeTheBridgeIsAnnounced()
{
#ifndef Q_OS_LINUX
    QSKIP("an AT-SPI bridge's concern");
#endif
    // The window is active and an answer focused before accessibility comes
    // on: the bridge is told of the activation, then of the focus.
    using E = QAccessible::Event;
    option(2, Sometimes)->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::activeWindow(), window.get());
    SentEvents events;
    QTRY_VERIFY_WITH_TIMEOUT(!events.at(E::Focus, option(2, Sometimes)).isEmpty(), 1000);
    const auto activated = events.at(E::StateChanged, window.get());
    QCOMPARE(activated.size(), 1);
    QVERIFY(activated[0] < events.at(E::Focus, option(2, Sometimes))[0]);
}

void AccessibilityTest::messageBoxIsADialogWithItsText()
{
    option(0, Never)->click();
    bool seen = false;
    // Once the box is up; it closes whatever the checks find.
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [timer, &seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        timer->deleteLater();
        auto close = qScopeGuard([box] { box->button(QMessageBox::Ok)->click(); });
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QAccessibleInterface *dialog = accessible(box);
        QCOMPARE(dialog->role(), QAccessible::Dialog);
        QCOMPARE(dialog->text(QAccessible::Name), box->windowTitle());
        auto *label = box->findChild<QLabel *>(u"qt_msgbox_label"_s);
        QVERIFY(label);
        QAccessibleTextInterface *text = accessible(label)->textInterface();
        QCOMPARE(text->text(0, -1), box->text().mid(0));
        // Drawn by QLabel itself: the characters still claim its ink.
        QRect together;
        for (const QRect &b : characterBoxes(text, label))
            together |= b;
        const QRect ink = inkBox(label->grab().toImage());
        QVERIFY(!ink.isEmpty());
        QVERIFY2(
            together.adjusted(-2, -2, 2, 2).contains(ink),
            qPrintable(u"%1 outside %2"_s.arg(QDebug::toString(ink), QDebug::toString(together))));
        QVERIFY(std::abs(ink.right() - together.right()) <= 2);
        seen = true;
    });
    timer->start(5);
    window->Command1->click();
    QVERIFY(seen);
}

TIRVALO_WINDOW_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
