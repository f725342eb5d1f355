// SPDX-License-Identifier: GPL-3.0-or-later
// Application-wide set-up of the toolkit, once the QApplication exists.
#pragma once

#include <QLocale>

namespace toolkit {

// The faces every text is drawn from, Fusion (which honours every
// colour), the default dialog font, the accessible interfaces, and the
// language of the forms' texts as the default locale, which screen readers
// are told. Call once the QApplication exists.
void setUpApplication(QLocale::Language language);

} // namespace toolkit
