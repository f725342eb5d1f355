// SPDX-License-Identifier: GPL-3.0-or-later
// Form1 as the designer laid it out: every property of every control. The
// buttons and labels are rows that the toolkit builds; Form1.cpp makes the
// item arrays from the functions and constants here, sets their stacking and
// tab order, and wires the events.
#pragma once

#include "rows.h"

#include "questionnaire.h"

#include <array>
#include <optional>
#include <string_view>

namespace forms::form1 {

// The tables are written in the toolkit's terms.
using namespace toolkit;

inline constexpr int ClientWidth = 11880; // twips
inline constexpr int ClientHeight = 8595;

// Caption: 45 spaces, the title, 44 spaces, then the author credit.
inline constexpr int CaptionLeadingSpaces = 45;
inline constexpr std::string_view Title = "Tirvalo";
inline constexpr int CaptionMiddleSpaces = 44;

inline constexpr FontDesign SimplifiedArabic12Bold{&SimplifiedArabic, 12.0, true};
inline constexpr FontDesign MsSansSerif975Bold{&MsSansSerifBold, 9.75, true};

inline constexpr ButtonRow Command2{
    "المصدر", {600, 480, 975, 495}, 0xC0FFC0, Direction::RightToLeft, 103};
inline constexpr ButtonRow Command1{
    "التشخيص", {600, 4920, 1095, 615}, 0xC0C000, Direction::LeftToRight, 100};
inline constexpr ButtonRow Command3{
    "خروج", {2760, 1080, 975, 495}, 0xC0FFC0, Direction::RightToLeft, 104}; // the cancel button

inline constexpr LabelRow Label3{
    "قم بإختيار ما تشعر به بصدق من بين الأختبارات العشرون المعروضة لتتعرف مدى حاجتك لطبيب نفسي و "
    "هل تعاني من أكتئاب أم لا .",
    {120, 1440, 2415, 2055},
    102,
    0x0000FF,
    std::nullopt,
    Border::None,
    Direction::RightToLeft,
    &SimplifiedArabic12Bold};

inline constexpr LabelRow Label4{"ملاحظة : للحصول على أفضل عرض عدل دقة شاشتك إلى  800 ×600",
                                 {120, 3840, 2415, 495},
                                 105,
                                 0xFF0000,
                                 std::nullopt,
                                 Border::FlatSingle,
                                 Direction::RightToLeft,
                                 &DialogFont};

inline constexpr LabelRow Label2{"",
                                 {0, 5760, 2295, 1695},
                                 101,
                                 0xFF0000,
                                 std::nullopt,
                                 Border::None,
                                 Direction::RightToLeft,
                                 &MsSansSerif975Bold};

// The item arrays. Items 0-9 fill the right-hand column, 10-19 the middle one.
inline constexpr Rgb FrameBackground = 0xC0C0FF;
inline constexpr Rgb OptionBackground = 0xC0C0FF;
inline constexpr Rgb ScoreBoxBackground = 0xC0FFC0;
inline constexpr int ItemPitch = 840;

constexpr Twips frame(int item)
{
    return item < 10 ? Twips{6480, 120 + ItemPitch * item, 5295, 735}
                     : Twips{2760, 120 + ItemPitch * (item - 10), 3615, 735};
}

constexpr Twips scoreBox(int item)
{
    if (item < 6)
        return {8160, 360 + ItemPitch * item, 495, 375};
    if (item < 10)
        return {6480, 360 + ItemPitch * item, 2175, 375};
    return {2760, 360 + ItemPitch * (item - 10), 495, 375};
}

// The elements of Option0 that carry each answer, by item.
struct ItemOptions {
    int never, sometimes, always;
};

inline constexpr std::array<ItemOptions, tirvalo::ItemCount> Options{{
    {0, 1, 2},    {5, 3, 4},    {8, 6, 7},    {11, 9, 10},  {14, 12, 13},
    {15, 17, 16}, {18, 20, 19}, {21, 23, 22}, {26, 24, 25}, {27, 29, 28},
    {30, 32, 31}, {33, 35, 34}, {38, 36, 37}, {39, 41, 40}, {42, 44, 43},
    {45, 47, 46}, {50, 48, 49}, {51, 53, 52}, {54, 56, 55}, {57, 59, 58},
}};

// The answer whose caption Option0(j) carries.
constexpr const tirvalo::Answer &answerOf(int option)
{
    const ItemOptions &item = Options[std::size_t(option / tirvalo::OptionsPerItem)];
    return option == item.never       ? tirvalo::Never
           : option == item.sometimes ? tirvalo::Sometimes
                                      : tirvalo::Always;
}

// Options are placed inside their frame by caption; the "sometimes" option of
// item 0 stands 15 twips further left than the others.
constexpr Twips option(int j)
{
    const tirvalo::Answer &answer = answerOf(j);
    if (answer.caption == tirvalo::Never.caption)
        return {240, 270, 1215, 375};
    if (answer.caption == tirvalo::Sometimes.caption)
        return {j == 1 ? 1560 : 1575, 270, 1215, 375};
    return {2880, 240, 1215, 375};
}

constexpr int optionTabIndex(int j)
{
    const int item = j / tirvalo::OptionsPerItem;
    if (item == 0)
        return std::array{1, 3, 2}[std::size_t(j)];
    return 4 * item + 2 + j % tirvalo::OptionsPerItem;
}

// Frames and score boxes take no focus, but their tab indices order what
// assistive technology reads.
constexpr int frameTabIndex(int item)
{
    return item == 0 ? 0 : 4 * item + 1;
}
constexpr int scoreBoxTabIndex(int item)
{
    return item == 0 ? 4 : 80 + item;
}

// Farewell box shown when the window is unloaded.
inline constexpr std::string_view FarewellText =
    "نتمنى لك صحة نفسية و جسدية جيدة .. عاود التجربة بعد فترة و ستجد تحسنا إن شاء الله";
inline constexpr std::string_view FarewellTitle = "إلى اللقاء";
inline constexpr tirvalo::MessageStyle FarewellStyle = tirvalo::MessageStyle::Right;

} // namespace forms::form1
