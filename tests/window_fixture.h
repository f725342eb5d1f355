// SPDX-License-Identifier: GPL-3.0-or-later
// What the offscreen tests of the windows share: the main window shown and
// active before each test, the layout oracle they check it against, and
// waits on the modal windows it opens.
#pragma once

#include "Form1.h"
#include "Form2.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

using forms::Form1;
using forms::Form2;

namespace fixture {

inline QRect twips(int left, int top, int width, int height)
{
    return {left / 15, top / 15, width / 15, height / 15};
}

inline const QString Never = u"أبدا"_s;
inline const QString Sometimes = u"أحيانا"_s;
inline const QString Always = u"دائما"_s;

// Which element of Option0 carries which caption, by item: never, sometimes,
// always. This restates forms/form1_layout.h on purpose: the tests check the
// form against an oracle of their own, not against the code they test.
inline constexpr int OptionTable[20][3] = {
    {0, 1, 2},    {5, 3, 4},    {8, 6, 7},    {11, 9, 10},  {14, 12, 13},
    {15, 17, 16}, {18, 20, 19}, {21, 23, 22}, {26, 24, 25}, {27, 29, 28},
    {30, 32, 31}, {33, 35, 34}, {38, 36, 37}, {39, 41, 40}, {42, 44, 43},
    {45, 47, 46}, {50, 48, 49}, {51, 53, 52}, {54, 56, 55}, {57, 59, 58},
};

inline QColor background(const QWidget *w)
{
    return w->palette().color(QPalette::Window);
}
inline QColor buttonColour(const QWidget *w)
{
    return w->palette().color(QPalette::Button);
}
inline QColor textColour(const QWidget *w)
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
inline void dismissNextBox(QObject *owner, SeenBox &seen)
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

// Calls `seen` whenever `watched` gets an event of `type`, before the
// object itself handles it, for as long as the watch lives: what held at
// that moment.
class EventWatch : public QObject {
public:
    EventWatch(QObject *watched, QEvent::Type type, std::function<void()> seen)
        : type_(type), seen_(std::move(seen))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == type_)
            seen_();
        return false;
    }

private:
    QEvent::Type type_;
    std::function<void()> seen_;
};

inline QStringList scores(const Form1 &w)
{
    QStringList list;
    for (auto *box : w.Label1)
        list << box->text();
    return list;
}

} // namespace fixture

// The main window, fresh, shown and active for each test.
class WindowFixture : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { toolkit::setUpApplication(forms::TextLanguage); }
    void init()
    {
        // A modal window that a lost key leaves open would hold the test in
        // its loop until CTest's limit: it fails the test within seconds.
        watchdog = std::make_unique<QTimer>();
        watchdog->setSingleShot(true);
        QObject::connect(watchdog.get(), &QTimer::timeout, [] { closeStuckModals(); });
        watchdog->start(StuckAfterMs);
        showWindow();
    }
    void cleanup()
    {
        watchdog.reset();
        window.reset();
    }

protected:
    // Diagnose, every item answered: a box that comes all the same is closed
    // and reported, rather than waited on for ever.
    void diagnoseToAVerdict()
    {
        fixture::SeenBox seen;
        QObject waiting;
        fixture::dismissNextBox(&waiting, seen);
        QTest::mouseClick(window->Command1, Qt::LeftButton);
        QVERIFY2(!seen.shown, qPrintable(u"a box instead of a verdict: "_s + seen.text));
    }
    std::unique_ptr<Form1> window;
    // Longer than any test of these suites takes.
    static constexpr int StuckAfterMs = 15000;
    std::unique_ptr<QTimer> watchdog;

    static void closeStuckModals()
    {
        for (int guard = 0; guard < 8; ++guard) {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            QTest::qFail(qPrintable(u"a modal window was left open: "_s + modal->windowTitle()),
                         __FILE__, __LINE__);
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
            QCoreApplication::processEvents();
        }
    }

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
        return fixture::scores(*window)
               << window->Label2->text() << QString::number(window->Command1->isEnabled());
    }
};

// Offscreen, and on after Form1 closes, as the tests go on.
#define TIRVALO_WINDOW_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                   \
        QApplication app(argc, argv);                                                              \
        app.setQuitOnLastWindowClosed(false);                                                      \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
