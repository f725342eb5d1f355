// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology gets of the forms: their controls in tab-index
// order, labels as text with a reading direction, options without a second
// reading of their statement, and a verdict that is announced.
#pragma once

namespace forms {

// Gives forms and labels their accessible interfaces; call once at start-up.
void installAccessibility();

} // namespace forms
