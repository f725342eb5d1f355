// SPDX-License-Identifier: GPL-3.0-or-later
// Accessible interfaces for every control of the toolkit's forms and their
// message boxes, so a screen reader gets every statement, option, button,
// message and verdict in a sensible order, and where each is drawn.
#include "accessibility.h"

#include "controls.h"
#include "drawn_text.h"
#include "form.h"

#include <QAccessibleWidget>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTextLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>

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

// A label as read-only text, with its reading direction and language: the
// forms' labels and the text of message boxes alike.
class LabelAccessible : public OnScreen<QAccessibleWidget>, public DrawnText {
public:
    explicit LabelAccessible(QLabel *label) : OnScreen(label, QAccessible::StaticText) {}

    QAccessible::Role role() const override
    {
        const auto *own = qobject_cast<const Label *>(label());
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
        if (t == QAccessible::Name)
            return spokenForm(label()->text());
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = label()->wordWrap();
        return s;
    }

protected:
    QString shown() const override { return label()->text(); }
    const QWidget *drawer() const override { return label(); }
    void layOut(QTextLayout &layout) const override
    {
        if (const auto *own = qobject_cast<const Label *>(label()))
            own->layOutCaption(layout);
        else
            layOutPlainLabel(label(), layout);
    }
    bool designedLines() const override { return qobject_cast<const Label *>(label()); }

private:
    QLabel *label() const { return static_cast<QLabel *>(widget()); }
};

// An option as a radio button, pressed or toggled by assistive technology
// as by a click. Qt would also name the option's frame as its label, and the
// statement would be read twice: once as the frame's name, once as the label.
class OptionAccessible : public OnScreen<QAccessibleWidget> {
public:
    explicit OptionAccessible(Option *option) : OnScreen(option, QAccessible::RadioButton) {}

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
        // Qt keeps Tab for one option of a group and takes it from the
        // others; each still takes the focus, by an arrow or a click.
        s.focusable = true;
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

// A push button, as Qt presents one: named by its caption, pressed by its
// action as by a click, its mnemonic as its key.
class ButtonAccessible : public OnScreen<QAccessibleWidget> {
public:
    explicit ButtonAccessible(QPushButton *button) : OnScreen(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return QString(button()->text()).remove(u'&');
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->isDown();
        s.defaultButton = button()->isDefault();
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override
    {
        if (name != pressAction())
            return QAccessibleWidget::doAction(name);
        if (button()->isEnabled())
            button()->animateClick();
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        const QKeySequence key = QKeySequence::mnemonic(button()->text());
        if (name != pressAction() || key.isEmpty())
            return QAccessibleWidget::keyBindingsForAction(name);
        return {key.toString(QKeySequence::NativeText)};
    }

private:
    QPushButton *button() const { return static_cast<QPushButton *>(widget()); }
};

// A picture as a graphic, with its size and place.
class PictureAccessible : public OnScreen<QAccessibleWidget>, public QAccessibleImageInterface {
public:
    explicit PictureAccessible(QLabel *picture) : OnScreen(picture, QAccessible::Graphic) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ImageInterface)
            return static_cast<QAccessibleImageInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString imageDescription() const override { return widget()->accessibleDescription(); }
    QSize imageSize() const override { return rect().size(); }
    QPoint imagePosition() const override { return rect().topLeft(); }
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
    if (auto *button = qobject_cast<QPushButton *>(object))
        return new ButtonAccessible(button);
    if (auto *frame = qobject_cast<Frame *>(object))
        return new FrameAccessible(frame);
    if (auto *option = qobject_cast<Option *>(object))
        return new OptionAccessible(option);
    if (auto *label = qobject_cast<QLabel *>(object)) {
        if (qobject_cast<Picture *>(object) || !label->pixmap().isNull())
            return new PictureAccessible(label);
        return new LabelAccessible(label);
    }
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
