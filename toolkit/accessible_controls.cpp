// SPDX-License-Identifier: GPL-3.0-or-later
// The accessible interfaces of the forms' controls, by kind: labels as text
// read where it is drawn, options as radio buttons, push buttons, pictures.
#include "accessible_controls.h"

#include "accessibility.h"
#include "controls.h"
#include "drawn_text.h"

#include <QAccessibleWidget>
#include <QKeySequence>
#include <QPushButton>

namespace toolkit {

namespace {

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

} // namespace

QAccessibleInterface *controlAccessible(QObject *object)
{
    if (auto *button = qobject_cast<QPushButton *>(object))
        return new ButtonAccessible(button);
    if (auto *option = qobject_cast<Option *>(object))
        return new OptionAccessible(option);
    if (auto *label = qobject_cast<QLabel *>(object)) {
        if (qobject_cast<Picture *>(object) || !label->pixmap().isNull())
            return new PictureAccessible(label);
        return new LabelAccessible(label);
    }
    return nullptr;
}

} // namespace toolkit
