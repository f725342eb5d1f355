// Units, colours, fonts and the look that every control shares.
#include "appearance.h"

#include "accessibility.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QPushButton>
#include <QStyleFactory>
#include <QTranslator>

namespace forms {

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

} // namespace

QFont makeFont(const FontDesign &design)
{
    // Only the installed families of the chain: Qt looks up fallbacks for
    // the first family it is given, and for a family that is not there that
    // is a dear fontconfig query that ends at the stand-in all the same.
    QStringList families;
    for (const char *family : *design.families) {
        const QString name = QString::fromUtf8(family);
        if (installedFamilies().contains(name, Qt::CaseInsensitive))
            families << name;
    }
    if (families.isEmpty()) // none installed: let fontconfig choose
        families << QString::fromUtf8(design.families->front());
    QFont f;
    f.setFamilies(families);
    f.setPointSizeF(design.pointSize);
    f.setBold(design.bold);
#ifdef Q_OS_WIN
    // The layout was measured with the slight (vertical-only) hinting of
    // Linux desktops; Windows hints fully, which rounds every Arabic advance
    // up and makes the instructions wrap onto a line the label does not have.
    f.setHintingPreference(QFont::PreferVerticalHinting);
#endif
    return f;
}

namespace {

// The free fonts the layout was measured with, where they lie beside the
// program (the Windows installer puts them in fonts/), loaded for this run
// so that no text is cut where the designed fonts are missing.
void loadFontsBesideProgram()
{
    const QDir fonts(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    const QStringList files =
        fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &file : files) {
        if (QFontDatabase::addApplicationFont(fonts.filePath(file)) < 0)
            qWarning("tirvalo: cannot load the font %s",
                     qPrintable(QDir::toNativeSeparators(fonts.filePath(file))));
    }
}

} // namespace

void setUpApplication()
{
    loadFontsBesideProgram(); // before any font is made
    // Fusion draws buttons, frames and options in the palette's colours on
    // every platform, where native styles may ignore them.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(makeFont(DialogFont));

    installAccessibility();
}

void loadQtArabicStrings()
{
    // Loaded when first needed, by the first message box: the main window
    // shows none of Qt's own strings, and starts sooner without them.
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    // Beside the program first (the Windows installer puts them there), then
    // where Qt keeps its own.
    auto *translator = new QTranslator(qApp);
    for (const QString &folder :
         {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
          QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        if (translator->load(QLocale(QLocale::Arabic), QStringLiteral("qtbase"),
                             QStringLiteral("_"), folder)) {
            QApplication::installTranslator(translator);
            return;
        }
    }
    delete translator;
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

void stack(const std::vector<QWidget *> &labels, const std::vector<QWidget *> &topmostFirst)
{
    for (auto it = topmostFirst.rbegin(); it != topmostFirst.rend(); ++it)
        (*it)->raise();
    for (QWidget *label : labels)
        label->lower();
}

} // namespace forms
