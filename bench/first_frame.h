// SPDX-License-Identifier: GPL-3.0-or-later
// Ends the process as soon as a window's first frame has been drawn and
// handed to the window system, so a timer around the process measures the
// time to first frame and nothing after it. With TIRVALO_BENCH_GRAB set to a
// file name, first saves that frame there as a PNG, to compare peers' looks.
#pragma once

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

namespace bench {

// The main window's flags and size, which every peer shares.
inline constexpr Qt::WindowFlags MainWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
inline constexpr QSize MainWindowSize{792, 573};

class ExitAfterFirstFrame : public QObject {
public:
    explicit ExitAfterFirstFrame(QWidget *window) : window_(window)
    {
        window->winId(); // create the native window now, to watch it
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The expose is painted and flushed before the next queued event runs.
        if (event->type() == QEvent::Expose && window_->windowHandle()->isExposed())
            QTimer::singleShot(0, [this] {
                QGuiApplication::sync();
                if (const QString file = qEnvironmentVariable("TIRVALO_BENCH_GRAB");
                    !file.isEmpty() && !window_->grab().save(file))
                    std::_Exit(1);
                std::_Exit(0);
            });
        return false;
    }

private:
    QWidget *window_;
};

} // namespace bench
