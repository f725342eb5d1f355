// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology gets of the forms: their controls in tab-index
// order, labels as text with a reading direction, options without a second
// reading of their statement.
#pragma once

class QString;

namespace toolkit {

// Gives forms and labels their accessible interfaces; call once at start-up.
void installAccessibility();

// A shown text as a screen reader should say it: every word in order, without
// runs of spaces, parentheses or words of dots, slashes and colons alone,
// which a voice would spell out ("left paren", "dot").
QString spokenForm(const QString &shown);

} // namespace toolkit
