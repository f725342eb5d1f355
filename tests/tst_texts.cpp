// SPDX-License-Identifier: GPL-3.0-or-later
// The texts as a reader sees them: every hamza and madda drawn apart from its
// letter in the font the control resolves, and every text on the lines the
// designer laid it out on.
#include "Form1.h"
#include "Form2.h"
#include "form1_layout.h"
#include "questionnaire.h"
#include "toolkit.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

bool carriesMark(QChar c)
{
    return c == u'أ' || c == u'إ' || c == u'آ' || c == u'ئ' || c == u'ؤ';
}

// The letter a reader would see if the mark were lost.
QChar bare(QChar c)
{
    if (c == u'ئ')
        return u'ى';
    if (c == u'ؤ')
        return u'و';
    return u'ا';
}

struct Render {
    QImage image;
    int left, right; // the letter's columns, a pixel either side
};

// `word` in `font`, right to left as the controls draw it, with the columns
// of the letter at `index` (and of the lam it joins in a lam-alef).
Render render(const QString &word, int index, const QFont &font)
{
    // Laid out for an image, as QPainter lays out what it draws: laid out
    // for no device, Windows' own font engine drew the letters unjoined.
    static const QImage device(1, 1, QImage::Format_RGB32);
    QTextLayout layout(word, font, &device);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1000);
    layout.endLayout();
    const int margin = 6;
    QImage image(int(line.naturalTextWidth()) + 2 * margin, int(line.height()) + 2 * margin,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    const qreal dx = std::round(margin - line.naturalTextRect().left());
    QPainter painter(&image);
    painter.setPen(Qt::black);
    layout.draw(&painter, QPointF(dx, margin));
    painter.end();
    const int first = index > 0 && word[index - 1] == u'ل' ? index - 1 : index;
    const qreal a = line.cursorToX(first) + dx, b = line.cursorToX(index + 1) + dx;
    return {image, int(std::floor(std::min(a, b))) - 1, int(std::ceil(std::max(a, b))) + 1};
}

// Pieces of ink darker than mid-grey within the columns, touching across
// corners as a reader's eye joins them.
int inkPieces(const Render &r)
{
    const int left = std::max(r.left, 0), right = std::min(r.right, r.image.width() - 1);
    const int w = right - left + 1, h = r.image.height();
    const auto ink = [&](int x, int y) { return qGray(r.image.pixel(left + x, y)) < 128; };
    std::vector<bool> seen(std::size_t(std::max(w, 0) * h));
    int pieces = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (seen[std::size_t(y * w + x)] || !ink(x, y))
                continue;
            ++pieces;
            std::vector<QPoint> stack{{x, y}};
            seen[std::size_t(y * w + x)] = true;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x() + dx, ny = p.y() + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h ||
                            seen[std::size_t(ny * w + nx)] || !ink(nx, ny))
                            continue;
                        seen[std::size_t(ny * w + nx)] = true;
                        stack.push_back({nx, ny});
                    }
                }
            }
        }
    }
    return pieces;
}

// With TIRVALO_ARTIFACTS set, a word whose mark was lost is kept there, as
// drawn above as drawn bare, magnified, to be looked at, named `kind` and
// the word.
void keep(const Render &marked, const Render &plain, const QString &word, const QString &kind)
{
    const QString folder = qEnvironmentVariable("TIRVALO_ARTIFACTS");
    if (folder.isEmpty())
        return;
    QImage pair(std::max(marked.image.width(), plain.image.width()),
                marked.image.height() + plain.image.height(), QImage::Format_RGB32);
    pair.fill(Qt::white);
    QPainter painter(&pair);
    painter.drawImage(0, 0, marked.image);
    painter.drawImage(0, marked.image.height(), plain.image);
    painter.end();
    pair.scaled(pair.size() * 6).save(folder + u'/' + kind + u'-' + word + u".png"_s);
}

// The words of `text` whose marks do not stand apart from their letter: a
// hamza or madda that a reader can tell from the bare letter is ink of its
// own, not a bump on the alef or a blur into the lam. Each is kept as `kind`
// (a lost mark, or the detector's own self-test, which is no failure).
QStringList lostMarks(const QString &text, const QFont &font, const QString &kind = u"lost"_s)
{
    QStringList lost;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        for (int i = 0; i < word.size(); ++i) {
            if (!carriesMark(word[i]))
                continue;
            QString stripped = word;
            stripped[i] = bare(word[i]);
            const Render marked = render(word, i, font), plain = render(stripped, i, font);
            if (inkPieces(marked) > inkPieces(plain))
                continue;
            lost << word;
            keep(marked, plain, word, kind);
        }
    }
    return lost;
}

} // namespace

using forms::Form1;
using forms::Form2;
using toolkit::text;

class TextsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { toolkit::setUpApplication(forms::TextLanguage); }

    void everyCharacterIsInTheFaceThatDrawsIt_data() { marksStandApart_data(); }
    void everyCharacterIsInTheFaceThatDrawsIt();
    void runsAreAsWideAsTheChainDrewThem_data() { marksStandApart_data(); }
    void runsAreAsWideAsTheChainDrewThem();
    void marksStandApart_data();
    void marksStandApart();
    void theMarkTestSeesALostMark_data();
    void theMarkTestSeesALostMark();
    void textsKeepTheirLines_data();
    void textsKeepTheirLines();
    void verdictsFitTheirLabel_data();
    void verdictsFitTheirLabel();
    void creditsFitTheirLabels();
    void statementsFitTheirFrames();
    void inkClearOfTheEdges_data();
    void inkClearOfTheEdges();
    void eachDesignKeepsItsOwnLines();
};

void TextsTest::marksStandApart_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QFont>("font");
    // Whether the control draws it run by run (toolkit::faceRuns), or, as
    // Qt's own labels and the options' shared captions, all in its font.
    QTest::addColumn<bool>("byRuns");
    // Each text in the font of the control that shows it.
    Form1 window;
    QTest::newRow("instructions") << window.Label3->text() << window.Label3->font() << true;
    QTest::newRow("note") << window.Label4->text() << window.Label4->font() << true;
    for (int i = 0; i < tirvalo::ItemCount; ++i) {
        QTest::addRow("item %d", i)
            << window.Frame1(i)->title() << window.Frame1(i)->font() << true;
    }
    for (int j = 0; j < tirvalo::OptionsPerItem; ++j) {
        QTest::addRow("option %d", j)
            << window.Option0(j)->text() << window.Option0(j)->font() << false;
    }
    for (std::size_t v = 0; v < tirvalo::Verdicts.size(); ++v) {
        QTest::addRow("verdict %zu", v)
            << text(tirvalo::Verdicts[v]) << window.Label2->font() << true;
    }
    for (const auto *button : {window.Command1, window.Command2, window.Command3})
        QTest::addRow("button %s", qPrintable(button->text()))
            << button->text() << button->font() << true;
    // The boxes' labels take the application's font, chained where the
    // text needs it.
    const QFont box = QApplication::font("QLabel");
    const QString incomplete = QString::fromStdString(tirvalo::incompleteMessage(19));
    QTest::newRow("incomplete box") << incomplete << toolkit::chainedFor(incomplete, box) << false;
    const QString farewell = text(forms::form1::FarewellText);
    QTest::newRow("farewell box") << farewell << toolkit::chainedFor(farewell, box) << false;
    Form2 credits(&window);
    QTest::newRow("credits title") << credits.Label1->text() << credits.Label1->font() << true;
    QTest::newRow("credits") << credits.Label2->text() << credits.Label2->font() << true;
}

void TextsTest::marksStandApart()
{
    QFETCH(QString, text);
    QFETCH(QFont, font);
    const QStringList lost = lostMarks(text, font);
    QVERIFY2(lost.isEmpty(), qPrintable(QFontInfo(font).family() + u": "_s + lost.join(u' ')));
}

namespace {

// The file of the program's faces that `family` in `font`'s weight is drawn
// from, empty for any other family.
QString faceFile(const QString &family, const QFont &font)
{
    for (const toolkit::FaceFamily *faces : toolkit::FaceFamilies) {
        if (family == QString::fromUtf8(faces->name)) {
            const char *file = font.bold() ? faces->bold : faces->regular;
            return file ? toolkit::fontFolder() + QString::fromUtf8(file) : QString();
        }
    }
    return {};
}

// The file as FreeType reads it, not as the program reads its map.
const QRawFont &rawFont(const QString &file)
{
    static QHash<QString, QRawFont> fonts;
    auto found = fonts.find(file);
    if (found == fonts.end()) {
        QFile in(file);
        found = fonts.insert(file, in.open(QIODevice::ReadOnly) ? QRawFont(in.readAll(), 12)
                                                                : QRawFont());
    }
    return *found;
}

} // namespace

void TextsTest::everyCharacterIsInTheFaceThatDrawsIt()
{
    // Every character, spaces too, in a face that has it: Qt then never
    // looks for it among the desktop's fonts (a sort of every installed
    // face, and a face the layout was not measured with), nor draws a box.
    QFETCH(QString, text);
    QFETCH(QFont, font);
    QFETCH(bool, byRuns);
    QVERIFY(!text.isEmpty());
    const QList<QTextLayout::FormatRange> runs =
        byRuns ? toolkit::faceRuns(text, font) : QList<QTextLayout::FormatRange>();
    QStringList missing;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto run = std::find_if(runs.begin(), runs.end(), [i](const auto &run) {
            return i >= run.start && i < run.start + run.length;
        });
        // Drawn by the first family of the font's own that has it, as Qt
        // falls back along a chain before it looks further.
        const QFont drawing = run == runs.end() ? font : run->format.font();
        const QStringList families = drawing.families();
        const bool found =
            std::any_of(families.begin(), families.end(), [&](const QString &family) {
                const QString file = faceFile(family, drawing);
                return !file.isEmpty() && rawFont(file).supportsCharacter(text[i]);
            });
        if (!found)
            missing << u"U+%1 in %2"_s.arg(uint(text[i].unicode()), 4, 16, QChar(u'0'))
                           .arg(families.join(u", "_s));
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", "_s)));
}

void TextsTest::runsAreAsWideAsTheChainDrewThem()
{
    // The layout was measured when Qt reached the Latin face through a
    // chain of families: given it run by run, each text is as wide, narrowed
    // stand-ins and all.
    QFETCH(QString, text);
    QFETCH(QFont, font);
    QFETCH(bool, byRuns);
    if (!byRuns)
        QSKIP("drawn by Qt in one font");
    const auto width = [&text](const QFont &font, bool runs) {
        QTextLayout layout(text, font);
        if (runs)
            layout.setFormats(toolkit::faceRuns(text, font));
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e6);
        layout.endLayout();
        return line.naturalTextWidth();
    };
    QFont chained = font;
    chained.setFamilies(font.families() << QString::fromUtf8(toolkit::LatinFaces.name));
    QCOMPARE(width(font, true), width(chained, false));
}

void TextsTest::theMarkTestSeesALostMark_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("text");
    const auto font = [](const char *family, int pixels, bool bold,
                         QFont::HintingPreference hinting) {
        QFont f(QString::fromUtf8(family));
        f.setPixelSize(pixels);
        f.setBold(bold);
        f.setHintingPreference(hinting);
        return f;
    };
    // The fallback when Noto is missing: its hamza is a three-pixel bump on
    // the alef, and in bold it merges into it.
    const QString instructions = text(forms::form1::Label3.caption);
    QTest::newRow("DejaVu Sans Condensed, 16 px bold")
        << font("DejaVu Sans Condensed", 16, true, QFont::PreferDefaultHinting) << instructions;
    QTest::newRow("DejaVu Sans Condensed, 11 px")
        << font("DejaVu Sans Condensed", 11, false, QFont::PreferDefaultHinting) << instructions;
    // Noto Sans Arabic where it is not used: hinted at 11 px, its madda
    // merges into the lam; bold at 13 px, its hamza below into the alef.
    QTest::newRow("Noto Sans Arabic, 11 px hinted")
        << font("Noto Sans Arabic", 11, false, QFont::PreferFullHinting)
        << text(tirvalo::ItemCaptions[2]);
    QTest::newRow("Noto Sans Arabic, 13 px bold hinted")
        << font("Noto Sans Arabic", 13, true, QFont::PreferFullHinting)
        << text(tirvalo::Verdicts[1]);
}

void TextsTest::theMarkTestSeesALostMark()
{
    QFETCH(QFont, font);
    QFETCH(QString, text);
    if (QFontInfo(font).family() != font.family())
        QSKIP("font not installed");
    QVERIFY(!lostMarks(text, font, u"self-test-lost"_s).isEmpty());
}

namespace {

// Every line of the label's caption inside it, down to the dots below the
// last line's baseline.
void verifyCaptionInside(const toolkit::Label *label)
{
    const QList<QRectF> drawn = label->captionLines();
    QVERIFY2(!drawn.isEmpty(), "no caption drawn");
    const QRectF inside = label->contentsRect();
    for (const QRectF &line : drawn) {
        QVERIFY2(inside.left() <= line.left() && line.right() <= inside.right() + 1,
                 "a line is wider than its label");
    }
    const QFontMetricsF metrics(label->font());
    const qreal lastBaseline = drawn.last().top() + metrics.ascent();
    QVERIFY2(lastBaseline + metrics.descent() / 2 <= inside.bottom() + 1, "the last line is cut");
}

} // namespace

void TextsTest::textsKeepTheirLines_data()
{
    QTest::addColumn<bool>("instructions");
    QTest::addColumn<int>("lines");
    QTest::newRow("instructions") << true << 5;
    QTest::newRow("note") << false << 2;
}

void TextsTest::textsKeepTheirLines()
{
    QFETCH(bool, instructions);
    QFETCH(int, lines);
    Form1 window;
    const toolkit::Label *label = instructions ? window.Label3 : window.Label4;
    QCOMPARE(label->captionLines().size(), lines);
    verifyCaptionInside(label);
}

void TextsTest::verdictsFitTheirLabel_data()
{
    QTest::addColumn<QString>("verdict");
    for (std::size_t v = 0; v < tirvalo::Verdicts.size(); ++v)
        QTest::addRow("verdict %zu", v) << text(tirvalo::Verdicts[v]);
}

void TextsTest::verdictsFitTheirLabel()
{
    QFETCH(QString, verdict);
    Form1 window;
    window.setResultCaption(verdict.toStdString());
    verifyCaptionInside(window.Label2);
}

void TextsTest::creditsFitTheirLabels()
{
    Form1 window;
    Form2 credits(&window);
    verifyCaptionInside(credits.Label1);
    verifyCaptionInside(credits.Label2);
}

void TextsTest::statementsFitTheirFrames()
{
    // The caption band leaves 8 pixels each side and 2 inside it.
    Form1 window;
    for (int i = 0; i < tirvalo::ItemCount; ++i) {
        const toolkit::Frame *frame = window.Frame1(i);
        const qreal width = QFontMetricsF(frame->font()).horizontalAdvance(frame->title());
        QVERIFY2(width + 4 <= frame->width() - 16, qPrintable(frame->title()));
    }
}

void TextsTest::inkClearOfTheEdges_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("verdict");
    for (int i = 0; i < tirvalo::ItemCount; ++i)
        QTest::addRow("caption %d", i) << i << -1;
    for (int v = 0; v < int(tirvalo::Verdicts.size()); ++v)
        QTest::addRow("verdict %d", v) << -1 << v;
}

void TextsTest::inkClearOfTheEdges()
{
    // No mark reaches the edge of the control that draws it, where it would
    // lose what lies beyond: the top row, where a hamza rises, holds no ink.
    QFETCH(int, item);
    QFETCH(int, verdict);
    Form1 window;
    if (verdict >= 0)
        window.setResultCaption(std::string(tirvalo::Verdicts[std::size_t(verdict)]));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget *control = item >= 0 ? static_cast<QWidget *>(window.Frame1(item)) : window.Label2;
    const QImage image = control->grab().toImage();
    const QColor ground = control->palette().color(QPalette::Window);
    for (int row : {0, image.height() - 1}) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, row);
            const int distance = std::abs(c.red() - ground.red()) +
                                 std::abs(c.green() - ground.green()) +
                                 std::abs(c.blue() - ground.blue());
            // The frame's own etched edge is grey or white, not ink.
            const bool edge = item >= 0 && row > 0;
            QVERIFY2(edge || distance < 60,
                     qPrintable(u"ink at %1,%2 of %3"_s.arg(x).arg(row).arg(
                         item >= 0 ? window.Frame1(item)->title() : window.Label2->text())));
        }
    }
}

void TextsTest::eachDesignKeepsItsOwnLines()
{
    // Two chains that start with the same family, and one chain hinted two
    // ways, each with lines of its own: each font is laid out by its own.
    static constexpr toolkit::FontFamilies tall{
        {"Noto Sans Arabic", "DejaVu Sans", "Tahoma", "Tahoma"},
        &toolkit::NotoSansArabicFaces,
        1.5,
        0.5,
        100,
        0.0,
        QFont::PreferNoHinting,
        {0, 0}};
    static constexpr toolkit::FontFamilies other{{"Noto Sans Arabic", "Tahoma", "Tahoma", "Tahoma"},
                                                 nullptr,
                                                 1.0,
                                                 0.25,
                                                 100,
                                                 0.0,
                                                 QFont::PreferNoHinting,
                                                 {0, 0}};
    static constexpr toolkit::FontFamilies hinted{
        {"Noto Sans Arabic", "DejaVu Sans", "Tahoma", "Tahoma"},
        &toolkit::NotoSansArabicFaces,
        0.8,
        0.2,
        100,
        0.0,
        QFont::PreferFullHinting,
        {0, 0}};
    const QFont a = toolkit::makeFont({&tall, 12.0, false});
    const QFont b = toolkit::makeFont({&other, 12.0, false});
    const QFont c = toolkit::makeFont({&hinted, 12.0, false});
    const qreal size = QFontInfo(a).pixelSize();
    QCOMPARE(toolkit::designedLine(a).pitch, std::round(2.0 * size));
    QCOMPARE(toolkit::designedLine(b).pitch, std::round(1.25 * size));
    QCOMPARE(toolkit::designedLine(c).pitch, std::round(1.0 * size));
}

QTEST_MAIN(TextsTest)
#include "tst_texts.moc"
