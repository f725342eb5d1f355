// SPDX-License-Identifier: GPL-3.0-or-later
// Application-wide set-up of the toolkit, once the QApplication exists.
#pragma once

namespace forms {

// The fonts that lie beside the program, Fusion (which honours every
// colour), the default dialog font and the accessible interfaces. Call once
// the QApplication exists.
void setUpApplication();

} // namespace forms
