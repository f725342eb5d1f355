// SPDX-License-Identifier: GPL-3.0-or-later
// What the program decides before its window opens: the scale factors it
// takes, the platform it asks Qt for, and whether the fonts show Arabic.
#include "startup.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifndef Q_OS_WIN
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Environment variables set for a test, an empty value as unset, and put
// back as they were when it ends.
class Environment {
public:
    // Notes the old state of each variable before changing it. Names are expected to differ:
    // values are put back from first to last, so for a name given twice the value set here would
    // remain.
    explicit Environment(std::initializer_list<std::pair<const char *, QByteArray>> values)
    {
        for (const auto &[name, value] : values) {
            // qgetenv() gives an empty array both for an unset variable and for an empty one, so
            // whether it was set is kept apart.
            before_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
            set(name, value);
        }
    }
    // Also runs when a failed QCOMPARE returns from the test early, so a changed variable does not
    // reach the next row.
    ~Environment()
    {
        for (const Saved &saved : before_)
            if (saved.wasSet)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
    }
    // A copy would put the old values back a second time, perhaps over those of a later
    // Environment.
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;

private:
    // Data rows can therefore write "" for a variable that is not there, as the "Wayland alone"
    // row does for DISPLAY.
    static void set(const char *name, const QByteArray &value)
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    struct Saved {
        // Only the pointer is kept, so the name has to outlive the object; the callers pass string
        // literals.
        const char *name;
        bool wasSet;
        QByteArray value;
    };
    std::vector<Saved> before_;
};

// Kept outside the platform condition below, because the data function names these values on
// Windows too, where the test itself is skipped.
enum class Compositor { Answers, SaysError, SendsBrokenMessage, KeepsQuiet };

#ifndef Q_OS_WIN
// A compositor that speaks just enough of the Wayland wire protocol for the
// scale probe: its outputs as globals, each bound output's scale, and the
// done of each sync. `how` makes it misbehave instead.

class FakeCompositor {
public:
    // The socket is bound and listening before the constructor returns, so the probe can connect
    // at once, even if the thread has not reached accept() yet.
    FakeCompositor(const QString &path, std::vector<int> scales, Compositor how)
        : scales_(std::move(scales)), how_(how)
    {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // The copy takes the terminating zero along, so the path and its zero have to fit in
        // sun_path.
        std::memcpy(address.sun_path, name.constData(), name.size() + 1);
        ::bind(listener_, reinterpret_cast<const sockaddr *>(&address), sizeof address);
        ::listen(listener_, 1);
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeCompositor()
    {
        // Waits for serve(), which ends after one client. Something therefore has to connect while
        // the object lives, or accept() and this join go on waiting. The listener is closed only
        // after the thread has finished with it.
        thread_.join();
        ::close(listener_);
    }

private:
    // Serves a single connection until take() says it is finished or the probe hangs up. The
    // second way out is the one taken for KeepsQuiet and for a compositor without outputs.
    void serve()
    {
        const int client = ::accept(listener_, nullptr, nullptr);
        std::string in;
        char chunk[4096];
        bool done = false;
        while (!done) {
            const ssize_t got = ::recv(client, chunk, sizeof chunk, 0);
            if (got <= 0)
                break;
            in.append(chunk, std::size_t(got));
            // A read may bring several requests or part of one, so bytes gather in `in` and whole
            // requests are taken off its front. The header is 8 bytes: the object, then the size
            // in the upper half of a word and the opcode in the lower. The size counts the header,
            // so a request with one argument says 12.
            while (in.size() >= 8 && !done) {
                const std::uint32_t object = word(in, 0), size = word(in, 4) >> 16,
                                    opcode = word(in, 4) & 0xFFFF;
                // The rest of this request has not arrived; go back to reading.
                if (in.size() < size)
                    break;
                done = take(client, object, opcode, in.substr(8, size - 8));
                in.erase(0, size);
            }
        }
        ::close(client);
    }

    // Answers one request; true once the probe has all it asked for.
    bool take(int client, std::uint32_t object, std::uint32_t opcode, const std::string &body)
    {
        // Object 1 is the display, which exists from the start. The client picks the ids of new
        // objects, so the registry's id is learned from the request.
        if (object == 1 && opcode == 1) // get_registry
            registry_ = word(body, 0);
        if (object == registry_ && opcode == 0) { // bind: name, interface, version, id
            // The interface name is padded to a multiple of 4, then come the version and the new
            // id. For "wl_output" the length is 10 with its zero, padded to 12, so the version is
            // at 20 and the id at 24. Outputs were announced under names from 1, hence the - 1 for
            // the index.
            const std::uint32_t length = word(body, 4);
            bound_[word(body, 8 + ((length + 3) & ~3u) + 4)] = scales_.at(word(body, 0) - 1);
        }
        if (object != 1 || opcode != 0) // not a sync
            return false;
        // Reached only for a sync, so misbehaviour starts at the probe's first sync and not at the
        // connection.
        const std::uint32_t callback = word(body, 0);
        switch (how_) {
        // Going on without a reply keeps the connection open, so the probe has to give up by
        // itself; closing it would be an answer of a kind.
        case Compositor::KeepsQuiet:
            return false;
        case Compositor::SaysError:
            // The display's error event: the object concerned, a code and a text.
            send(client, 1, 0, words({1, 1}) + text("no"));
            return true;
        case Compositor::SendsBrokenMessage:
            // The header claims 4 bytes, less than the 8 it takes itself. A reader that steps on
            // by the claimed size would lose its place.
            send(client, 1, 0, {}, 4);
            return true;
        case Compositor::Answers:
            break;
        }
        // The first sync is answered with the list of globals, later ones with the scales of what
        // has been bound since. For scales {1, 2} the first reply names outputs 1 and 2, the probe
        // binds both, and the second reply carries their scales.
        if (!listed_) {
            // A global that is no output comes first, so the probe has to choose by interface and
            // not by position.
            send(client, registry_, 0, words({90}) + text("wl_compositor") + words({5}));
            for (std::size_t i = 0; i < scales_.size(); ++i)
                send(client, registry_, 0,
                     words({std::uint32_t(i + 1)}) + text("wl_output") + words({4}));
            listed_ = true;
        } else {
            for (const auto &[id, scale] : bound_) {
                // A geometry event goes ahead of the scale, so the probe has to step over an event
                // with strings in it to reach the number it wants.
                send(client, id, 0,
                     words({0, 0, 0, 0, 0}) + text("maker") + text("model") + words({0}));
                send(client, id, 3, words({std::uint32_t(scale)}));
            }
        }
        // Sent last, as the done tells the probe that everything before this sync has been
        // answered.
        send(client, callback, 0, words({1}));
        // Not yet true at the first sync, when nothing is bound. With no outputs at all the sizes
        // agree at 0, and the last condition keeps the connection open until the probe closes it.
        return listed_ && bound_.size() == scales_.size() && !bound_.empty();
    }

    // Wayland numbers are in the machine's own byte order, so a plain copy is enough, and memcpy
    // does not mind the alignment. Past the end of the bytes the result is 0.
    static std::uint32_t word(const std::string &bytes, std::size_t at)
    {
        std::uint32_t value = 0;
        if (at + 4 <= bytes.size())
            std::memcpy(&value, bytes.data() + at, 4);
        return value;
    }
    static std::string words(std::initializer_list<std::uint32_t> values)
    {
        std::string out;
        for (std::uint32_t value : values)
            out.append(reinterpret_cast<const char *>(&value), 4);
        return out;
    }
    // A string goes out as its length with the zero, then its bytes, filled with zeros to a
    // multiple of 4. For "maker" the length is 6, padded to 8: two zeros of padding and one to end
    // the string, 5 + 3 = 8 bytes.
    static std::string text(const char *value)
    {
        const std::size_t length = std::strlen(value) + 1;
        std::string out = words({std::uint32_t(length)}) + value;
        out.append(((length + 3) & ~std::size_t(3)) - length + 1, '\0');
        return out;
    }
    // The size is worked out from the arguments unless one is given, which is how the broken
    // message gets its false header. MSG_NOSIGNAL turns writing to a probe that has hung up into
    // an error, where SIGPIPE would end the test program.
    static void send(int client, std::uint32_t object, std::uint32_t opcode,
                     const std::string &arguments, std::uint32_t size = 0)
    {
        const std::string message =
            words({object, (size ? size : std::uint32_t(8 + arguments.size())) << 16 | opcode}) +
            arguments;
        ::send(client, message.data(), message.size(), MSG_NOSIGNAL);
    }

    // The scale at index i belongs to the output announced as i + 1. Once the thread runs, only it
    // touches the members that take() uses, so they need no lock.
    std::vector<int> scales_;
    Compositor how_;
    int listener_ = -1;
    // 0 until the probe asks for the registry; 0 is no object's id in Wayland, so no request
    // matches it before then.
    std::uint32_t registry_ = 0;
    bool listed_ = false;
    // Scale by the id the probe gave the output when binding it, which is the object the scale
    // event has to come from.
    std::map<std::uint32_t, int> bound_;
    std::thread thread_;
};
#endif

} // namespace

// Lets addColumn() and QFETCH carry these two types through the data table.
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(Compositor)

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void argumentsShownSafely_data();
    void argumentsShownSafely();
    void runtimeFolderIsOneThatExists_data();
    void runtimeFolderIsOneThatExists();
    void scaleFactors_data();
    void scaleFactors();
    void screenScaleFactors_data();
    void screenScaleFactors();
    void desktopFromTheSession_data();
    void desktopFromTheSession();
    void platformFollowsTheDesktop_data();
    void platformFollowsTheDesktop();
    void choiceOfPlatform_data();
    void choiceOfPlatform();
    void compositorThatDoesNotAnswer();
    void scaleAsTheCompositorSays_data();
    void scaleAsTheCompositorSays();
    void arabicProbeNeedsAnArabicLetter();
    void fontMessageNamesWhatIsMissing_data();
    void fontMessageNamesWhatIsMissing();
};

void StartupTest::argumentsShownSafely_data()
{
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("plain") << "--colour"_ba
                           << "--colour"_ba;
    QTest::newRow("Arabic stays") << "خروج"_ba
                                  << "خروج"_ba;
    QTest::newRow("terminal escape") << "\x1b[2J"_ba
                                     << R"(\x1b[2J)"_ba;
    QTest::newRow("tab and DEL") << "a\tb\x7f"_ba
                                 << R"(a\x09b\x7f)"_ba;
    // The literal is split because a \x escape takes all hex digits that follow: "\x9b2J" in one
    // piece would read the 2 as part of the number. The b after \xff further down is split off for
    // the same reason.
    QTest::newRow("C1 control") << "\xc2\x9b"
                                   "2J"_ba
                                << R"(\u009b2J)"_ba;
    QTest::newRow("right-to-left override") << "\u202eabc"_ba
                                            << R"(\u202eabc)"_ba;
    QTest::newRow("isolate and mark") << "\u2067x\u200f"_ba
                                      << R"(\u2067x\u200f)"_ba;
    QTest::newRow("Arabic letter mark") << "\u061c"_ba
                                        << R"(\u061c)"_ba;
    QTest::newRow("invalid byte") << "a\xff"
                                     "b"_ba
                                  << R"(a\xffb)"_ba;
    QTest::newRow("cut sequence") << "\xd8"_ba
                                  << R"(\xd8)"_ba;
    // These two bytes would decode to "/" (0x2F) if the overlong form were accepted; UTF-8 forbids
    // it, so both are shown as bytes.
    QTest::newRow("overlong slash") << "\xc0\xaf"_ba
                                    << R"(\xc0\xaf)"_ba;
    // The three bytes work out to U+D800, half of a surrogate pair, which UTF-8 does not allow
    // either.
    QTest::newRow("surrogate") << "\xed\xa0\x80"_ba
                               << R"(\xed\xa0\x80)"_ba;
    // Doubling keeps the output unambiguous: an argument that really holds the text \x1b cannot
    // look like an escaped control character.
    QTest::newRow("backslash doubled") << R"(back\slash)"_ba
                                       << R"(back\\slash)"_ba;
    // The limit is 80 characters of the argument, and the note gives its full length in bytes.
    QTest::newRow("long, cut") << QByteArray(100000, 'a')
                               << QByteArray(80, 'a') + "... (100000 bytes in all)";
}

void StartupTest::argumentsShownSafely()
{
    QFETCH(QByteArray, argument);
    QFETCH(QByteArray, shown);
    QCOMPARE(QByteArray::fromStdString(startup::printable(argument.toStdString())), shown);
}

void StartupTest::runtimeFolderIsOneThatExists_data()
{
    // What XDG_RUNTIME_DIR and HOME name, as kinds of folder.
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("private, kept") << u"private"_s << u"private home"_s << u"given"_s;
    QTest::newRow("missing: the private home") << u"missing"_s << u"private home"_s << u"home"_s;
    QTest::newRow("unset: the private home") << QString() << u"private home"_s << u"home"_s;
    QTest::newRow("open to others: the private home")
        << u"open"_s << u"private home"_s << u"home"_s;
    // The link is refused although the folder it points to would pass by itself.
    QTest::newRow("a link to a private folder") << u"link"_s << u"private home"_s << u"home"_s;
    // With no candidate left the result is an empty string, not a folder that others can read.
    QTest::newRow("nothing private") << u"missing"_s << u"open home"_s << QString();
}

void StartupTest::runtimeFolderIsOneThatExists()
{
    QFETCH(QString, given);
    QFETCH(QString, home);
    QFETCH(QString, chosen);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    // Permissions are set after mkdir, so the umask of whoever runs the tests has no say in them.
    const auto folder = [&scratch](const QString &name, QFile::Permissions permissions) {
        const QString path = scratch.filePath(name);
        QDir().mkdir(path);
        QFile::setPermissions(path, permissions);
        return path;
    };
    const auto owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QString privateOne = folder(u"private"_s, owner);
    // The same as the private folder but for reading and entering by others, 0705 against 0700,
    // which is enough to be refused.
    const QString open = folder(u"open"_s, owner | QFile::ReadOther | QFile::ExeOther);
    QFile::link(privateOne, scratch.filePath(u"link"_s));
    // The private home is made only for the rows that ask for it. "missing" gets a path here but
    // no folder.
    const QString paths[] = {given.isEmpty() ? QString() : scratch.filePath(given),
                             home == u"private home"_s ? folder(u"home"_s, owner) : open};
    // Named variables, because runtimeFolder() is handed bare pointers into them and a temporary
    // would be gone before the call.
    const QByteArray fromEnvironment = paths[0].toLocal8Bit(), homePath = paths[1].toLocal8Bit();
    // The session's folder in between, missing here.
    const QByteArray session = scratch.filePath(u"no session"_s).toLocal8Bit();
    // Candidates in order of preference: the environment's folder, the session's, the home. A null
    // pointer stands for a variable that is not set.
    const std::string found =
        startup::runtimeFolder({given.isEmpty() ? nullptr : fromEnvironment.constData(),
                                session.constData(), homePath.constData()});
    const QString expected = chosen == u"given"_s  ? paths[0]
                             : chosen == u"home"_s ? paths[1]
                                                   : QString();
    QCOMPARE(QString::fromStdString(found), expected);
    QVERIFY(!QFileInfo::exists(scratch.filePath(u"missing"_s))); // nothing made
}

// Usable means a whole number text from 1 to 5, both ends included: 1 and 5 pass, 0.99 and 5.01 do
// not.
void StartupTest::scaleFactors_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("usable");
    QTest::newRow("one, the smallest") << "1"_ba << true;
    QTest::newRow("fractional") << "1.25"_ba << true;
    QTest::newRow("largest") << "5"_ba << true;
    QTest::newRow("as Qt reads it: spaces, a sign") << " +2 "_ba << true;
    QTest::newRow("exponent") << "2e0"_ba << true;
    QTest::newRow("zero") << "0"_ba << false;
    QTest::newRow("negative") << "-1"_ba << false;
    // NaN compares false with both limits, so a test for "below 1 or above 5" would let it
    // through; it needs a row of its own.
    QTest::newRow("not a number") << "nan"_ba << false;
    QTest::newRow("infinite") << "inf"_ba << false;
    QTest::newRow("tiny") << "1e-9"_ba << false;
    QTest::newRow("just below") << "0.99"_ba << false;
    QTest::newRow("a shrinking one") << "0.75"_ba << false;
    QTest::newRow("just above") << "5.01"_ba << false;
    QTest::newRow("huge") << "1e300"_ba << false;
    // Too large for a double, so reading it overflows, unlike 1e300, which is a number and merely
    // out of range.
    QTest::newRow("beyond double") << "1e400"_ba << false;
    QTest::newRow("a word") << "two"_ba << false;
    QTest::newRow("a number and more") << "2x"_ba << false;
    QTest::newRow("a comma for a point") << "1,5"_ba << false;
    QTest::newRow("blank") << " "_ba << false;
}

void StartupTest::scaleFactors()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, usable);
    QCOMPARE(startup::isUsableScale(value.toStdString()), usable);
}

// The list is split at semicolons, and an entry is a factor or a name, "=" and a factor. One bad
// entry refuses the whole list, while an empty one after a last semicolon does no harm.
void StartupTest::screenScaleFactors_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("usable");
    QTest::newRow("by order") << "2;1.5"_ba << true;
    QTest::newRow("by name") << "HDMI-1=2;eDP-1=1.5"_ba << true;
    QTest::newRow("one screen shrunk") << "2;0.75"_ba << false;
    QTest::newRow("a trailing semicolon") << "2;"_ba << true;
    QTest::newRow("one bad by order") << "2;0"_ba << false;
    // Names may hold hyphens and digits themselves, so the factor is what follows the "=": here
    // -1.
    QTest::newRow("one bad by name") << "HDMI-1=2;eDP-1=-1"_ba << false;
    QTest::newRow("a name without a factor") << "HDMI-1="_ba << false;
    QTest::newRow("not finite") << "inf"_ba << false;
}

void StartupTest::screenScaleFactors()
{
    QFETCH(QByteArray, list);
    QFETCH(bool, usable);
    QCOMPARE(startup::areUsableScreenScales(list.toStdString()), usable);
}

void StartupTest::desktopFromTheSession_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("desktop"); // XDG_CURRENT_DESKTOP
    QTest::addColumn<bool>("x11");
    QTest::addColumn<bool>("waylandToo");
    QTest::addColumn<bool>("gnome");
    QTest::newRow("X11") << ":0"_ba
                         << ""_ba
                         << ""_ba << true << false << false;
    QTest::newRow("Wayland alone") << ""_ba
                                   << "wayland-0"_ba
                                   << "KDE"_ba << false << true << false;
    QTest::newRow("GNOME") << ":0"_ba
                           << "wayland-0"_ba
                           << "GNOME"_ba << true << true << true;
    // XDG_CURRENT_DESKTOP is a list divided by colons. GNOME has to be a whole entry of it in any
    // letter case, so "ubuntu:GNOME" counts and "GNOME-Flashback" below does not.
    QTest::newRow("GNOME in a list") << ":0"_ba
                                     << "wayland-0"_ba
                                     << "ubuntu:GNOME"_ba << true << true << true;
    QTest::newRow("GNOME in other letters") << ":0"_ba
                                            << "wayland-0"_ba
                                            << "gnome"_ba << true << true << true;
    QTest::newRow("a name that holds GNOME") << ":0"_ba
                                             << "wayland-0"_ba
                                             << "GNOME-Flashback"_ba << true << true << false;
    QTest::newRow("nothing") << ""_ba
                             << ""_ba
                             << ""_ba << false << false << false;
}

void StartupTest::desktopFromTheSession()
{
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, desktop);
    QFETCH(bool, x11);
    QFETCH(bool, waylandToo);
    QFETCH(bool, gnome);
    // Has to stand before the call and live to the end of the test. All three variables are set or
    // cleared, so the session the tests run in does not show through.
    const Environment environment(
        {{"DISPLAY", display}, {"WAYLAND_DISPLAY", wayland}, {"XDG_CURRENT_DESKTOP", desktop}});
    const startup::Desktop found = startup::sessionDesktop();
    QCOMPARE(found.x11, x11);
    QCOMPARE(found.wayland, waylandToo);
    QCOMPARE(found.gnome, gnome);
    // 0 means unknown: reading the session does not ask the compositor for its scale.
    QCOMPARE(found.scale, 0);
}

// With one display system there is one platform to name. With both, XWayland goes first, unless
// the scale is known to be 2 or more and the desktop is not GNOME. Qt tries the names in order, so
// the second is what it falls back to.
void StartupTest::platformFollowsTheDesktop_data()
{
    QTest::addColumn<bool>("x11");
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<bool>("gnome");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QByteArray>("platform");
    QTest::newRow("X11") << true << false << false << 0 << "xcb"_ba;
    QTest::newRow("Wayland alone") << false << true << false << 2 << "wayland"_ba;
    QTest::newRow("XWayland, scale unknown") << true << true << false << 0 << "xcb;wayland"_ba;
    QTest::newRow("XWayland, scale 1") << true << true << false << 1 << "xcb;wayland"_ba;
    QTest::newRow("XWayland, scale 2") << true << true << false << 2 << "wayland;xcb"_ba;
    QTest::newRow("XWayland, scale 3") << true << true << false << 3 << "wayland;xcb"_ba;
    QTest::newRow("GNOME, scale 1") << true << true << true << 1 << "xcb;wayland"_ba;
    QTest::newRow("GNOME, scale 2") << true << true << true << 2 << "xcb;wayland"_ba;
    QTest::newRow("GNOME without XWayland") << false << true << true << 2 << "wayland"_ba;
    // An empty text means no request at all, which leaves the choice to Qt.
    QTest::newRow("no display: Qt's own say") << false << false << false << 0 << ""_ba;
}

void StartupTest::platformFollowsTheDesktop()
{
    QFETCH(bool, x11);
    QFETCH(bool, wayland);
    QFETCH(bool, gnome);
    QFETCH(int, scale);
    QFETCH(QByteArray, platform);
    QCOMPARE(startup::platformFor({.x11 = x11, .wayland = wayland, .gnome = gnome, .scale = scale}),
             platform);
}

void StartupTest::choiceOfPlatform_data()
{
    QTest::addColumn<QByteArray>("chosen"); // QT_QPA_PLATFORM before, empty if unset
    QTest::addColumn<QByteArray>("desktop");
    QTest::addColumn<int>("scale"); // what the compositor answers; 0: it does not
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<bool>("asked");
    QTest::newRow("KDE at scale 2: asked, Wayland") << ""_ba
                                                    << "KDE"_ba << 2 << "wayland;xcb"_ba << true;
    QTest::newRow("KDE at scale 1: asked, XWayland") << ""_ba
                                                     << "KDE"_ba << 1 << "xcb;wayland"_ba << true;
    QTest::newRow("a compositor that does not answer")
        << ""_ba
        << "sway"_ba << 0 << "xcb;wayland"_ba << true;
    QTest::newRow("GNOME: not asked, XWayland")
        << ""_ba
        << "ubuntu:GNOME"_ba << 2 << "xcb;wayland"_ba << false;
    // GNOME and a platform already chosen are the two cases where the answer could change nothing,
    // so the compositor is not asked.
    QTest::newRow("the person's choice stays, nothing asked")
        << "wayland"_ba
        << "KDE"_ba << 2 << "wayland"_ba << false;
}

void StartupTest::choiceOfPlatform()
{
    QFETCH(QByteArray, chosen);
    QFETCH(QByteArray, desktop);
    QFETCH(int, scale);
    QFETCH(QByteArray, platform);
    QFETCH(bool, asked);
    // Both displays are set in all rows, so only the desktop, the scale and an earlier choice
    // decide. QT_QPA_PLATFORM is listed also because choosePlatform() writes to it, and main() had
    // set it for the tests.
    const Environment environment({{"DISPLAY", ":0"_ba},
                                   {"WAYLAND_DISPLAY", "wayland-0"_ba},
                                   {"XDG_CURRENT_DESKTOP", desktop},
                                   {"QT_QPA_PLATFORM", chosen}});
    int questions = 0;
    // Stands in for the question to the compositor and counts its calls. The count tells "asked,
    // no answer" (scale 0, one call) from "not asked" (no call).
    startup::choosePlatform([&questions, scale] {
        ++questions;
        return scale;
    });
#ifdef Q_OS_WIN
    // On Windows the expected values change: a fixed platform unless one was chosen, and no
    // question to a compositor in any row.
    if (chosen.isEmpty())
        platform = "windows:fontengine=freetype";
    asked = false;
#endif
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), platform);
    QCOMPARE(questions, asked ? 1 : 0);
}

void StartupTest::compositorThatDoesNotAnswer()
{
    // None listens at this name in the tests' runtime folder: the probe
    // itself says the scale is unknown, and the choice falls to XWayland.
    const Environment environment({{"WAYLAND_DISPLAY", "tirvalo-no-compositor"_ba}});
    QCOMPARE(startup::waylandScale(), 0);
}

void StartupTest::scaleAsTheCompositorSays_data()
{
    QTest::addColumn<std::vector<int>>("scales");
    QTest::addColumn<Compositor>("how");
    QTest::addColumn<int>("scale");
    // The probe reports one number for all screens, the largest scale, so 1 and 2 give 2.
    QTest::newRow("the largest of two") << std::vector{1, 2} << Compositor::Answers << 2;
    QTest::newRow("one at 3") << std::vector{3} << Compositor::Answers << 3;
    QTest::newRow("one at 1") << std::vector{1} << Compositor::Answers << 1;
    // A well-behaved compositor with nothing to report gives the same 0 as the three faulty ones
    // below.
    QTest::newRow("no output") << std::vector<int>{} << Compositor::Answers << 0;
    QTest::newRow("an error") << std::vector{2} << Compositor::SaysError << 0;
    QTest::newRow("a message too short") << std::vector{2} << Compositor::SendsBrokenMessage << 0;
    QTest::newRow("silence") << std::vector{2} << Compositor::KeepsQuiet << 0;
}

void StartupTest::scaleAsTheCompositorSays()
{
#ifdef Q_OS_WIN
    QSKIP("no Wayland on Windows");
#else
    QFETCH(std::vector<int>, scales);
    QFETCH(Compositor, how);
    QFETCH(int, scale);
    QTemporaryDir runtime;
    // Wayland finds its socket as WAYLAND_DISPLAY inside XDG_RUNTIME_DIR, so these two lead the
    // probe to the fake and away from a real compositor.
    const Environment environment({{"XDG_RUNTIME_DIR", QFile::encodeName(runtime.path())},
                                   {"WAYLAND_DISPLAY", "wayland-fake"_ba}});
    QElapsedTimer asked;
    asked.start();
    {
        // The inner scope ends the compositor, and joins its thread, before the time is read, so
        // the limit covers both sides hanging up.
        FakeCompositor compositor(runtime.filePath(u"wayland-fake"_s), scales, how);
        QCOMPARE(startup::waylandScale(), scale);
    }
    QVERIFY(asked.elapsed() < 5000); // a silent compositor is given up on
#endif
}

void StartupTest::arabicProbeNeedsAnArabicLetter()
{
    // This test's fonts: DejaVu Serif alone, which has Latin, digits and
    // signs but no Arabic letter.
    QVERIFY(!startup::showsArabic(QFont(u"DejaVu Serif"_s)));
    // Adds the font to this program alone and returns -1 if the file cannot be read, which the
    // next line tells apart from a failing probe.
    const int noto = QFontDatabase::addApplicationFont(
        u"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"_s);
    QVERIFY(noto >= 0);
    QVERIFY(startup::showsArabic(QFont(u"Noto Sans Arabic"_s)));
    // Takes the Arabic letters away again, so tests that run later start with DejaVu Serif alone
    // as before.
    QFontDatabase::removeApplicationFont(noto);
}

// The message names all missing files but each package once: two Noto files give one
// "fonts-noto-core". Two packages are joined by "and". The part about empty boxes is added only
// when nothing shows Arabic, and with nothing wrong the message is empty.
void StartupTest::fontMessageNamesWhatIsMissing_data()
{
    QTest::addColumn<QList<toolkit::MissingFace>>("missing");
    QTest::addColumn<bool>("showsArabic");
    QTest::addColumn<QString>("message");
    const toolkit::MissingFace noto{u"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"_s,
                                    u"fonts-noto-core"_s};
    const toolkit::MissingFace kufi{u"/usr/share/fonts/truetype/noto/NotoKufiArabic-Bold.ttf"_s,
                                    u"fonts-noto-core"_s};
    const toolkit::MissingFace dejavu{u"/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf"_s,
                                      u"fonts-dejavu-extra"_s};
    QTest::newRow("nothing missing") << QList<toolkit::MissingFace>() << true << QString();
    QTest::newRow("one package's files, each package once")
        << QList{noto, kufi} << true
        << u"The fonts Tirvalo's texts are laid out in cannot be read "
           "(/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf, "
           "/usr/share/fonts/truetype/noto/NotoKufiArabic-Bold.ttf), so some texts may be cut or "
           "wrap out of place. On Debian, install fonts-noto-core again."_s;
    QTest::newRow("two packages, and nothing shows Arabic")
        << QList{noto, dejavu} << false
        << u"The fonts Tirvalo's texts are laid out in cannot be read "
           "(/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf, "
           "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf), so some texts may be cut "
           "or wrap out of place. On Debian, install fonts-noto-core and fonts-dejavu-extra "
           "again. No installed font can show Arabic, so every text of Tirvalo will show as "
           "empty boxes. Install an Arabic font: on Debian, fonts-noto-core."_s;
}

void StartupTest::fontMessageNamesWhatIsMissing()
{
    QFETCH(QList<toolkit::MissingFace>, missing);
    QFETCH(bool, showsArabic);
    QFETCH(QString, message);
    QCOMPARE(startup::fontMessage(missing, showsArabic), message);
}

// The variables have to be set before QApplication is built, since the platform and the fonts are
// picked up from then on. The folder is declared first and so outlives the application that reads
// from it.
int main(int argc, char **argv)
{
    // Fontconfig sees a folder holding DejaVu Serif alone.
    QTemporaryDir fonts;
    QFile::link(u"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"_s,
                fonts.filePath(u"DejaVuSerif.ttf"_s));
    QFile config(fonts.filePath(u"fonts.conf"_s));
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    // The cache goes into the temporary folder as well, so the user's own font cache is neither
    // read nor written.
    config.write("<?xml version=\"1.0\"?>\n<fontconfig><dir>" + fonts.path().toUtf8() +
                 "</dir><cachedir>" + fonts.path().toUtf8() + "/cache</cachedir></fontconfig>\n");
    // Closing writes out what is still buffered; Fontconfig opens the file by name and needs it
    // complete.
    config.close();
    qputenv("FONTCONFIG_FILE", config.fileName().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
