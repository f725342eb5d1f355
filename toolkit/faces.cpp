// SPDX-License-Identifier: GPL-3.0-or-later
// The font files every text is drawn from, loaded under the program's own
// family names.
#include "faces.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <iterator>
#include <optional>

#ifdef TIRVALO_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace toolkit {

namespace {

// Reads font files, gives each a new name table in memory and registers the result with Qt.
// loadFaces passes a file's bytes to renamedFace, which finds the name table, takes the style from
// it through styleName, builds a replacement with nameTable and appends it to a copy. Two
// function-local statics carry the outcome between calls: loaded files accumulate for the whole
// run, while the missing list starts afresh with each loadFaces.
QSet<QString> &loadedFiles()
{
    static QSet<QString> files;
    return files;
}

QList<MissingFace> &missing()
{
    static QList<MissingFace> faces;
    return faces;
}

// Each loaded file's width as the font system reads it, in percent.
QHash<const char *, int> &widths()
{
    static QHash<const char *, int> percents;
    return percents;
}

// What each loaded file has a glyph for, by its name in its FaceFamily:
// asked for every character laid out.
QHash<const char *, CharacterMap> &characterMaps()
{
    static QHash<const char *, CharacterMap> maps;
    return maps;
}

// Big-endian reads that stay inside the file: its tables and offsets are
// outside input, and a broken font must not read past the end.
class Reader {
public:
    explicit Reader(const QByteArray &bytes) : bytes(bytes) {}
    // The sum is 64-bit and callers build positions from 16- and 32-bit fields, so at + count
    // cannot overflow.
    bool has(qint64 at, qint64 count) const
    {
        return at >= 0 && count >= 0 && at + count <= bytes.size();
    }
    std::optional<quint16> u16(qint64 at) const
    {
        if (!has(at, 2))
            return std::nullopt;
        return qFromBigEndian<quint16>(bytes.constData() + at);
    }
    std::optional<quint32> u32(qint64 at) const
    {
        if (!has(at, 4))
            return std::nullopt;
        return qFromBigEndian<quint32>(bytes.constData() + at);
    }

private:
    // A reference, not a copy: the byte array must outlive the Reader.
    const QByteArray &bytes;
};

// Packs the first letter into the top byte, so "name" gives 0x6E616D65, the value u32 reads from
// those four bytes in a file.
constexpr quint32 tag(const char (&name)[5])
{
    return quint32(uchar(name[0])) << 24 | quint32(uchar(name[1])) << 16 |
           quint32(uchar(name[2])) << 8 | quint32(uchar(name[3]));
}

// Where the table directory's record for `name` is; -1 where the file has
// none, or a directory cut short.
qint64 tableRecord(const Reader &in, quint32 name)
{
    const auto tables = in.u16(4);
    for (int i = 0; tables && i < *tables; ++i) {
        const qint64 record = 12 + 16 * i;
        if (in.u32(record) == name)
            return in.has(record, 16) ? record : -1;
    }
    return -1;
}

// The style (subfamily) name of the name table at `table`: the Windows
// English record, else the Macintosh Roman one.
QString styleName(const QByteArray &sfnt, qint64 table, qint64 length)
{
    const Reader in(sfnt);
    const auto count = in.u16(table + 2), strings = in.u16(table + 4);
    if (!count || !strings)
        return {};
    QString mac;
    for (int i = 0; i < *count; ++i) {
        const qint64 record = table + 6 + 12 * i;
        const auto platform = in.u16(record), encoding = in.u16(record + 2),
                   language = in.u16(record + 4), id = in.u16(record + 6),
                   size = in.u16(record + 8), offset = in.u16(record + 10);
        // offset is the record's last field: if it could be read, the five before it could too,
        // and are dereferenced unchecked.
        if (!offset || *id != 2)
            continue;
        const qint64 at = table + *strings + *offset;
        // The string must end within the table's stated length and also within the file, since
        // that length is itself checked by the caller only.
        if (*strings + *offset + *size > length || !in.has(at, *size))
            continue;
        if (*platform == 3 && (*encoding == 1 || *encoding == 0) && *language == 0x409) {
            QString name;
            // Stops before an odd last byte: a size of 5 reads the units at 0 and 2.
            for (int c = 0; c + 1 < *size; c += 2)
                name += QChar(*in.u16(at + c));
            return name;
        }
        // Kept while the loop goes on, because a Windows record further down still wins.
        if (*platform == 1 && *encoding == 0 && *language == 0)
            mac = QString::fromLatin1(sfnt.constData() + at, *size);
    }
    return mac;
}

void appendBigEndian(QByteArray &out, quint16 value)
{
    out.append(char(value >> 8)).append(char(value & 0xFF));
}

void padToWords(QByteArray &bytes)
{
    while (bytes.size() % 4)
        bytes.append('\0');
}

// Taken by value, so the padding stays out of the caller's table. The sum wraps at 32 bits, as the
// format defines it.
quint32 checksum(QByteArray table)
{
    padToWords(table);
    quint32 sum = 0;
    for (qsizetype at = 0; at < table.size(); at += 4)
        sum += qFromBigEndian<quint32>(table.constData() + at);
    return sum;
}

// A name table with the family, style, full and PostScript names alone, in
// the Windows English records that fontconfig, FreeType and GDI all read.
QByteArray nameTable(const QString &family, const QString &style)
{
    // Family "Tirvalo Noto Sans Arabic" with style "Bold" gives the PostScript name
    // "TirvaloNotoSansArabic-Bold"; a Regular face's full name is the family alone.
    const QString full = style == QLatin1String("Regular") ? family : family + u' ' + style;
    QString postScript = family + u'-' + style;
    postScript.remove(u' ');
    const QString names[] = {family, style, full, postScript};
    const quint16 ids[] = {1, 2, 4, 6};

    QByteArray table, strings;
    appendBigEndian(table, 0);
    appendBigEndian(table, quint16(std::size(names)));
    // Where the strings start: a 6-byte header and four 12-byte records make 54.
    appendBigEndian(table, quint16(6 + 12 * std::size(names)));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        QByteArray utf16;
        for (const QChar c : names[i])
            appendBigEndian(utf16, c.unicode());
        // strings.size() is this name's offset only until the name is appended, so the record must
        // be written first.
        for (const quint16 field : {quint16(3), quint16(1), quint16(0x409), ids[i],
                                    quint16(utf16.size()), quint16(strings.size())})
            appendBigEndian(table, field);
        strings += utf16;
    }
    return table + strings;
}

// A desktop's fontconfig rules may force FreeType's autohinter onto every
// font (Debian's 10-autohint.conf does), and Qt follows them even where the
// program chose the hinting. The autohinter gives other advances than the
// hinting chosen, so texts would wrap elsewhere and no longer fit: for the
// program's own faces the choice stays the program's.
void keepOwnHinting(std::span<const FaceFamily *const> families)
{
#ifdef TIRVALO_HAVE_FONTCONFIG
    // Once a family: fontconfig keeps every rule it is given.
    static QSet<const FaceFamily *> kept;
    QByteArray matches;
    for (const FaceFamily *family : families) {
        if (kept.contains(family))
            continue;
        kept.insert(family);
        matches += QByteArray("<match target=\"pattern\"><test name=\"family\"><string>") +
                   family->name +
                   "</string></test><edit name=\"autohint\" mode=\"assign_replace\">"
                   "<bool>false</bool></edit></match>";
    }
    if (matches.isEmpty())
        return;
    const QByteArray rules = "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM "
                             "\"urn:fontconfig:fonts.dtd\"><fontconfig>" +
                             matches + "</fontconfig>";
    FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(),
                                   reinterpret_cast<const FcChar8 *>(rules.constData()), FcFalse);
#else
    Q_UNUSED(families);
#endif
}

// The characters of a format 4 subtable (the basic plane) at `at` that map
// to a glyph.
CharacterMap basicPlane(const Reader &in, qint64 at)
{
    CharacterMap map;
    const auto doubled = in.u16(at + 6);
    if (!doubled)
        return map;
    const qint64 segments = *doubled / 2;
    const qint64 ends = at + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                 rangeOffsets = deltas + 2 * segments;
    for (qint64 i = 0; i < segments; ++i) {
        const auto end = in.u16(ends + 2 * i), start = in.u16(starts + 2 * i),
                   delta = in.u16(deltas + 2 * i), rangeOffset = in.u16(rangeOffsets + 2 * i);
        if (!end || !start || !delta || !rangeOffset || *start > *end)
            return {};
        for (quint32 c = *start; c <= *end && c != 0xFFFF; ++c) {
            quint16 glyph = 0;
            if (*rangeOffset == 0) {
                glyph = quint16(c + *delta);
            } else {
                const auto index = in.u16(rangeOffsets + 2 * i + *rangeOffset + 2 * (c - *start));
                if (index && *index)
                    glyph = quint16(*index + *delta);
            }
            if (glyph)
                map.add(c, c);
        }
    }
    return map;
}

// The characters of a format 12 subtable (every plane) at `at`.
CharacterMap everyPlane(const Reader &in, qint64 at)
{
    CharacterMap map;
    const auto groups = in.u32(at + 12);
    if (!groups || !in.has(at + 16, qint64(*groups) * 12))
        return map;
    for (qint64 i = 0; i < *groups; ++i) {
        const qint64 group = at + 16 + 12 * i;
        const quint32 first = *in.u32(group), last = *in.u32(group + 4), glyph = *in.u32(group + 8);
        if (first > last || last > 0x10FFFF)
            return {};
        // Glyph 0 is the missing glyph.
        map.add(glyph == 0 ? first + 1 : first, last);
    }
    return map;
}

} // namespace

void CharacterMap::add(char32_t first, char32_t last)
{
    if (first > last)
        return;
    if (!ranges.empty() && ranges.back().second + 1 >= first) {
        ranges.back().second = std::max(ranges.back().second, last);
        return;
    }
    ranges.emplace_back(first, last);
}

bool CharacterMap::has(char32_t c) const
{
    const auto after =
        std::upper_bound(ranges.begin(), ranges.end(), c,
                         [](char32_t c, const auto &range) { return c < range.first; });
    return after != ranges.begin() && c <= std::prev(after)->second;
}

int widthOf(const QByteArray &sfnt)
{
    // The OS/2 table's width class, as fontconfig and Qt read it.
    constexpr int percents[] = {50, 63, 75, 87, 100, 113, 125, 150, 200};
    const Reader in(sfnt);
    const qint64 record = tableRecord(in, tag("OS/2"));
    const auto widthClass = record < 0 ? std::nullopt : in.u16(qint64(*in.u32(record + 8)) + 6);
    return widthClass && *widthClass >= 1 && *widthClass <= 9 ? percents[*widthClass - 1] : 100;
}

CharacterMap characterMap(const QByteArray &sfnt)
{
    const Reader in(sfnt);
    const qint64 record = tableRecord(in, tag("cmap"));
    if (record < 0)
        return {};
    const qint64 table = *in.u32(record + 8);
    const auto subtables = in.u16(table + 2);
    if (!subtables)
        return {};
    // Windows' full Unicode map where there is one, else its basic plane.
    qint64 basic = -1, every = -1;
    for (int i = 0; i < *subtables; ++i) {
        const qint64 record = table + 4 + 8 * i;
        const auto platform = in.u16(record), encoding = in.u16(record + 2);
        const auto offset = in.u32(record + 4);
        if (!platform || !encoding || !offset)
            return {};
        const auto format = in.u16(table + *offset);
        if (*platform == 3 && *encoding == 10 && format == 12)
            every = table + *offset;
        else if (*platform == 3 && *encoding == 1 && format == 4)
            basic = table + *offset;
    }
    if (every >= 0)
        return everyPlane(in, every);
    if (basic >= 0)
        return basicPlane(in, basic);
    return {};
}

QString fontFolder()
{
#ifdef Q_OS_WIN
    return QStringLiteral(":/fonts/");
#else
    return QStringLiteral("/usr/share/fonts/truetype/");
#endif
}

QByteArray renamedFace(QByteArray sfnt, const QString &family)
{
    const Reader in(sfnt);
    const auto version = in.u32(0);
    const auto tables = in.u16(4);
    if (!version || !tables ||
        (*version != 0x00010000 && *version != tag("OTTO") && *version != tag("true")))
        return {};
    const qint64 record = tableRecord(in, tag("name"));
    if (record < 0)
        return {};
    const quint32 offset = *in.u32(record + 8), length = *in.u32(record + 12);
    if (!in.has(offset, length) || length < 6)
        return {};
    QString style = styleName(sfnt, offset, length);
    if (style.isEmpty())
        style = QStringLiteral("Regular");

    // The new table goes at the end, the old one stays where it was, unread.
    const QByteArray names = nameTable(family, style);
    // Grown in place, not copied: the files are large.
    QByteArray renamed = std::move(sfnt);
    padToWords(renamed);
    const auto at = quint32(renamed.size());
    renamed += names;
    padToWords(renamed);
    qToBigEndian(checksum(names), renamed.data() + record + 4);
    qToBigEndian(at, renamed.data() + record + 8);
    qToBigEndian(quint32(names.size()), renamed.data() + record + 12);
    return renamed;
}

void loadFaces(const QString &folder, std::span<const FaceFamily *const> families)
{
    missing().clear();
    for (const FaceFamily *family : families) {
        for (const char *file : {family->regular, family->bold}) {
            if (!file || loadedFiles().contains(QString::fromUtf8(file)))
                continue;
            const QString path = folder + QString::fromUtf8(file);
            QFile in(path);
            const QByteArray face = in.open(QIODevice::ReadOnly)
                                        ? renamedFace(in.readAll(), QString::fromUtf8(family->name))
                                        : QByteArray();
            if (face.isEmpty() || QFontDatabase::addApplicationFontFromData(face) < 0) {
                missing().append({path, QString::fromUtf8(family->package)});
            } else {
                loadedFiles().insert(QString::fromUtf8(file));
                characterMaps().insert(file, characterMap(face));
                widths().insert(file, widthOf(face));
            }
        }
    }
    keepOwnHinting(families);
}

bool isLoaded(const FaceFamily &family, bool bold)
{
    const char *file = bold ? family.bold : family.regular;
    return file && loadedFiles().contains(QString::fromUtf8(file));
}

bool faceHas(const FaceFamily &family, bool bold, char32_t c)
{
    const char *file = bold ? family.bold : family.regular;
    if (!file)
        return false;
    const auto map = characterMaps().constFind(file);
    return map != characterMaps().cend() && map->has(c);
}

int faceWidth(const FaceFamily &family, bool bold)
{
    const char *file = bold ? family.bold : family.regular;
    return file ? widths().value(file, 100) : 100;
}

// Refers to the live list, which the next loadFaces clears and refills.
const QList<MissingFace> &missingFaces()
{
    return missing();
}

} // namespace toolkit
