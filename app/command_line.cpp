// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace startup {

namespace {

// Answers the command line and the display question before any window exists: an empty result
// means run, a number is the exit code. A refused argument goes to standard error through
// printable, which steps through its bytes with decode, asks isControl about each decoded
// character and escapes what either turns down. isSet treats an empty environment variable as
// unset, and hasDisplay builds on that. The functions share no state and depend only on their
// arguments and the environment.
const char *const Usage = "Usage: tirvalo [--help | --version]\n"
                          "\n"
                          "Opens the Tirvalo questionnaire: twenty statements, each rated never,\n"
                          "sometimes or always, and a verdict on request. The program takes no\n"
                          "other arguments, reads and writes no files and uses no network.\n"
                          "\n"
                          "  --help     show this text and exit\n"
                          "  --version  show the version and exit\n";

// Code points a terminal would act on or reorder the line by: C0, DEL, C1,
// the bidirectional marks, embeddings, overrides and isolates, and the line
// and paragraph separators.
bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The code point of the well-formed UTF-8 sequence at the start of `text`,
// and its length; a length of 0 if the sequence is not well-formed.
std::pair<char32_t, std::size_t> decode(std::string_view text)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only start overlong forms, and 0xF5
    // upwards would pass U+10FFFF, so all of these get length 0.
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || length > text.size())
        return {0, 0};
    // The mask keeps the lead byte's payload: five bits for length 2, four for 3, three for 4. C3
    // A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {0, 0};
        c = (c << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and what lies past U+10FFFF are not UTF-8.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < smallest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return {0, 0};
    return {c, length};
}

} // namespace

bool isSet(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value;
}

std::string printable(std::string_view text, std::size_t most)
{
    std::string shown;
    std::size_t i = 0, characters = 0;
    char escape[16];
    // An escape counts as one character however long it prints, so `most` bounds the input
    // consumed, not the width shown.
    for (; i < text.size() && characters < most; ++characters) {
        const auto [c, length] = decode(text.substr(i));
        // Only one byte is skipped, so a well-formed character right after a stray byte is still
        // decoded and shown.
        if (length == 0) {
            std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(text[i]));
            shown += escape;
            ++i;
            continue;
        }
        if (isControl(c)) {
            // isControl accepts nothing above U+2069, so four hex digits always suffice.
            std::snprintf(escape, sizeof escape, c < 0x80 ? "\\x%02x" : "\\u%04x",
                          static_cast<unsigned>(c));
            shown += escape;
        } else if (c == '\\') {
            shown += "\\\\";
        } else {
            shown += text.substr(i, length);
        }
        i += length;
    }
    if (i < text.size())
        shown += "... (" + std::to_string(text.size()) + " bytes in all)";
    return shown;
}

std::optional<int> handleCommandLine(int argc, char **argv)
{
    if (argc == 1)
        return std::nullopt;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("tirvalo %s\n", TIRVALO_VERSION);
        return 0;
    }
    std::fprintf(stderr,
                 "tirvalo: takes no command-line arguments (got \"%s\"%s).\n"
                 "Try 'tirvalo --help'.\n",
                 printable(argv[1]).c_str(), argc > 2 ? " and more" : "");
    return 2;
}

bool hasDisplay()
{
#ifdef Q_OS_WIN
    return true; // the desktop is always there
#else
    // main asks this before choosePlatform sets QT_QPA_PLATFORM, so a value found here came from
    // outside the program.
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM"))
        return true;
    std::fputs("tirvalo: no display to open the window on (neither DISPLAY nor "
               "WAYLAND_DISPLAY is set).\n",
               stderr);
    return false;
#endif
}

} // namespace startup
