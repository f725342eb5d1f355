// A small form toolkit over Qt Widgets, giving the forms what a classic
// Windows form designer gave them: positions in twips, control arrays with
// one handler per array, designer-style stacking, radio buttons that follow
// the Windows dialog rules, a cancel button, modal forms and message boxes.
#pragma once

#include "questionnaire/questionnaire.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStaticText>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class QApplication;

namespace forms {

using tirvalo::Int16;

// --- Units and appearance --------------------------------------------------

inline constexpr int TwipsPerPixel = 15;

// Left, top, width, height in twips, relative to the parent's client area.
struct Twips {
    int left, top, width, height;
};

constexpr int toPixels(int twips)
{
    return (twips + TwipsPerPixel / 2) / TwipsPerPixel;
}
QRect toPixels(const Twips &twips);

// 0xRRGGBB.
using Rgb = std::uint32_t;
QColor colour(Rgb rgb);

enum class Direction { LeftToRight, RightToLeft };
enum class Border { None, FlatSingle, Sunken3D };
enum class Align { Left, Centre };

// A font by the family it was designed with, then free stand-ins in order of
// likeness, so Arabic is always shaped even where the Windows font is absent.
using FontFamilies = std::array<const char *, 3>;

// DejaVu Sans Condensed is about as wide as MS Sans Serif, so texts wrap where
// they did; KacstNaskh is a compact Naskh like Simplified Arabic.
inline constexpr FontFamilies MsSansSerif{"MS Sans Serif", "DejaVu Sans Condensed", "DejaVu Sans"};
inline constexpr FontFamilies SimplifiedArabic{"Simplified Arabic", "KacstNaskh", "DejaVu Sans"};

struct FontDesign {
    const FontFamilies *families;
    double pointSize;
    bool bold;
};

inline constexpr FontDesign DialogFont{&MsSansSerif, 8.0, false};
QFont makeFont(const FontDesign &design);

// Fusion (which honours every colour), the default dialog font, the
// right-to-left layout and Qt's Arabic strings for standard buttons.
void setUpApplication(QApplication &app);

// Converts the UTF-8 texts of the tables.
inline QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// --- Controls ---------------------------------------------------------------

// A group box whose MouseMove reports pointer movement over its own bare
// area only: movement over a child control belongs to that control.
class Frame : public QGroupBox {
    Q_OBJECT
public:
    explicit Frame(QWidget *parent);

signals:
    void MouseMove();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    // Drawn as a Windows frame: an etched line that the caption interrupts,
    // leaving the whole area beneath the caption to the options.
    void paintEvent(QPaintEvent *event) override;

private:
    QStaticText caption_; // laid out once, not on every repaint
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
    QStaticText caption_; // laid out once, not on every repaint
    bool armed_ = false;
};

// The caption of a disabled button: grey, 3.6:1 on the darkest face (#C0C000).
inline constexpr Rgb DisabledCaption = 0x595959;

// A push button drawn in its own background colour; Enter and Space press it
// while it has the focus.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    explicit CommandButton(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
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
    // Makes every change of the caption a notification that a screen
    // reader speaks at once, wherever the focus is: for a result.
    void announceChanges();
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

// Controls of one kind addressed by index from 0, one handler for them all.
template <class Control> class ControlArray {
public:
    void add(Control *control) { controls_.push_back(control); }
    Control *operator()(int index) const { return controls_.at(std::size_t(index)); }
    int size() const { return int(controls_.size()); }
    int indexOf(const Control *control) const
    {
        const auto found = std::find(controls_.begin(), controls_.end(), control);
        return found == controls_.end() ? -1 : int(found - controls_.begin());
    }
    auto begin() const { return controls_.begin(); }
    auto end() const { return controls_.end(); }

    // Connects `signal` of every element to `handler(index)`.
    template <class Signal, class Handler>
    void on(Signal signal, QObject *context, Handler handler) const
    {
        for (int i = 0; i < size(); ++i)
            QObject::connect(controls_[std::size_t(i)], signal, context,
                             [handler, i] { handler(Int16(i)); });
    }

private:
    std::vector<Control *> controls_;
};

// Common placement and look of a control.
void place(QWidget *control, const Twips &where);
void setDirection(QWidget *control, Direction direction);
void setBackground(QWidget *control, Rgb rgb);
void setTextColour(QWidget *control, Rgb rgb);

// Designer stacking: labels are drawn beneath every child window; child
// windows are stacked in the order given, topmost first.
void stack(const std::vector<QWidget *> &labels, const std::vector<QWidget *> &topmostFirst);

// Keeps a control that no one can see out of the accessibility tree.
void hideFromAssistiveTechnology(QWidget *control);
bool isHiddenFromAssistiveTechnology(const QWidget *control);

// Gives forms and labels their accessible interfaces; call once at start-up.
void installAccessibility();

// --- Forms ------------------------------------------------------------------

// A top-level form: tab order by tab index, the first control in tab order
// focused on the first show, an optional cancel button pressed by Esc, an
// Unload reaction to every close request, and modal showing.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Window);

    // The form's direct controls and their children by tab index. Tab stops
    // at those that take the focus; assistive technology reads the form's
    // direct controls in this order.
    void setTabOrder(std::vector<QWidget *> order);
    const std::vector<QWidget *> &tabOrder() const { return tabOrder_; }
    void setCancelButton(QPushButton *button);
    // Designer's ShowInTaskbar; set before the form is first shown.
    void setShownInTaskbar(bool shown) { shownInTaskbar_ = shown; }

    // Shows the form modally; returns once it has been unloaded.
    void showModal();

signals:
    void unloaded();

protected:
    // Runs when the form is about to be unloaded; it cannot cancel.
    virtual void Unload() {}

    bool focusNextPrevChild(bool next) override;
    void setVisible(bool visible) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // A form without a maximise box cannot be maximised: some window
    // managers (openbox) offer it whatever the hints say.
    void changeEvent(QEvent *event) override;

private:
    QWidget *nextTabStop(QWidget *from, bool forward) const;
    bool isTabStop(QWidget *control) const;

    std::vector<QWidget *> tabOrder_;
    bool shownInTaskbar_ = true;
    bool shown_ = false;
    bool unloading_ = false;
};

// A modal message box with an OK button alone and no icon, laid out by the
// Windows style bits. Returns once it has been dismissed.
void messageBox(QWidget *owner, const QString &text, tirvalo::MessageStyle style,
                const QString &title);

} // namespace forms
