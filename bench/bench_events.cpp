// SPDX-License-Identifier: GPL-3.0-or-later
// What events cost the program's main window (events.h).
#include "events.h"

#include "Form1.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    toolkit::setUpApplication(forms::TextLanguage);
    forms::Form1 window;
    // Points on the bare left strip of every frame, frame after frame.
    const bench::Targets at{[&window](int i) {
                                const auto *frame = window.Frame1(i % 20);
                                return frame->mapTo(&window,
                                                    QPoint(2 + (i / 20) % 12, 20 + (i / 7) % 20));
                            },
                            [&window](int i) {
                                const auto *o = window.Option0(i % 60);
                                return o->mapTo(&window, QPoint(10, o->height() / 2));
                            },
                            window.Command1->mapTo(&window, window.Command1->rect().center())};
    return bench::measureEvents(window, at);
}
