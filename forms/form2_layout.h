// SPDX-License-Identifier: GPL-3.0-or-later
// Form2, the credits window, as the designer laid it out. Form2 builds itself
// from these rows; the credits' texts come from credits.h.
#pragma once

#include "rows.h"

namespace forms::form2 {

// The tables are written in the toolkit's terms.
using namespace toolkit;

inline constexpr std::string_view Caption = "Form2";         // never shown: no title bar
inline constexpr std::string_view AccessibleName = "المصدر"; // what screen readers call it
inline constexpr int ClientWidth = 4680;                     // twips
inline constexpr int ClientHeight = 3705;
inline constexpr Rgb Background = 0xC0FFC0;

inline constexpr FontDesign SimplifiedArabic1425Bold{&SimplifiedArabic, 14.25, true};

// The credit for the idea.
inline constexpr LabelRow Label2{"",
                                 {240, 240, 3855, 1095},
                                 0,
                                 0x0000FF,
                                 std::nullopt,
                                 Border::Sunken3D,
                                 Direction::LeftToRight,
                                 &SimplifiedArabic1425Bold};

// The banner, shown unscaled.
inline constexpr PictureRow Image1{":/banner.gif", {960, 1440, 2085, 735}, Direction::LeftToRight};

// The credit for the author.
inline constexpr LabelRow Label1{"",
                                 {120, 2640, 3615, 735},
                                 1,
                                 0x004000,
                                 0x00FF00,
                                 Border::Sunken3D,
                                 Direction::RightToLeft,
                                 &DialogFont};

// Back, the cancel button.
inline constexpr ButtonRow Command1{
    "رجوع", {3960, 2760, 615, 495}, 0xC0C000, Direction::LeftToRight, 2};

} // namespace forms::form2
