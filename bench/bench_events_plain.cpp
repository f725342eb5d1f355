// SPDX-License-Identifier: GPL-3.0-or-later
// What events cost the plain Qt Widgets peer (plain_window.h), measured as
// the program's window is (events.h).
#include "events.h"
#include "plain_window.h"

// Builds the plain window and hands measureEvents three targets in window coordinates: a point on
// a frame, a point on an option and the button's centre.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bench::PlainWindow plain = bench::makePlainWindow();
    QWidget &window = *plain.window;
    const bench::Targets at{[&window, &plain](int i) {
                                // The index walks the frames first and shifts the point slowly: i
                                // = 45 picks frame 5 at x = 2 + 2 and y = 20 + 6.
                                const QGroupBox *frame = plain.frames[std::size_t(i % 20)];
                                return frame->mapTo(&window,
                                                    QPoint(2 + (i / 20) % 12, 20 + (i / 7) % 20));
                            },
                            [&window, &plain](int i) {
                                const QRadioButton *o = plain.options[std::size_t(i % 60)];
                                return o->mapTo(&window, QPoint(10, o->height() / 2));
                            },
                            plain.diagnose->mapTo(&window, plain.diagnose->rect().center())};
    return bench::measureEvents(window, at);
}
