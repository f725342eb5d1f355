// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology gets of the forms: their controls in tab-index
// order, labels as text with a reading direction, options without a second
// reading of their statement.
#pragma once

class QString;

namespace toolkit {

class Form;

// Gives forms and labels their accessible interfaces; call once at start-up.
void installAccessibility();

// What a screen reader says the first time `form` opens: its own texts,
// heard once. They are the description of the control focused as it first
// shows, until the focus first leaves it (the window being left included),
// so a return says the name and the focus alone. Every screen reader says a
// newly focused control's description; not every one says a window's as it
// opens (Orca 48 does not). With no control to focus, the form holds them.
// Call before the form is first shown.
void describeOpening(Form *form, const QString &opening);

// A shown text as a screen reader should say it: every word in order, without
// runs of spaces, parentheses or words of dots, slashes and colons alone,
// which a voice would spell out ("left paren", "dot").
QString spokenForm(const QString &shown);

} // namespace toolkit
