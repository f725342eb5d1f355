// SPDX-License-Identifier: GPL-3.0-or-later
// A toolkit file that reaches the questionnaire by a relative path, which
// the include path cannot refuse: the layer check must.
#include "../../questionnaire/questionnaire.h"
