// SPDX-License-Identifier: GPL-3.0-or-later
// What the program decides before its window opens: the platform it asks Qt
// for, and whether the fonts show Arabic.
#include "startup.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void platformFollowsTheDesktop_data();
    void platformFollowsTheDesktop();
    void arabicProbeNeedsAnArabicLetter();
};

void StartupTest::platformFollowsTheDesktop_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("chosen"); // QT_QPA_PLATFORM before, empty if unset
    QTest::addColumn<QByteArray>("platform");
    QTest::newRow("X11") << ":0"_ba
                         << ""_ba
                         << ""_ba
                         << "xcb"_ba;
    QTest::newRow("Wayland with XWayland") << ":0"_ba
                                           << "wayland-0"_ba
                                           << ""_ba
                                           << "xcb;wayland"_ba;
    QTest::newRow("Wayland alone") << ""_ba
                                   << "wayland-0"_ba
                                   << ""_ba
                                   << "wayland"_ba;
    QTest::newRow("no display: Qt's own say") << ""_ba
                                              << ""_ba
                                              << ""_ba
                                              << ""_ba;
    QTest::newRow("the person's choice stays") << ":0"_ba
                                               << "wayland-0"_ba
                                               << "wayland"_ba
                                               << "wayland"_ba;
}

void StartupTest::platformFollowsTheDesktop()
{
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, chosen);
    QFETCH(QByteArray, platform);
    const QByteArray before = qgetenv("QT_QPA_PLATFORM");
    auto set = [](const char *name, const QByteArray &value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("DISPLAY", display);
    set("WAYLAND_DISPLAY", wayland);
    set("QT_QPA_PLATFORM", chosen);
    startup::choosePlatform();
    const QByteArray result = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", before);
#ifdef Q_OS_WIN
    if (chosen.isEmpty())
        platform = "windows:fontengine=freetype";
#endif
    QCOMPARE(result, platform);
}

void StartupTest::arabicProbeNeedsAnArabicLetter()
{
    // This test's fonts: DejaVu Serif alone, which has Latin, digits and
    // signs but no Arabic letter.
    QVERIFY(!startup::showsArabic(QFont(u"DejaVu Serif"_s)));
    const int noto = QFontDatabase::addApplicationFont(
        u"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"_s);
    QVERIFY(noto >= 0);
    QVERIFY(startup::showsArabic(QFont(u"Noto Sans Arabic"_s)));
    QFontDatabase::removeApplicationFont(noto);
}

int main(int argc, char **argv)
{
    // Fontconfig sees a folder holding DejaVu Serif alone.
    QTemporaryDir fonts;
    QFile::link(u"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"_s,
                fonts.filePath(u"DejaVuSerif.ttf"_s));
    QFile config(fonts.filePath(u"fonts.conf"_s));
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    config.write("<?xml version=\"1.0\"?>\n<fontconfig><dir>" + fonts.path().toUtf8() +
                 "</dir><cachedir>" + fonts.path().toUtf8() + "/cache</cachedir></fontconfig>\n");
    config.close();
    qputenv("FONTCONFIG_FILE", config.fileName().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
