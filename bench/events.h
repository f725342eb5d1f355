// SPDX-License-Identifier: GPL-3.0-or-later
// What an event costs a shown main window: CPU time per pointer move over
// the frames, per answer click and per answer with Diagnose after it, and
// the repaints each causes. The program's window and the plain peer's are
// measured alike.
#pragma once

#include <QApplication>
#include <QtTest>

#include <cstdio>
#include <ctime>
#include <functional>
#include <map>

namespace bench {

double cpuMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Counts paint events, by the kind of widget painted.
class PaintCounter : public QObject {
public:
    int total = 0;
    std::map<QString, int> byClass;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++total;
            ++byClass[QString::fromLatin1(object->metaObject()->className())];
        }
        return false;
    }
};

struct Result {
    double cpuPerEvent;
    double paintsPerEvent;
};

template <class Step> Result measure(int count, PaintCounter &paints, Step step)
{
    paints.total = 0;
    paints.byClass.clear();
    const double start = cpuMicroseconds();
    for (int i = 0; i < count; ++i) {
        step(i);
        QCoreApplication::processEvents(); // let any repaint happen now
    }
    return {(cpuMicroseconds() - start) / count, double(paints.total) / count};
}

void report(const char *what, const Result &r, const PaintCounter &paints)
{
    std::printf("%-34s %8.2f us CPU  %6.3f repaints per event", what, r.cpuPerEvent,
                r.paintsPerEvent);
    for (const auto &[name, n] : paints.byClass)
        std::printf("  %s:%d", qPrintable(name), n);
    std::printf("\n");
}

// Where a window's events land: `bare(i)` on the bare area of a frame,
// `option(i)` the middle of option i (the designer's element index, 0-59),
// `diagnose` Diagnose.
struct Targets {
    std::function<QPoint(int)> bare, option;
    QPoint diagnose;
};

inline int measureEvents(QWidget &window, const Targets &at)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return 1;
    QWindow *handle = window.windowHandle();

    PaintCounter paints;
    qApp->installEventFilter(&paints);

    measure(500, paints, [&](int i) { QTest::mouseMove(handle, at.bare(i)); }); // warm-up
    const Result moves =
        measure(10000, paints, [&](int i) { QTest::mouseMove(handle, at.bare(i)); });
    report("pointer move over a frame", moves, paints);

    const Result hovers =
        measure(1000, paints, [&](int i) { QTest::mouseMove(handle, at.option(i * 7)); });
    report("pointer move onto an option", hovers, paints);

    // Answers cycle through every option; each click changes its item.
    const Result clicks = measure(1000, paints, [&](int i) {
        QTest::mouseClick(handle, Qt::LeftButton, {}, at.option(i * 3 + (i / 20) % 3));
    });
    report("answer click", clicks, paints);

    // Every item answered now: an answer changed in the first item, then
    // Diagnose, whose verdict follows the total round the bands. Each part
    // is timed on its own as well.
    double answers = 0, diagnoses = 0;
    const Result pairs = measure(1000, paints, [&](int i) {
        const double start = cpuMicroseconds();
        QTest::mouseClick(handle, Qt::LeftButton, {}, at.option(i % 3));
        QCoreApplication::processEvents();
        const double answered = cpuMicroseconds();
        QTest::mouseClick(handle, Qt::LeftButton, {}, at.diagnose);
        QCoreApplication::processEvents();
        answers += answered - start;
        diagnoses += cpuMicroseconds() - answered;
    });
    report("answer click and Diagnose", pairs, paints);
    std::printf("%-34s %8.2f us CPU\n", "  of which the answer", answers / 1000);
    std::printf("%-34s %8.2f us CPU\n", "  of which Diagnose", diagnoses / 1000);
    return 0;
}

} // namespace bench
