// SPDX-License-Identifier: GPL-3.0-or-later
// A long seeded storm of pointer, key and button events on a shown main
// window, with the invariants that tie the screen to the answers checked
// after every event. A failure names the seed and the step to replay.
#include "Form1.h"
#include "Form2.h"

#include "questionnaire.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <array>
#include <random>

using namespace Qt::StringLiterals;

using forms::Form1;

namespace {

constexpr int Steps = 20000;

// The ok flag decides, not the value, so 0 is a seed like any other. Unset, empty, negative or
// larger than 32 bits, the variable gives way to the fixed default, and runs without it repeat the
// same storm.
std::uint32_t seedFromEnvironment()
{
    bool ok = false;
    const auto value = qEnvironmentVariable("TIRVALO_STORM_SEED").toUInt(&ok);
    return ok ? value : 20261218u;
}

// What the screen must agree with, whatever happened before.
QString brokenInvariant(const Form1 &w)
{
    // Added up from the labels on screen, not asked of the questionnaire, so the verdict is
    // checked against what a reader could count.
    int sum = 0;
    bool complete = true;
    for (int item = 0; item < tirvalo::ItemCount; ++item) {
        const QString score = w.Label1(item)->text();
        if (!(score.isEmpty() || score == u"1"_s || score == u"2"_s || score == u"3"_s))
            return u"Label1(%1) holds %2"_s.arg(item).arg(score);
        // Only the person answers: an option is selected exactly when its
        // item holds a score, however the focus wandered.
        int checked = 0;
        for (int k = 0; k < tirvalo::OptionsPerItem; ++k) {
            // Options are numbered through all items: those of item 2 start at 2 * OptionsPerItem.
            const auto *option = w.Option0(item * tirvalo::OptionsPerItem + k);
            if (!option->isChecked())
                continue;
            ++checked;
            if (score.isEmpty())
                return u"item %1 shows %2, which nobody recorded"_s.arg(item).arg(option->text());
            // Matched by the option's text and not by its position k, so the order of the options
            // within an item does not matter here.
            const bool agrees = (option->text() == u"أبدا"_s && score == u"1"_s) ||
                                (option->text() == u"أحيانا"_s && score == u"2"_s) ||
                                (option->text() == u"دائما"_s && score == u"3"_s);
            if (!agrees)
                return u"item %1 shows %2 but scores %3"_s.arg(item).arg(option->text(), score);
        }
        // A selected option without a score has already returned above, so an item that gets here
        // is plainly unanswered.
        if (score.isEmpty()) {
            complete = false;
            continue;
        }
        sum += score.toInt();
        if (checked != 1)
            return u"item %1 is answered but shows %2 options selected"_s.arg(item).arg(checked);
    }

    const QString verdict = w.Label2->text();
    if (!verdict.isEmpty()) {
        // The position in Verdicts matters as well as the match, since it is compared with the
        // band below.
        const auto known =
            std::find_if(tirvalo::Verdicts.begin(), tirvalo::Verdicts.end(),
                         [&verdict](std::string_view v) { return toolkit::text(v) == verdict; });
        if (known == tirvalo::Verdicts.end())
            return u"Label2 shows an unknown text"_s;
        if (w.Command1->isEnabled())
            return u"a verdict is shown while Diagnose is enabled"_s;
        if (!complete)
            return u"a verdict is shown while an item is unanswered"_s;
        // The bands are 51 and up, 41 to 50, 31 to 40, and 30 or less. A total of 40 is not above
        // 40 but is above 30, so it gives band 2; 41 gives band 1.
        const int band1 = sum > 50 ? 0 : sum > 40 ? 1 : sum > 30 ? 2 : 3;
        if (known - tirvalo::Verdicts.begin() != band1)
            return u"the verdict does not match the total %1"_s.arg(sum);
    }
    // Answers given so far must not show in the total while Diagnose can still be pressed.
    if (w.Command1->isEnabled() && w.questionnaire().TotalScore() != 0)
        return u"Diagnose is enabled with a total of %1"_s.arg(w.questionnaire().TotalScore());
    return {};
}

} // namespace

class StormTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { toolkit::setUpApplication(forms::TextLanguage); }
    void survivesASeededStorm();
};

void StormTest::survivesASeededStorm()
{
    const std::uint32_t seed = seedFromEnvironment();
    qInfo("storm seed %u (set TIRVALO_STORM_SEED to replay another)", seed);
    // The standard fixes the sequence of mt19937 for a given seed.
    std::mt19937 random(seed);
    // Gives 0 to n - 1, for n above 0. A plain remainder is used because the results of the
    // standard distributions differ between libraries. Every draw comes from this one generator,
    // so an added or dropped call changes all the steps after it.
    const auto chance = [&random](int n) { return int(random() % std::uint32_t(n)); };

    Form1 window;
    window.show();
    window.activateWindow();
    // Key events need a focus widget, and there is one only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Modal windows opened by the storm are closed again from a timer that
    // runs inside their own event loops.
    int boxes = 0, credits = 0;
    // With an interval of 0 it fires whenever an event loop is idle. The click or key that opens a
    // modal window does not return until that window closes, so the loop below cannot close it.
    QTimer dismisser;
    dismisser.setInterval(0);
    connect(&dismisser, &QTimer::timeout, this, [&] {
        // Null when no modal window is open; both casts then give null and the tick does nothing.
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            ++boxes;
            box->button(QMessageBox::Ok)->click();
        } else if (auto *form = qobject_cast<forms::Form2 *>(modal)) {
            ++credits;
            if (chance(2))
                QTest::keyClick(form->Command1, Qt::Key_Escape);
            else
                QTest::mouseClick(form->Command1, Qt::LeftButton);
        }
    });
    dismisser.start();

    // Mouse events go to the native window, so Qt itself finds the widget under the point, as it
    // does for a real pointer.
    QWindow *handle = window.windowHandle();
    const QSize size = window.size();
    const auto anywhere = [&] { return QPoint(chance(size.width()), chance(size.height())); };
    const std::array keys{Qt::Key_Tab,  Qt::Key_Backtab, Qt::Key_Left,   Qt::Key_Right, Qt::Key_Up,
                          Qt::Key_Down, Qt::Key_Space,   Qt::Key_Return, Qt::Key_Enter};

    for (int step = 0; step < Steps; ++step) {
        if (!window.isActiveWindow()) // as offscreen leaves it after a modal window
            window.activateWindow();
        // Out of 100: 35 moves, 25 clicks anywhere, 5 on an option, 5 on Command1, 1 on Command2
        // and 29 keys. The aimed clicks make sure that answers and diagnoses happen often enough.
        const int kind = chance(100);
        if (kind < 35) {
            QTest::mouseMove(handle, anywhere());
        } else if (kind < 60) {
            QTest::mouseClick(handle, Qt::LeftButton, {}, anywhere());
        } else if (kind < 65) {
            auto *option = window.Option0(chance(tirvalo::OptionCount));
            // The event takes a position in the window, so the option's centre is mapped out of
            // its own coordinates.
            QTest::mouseClick(handle, Qt::LeftButton, {},
                              option->mapTo(&window, option->rect().center()));
        } else if (kind < 70) {
            // A geometry is relative to the parent, so this is right only while the button sits
            // directly in the window.
            QTest::mouseClick(handle, Qt::LeftButton, {}, window.Command1->geometry().center());
        } else if (kind < 71) {
            QTest::mouseClick(handle, Qt::LeftButton, {}, window.Command2->geometry().center());
        } else {
            QWidget *focus = QApplication::focusWidget();
            Qt::Key key = keys[std::size_t(chance(int(keys.size())))];
            // Pressing Exit ends the run; that comes only at the end.
            if (focus == window.Command3 &&
                (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter))
                key = Qt::Key_Tab;
            QTest::keyClick(focus ? focus : &window, key);
        }
        // Checked after each event, so the step named is the one that broke the rule and not a
        // later one that noticed it.
        const QString broken = brokenInvariant(window);
        QVERIFY2(broken.isEmpty(),
                 qPrintable(u"seed %1, step %2: %3"_s.arg(seed).arg(step).arg(broken)));
        QVERIFY2(window.isVisible(),
                 qPrintable(u"seed %1, step %2: the window closed"_s.arg(seed).arg(step)));
    }
    qInfo("survived %d events (%d message boxes, %d credits windows)", Steps, boxes, credits);

    // The end: Esc brings the farewell box, which closes the window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The dismisser is still running here and answers the farewell box, without which the key
    // press would not return.
    QVERIFY(!window.isVisible());
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The last step closes the only window, which would otherwise ask the application to quit
    // while the test is still running.
    app.setQuitOnLastWindowClosed(false);
    StormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storm.moc"
