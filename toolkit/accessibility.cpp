// SPDX-License-Identifier: GPL-3.0-or-later
// Accessible interfaces for the toolkit's forms, options and labels, so a
// screen reader gets every statement, option, button, message and verdict in
// a sensible order and hears the verdict change.
#include "accessibility.h"

#include "controls.h"
#include "form.h"

#include <QAccessibleWidget>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace toolkit {

namespace {

// A form, as a main window (a frame) or a dialog by its kind, whose controls
// are read in tab-index order. Screen readers read a dialog's static texts
// when it opens (the credits); a main window says its name, its opening
// description once, and then what has the focus.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(Form *form) : QAccessibleWidget(form) {}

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

// A frame as a group named by its spoken caption.
class FrameAccessible : public QAccessibleWidget {
public:
    explicit FrameAccessible(Frame *frame) : QAccessibleWidget(frame, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return spokenForm(static_cast<Frame *>(widget())->title());
        return QAccessibleWidget::text(t);
    }
};

// A label as read-only text, with its reading direction and language: the
// forms' labels and the text of message boxes alike.
class LabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LabelAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QAccessible::Role role() const override
    {
        const auto *own = qobject_cast<const Label *>(label());
        if (own && own->announcesChanges())
            return QAccessible::Notification;
        return own && own->isStatusBar() ? QAccessible::StatusBar : QAccessible::StaticText;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        // A notification is named by its very text: Orca 48 reads both a
        // notification's name and its text, once if they are the same.
        if (t == QAccessible::Name)
            return role() == QAccessible::Notification ? label()->text()
                                                       : spokenForm(label()->text());
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = label()->wordWrap();
        return s;
    }

    // QAccessibleTextInterface: the caption, not selectable, no caret.
    QString text(int start, int end) const override
    {
        return label()->text().mid(start, end - start);
    }
    int characterCount() const override { return int(label()->text().size()); }
    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        // IAccessible2's names: Qt turns writing-mode into AT-SPI's
        // "direction" and passes the language on.
        const QString language =
            QStringLiteral("language:%1;").arg(QLocale().bcp47Name().section(u'-', 0, 0));
        return (label()->layoutDirection() == Qt::RightToLeft
                    ? QStringLiteral("writing-mode:rl;")
                    : QStringLiteral("writing-mode:lr;")) +
               language;
    }
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}

private:
    QLabel *label() const { return static_cast<QLabel *>(widget()); }
};

// An option as a radio button, pressed or toggled by assistive technology
// as by a click. Qt would also name the option's frame as its label, and the
// statement would be read twice: once as the frame's name, once as the label.
class OptionAccessible : public QAccessibleWidget {
public:
    explicit OptionAccessible(Option *option) : QAccessibleWidget(option, QAccessible::RadioButton)
    {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return option()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = option()->isChecked();
        return s;
    }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation) const override
    {
        return {};
    }

    QStringList actionNames() const override
    {
        return QStringList{toggleAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override
    {
        if (name != toggleAction() && name != pressAction())
            return QAccessibleWidget::doAction(name);
        if (option()->isEnabled())
            option()->click();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    Option *option() const { return static_cast<Option *>(widget()); }
};

// By type, not by class name: Qt asks for each class of an object's
// hierarchy in turn, most derived first, and the first answer holds.
QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (auto *form = qobject_cast<Form *>(object))
        return new FormAccessible(form);
    if (auto *frame = qobject_cast<Frame *>(object))
        return new FrameAccessible(frame);
    if (auto *option = qobject_cast<Option *>(object))
        return new OptionAccessible(option);
    // Pictures keep Qt's own interface, which presents them as graphics.
    auto *label = qobject_cast<QLabel *>(object);
    if (label && !qobject_cast<Picture *>(object) && label->pixmap().isNull())
        return new LabelAccessible(label);
    return nullptr;
}

} // namespace

QString spokenForm(const QString &shown)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    static const QRegularExpression decoration(QStringLiteral("^[./:]+$"));
    QStringList words;
    for (QString word : shown.split(space, Qt::SkipEmptyParts)) {
        word.remove(u'(').remove(u')');
        if (!word.isEmpty() && !decoration.match(word).hasMatch())
            words << word;
    }
    return words.join(u' ');
}

void installAccessibility()
{
    QAccessible::installFactory(factory);
}

} // namespace toolkit
