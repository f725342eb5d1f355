// SPDX-License-Identifier: GPL-3.0-or-later
// Units, colours, fonts and the look that every control shares: positions in
// twips as the designer gave them, colours as 0xRRGGBB, fonts by the family
// they were designed with and free stand-ins.
// Nothing here knows a control's behaviour.
#pragma once

#include "vocabulary.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

class QWidget;

namespace forms {

using tirvalo::Int16;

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

// The caption of a disabled button: grey, 3.6:1 on the darkest face (#C0C000).
inline constexpr Rgb DisabledCaption = 0x595959;

enum class Direction { LeftToRight, RightToLeft };
enum class Border { None, FlatSingle, Sunken3D };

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

// Converts the UTF-8 texts of the tables.
inline QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// Common placement and look of a control.
void place(QWidget *control, const Twips &where);
void setDirection(QWidget *control, Direction direction);
void setBackground(QWidget *control, Rgb rgb);
void setTextColour(QWidget *control, Rgb rgb);

// Keeps a control that no one can see out of the accessibility tree.
void hideFromAssistiveTechnology(QWidget *control);
bool isHiddenFromAssistiveTechnology(const QWidget *control);

// Designer stacking: labels are drawn beneath every child window; child
// windows are stacked in the order given, topmost first.
void stack(const std::vector<QWidget *> &labels, const std::vector<QWidget *> &topmostFirst);

} // namespace forms
