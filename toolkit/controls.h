// SPDX-License-Identifier: GPL-3.0-or-later
// The controls of the forms: frames, options (radio buttons), command
// buttons, labels and pictures, each with the behaviour and look a Windows
// form designer gave it. They know nothing of the questionnaire; the forms
// wire their events.
#pragma once

#include "appearance.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextLayout>

#include <memory>
#include <vector>

class QTextLayout;

namespace toolkit {

// A group box whose MouseMove reports pointer movement over its own bare
// area only: movement over a child control belongs to that control.
class Frame : public QGroupBox {
    Q_OBJECT
public:
    explicit Frame(QWidget *parent);

    // The caption is the frame's own, not QGroupBox's: QGroupBox measures
    // its title with QFontMetrics, in a second engine of the Arabic face
    // that nothing draws with (see ascentOf()).
    void setTitle(const QString &title);
    QString title() const { return title_; }

    // The caption's one line laid out where it is drawn, in frame
    // coordinates; what it loses at a side is clipped away.
    void layOutCaption(QTextLayout &layout) const;
    // Where the caption interrupts the frame's edge, in frame coordinates.
    QRect captionBand() const;

signals:
    void MouseMove();

protected:
    bool event(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    // Drawn as a Windows frame: an etched line that the caption interrupts,
    // leaving the whole area beneath the caption to the options.
    void paintEvent(QPaintEvent *event) override;

private:
    // The caption as one line at its natural width, at (0, 0): laid out
    // once, not on every repaint.
    QTextLine captionLine() const;
    qreal captionWidth() const;
    QPointF captionOrigin() const;
    QString title_;
    mutable std::unique_ptr<QTextLayout> caption_;
};

// A radio button grouped with the other options of its parent. It raises
// Click whenever the person selects it: a click, Space, an arrow key or an
// assistive technology's action. The focus alone never selects it, so no
// answer is ever recorded that nobody gave. Arrow keys move among the
// group's options from left to right, wrapping, and select where they land.
class Option : public QRadioButton {
    Q_OBJECT
public:
    explicit Option(QWidget *parent);

    // The option of this group that Tab stops at: the selected one, or while
    // none is selected the first in `tabOrder`.
    bool isGroupTabStop(const std::vector<QWidget *> &tabOrder) const;

signals:
    void Click();

protected:
    // As on Windows, the whole control answers a click, not just its mark and text.
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // A press only arms the option and a release over it chooses it. Qt's own
    // handler repaints at once to show a pressed look that this mark lacks.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void tellChosen();
    bool armed_ = false;
};

// A push button drawn in its own background colour; Enter and Space press it
// while it has the focus.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    explicit CommandButton(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The caption laid out as drawText() lays out one line, once for each
    // caption and font: shaping Arabic is the dearest part of a repaint.
    QTextLine captionLine();
    QTextLayout caption_;
    bool laidOut_ = false;
};

// A label with the designer's border styles and word wrapping. Assistive
// technology reads its caption as text, with its reading direction, and
// hears every change of it.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget *parent);
    void setBorder(Border border);
    void setCaption(const QString &caption);
    // Makes the label a result: whenever it is given a caption it takes the
    // keyboard focus, with a visible mark, so that every screen reader says
    // it first, a braille display keeps it until the person moves on, and
    // asking where the focus is says it again. Tab goes on from it; emptied,
    // it leaves the tab order.
    void presentAsResult();
    // Tells screen readers that the label is its window's status bar, which
    // they read on request (Orca: Orca+Enter twice), with `description`
    // after its text: for instructions a person may want to hear again.
    void presentAsStatusBar(const QString &description)
    {
        statusBar_ = true;
        setAccessibleDescription(description);
    }
    bool isStatusBar() const { return statusBar_; }
    // The caption's lines as they are drawn, each in label coordinates: the
    // lines keep the designed font's spacing whichever font draws them.
    QList<QRectF> captionLines() const;
    // The caption laid out where it is drawn, in label coordinates.
    void layOutCaption(QTextLayout &layout) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Not QLabel's: on taking the focus it sets up a text editor of the
    // caption, for selecting it, and lays the caption out as a document
    // again at every verdict. A caption here is read whole, not selected.
    void focusInEvent(QFocusEvent *event) override { QWidget::focusInEvent(event); }
    void focusOutEvent(QFocusEvent *event) override { QWidget::focusOutEvent(event); }

private:
    // The caption laid out, kept with all its layout depends on. Shaping
    // Arabic is the dearest part of a repaint: the instructions are drawn
    // at every expose, and the verdict comes back to one of four texts.
    struct LayoutKey {
        QString text;
        QFont font;
        QRect area;
        Qt::Alignment alignment;
        Qt::LayoutDirection direction;
        int frameWidth;
        bool operator==(const LayoutKey &) const = default;
    };
    struct LaidOut {
        LayoutKey key;
        std::unique_ptr<QTextLayout> layout;
    };
    const QTextLayout &caption() const;

    bool result_ = false;
    bool statusBar_ = false;
    mutable std::vector<LaidOut> laidOut_; // the latest last
};

// A picture shown unscaled from the control's top-left corner. A GIF shows
// its first image alone, not the larger logical screen it is placed on.
class Picture : public QLabel {
    Q_OBJECT
public:
    explicit Picture(QWidget *parent);
    void load(const QString &path);
};

// Where a GIF's first image lies on its logical screen; empty if `gif` is not
// a well-formed GIF.
QRect gifImageRect(const QByteArray &gif);

} // namespace toolkit
