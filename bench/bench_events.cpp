// SPDX-License-Identifier: GPL-3.0-or-later
// What an event costs a shown main window: CPU time per pointer move over
// the frames, per answer click and per answer with Diagnose after it, and
// the repaints each causes.
#include "Form1.h"

#include <QApplication>
#include <QtTest>

#include <cstdio>
#include <ctime>
#include <map>

namespace {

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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    toolkit::setUpApplication(forms::TextLanguage);
    forms::Form1 window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return 1;
    QWindow *handle = window.windowHandle();

    PaintCounter paints;
    app.installEventFilter(&paints);

    // Points on the bare left strip of every frame, frame after frame.
    const auto bare = [&window](int i) {
        const auto *frame = window.Frame1(i % 20);
        return frame->mapTo(&window, QPoint(2 + (i / 20) % 12, 20 + (i / 7) % 20));
    };
    const auto option = [&window](int i) {
        const auto *o = window.Option0(i % 60);
        return o->mapTo(&window, QPoint(10, o->height() / 2));
    };

    measure(500, paints, [&](int i) { QTest::mouseMove(handle, bare(i)); }); // warm-up
    const Result moves = measure(10000, paints, [&](int i) { QTest::mouseMove(handle, bare(i)); });
    report("pointer move over a frame", moves, paints);

    const Result hovers =
        measure(1000, paints, [&](int i) { QTest::mouseMove(handle, option(i * 7)); });
    report("pointer move onto an option", hovers, paints);

    // Answers cycle through every option; each click changes its item.
    const Result clicks = measure(1000, paints, [&](int i) {
        QTest::mouseClick(handle, Qt::LeftButton, {}, option(i * 3 + (i / 20) % 3));
    });
    report("answer click", clicks, paints);

    // Every item answered now: an answer changed in the first item, then
    // Diagnose, whose verdict follows the total round the bands.
    const QPoint diagnose = window.Command1->mapTo(&window, window.Command1->rect().center());
    const Result diagnoses = measure(1000, paints, [&](int i) {
        QTest::mouseClick(handle, Qt::LeftButton, {}, option(i % 3));
        QTest::mouseClick(handle, Qt::LeftButton, {}, diagnose);
    });
    report("answer click and Diagnose", diagnoses, paints);
    return 0;
}
