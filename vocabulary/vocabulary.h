// SPDX-License-Identifier: GPL-3.0-or-later
// The few words that the questionnaire logic and the window toolkit share:
// the integer type of item numbers and totals, and message-box styles.
#pragma once

#include <cstdint>

namespace tirvalo {

// Item numbers, CurrentItem and TotalScore are 16-bit signed integers: a
// total is rounded into this type, and the forms address their control
// arrays with it.
using Int16 = std::int16_t;

// How a message box lays out its text. The values are the Windows message-box
// style bits, so that a style reads the same as in any Windows program and
// combinations are plain bitwise ors.
enum class MessageStyle : std::uint32_t {
    Right = 0x80000,       // text right-aligned
    RtlReading = 0x100000, // right-to-left reading order
    RightRtlReading = 0x180000,
};

constexpr bool hasStyle(MessageStyle style, MessageStyle bit)
{
    return (static_cast<std::uint32_t>(style) & static_cast<std::uint32_t>(bit)) != 0;
}

} // namespace tirvalo
