// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology gets of the toolkit's forms and their message
// boxes: the windows and frames that hold the controls, read in tab-index
// order, and the factory that gives every object its interface. The
// controls' own interfaces are in accessible_controls.cpp.
#include "accessibility.h"

#include "accessible_controls.h"
#include "controls.h"
#include "drawn_text.h"
#include "form.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QTextLayout>

#include <algorithm>

namespace toolkit {

namespace {

// A form, as a main window (a frame) or a dialog by its kind, whose controls
// are read in tab-index order. Screen readers read a dialog's static texts
// when it opens (the credits); a main window says its name, and then what
// has the focus.
class FormAccessible : public OnScreen<QAccessibleWidget> {
public:
    explicit FormAccessible(Form *form) : OnScreen(form) {}

    // Asked each time: Qt may make this interface while the form is still
    // being built, before it is told its kind.
    QAccessible::Role role() const override
    {
        return static_cast<const Form *>(widget())->kind() == Form::Kind::Dialog
                   ? QAccessible::Dialog
                   : QAccessible::Window;
    }

    int childCount() const override { return int(controls().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const auto list = controls();
        return index >= 0 && index < int(list.size())
                   ? QAccessible::queryAccessibleInterface(list[std::size_t(index)])
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto list = controls();
        const auto found = std::find(list.begin(), list.end(), child ? child->object() : nullptr);
        return found == list.end() ? -1 : int(found - list.begin());
    }

    QString text(QAccessible::Text t) const override
    {
        // The caption pads with runs of spaces that a reader need not hear.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->windowTitle().simplified();
        return QAccessibleWidget::text(t);
    }

private:
    std::vector<QObject *> controls() const
    {
        auto *form = static_cast<Form *>(widget());
        std::vector<QObject *> list;
        for (QWidget *control : form->tabOrder()) {
            if (control->parentWidget() == form && !isHiddenFromAssistiveTechnology(control))
                list.push_back(control);
        }
        return list;
    }
};

// A frame as a group named by its spoken caption, whose caption is also its
// first child: a text on screen that review by position reads before the
// options beneath it.
class FrameAccessible : public OnScreen<QAccessibleWidget> {
public:
    explicit FrameAccessible(Frame *frame)
        : OnScreen(frame, QAccessible::Grouping),
          caption_(
              frame, [frame] { return frame->title(); },
              [frame](QTextLayout &layout) { frame->layOutCaption(layout); })
    {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return spokenForm(static_cast<Frame *>(widget())->title());
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return 1 + QAccessibleWidget::childCount(); }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? caption_.get() : QAccessibleWidget::child(index - 1);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child == caption_.get())
            return 0;
        const int index = QAccessibleWidget::indexOfChild(child);
        return index < 0 ? -1 : index + 1;
    }

private:
    DrawnTextChild caption_;
};

// By type, not by class name: Qt asks for each class of an object's
// hierarchy in turn, most derived first, and the first answer holds.
QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (auto *form = qobject_cast<Form *>(object))
        return new FormAccessible(form);
    // A message box as the dialog a Windows message box is, not as Qt's
    // alert: Orca brailles a dialog's texts with its title, an alert's title
    // alone.
    if (auto *box = qobject_cast<QMessageBox *>(object))
        return new OnScreen<QAccessibleWidget>(box, QAccessible::Dialog);
    if (auto *buttons = qobject_cast<QDialogButtonBox *>(object))
        return new OnScreen<QAccessibleWidget>(buttons, QAccessible::Grouping);
    if (auto *frame = qobject_cast<Frame *>(object))
        return new FrameAccessible(frame);
    return controlAccessible(object);
}

} // namespace

QString spokenForm(const QString &shown)
{
    // Split by hand: a regular expression would load and compile PCRE as
    // the window is made, for three short texts.
    QStringList words;
    QString word;
    const auto keep = [&] {
        word.remove(u'(').remove(u')');
        const bool decoration = std::all_of(
            word.begin(), word.end(), [](QChar c) { return c == u'.' || c == u'/' || c == u':'; });
        if (!word.isEmpty() && !decoration)
            words << word;
        word.clear();
    };
    for (const QChar c : shown) {
        if (c.isSpace())
            keep();
        else
            word += c;
    }
    keep();
    return words.join(u' ');
}

#ifdef Q_OS_LINUX
namespace {

// On a busy desktop the accessibility bus may answer only after the window
// manager has activated the window. Qt's bridge, set up then, never tells
// the screen reader of the activation, and the reader, knowing no window,
// stays silent until the focus moves. A window already active as the bridge
// comes on is announced as activated, with its focus.
class LateBridge : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (!active || !QApplication::activeWindow())
            return;
        // Qt sets its bridge up after telling its observers.
        QMetaObject::invokeMethod(
            qApp,
            [] {
                QWidget *window = QApplication::activeWindow();
                if (!window || !QAccessible::isActive())
                    return;
                QAccessible::State activated;
                activated.active = true;
                QAccessibleStateChangeEvent activation(window, activated);
                QAccessible::updateAccessibility(&activation);
                if (QWidget *focus = QApplication::focusWidget()) {
                    QAccessibleEvent focused(focus, QAccessible::Focus);
                    QAccessible::updateAccessibility(&focused);
                }
            },
            Qt::QueuedConnection);
    }
};

} // namespace
#endif

void installAccessibility()
{
    QAccessible::installFactory(factory);
#ifdef Q_OS_LINUX
    static LateBridge lateBridge;
    QAccessible::installActivationObserver(&lateBridge);
#endif
}

} // namespace toolkit
