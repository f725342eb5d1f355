// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls.h"

#include "painting.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace toolkit {

Option::Option(QWidget *parent) : QRadioButton(parent)
{
    setAutoExclusive(true);
    // A click gives the focus once it has chosen (mouseReleaseEvent), not
    // as the button goes down, when a screen reader would read the answer
    // as not yet chosen.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        tellChosen();
        emit Click();
    });
}

void Option::tellChosen()
{
    // Qt's UI Automation bridge (Windows) raises nothing when a radio button
    // is checked, so NVDA and Narrator would not hear an answer chosen by
    // Space or a click; a selection event becomes the ElementSelected event
    // they read the focused item's new state on. Over AT-SPI Qt tells the
    // checked state itself, and a selection event would say "not selected".
    static const bool automation = QGuiApplication::platformName() == u"windows";
    if (!automation || !QAccessible::isActive())
        return;
    QAccessibleEvent chosen(this, QAccessible::SelectionAdd);
    QAccessible::updateAccessibility(&chosen);
}

bool Option::isGroupTabStop(const std::vector<QWidget *> &tabOrder) const
{
    if (isChecked())
        return true;
    for (QWidget *control : tabOrder) {
        auto *option = qobject_cast<Option *>(control);
        if (option && option != this && option->parentWidget() == parentWidget() &&
            option->isChecked())
            return false;
    }
    // None of the group is selected: the first of the group in tab order.
    for (QWidget *control : tabOrder) {
        auto *option = qobject_cast<Option *>(control);
        if (option && option->parentWidget() == parentWidget() && option->isEnabled())
            return option == this;
    }
    return false;
}

bool Option::event(QEvent *event)
{
    const bool handled = QRadioButton::event(event);
    // Windows options do not light up under the pointer; without hover
    // tracking, moving over them repaints nothing.
    if (event->type() == QEvent::Polish)
        setAttribute(Qt::WA_Hover, false);
    return handled;
}

void Option::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect textArea = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
    // The mark as classic Windows draws it, a white circle with a black dot,
    // drawn once per look and then copied: antialiased circles are the
    // dearest part of a repaint, and an answer repaints three options.
    const QRect mark = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
    painter.drawPixmap(mark.topLeft(),
                       radioMark(mark.size(), isChecked(), isEnabled(),
                                 palette().color(QPalette::Window), devicePixelRatioF()));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const TextLine designed = designedLine(font());
    const qreal top = textArea.top() + (textArea.height() - designed.pitch) / 2 +
                      designed.baseline - ascentOf(font());
    if (const QTextLine caption = sharedCaption(option.text, font()); caption.isValid())
        caption.draw(&painter, QPointF(textArea.left(), top));
    // A middle-column "always" reaches past its frame, which cuts it off:
    // the mark goes round the part that shows, inside the frame's edge.
    const QRect inFrame(-pos(), parentWidget()->size());
    drawFocusMark(painter, this, rect().intersected(inFrame.adjusted(2, 2, -2, -2)));
}

void Option::mousePressEvent(QMouseEvent *event)
{
    armed_ = event->button() == Qt::LeftButton && hitButton(event->position().toPoint());
    event->setAccepted(armed_);
}

void Option::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !armed_) {
        event->ignore();
        return;
    }
    armed_ = false;
    if (hitButton(event->position().toPoint())) {
        click();
        setFocus(Qt::MouseFocusReason);
    }
    event->accept();
}

void Option::mouseMoveEvent(QMouseEvent *event)
{
    // Moves over an option are its own; they never reach the frame.
    event->accept();
}

void Option::keyPressEvent(QKeyEvent *event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        step = -1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        step = 1;
        break;
    default:
        QRadioButton::keyPressEvent(event);
        return;
    }

    std::vector<Option *> row;
    for (Option *option : parentWidget()->findChildren<Option *>(Qt::FindDirectChildrenOnly)) {
        if (option->isEnabled() && option->isVisibleTo(parentWidget()))
            row.push_back(option);
    }
    std::sort(row.begin(), row.end(),
              [](Option *a, Option *b) { return a->geometry().x() < b->geometry().x(); });
    const auto here = std::find(row.begin(), row.end(), this);
    if (here != row.end()) {
        const auto n = std::ptrdiff_t(row.size());
        Option *next = row[std::size_t(((here - row.begin()) + step + n) % n)];
        // An arrow is the person choosing: the option it lands on is
        // selected, before it takes the focus, so that the focus reads the
        // answer chosen.
        next->setChecked(true);
        next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    event->accept();
}

} // namespace toolkit
