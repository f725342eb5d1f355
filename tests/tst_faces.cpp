// SPDX-License-Identifier: GPL-3.0-or-later
// The faces every text is drawn from: read from their files under the
// program's own names, refused when broken, named when missing, and the
// desktop's fonts by name only then.
#include "appearance.h"
#include "faces.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QRawFont>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(const toolkit::FontFamilies *)

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString NotoRegular = u"noto/NotoSansArabic-Regular.ttf"_s;

// Where the table directory's entry for `tag` is, among as many entries as
// the file holds; -1 where there is none.
qsizetype tableEntry(const QByteArray &font, const char *tag)
{
    for (qsizetype entry = 12; entry + 16 <= font.size(); entry += 16) {
        if (font.mid(entry, 4) == tag)
            return entry;
    }
    return -1;
}

// `font` with the 32-bit field at `at` set to `value`.
QByteArray withField(QByteArray font, qsizetype at, quint32 value)
{
    qToBigEndian(value, font.data() + at);
    return font;
}

// Arabic, digits, brackets, signs and Latin letters as the texts have them:
// their glyphs and advances show whether a face draws them untouched.
const QString Sample = u"أنت في صحة جيدة. (0) 800 ×600 team@tirvalo.example"_s;

} // namespace

class FacesTest : public QObject {
    Q_OBJECT

private slots:
    void missingFilesAreNamed();
    void renamedFaceDrawsAsItsFile_data();
    void renamedFaceDrawsAsItsFile();
    void brokenFilesAreRefused_data();
    void brokenFilesAreRefused();
    void characterMapIsTheFiles_data() { renamedFaceDrawsAsItsFile_data(); }
    void characterMapIsTheFiles();
    void brokenMapsGiveNothing_data();
    void brokenMapsGiveNothing();
    void standInsAreNarrowedToTheFacesWidth_data();
    void standInsAreNarrowedToTheFacesWidth();
    void pixelSizesAreQtsOwn_data();
    void pixelSizesAreQtsOwn();
};

void FacesTest::missingFilesAreNamed()
{
    // The first test: nothing is loaded yet in this process. A folder with
    // the Latin faces alone, as after the Noto package is gone.
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(u"dejavu"_s));
    for (const char *file : {toolkit::LatinFaces.regular, toolkit::LatinFaces.bold})
        QVERIFY(QFile::link(toolkit::fontFolder() + QString::fromUtf8(file),
                            folder.filePath(QString::fromUtf8(file))));
    toolkit::loadFaces(folder.path() + u'/');

    QStringList missing;
    for (const toolkit::MissingFace &face : toolkit::missingFaces())
        missing << face.file + u" in "_s + face.package;
    const QString in = folder.path() + u"/noto/"_s;
    QCOMPARE(missing, QStringList({in + u"NotoSansArabic-Regular.ttf in fonts-noto-core"_s,
                                   in + u"NotoSansArabic-Bold.ttf in fonts-noto-core"_s,
                                   in + u"NotoKufiArabic-Bold.ttf in fonts-noto-core"_s}));
    QVERIFY(toolkit::isLoaded(toolkit::LatinFaces, true));
    QVERIFY(!toolkit::isLoaded(toolkit::NotoSansArabicFaces, false));
    // Without its Arabic face a font is the desktop's stand-ins by name.
    QVERIFY(!toolkit::makeFont(toolkit::DialogFont)
                 .families()
                 .contains(QString::fromUtf8(toolkit::LatinFaces.name)));

    // Once they are there, every font is drawn from them.
    toolkit::loadFaces(toolkit::fontFolder());
    QVERIFY(toolkit::missingFaces().isEmpty());
    QCOMPARE(toolkit::makeFont(toolkit::DialogFont).families(),
             QStringList({u"Tirvalo Noto Sans Arabic"_s}));
}

void FacesTest::renamedFaceDrawsAsItsFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("style");
    for (const toolkit::FaceFamily *family : toolkit::FaceFamilies) {
        if (family->regular)
            QTest::newRow(family->regular) << QString::fromUtf8(family->regular) << u"Normal"_s;
        QTest::newRow(family->bold) << QString::fromUtf8(family->bold) << u"Bold"_s;
    }
}

void FacesTest::renamedFaceDrawsAsItsFile()
{
    QFETCH(QString, file);
    QFETCH(QString, style);
    const QByteArray asShipped = contents(toolkit::fontFolder() + file);
    QVERIFY(!asShipped.isEmpty());
    const QByteArray renamed = toolkit::renamedFace(asShipped, u"Tirvalo Test Face"_s);
    QVERIFY(!renamed.isEmpty());

    const int id = QFontDatabase::addApplicationFontFromData(renamed);
    QVERIFY(id >= 0);
    QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList(u"Tirvalo Test Face"_s));
    QFontDatabase::removeApplicationFont(id);

    // Weight and width as the file has them, and the very same glyphs.
    const QRawFont before(asShipped, 16), after(renamed, 16);
    QCOMPARE(after.familyName(), u"Tirvalo Test Face"_s);
    QCOMPARE(after.weight(), before.weight());
    QCOMPARE(after.weight() >= QFont::Bold ? u"Bold"_s : u"Normal"_s, style);
    const QList<quint32> glyphs = before.glyphIndexesForString(Sample);
    QCOMPARE(after.glyphIndexesForString(Sample), glyphs);
    QCOMPARE(after.advancesForGlyphIndexes(glyphs), before.advancesForGlyphIndexes(glyphs));
    for (const quint32 glyph : glyphs)
        QCOMPARE(after.pathForGlyph(glyph), before.pathForGlyph(glyph));
}

void FacesTest::brokenFilesAreRefused_data()
{
    const QByteArray font = contents(toolkit::fontFolder() + NotoRegular);
    const qsizetype entry = tableEntry(font, "name");
    QVERIFY2(entry >= 0, qPrintable(u"no name table in "_s + NotoRegular));

    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a font") << "<html><body>not a font</body></html>"_ba;
    QTest::newRow("cut inside the table directory") << font.left(40);
    QTest::newRow("a name table past the end") << withField(font, entry + 8, quint32(font.size()));
    QTest::newRow("a name table longer than the file")
        << withField(font, entry + 12, quint32(font.size()));
    QTest::newRow("more tables than the file holds") << [&font] {
        QByteArray bytes = font.left(64);
        qToBigEndian(quint16(0xFFFF), bytes.data() + 4);
        return bytes;
    }();
}

void FacesTest::brokenFilesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(toolkit::renamedFace(bytes, u"Tirvalo Test Face"_s).isEmpty());
}

void FacesTest::characterMapIsTheFiles()
{
    // What decides the face of each character, against FreeType's reading
    // of the same file, over every plane these files reach.
    QFETCH(QString, file);
    const QByteArray bytes = contents(toolkit::fontFolder() + file);
    const toolkit::CharacterMap map = toolkit::characterMap(bytes);
    const QRawFont raw(bytes, 12);
    QVERIFY(raw.isValid());
    QVERIFY(!map.isEmpty());
    QStringList differ;
    for (char32_t c = 0; c < 0x30000 && differ.size() < 10; ++c) {
        // Qt gives a tab the space's glyph; no text here has one.
        if (c != u'\t' && map.has(c) != raw.supportsCharacter(uint(c)))
            differ << QString::number(uint(c), 16);
    }
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join(u' ')));
    // And the width it declares, which narrowing a face depends on.
    QCOMPARE(toolkit::widthOf(bytes), file.contains(u"Condensed"_s) ? 87 : 100);
}

void FacesTest::brokenMapsGiveNothing_data()
{
    const QByteArray font = contents(toolkit::fontFolder() + NotoRegular);
    const qsizetype entry = tableEntry(font, "cmap");
    QVERIFY2(entry >= 0, qPrintable(u"no cmap table in "_s + NotoRegular));
    const quint32 table = qFromBigEndian<quint32>(font.constData() + entry + 8);
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("a map past the end") << withField(font, entry + 8, quint32(font.size()));
    QTest::newRow("cut inside the map") << font.left(table + 40);
    QTest::newRow("every subtable past the end") << [&] {
        QByteArray bytes = font;
        const quint16 subtables = qFromBigEndian<quint16>(font.constData() + table + 2);
        for (quint16 i = 0; i < subtables; ++i)
            qToBigEndian(quint32(font.size()), bytes.data() + table + 8 + 8 * i);
        return bytes;
    }();
}

void FacesTest::brokenMapsGiveNothing()
{
    // Outside input: read within the file, and nothing made up.
    QFETCH(QByteArray, bytes);
    QVERIFY(toolkit::characterMap(bytes).isEmpty());
}

void FacesTest::standInsAreNarrowedToTheFacesWidth_data()
{
    QTest::addColumn<const toolkit::FontFamilies *>("families");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QList<double>>("sizes"); // in points
    QTest::newRow("dialog") << &toolkit::MsSansSerif << false << QList<double>{8.0};
    QTest::newRow("verdict") << &toolkit::MsSansSerifBold << true << QList<double>{9.75};
    QTest::newRow("instructions and credits")
        << &toolkit::SimplifiedArabic << true << QList<double>{12.0, 14.25};
}

void FacesTest::standInsAreNarrowedToTheFacesWidth()
{
    // The width a stand-in is narrowed to is the faces' own, at the sizes
    // the family is drawn at.
    QFETCH(const toolkit::FontFamilies *, families);
    QFETCH(bool, bold);
    QFETCH(QList<double>, sizes);
    for (const double points : sizes) {
        const QFont font = toolkit::makeFont({families, points, bold});
        QVERIFY(font.families().first().startsWith(u"Tirvalo "_s));
        const qreal ems =
            QFontMetricsF(font).horizontalAdvance(toolkit::text(toolkit::WidthSample)) /
            QFontInfo(font).pixelSize();
        const double expected = families->sampleEms[bold];
        QVERIFY2(std::abs(ems - expected) < 0.02 * expected,
                 qPrintable(u"%1 ems at %2 pt"_s.arg(ems).arg(points)));
    }
}

void FacesTest::pixelSizesAreQtsOwn_data()
{
    QTest::addColumn<double>("points");
    for (const double points : {8.0, 9.75, 12.0, 14.25, 7.5, 10.0})
        QTest::addRow("%g pt", points) << points;
}

void FacesTest::pixelSizesAreQtsOwn()
{
    // Worked out without resolving a font, as Qt resolves it.
    QFETCH(double, points);
    QFont font(u"Tirvalo Noto Sans Arabic"_s);
    font.setPointSizeF(points);
    QCOMPARE(toolkit::pixelSizeOf(points), QFontInfo(font).pixelSize());
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FacesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_faces.moc"
