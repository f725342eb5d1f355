// SPDX-License-Identifier: GPL-3.0-or-later
// The font files every text is drawn from. Each is loaded under a family
// name of the program's own, so that no installed font, however like it in
// name, width or weight, is ever drawn in its place: the layout was measured
// with these faces and wraps where they wrap.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <span>
#include <utility>
#include <vector>

namespace toolkit {

// A family by its files, below the font folder, and the Debian package that
// installs them. A family used in one weight only has no file for the other.
struct FaceFamily {
    const char *name; // the program's own: no installed family has it
    const char *regular, *bold;
    const char *package;
};

inline constexpr FaceFamily NotoSansArabicFaces{"Tirvalo Noto Sans Arabic",
                                                "noto/NotoSansArabic-Regular.ttf",
                                                "noto/NotoSansArabic-Bold.ttf", "fonts-noto-core"};
inline constexpr FaceFamily NotoKufiArabicFaces{"Tirvalo Noto Kufi Arabic", nullptr,
                                                "noto/NotoKufiArabic-Bold.ttf", "fonts-noto-core"};
// Latin letters, brackets and signs, which the Arabic faces lack.
inline constexpr FaceFamily DejaVuSansCondensedFaces{
    "Tirvalo DejaVu Sans Condensed", "dejavu/DejaVuSansCondensed.ttf",
    "dejavu/DejaVuSansCondensed-Bold.ttf", "fonts-dejavu-extra"};

inline constexpr const FaceFamily *FaceFamilies[] = {&NotoSansArabicFaces, &NotoKufiArabicFaces,
                                                     &DejaVuSansCondensedFaces};

// Where the files lie: on Windows inside the program itself, so that
// tirvalo.exe copied alone is complete; elsewhere Debian's font folder.
QString fontFolder();

// Loads every file of `families` from `folder`, once per run; what is
// missing or unreadable is listed by missingFaces() instead.
void loadFaces(const QString &folder, std::span<const FaceFamily *const> families = FaceFamilies);
// Whether the family's file of that weight is loaded.
bool isLoaded(const FaceFamily &family, bool bold);

// Whether the loaded file of that weight has a glyph for `c`.
bool faceHas(const FaceFamily &family, bool bold, char32_t c);
// The loaded file's width, in percent of a normal one (87 for a
// semi-condensed face); 100 for one not loaded.
int faceWidth(const FaceFamily &family, bool bold);

struct MissingFace {
    QString file, package;
};
const QList<MissingFace> &missingFaces();

// `sfnt` (a TrueType or OpenType file) with the names a font system reads a
// family from replaced by `family`, its style kept; the glyphs untouched.
// Empty where the file is not a font this can read.
QByteArray renamedFace(QByteArray sfnt, const QString &family);

// The characters a font file has glyphs for, read from its character map.
class CharacterMap {
public:
    void add(char32_t first, char32_t last);
    bool has(char32_t c) const;
    bool isEmpty() const { return ranges.empty(); }

private:
    std::vector<std::pair<char32_t, char32_t>> ranges; // sorted, apart
};
// Empty where `sfnt` has no Windows Unicode map this can read.
CharacterMap characterMap(const QByteArray &sfnt);
// The width `sfnt` declares (its OS/2 width class), in percent; 100 where
// it declares none this can read.
int widthOf(const QByteArray &sfnt);

} // namespace toolkit
