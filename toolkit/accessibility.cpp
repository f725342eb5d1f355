// SPDX-License-Identifier: GPL-3.0-or-later
// Accessible interfaces for every control of the toolkit's forms and their
// message boxes, so a screen reader gets every statement, option, button,
// message and verdict in a sensible order, and where each is drawn.
#include "accessibility.h"

#include "controls.h"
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

// Where a widget's rectangle lies in the screen's own pixels. Qt's AT-SPI
// bridge passes Qt's device-independent pixels on as they are, so under a
// scale factor a screen reader, its mouse review and a magnifier would look
// for everything at the wrong place; on X11 they are turned into the
// screen's pixels here. Windows' bridge turns them itself, and Wayland tells
// no one where windows are.
QRect onScreen(const QRect &logical, const QWidget *widget)
{
    static const bool x11 = QGuiApplication::platformName() == u"xcb";
    const qreal factor = x11 && widget ? widget->devicePixelRatioF() : 1.0;
    if (factor == 1.0 || !widget->screen())
        return logical;
    // Qt keeps each screen's top-left corner in the screen's pixels.
    const QPointF corner = widget->screen()->geometry().topLeft();
    const QRectF scaled((QPointF(logical.topLeft()) - corner) * factor + corner,
                        QSizeF(logical.size()) * factor);
    return scaled.toAlignedRect();
}

// A widget's interface whose positions are in screen pixels; its children's
// are too, so finding the child at a point compares like with like.
template <class Base> class OnScreen : public Base {
public:
    using Base::Base;
    QRect rect() const override { return onScreen(Base::rect(), Base::widget()); }
};

// Text as drawn on screen, for review by position (Orca's flat and mouse
// review, magnifiers): its lines and each character's place in screen
// pixels. The text is read-only, with no caret and nothing to select.
class DrawnText : public QAccessibleTextInterface {
public:
    QString text(int start, int end) const override { return shown().mid(start, end - start); }
    int characterCount() const override { return int(shown().size()); }

    QRect characterRect(int offset) const override
    {
        QTextLayout layout(shown(), drawer()->font());
        layOut(layout);
        const QTextLine line = layout.lineForTextPosition(offset);
        if (offset < 0 || !line.isValid() || offset >= line.textStart() + line.textLength())
            return {};
        return box(line, offset);
    }

    // The character whose box holds `point`, as characterRect gives them;
    // where two touch, the one whose middle is nearer.
    int offsetAtPoint(const QPoint &point) const override
    {
        const QList<QRect> all = boxes();
        int found = -1;
        int nearest = 0;
        for (int i = 0; i < all.size(); ++i) {
            const int distance = (all[i].center() - point).manhattanLength();
            if (all[i].contains(point) && (found < 0 || distance < nearest)) {
                found = i;
                nearest = distance;
            }
        }
        return found;
    }

    // Lines as they are wrapped on screen; other units as Qt finds them.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                         int *end) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, type, start, end);
        return lineAt(offset, 0, start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                             int *end) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textBeforeOffset(offset, type, start, end);
        return lineAt(offset, -1, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                            int *end) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAfterOffset(offset, type, start, end);
        return lineAt(offset, 1, start, end);
    }

    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        // IAccessible2's names: Qt turns writing-mode into AT-SPI's
        // "direction" and passes the language on.
        const QString language =
            QStringLiteral("language:%1;").arg(QLocale().bcp47Name().section(u'-', 0, 0));
        return (drawer()->layoutDirection() == Qt::RightToLeft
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
    void scrollToSubstring(int, int) override {}

protected:
    virtual QString shown() const = 0;
    virtual const QWidget *drawer() const = 0;
    // Lays `layout`, made of shown() in drawer()'s font, out where it is
    // drawn, in drawer() coordinates.
    virtual void layOut(QTextLayout &layout) const = 0;
    // Whether the lines are spaced by the designed font's pitch, whichever
    // font draws them, as the toolkit's own controls draw them.
    virtual bool designedLines() const { return true; }

    // Where the drawn text lies on screen: its characters together.
    QRect drawnRect() const
    {
        QRect together;
        for (const QRect &box : boxes())
            together |= box;
        return together;
    }

private:
    // Each character's box on screen, from one layout.
    QList<QRect> boxes() const
    {
        QTextLayout layout(shown(), drawer()->font());
        layOut(layout);
        QList<QRect> all(shown().size());
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            for (int at = line.textStart(); at < line.textStart() + line.textLength(); ++at)
                all[at] = box(line, at);
        }
        return all;
    }

    // The box on screen of the character at `at` of `line`: between its
    // leading and trailing edges, which stay within its own run of one
    // direction, and one line high. A designed line is the band the text is
    // given, not the drawing font's taller room for marks, so that review by
    // position never takes a caption and the options under it for one line.
    QRect box(const QTextLine &line, int at) const
    {
        const TextLine designed = designedLine(drawer()->font());
        const qreal top = designedLines() ? line.y() + line.ascent() - designed.baseline : line.y();
        const qreal height = designedLines() ? designed.pitch : line.height();
        int position = at;
        const qreal from = line.cursorToX(&position, QTextLine::Leading);
        position = at;
        const qreal to = line.cursorToX(&position, QTextLine::Trailing);
        const QRectF box(std::min(from, to), top, std::abs(to - from), height);
        return onScreen(box.toAlignedRect().translated(drawer()->mapToGlobal(QPoint(0, 0))),
                        drawer());
    }

    // The line `step` lines from the one holding `offset`.
    QString lineAt(int offset, int step, int *start, int *end) const
    {
        QTextLayout layout(shown(), drawer()->font());
        layOut(layout);
        const QTextLine holding = layout.lineForTextPosition(offset);
        const int index = holding.isValid() ? holding.lineNumber() + step : -1;
        const QTextLine line =
            index >= 0 && index < layout.lineCount() ? layout.lineAt(index) : QTextLine();
        if (!line.isValid()) {
            *start = *end = -1;
            return {};
        }
        *start = line.textStart();
        *end = line.textStart() + line.textLength();
        return shown().mid(*start, *end - *start);
    }
};

// A plain QLabel's text laid out as QLabel draws it (through the style's
// drawItemText): lines spaced by the font's height and leading, the block
// placed by the label's alignment. Message boxes show their text so.
void layOutPlainLabel(const QLabel *label, QTextLayout &layout)
{
    const QRect area = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                      -label->margin(), -label->margin());
    QTextOption option(label->alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    option.setTextDirection(label->layoutDirection());
    layout.setTextOption(option);
    const qreal leading = std::max(0, label->fontMetrics().leading());
    qreal height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        height = std::ceil(height + leading);
        line.setPosition(QPointF(area.left(), height));
        height += line.height();
    }
    layout.endLayout();
    qreal top = area.top();
    if (label->alignment() & Qt::AlignVCenter)
        top += (area.height() - height) / 2;
    else if (label->alignment() & Qt::AlignBottom)
        top += area.height() - height;
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine line = layout.lineAt(i);
        line.setPosition(line.position() + QPointF(0, std::floor(top)));
    }
}

// A text that a control draws itself, with no widget of its own: a frame's
// caption. Its owner's interface makes it,
// registers it and deletes it.
class DrawnTextAccessible : public QAccessibleInterface, public DrawnText {
public:
    using Text = std::function<QString()>;
    using LayOut = std::function<void(QTextLayout &)>;

    DrawnTextAccessible(QWidget *owner, Text text, LayOut layOut)
        : owner_(owner), text_(std::move(text)), layOut_(std::move(layOut))
    {}

    bool isValid() const override { return !owner_.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(owner_.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? spokenForm(shown()) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return owner_ ? drawnRect() : QRect(); }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        // By its owner alone: screen readers keep the states they have read,
        // and hear of changes to the owner's.
        s.invisible = !owner_ || !owner_->isVisible();
        s.disabled = owner_ && !owner_->isEnabled();
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface *>(this)
                                                  : nullptr;
    }

protected:
    QString shown() const override { return owner_ ? text_() : QString(); }
    const QWidget *drawer() const override { return owner_.data(); }
    void layOut(QTextLayout &layout) const override { layOut_(layout); }

private:
    QPointer<QWidget> owner_;
    Text text_;
    LayOut layOut_;
};

// Holds an interface's one drawn-text child for as long as the interface
// lives; the child is made when first asked for.
class DrawnTextChild {
public:
    DrawnTextChild(QWidget *owner, DrawnTextAccessible::Text text,
                   DrawnTextAccessible::LayOut layOut)
        : owner_(owner), text_(std::move(text)), layOut_(std::move(layOut))
    {}
    ~DrawnTextChild()
    {
        if (id_)
            QAccessible::deleteAccessibleInterface(id_);
    }
    DrawnTextChild(const DrawnTextChild &) = delete;
    DrawnTextChild &operator=(const DrawnTextChild &) = delete;

    QAccessibleInterface *get() const
    {
        if (!id_)
            id_ = QAccessible::registerAccessibleInterface(
                new DrawnTextAccessible(owner_, text_, layOut_));
        return QAccessible::accessibleInterface(id_);
    }

private:
    QWidget *owner_;
    DrawnTextAccessible::Text text_;
    DrawnTextAccessible::LayOut layOut_;
    mutable QAccessible::Id id_ = 0;
};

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
