// Form2, the credits window, as the designer laid it out.
#pragma once

#include "toolkit.h"

namespace forms::form2 {

inline constexpr std::string_view Caption = "Form2";         // never shown: no title bar
inline constexpr std::string_view AccessibleName = "المصدر"; // what screen readers call it
inline constexpr int ClientWidth = 4680;                     // twips
inline constexpr int ClientHeight = 3705;
inline constexpr Rgb Background = 0xC0FFC0;

inline constexpr FontDesign SimplifiedArabic1425Bold{&SimplifiedArabic, 14.25, true};

// Label2: the credit for the idea.
inline constexpr Twips Label2{240, 240, 3855, 1095};
inline constexpr Rgb Label2Text = 0x0000FF;

// Image1: the banner, shown unscaled.
inline constexpr Twips Image1{960, 1440, 2085, 735};
inline constexpr const char *Banner = ":/banner.gif";

// Label1: the credit for the author.
inline constexpr Twips Label1{120, 2640, 3615, 735};
inline constexpr Rgb Label1Background = 0x00FF00;
inline constexpr Rgb Label1Text = 0x004000;

// Command1: Back, the cancel button.
inline constexpr std::string_view Command1Caption = "رجوع";
inline constexpr Twips Command1{3960, 2760, 615, 495};
inline constexpr Rgb Command1Background = 0xC0C000;

} // namespace forms::form2
