// SPDX-License-Identifier: GPL-3.0-or-later
#include "form.h"

#include "controls.h"
#include "window_hints.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QScreen>
#include <QShortcut>

#include <algorithm>

namespace toolkit {

// Handles a window's keyboard order, first show and closing. setTabOrder stores the list that
// nextTabStop walks, for the Tab keys through focusNextPrevChild and for the initial focus in
// showEvent. That first show also lends the opening description to the focused control, until
// eventFilter or event has endOpening restore the control's own. closeEvent runs Unload once and
// emits unloaded, which ends the loop in showModal.
Form::Form(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

void Form::setTabOrder(std::vector<QWidget *> order)
{
    tabOrder_ = std::move(order);
    for (std::size_t i = 1; i < tabOrder_.size(); ++i)
        QWidget::setTabOrder(tabOrder_[i - 1], tabOrder_[i]);
}

void Form::setCancelButton(QPushButton *button)
{
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    // The button is the connection's context, so destroying it drops the connection too.
    connect(escape, &QShortcut::activated, button, [button] {
        if (button->isEnabled())
            button->click();
    });
}

void Form::showModal()
{
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // Only closing emits this, so merely hiding the form leaves the loop running.
    connect(this, &Form::unloaded, &loop, &QEventLoop::quit);
    show();
    loop.exec(QEventLoop::DialogExec);
}

bool Form::focusTabStopIn(const QWidget *container)
{
    for (QWidget *control : tabOrder_) {
        // Direct children alone count, not controls nested deeper in the container.
        if (control->parentWidget() == container && isTabStop(control)) {
            control->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return false;
}

bool Form::isTabStop(QWidget *control) const
{
    // Visibility is asked relative to the form, so the answer also holds before the form itself is
    // on screen.
    if (!control->isEnabled() || !control->isVisibleTo(this) ||
        !(control->focusPolicy() & Qt::TabFocus))
        return false;
    auto *option = qobject_cast<Option *>(control);
    return !option || option->isGroupTabStop(tabOrder_);
}

QWidget *Form::nextTabStop(QWidget *from, bool forward) const
{
    const auto n = std::ptrdiff_t(tabOrder_.size());
    if (n == 0)
        return nullptr;
    const auto found = std::find(tabOrder_.begin(), tabOrder_.end(), from);
    // A widget outside the order, or none, starts just beyond an end, so the first step lands on
    // the first or last control.
    std::ptrdiff_t at = found == tabOrder_.end() ? (forward ? -1 : n) : found - tabOrder_.begin();
    for (std::ptrdiff_t step = 0; step < n; ++step) {
        // Adding n keeps the remainder from going negative: back from 0 among 4 gives 3. After n
        // steps the walk is at its start again, so a lone tab stop finds itself.
        at = ((forward ? at + 1 : at - 1) + n) % n;
        QWidget *candidate = tabOrder_[std::size_t(at)];
        if (isTabStop(candidate))
            return candidate;
    }
    return nullptr;
}

bool Form::focusNextPrevChild(bool next)
{
    QWidget *target = nextTabStop(focusWidget(), next);
    if (!target)
        return false;
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void Form::setVisible(bool visible)
{
    if (visible && !shown_ && !shownInTaskbar_) {
        // The native window, to mark before it maps. Not winId(): on a
        // window with a parent it makes every control of the parent a
        // native window of its own, which Qt's Wayland client draws at the
        // wrong place.
        create();
        skipTaskbarAndPager(this);
    }
    if (visible && !shown_) {
        designed_ = size();
        placing_ = true;
        placeOnScreen();
    }
    QWidget::setVisible(visible);
}

void Form::placeOnScreen()
{
    const QRect screen = this->screen()->availableGeometry();
    // The frame is the window's own until the window manager has framed it.
    const QRect frame = frameGeometry();
    if (screen.isEmpty() ||
        (frame.width() <= screen.width() && frame.height() <= screen.height())) {
        placing_ = false;
        return;
    }
    // Its top, and the side where its reading starts; the rest as far as
    // the screen leaves room.
    int x = frame.x();
    if (frame.width() <= screen.width())
        x = std::clamp(x, screen.left(), screen.right() + 1 - frame.width());
    else if (layoutDirection() == Qt::RightToLeft)
        x = screen.right() + 1 - frame.width();
    else
        x = screen.left();
    move(x, screen.top());
}

void Form::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Once, as the window manager frames the window.
    if (placing_ && frameGeometry() != geometry()) {
        placeOnScreen();
        placing_ = false;
    }
}

void Form::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // IceWM narrows a window wider than the screen to the screen's width:
    // right to left, what is cut off is then the side where reading ends.
    // The program's own resizing moves nothing, as on Windows.
    if (event->spontaneous() && designed_.isValid() && layoutDirection() == Qt::RightToLeft) {
        const int shift = std::min(0, width() - designed_.width());
        if (shift != shift_) {
            scroll(shift - shift_, 0);
            shift_ = shift;
        }
    }
}

void Form::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMaximized() &&
        !(windowFlags() & Qt::WindowMaximizeButtonHint))
        // Later, not inside the change: a Wayland compositor that maximised
        // the window (asked by the title bar Qt draws there) ignores the way
        // back until it has had Qt's answer to the first.
        QMetaObject::invokeMethod(
            this, [this] { setWindowState(windowState() & ~Qt::WindowMaximized); },
            Qt::QueuedConnection);
}

void Form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    if (QWidget *first = nextTabStop(nullptr, true))
        first->setFocus(Qt::OtherFocusReason);
}

void Form::closeEvent(QCloseEvent *event)
{
    if (!unloading_) {
        // Set before Unload runs, so a close made from inside it does not run it again.
        unloading_ = true;
        Unload();
    }
    event->accept();
    emit unloaded();
}

} // namespace toolkit
