// SPDX-License-Identifier: GPL-3.0-or-later
// Units, colours, fonts and the look that every control shares: positions in
// twips as the designer gave them, colours as 0xRRGGBB, fonts by the family
// they were designed with and free stand-ins.
// Nothing here knows a control's behaviour.
#pragma once

#include "faces.h"
#include "vocabulary.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QTextLayout>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

class QWidget;

namespace toolkit {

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

// A font by the family it was designed with, drawn from the files of a
// free face in its place (Latin letters and signs from a second), so that
// Arabic is shaped everywhere and every text wraps where the layout was
// measured. Should those files be missing, the free stand-ins of `names` by
// family, in order of likeness, as the desktop has them.
// Lines are laid out with the designed family's ascent and descent, in ems,
// whichever face draws them: the layout was measured with those, and the
// stand-ins leave room above and below for marks these texts never stack.
// A stand-in wider than the designed family is narrowed to its width, so
// texts wrap where the designer saw them wrap: its letters a little, no more
// than keeps a hamza clear of its lam, and the spaces between words.
// The hinting is the one that keeps the stand-in's marks apart from their
// letters at the sizes the family is used at.
// Where the faces' files are missing, a stand-in of the desktop's is
// narrowed further until WidthSample is no wider than in the face, so that
// the texts still fit their controls.
struct FontFamilies {
    std::array<const char *, 4> names;
    const FaceFamily *faces;
    double ascent, descent;
    int standInStretch;        // percent
    double standInWordSpacing; // ems
    QFont::HintingPreference hinting;
    std::array<double, 2> sampleEms; // WidthSample in the faces, regular and bold
};
inline constexpr std::string_view WidthSample =
    "قم بإختيار ما تشعر به بصدق من بين الأختبارات العشرون المعروضة";
// The face that draws what the Arabic faces lack.
inline constexpr const FaceFamily &LatinFaces = DejaVuSansCondensedFaces;

// Noto Sans Arabic stands in at these small sizes: it is the free font whose
// hamzas stay apart from their letters, with a real bold face. At 11 px it
// is drawn unhinted, as hinting snaps the madda of its lam-alef into the
// lam's top; at 16 px fully hinted, which snaps each hamza clear of its alef.
// In bold at 13 px its hamza below hangs from the alef's foot, so there
// Noto Kufi Arabic Bold stands in, lightly hinted, every mark clear of its
// letter; it is wider, and the verdicts still fit their label.
// Without their files: DejaVu Sans, where the marks blur but nothing shows
// as boxes, else Tahoma, which every Windows has.
inline constexpr FontFamilies MsSansSerif{
    {"MS Sans Serif", "Noto Sans Arabic", "DejaVu Sans Condensed", "Tahoma"},
    &NotoSansArabicFaces,
    0.93,
    0.24,
    100,
    0.0,
    QFont::PreferNoHinting,
    {26.13, 28.75}};
inline constexpr FontFamilies MsSansSerifBold{
    {"MS Sans Serif", "Noto Kufi Arabic", "DejaVu Sans Condensed", "Tahoma"},
    &NotoKufiArabicFaces,
    0.93,
    0.24,
    100,
    0.0,
    QFont::PreferVerticalHinting,
    {28.29, 31.61}};
inline constexpr FontFamilies SimplifiedArabic{
    {"Simplified Arabic", "Noto Sans Arabic", "DejaVu Sans Condensed", "Tahoma"},
    &NotoSansArabicFaces,
    1.06,
    0.49,
    85,
    -0.075,
    QFont::PreferFullHinting,
    {21.95, 23.9}};

struct FontDesign {
    const FontFamilies *families;
    double pointSize;
    bool bold;
};

inline constexpr FontDesign DialogFont{&MsSansSerif, 8.0, false};
QFont makeFont(const FontDesign &design);
// The size in pixels of a font of `points`, as Qt gives it on this display.
int pixelSizeOf(double points);
// What tells apart the fonts makeFont gives: every family of the chain, the
// size, weight and stretch, and the hinting.
QString designKey(const QFont &font);
// The runs of `text` that the Arabic face of `font` has no glyph for and the
// Latin face has, each formatted to be drawn from the Latin face; none for a
// font of stand-ins. Every text laid out is given its runs, so that no
// character is ever looked for among the desktop's fonts.
QList<QTextLayout::FormatRange> faceRuns(const QString &text, const QFont &font);
// For a text that Qt's own controls draw in one font (a message box's):
// `font`, with the Latin face chained after its Arabic face where the text
// has characters only that has. Qt then sorts the desktop's fonts once, for
// the chain, as the control first lays its text out.
QFont chainedFor(const QString &text, const QFont &font);
// The ascent of `font` where it draws Arabic. QFontMetrics asks the engine
// for Latin script, and Qt sets up a second engine of an Arabic face for
// that (its file has no Latin letters), which nothing draws with.
qreal ascentOf(const QFont &font);
// `font`, or the font of its Latin face where that draws `c`.
QFont fontDrawing(char32_t c, const QFont &font);

// Where a line of text in `font` has its baseline below the line's top, and
// how far apart its lines are, in pixels: the designed family's, for a font
// from makeFont; the font's own otherwise.
struct TextLine {
    qreal baseline, pitch;
};
TextLine designedLine(const QFont &font);
// How far the tallest marks of these texts (a hamza or a madda over an alef)
// rise above the top of a designed line in `font`, in pixels; negative while
// they stay below it.
qreal markRise(const QFont &font);
// How far a line at a control's top edge moves down so that its marks keep
// a clear row above them, which the edge would otherwise cut.
int roomForMarks(const QFont &font);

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

} // namespace toolkit
