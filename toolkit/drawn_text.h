// SPDX-License-Identifier: GPL-3.0-or-later
// Text as the toolkit's controls draw it, for assistive technology: where a
// widget lies in the screen's own pixels, and a read-only text interface
// whose lines and characters lie where they are drawn. The controls'
// interfaces (accessibility.cpp) are built on it.
#pragma once

#include "accessibility.h"

#include <QAccessible>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QTextLayout;
class QTextLine;

namespace toolkit {

// Where a widget's rectangle lies in the screen's own pixels. Qt's AT-SPI
// bridge passes Qt's device-independent pixels on as they are, so under a
// scale factor a screen reader, its mouse review and a magnifier would look
// for everything at the wrong place; on X11 they are turned into the
// screen's pixels here. Windows' bridge turns them itself, and Wayland tells
// no one where windows are.
QRect onScreen(const QRect &logical, const QWidget *widget);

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
    QRect characterRect(int offset) const override;
    // The character whose box holds `point`, as characterRect gives them;
    // where two touch, the one whose middle is nearer.
    int offsetAtPoint(const QPoint &point) const override;
    // Lines as they are wrapped on screen; other units as Qt finds them.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                         int *end) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                             int *end) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                            int *end) const override;
    QString attributes(int, int *start, int *end) const override;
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
    QRect drawnRect() const;

private:
    // Each character's box on screen, from one layout.
    QList<QRect> boxes() const;
    // The box on screen of the character at `at` of `line`.
    QRect box(const QTextLine &line, int at) const;
    // The line `step` lines from the one holding `offset`.
    QString lineAt(int offset, int step, int *start, int *end) const;
};

// A plain QLabel's text laid out as QLabel draws it (through the style's
// drawItemText): lines spaced by the font's height and leading, the block
// placed by the label's alignment. Message boxes show their text so.
void layOutPlainLabel(const QLabel *label, QTextLayout &layout);

// A text that a control draws itself, with no widget of its own: a frame's
// caption. Its owner's interface makes it, registers it and deletes it.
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

} // namespace toolkit
