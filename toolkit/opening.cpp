// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibility.h"

#include "form.h"

#include <QEvent>
#include <QPointer>

namespace toolkit {

namespace {

// The opening description of a form (describeOpening): given to the
// control focused as the form first shows, taken back as the focus first
// leaves it or the window is left, and then gone.
class OpeningDescription : public QObject {
public:
    OpeningDescription(Form *form, const QString &opening)
        : QObject(form), form_(form), opening_(opening)
    {
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Seen before the form's own handler, which gives the focus.
        if (watched == form_ && event->type() == QEvent::Show && !holder_)
            start();
        else if ((watched == holder_ && event->type() == QEvent::FocusOut) ||
                 (watched == form_ && event->type() == QEvent::WindowDeactivate))
            end();
        return false;
    }

private:
    void start()
    {
        QWidget *first = form_->nextTabStop(nullptr, true);
        holder_ = first ? first : form_;
        before_ = holder_->accessibleDescription();
        holder_->setAccessibleDescription(opening_);
        if (holder_ != form_)
            holder_->installEventFilter(this);
    }
    void end()
    {
        if (!holder_)
            return;
        holder_->removeEventFilter(this);
        form_->removeEventFilter(this);
        holder_->setAccessibleDescription(before_);
        deleteLater();
    }

    Form *form_;
    QString opening_;
    QPointer<QWidget> holder_;
    QString before_; // the holder's own description, given back
};

} // namespace

void describeOpening(Form *form, const QString &opening)
{
    new OpeningDescription(form, opening);
}

} // namespace toolkit
