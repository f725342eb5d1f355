// SPDX-License-Identifier: GPL-3.0-or-later
// Who made Tirvalo, in one place: the window caption and the credits window
// read from here.
#pragma once

#include <string>
#include <string_view>

namespace forms::credits {

inline constexpr std::string_view TeamArabic = "فريق Tirvalo";
inline constexpr std::string_view TeamLatin = "Tirvalo team";
inline constexpr std::string_view Contact = "team@tirvalo.example";
inline constexpr std::string_view ProgrammedBy = "برمجة / ";
inline constexpr std::string_view Idea = "فكرة";
// Two phrases on the team's craft: software engineers; desktop developers.
inline constexpr std::string_view Craft1 = "مهندسو برمجيات";
inline constexpr std::string_view Craft2 = "مطورو تطبيقات سطح المكتب";

inline std::string spaces(int n)
{
    return std::string(std::size_t(n), ' ');
}

// Ends the main window's caption: programmed by, name, 5 spaces, contact, 12 spaces.
inline std::string captionCredit()
{
    return std::string(ProgrammedBy) + std::string(TeamArabic) + spaces(5) + std::string(Contact) +
           spaces(12);
}

// The credits window's idea line: idea, 2 spaces, Arabic name, 10 spaces, Latin name, a space.
inline std::string ideaCredit()
{
    return std::string(Idea) + spaces(2) + std::string(TeamArabic) + spaces(10) +
           std::string(TeamLatin) + " ";
}

// The credits window's author line: programmed by, name, 6 spaces, contact,
// 6 spaces, two phrases 5 spaces apart, a space.
inline std::string authorCredit()
{
    return std::string(ProgrammedBy) + std::string(TeamArabic) + spaces(6) + std::string(Contact) +
           spaces(6) + std::string(Craft1) + spaces(5) + std::string(Craft2) + " ";
}

} // namespace forms::credits
