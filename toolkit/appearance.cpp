// SPDX-License-Identifier: GPL-3.0-or-later
// Units, colours, fonts and the look that every control shares.
#include "appearance.h"

#include <cmath>
#include <optional>
#include <utility>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPushButton>
#include <QScreen>
#include <QTextCharFormat>

namespace toolkit {

QRect toPixels(const Twips &twips)
{
    return {toPixels(twips.left), toPixels(twips.top), toPixels(twips.width),
            toPixels(twips.height)};
}

QColor colour(Rgb rgb)
{
    return QColor::fromRgb(QRgb(0xFF000000u | rgb));
}

namespace {

// Installed families, read once: asking per family costs a fontconfig match.
const QStringList &installedFamilies()
{
    static const QStringList families = QFontDatabase::families();
    return families;
}

// The designed family of every font makeFont gave, by its design key, and
// its size in pixels; for one drawn from the faces, the same font in the
// Latin face, for what its Arabic face lacks.
struct Designed {
    const FontFamilies *families;
    int pixelSize;
    std::optional<QFont> latin;
};
QHash<QString, Designed> &designedLines()
{
    static QHash<QString, Designed> lines;
    return lines;
}

bool drawnFromFaces(const FontDesign &design)
{
    const FaceFamily *faces = design.families->faces;
    return faces && isLoaded(*faces, design.bold) && isLoaded(LatinFaces, design.bold);
}

// The families to draw `design` with: its faces where their files are
// loaded, else the installed families of its named chain.
QStringList familiesFor(const FontDesign &design, bool fromFaces)
{
    const FontFamilies &chain = *design.families;
    // The Arabic face alone, no chain: Qt sorts every installed face to
    // make a fallback list for a font with a second family, and the
    // characters it lacks are given the Latin face by faceRuns().
    if (fromFaces)
        return {QString::fromUtf8(chain.faces->name)};
    // Only the installed ones: Qt looks up fallbacks for the first family it
    // is given, and for a family that is not there that is a dear
    // fontconfig query that ends at the stand-in all the same.
    QStringList families;
    for (const char *family : chain.names) {
        const QString name = QString::fromUtf8(family);
        if (installedFamilies().contains(name, Qt::CaseInsensitive))
            families << name;
    }
    if (families.isEmpty()) // none installed: let fontconfig choose
        families << QString::fromUtf8(chain.names.front());
    return families;
}

// A stand-in wider than the faces, narrowed to a little less than their
// width, as its letters are not all wider than theirs alike.
void narrowToTheFaces(QFont &font, double facesEms, int pixelSize)
{
    constexpr double Margin = 0.96;
    const double target = facesEms * Margin;
    const qreal ems = QFontMetricsF(font).horizontalAdvance(text(WidthSample)) / pixelSize;
    if (ems > target)
        font.setStretch(std::max(50, int(font.stretch() * target / ems)));
}

} // namespace

QFont makeFont(const FontDesign &design)
{
    const FontFamilies &chain = *design.families;
    const bool fromFaces = drawnFromFaces(design);
    const int pixelSize = pixelSizeOf(design.pointSize);
    QFont f;
    f.setFamilies(familiesFor(design, fromFaces));
    f.setPointSizeF(design.pointSize);
    f.setBold(design.bold);
    // Everything that picks the face before anything resolves it, so that
    // the one font resolved is the one drawn.
    f.setHintingPreference(chain.hinting);
    if (f.families().first() != QString::fromUtf8(chain.names.front())) {
        f.setStretch(chain.standInStretch);
        if (chain.standInWordSpacing != 0)
            f.setWordSpacing(chain.standInWordSpacing * pixelSize);
        if (!fromFaces)
            narrowToTheFaces(f, chain.sampleEms[design.bold], pixelSize);
    }
    std::optional<QFont> latin;
    if (fromFaces) {
        latin = f;
        latin->setFamilies({QString::fromUtf8(LatinFaces.name)});
        // Narrowed as much as the Arabic face: Qt narrows a face by the
        // stretch asked over the width it is drawn at, and the Latin face
        // is semi-condensed already.
        if (f.stretch() != QFont::Unstretched && f.stretch() != QFont::AnyStretch)
            latin->setStretch(
                int(std::lround(f.stretch() * faceWidth(LatinFaces, design.bold) / 100.0)));
    }
    designedLines().insert(designKey(f), {&chain, pixelSize, latin});
    return f;
}

namespace {

// The font of the face that draws `c` in `designed`, if not its Arabic face.
const QFont *latinFor(const Designed &designed, bool bold, char32_t c)
{
    if (!designed.latin || faceHas(*designed.families->faces, bold, c) ||
        !faceHas(LatinFaces, bold, c))
        return nullptr;
    return &*designed.latin;
}

} // namespace

qreal ascentOf(const QFont &font)
{
    const auto designed = designedLines().constFind(designKey(font));
    if (designed == designedLines().cend() || !designed->latin)
        return QFontMetricsF(font).ascent();
    // An alef laid out: the engine that draws Arabic answers.
    static QHash<QString, qreal> ascents;
    auto found = ascents.constFind(designKey(font));
    if (found == ascents.cend()) {
        QTextLayout alef(QStringLiteral("\u0627"), font);
        alef.beginLayout();
        QTextLine line = alef.createLine();
        line.setLineWidth(0x01000000);
        alef.endLayout();
        found = ascents.insert(designKey(font), line.ascent());
    }
    return *found;
}

QFont fontDrawing(char32_t c, const QFont &font)
{
    const auto designed = designedLines().constFind(designKey(font));
    if (designed == designedLines().cend())
        return font;
    const QFont *latin = latinFor(*designed, font.bold(), c);
    return latin ? *latin : font;
}

QFont chainedFor(const QString &text, const QFont &font)
{
    const auto designed = designedLines().constFind(designKey(font));
    if (designed == designedLines().cend() || !designed->latin || faceRuns(text, font).isEmpty())
        return font;
    QFont chained = font;
    chained.setFamilies(font.families() + designed->latin->families());
    return chained;
}

QList<QTextLayout::FormatRange> faceRuns(const QString &text, const QFont &font)
{
    QList<QTextLayout::FormatRange> runs;
    const auto designed = designedLines().constFind(designKey(font));
    if (designed == designedLines().cend() || !designed->latin)
        return runs;
    const auto inLatin = [&](char32_t c) { return latinFor(*designed, font.bold(), c); };
    QTextCharFormat latin;
    latin.setFont(*designed->latin);
    // The character at UTF-16 position `at`, and how many positions it takes.
    const auto at = [&text](qsizetype i) -> std::pair<char32_t, qsizetype> {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            return {QChar::surrogateToUcs4(text[i], text[i + 1]), 2};
        return {text[i].unicode(), 1};
    };
    for (qsizetype i = 0; i < text.size();) {
        if (const auto [c, size] = at(i); !inLatin(c)) {
            i += size;
            continue;
        }
        const qsizetype start = i;
        while (i < text.size()) {
            const auto [c, size] = at(i);
            if (!inLatin(c))
                break;
            i += size;
        }
        runs.append({int(start), int(i - start), latin});
    }
    return runs;
}

int pixelSizeOf(double points)
{
    // As Qt works it out for a font of that point size (qt_defaultDpiY,
    // then its rounding), so that no font is resolved just to learn it.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int dpi = QCoreApplication::testAttribute(Qt::AA_Use96Dpi) ? 96
                    : screen ? qRound(screen->logicalDotsPerInchY())
                             : 100;
    return qRound(std::floor(points * dpi / 72 * 100 + 0.5) / 100);
}

QString designKey(const QFont &font)
{
    // Asked at every paint of a control, nearly always of the font asked
    // last: comparing two fonts is cheaper than building the key again.
    // (Kept to the end, never destroyed after the application's fonts.)
    static auto *last = new QFont;
    static auto *lastKey = new QString;
    if (lastKey->isEmpty() || !(font == *last)) {
        // QFont::key() names the first family alone and no hinting: two
        // chains that start alike, or one chain hinted two ways, would
        // share it.
        *lastKey = font.families().join(u'\x1f') + u'\x1e' + font.key() + u'\x1e' +
                   QString::number(int(font.hintingPreference()));
        *last = font;
    }
    return *lastKey;
}

TextLine designedLine(const QFont &font)
{
    const auto designed = designedLines().find(designKey(font));
    if (designed == designedLines().end()) {
        const QFontMetricsF metrics(font);
        return {metrics.ascent(), metrics.lineSpacing()};
    }
    const qreal size = designed->pixelSize;
    const FontFamilies &families = *designed->families;
    return {std::round(families.ascent * size),
            std::round((families.ascent + families.descent) * size)};
}

qreal markRise(const QFont &font)
{
    // A hamza or a madda over an alef, alone and joined, stands tallest in
    // these texts.
    static QHash<QString, qreal> rises;
    const QString key = designKey(font);
    auto found = rises.find(key);
    if (found == rises.end()) {
        const QRectF ink = QFontMetricsF(font).tightBoundingRect(QStringLiteral("أآلألآ"));
        found = rises.insert(key, -ink.top() - designedLine(font).baseline);
    }
    return *found;
}

int roomForMarks(const QFont &font)
{
    return std::max(0, int(std::ceil(markRise(font) + 1)));
}

void place(QWidget *control, const Twips &where)
{
    control->setGeometry(toPixels(where));
}

void setDirection(QWidget *control, Direction direction)
{
    control->setLayoutDirection(direction == Direction::RightToLeft ? Qt::RightToLeft
                                                                    : Qt::LeftToRight);
}

void setBackground(QWidget *control, Rgb rgb)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, colour(rgb));
    palette.setColor(QPalette::Button, colour(rgb));
    control->setPalette(palette);
    // Buttons paint their face from the palette; everything else fills.
    if (!qobject_cast<QPushButton *>(control))
        control->setAutoFillBackground(true);
}

void setTextColour(QWidget *control, Rgb rgb)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour(rgb));
    palette.setColor(QPalette::ButtonText, colour(rgb));
    control->setPalette(palette);
}

void hideFromAssistiveTechnology(QWidget *control)
{
    control->setProperty("forms_hidden_from_at", true);
    // QLabel reports every caption change as a new name unless the name is
    // set; a hidden control must not be heard changing.
    control->setAccessibleName(QStringLiteral(" "));
}

bool isHiddenFromAssistiveTechnology(const QWidget *control)
{
    return control->property("forms_hidden_from_at").toBool();
}

void stack(const std::vector<QWidget *> &labels, const std::vector<QWidget *> &topmostFirst)
{
    for (auto it = topmostFirst.rbegin(); it != topmostFirst.rend(); ++it)
        (*it)->raise();
    for (QWidget *label : labels)
        label->lower();
}

} // namespace toolkit
