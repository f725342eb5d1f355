// Accessible interfaces for the toolkit's forms and labels, so a screen
// reader gets every statement, option, button, message and verdict in a
// sensible order and hears the verdict change.
#include "toolkit.h"

#include <QAccessibleWidget>

namespace forms {

namespace {

const char *const HiddenProperty = "forms_hidden_from_at";

// A form as a window whose controls are read in tab-index order.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(Form *form)
        : QAccessibleWidget(form, form->windowType() == Qt::Dialog ? QAccessible::Dialog
                                                                   : QAccessible::Window)
    {}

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
        if (t == QAccessible::Name)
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

// A label as read-only text, with its reading direction: the forms' labels
// and the text of message boxes alike.
class LabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LabelAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return label()->text();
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
        // IAccessible2's name, which Qt turns into AT-SPI's "direction".
        return label()->layoutDirection() == Qt::RightToLeft ? QStringLiteral("writing-mode:rl;")
                                                             : QStringLiteral("writing-mode:lr;");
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

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("forms::Form"))
        return new FormAccessible(static_cast<Form *>(object));
    // Pictures keep Qt's own interface, which presents them as graphics.
    if (className == QLatin1String("QLabel") && !qobject_cast<Picture *>(object) &&
        static_cast<QLabel *>(object)->pixmap().isNull())
        return new LabelAccessible(static_cast<QLabel *>(object));
    return nullptr;
}

} // namespace

void hideFromAssistiveTechnology(QWidget *control)
{
    control->setProperty(HiddenProperty, true);
    // QLabel reports every caption change as a new name unless the name is
    // set; a hidden control must not be heard changing.
    control->setAccessibleName(QStringLiteral(" "));
}

bool isHiddenFromAssistiveTechnology(const QWidget *control)
{
    return control->property(HiddenProperty).toBool();
}

void installAccessibility()
{
    QAccessible::installFactory(factory);
}

void Label::setCaption(const QString &caption)
{
    const QString before = text();
    if (before == caption)
        return;
    setText(caption);
    // Screen readers announce text changes; a verdict that appears or is
    // cleared is one.
    if (!isHiddenFromAssistiveTechnology(this)) {
        if (!before.isEmpty()) {
            QAccessibleTextRemoveEvent removed(this, 0, before);
            QAccessible::updateAccessibility(&removed);
        }
        if (!caption.isEmpty()) {
            QAccessibleTextInsertEvent inserted(this, 0, caption);
            QAccessible::updateAccessibility(&inserted);
        }
    }
}

} // namespace forms
