// SPDX-License-Identifier: GPL-3.0-or-later
// Links the questionnaire logic into a program that knows nothing of Qt.
#include "questionnaire.h"

int main()
{
    return tirvalo::verdictFor(60) == tirvalo::Verdicts[0] ? 0 : 1;
}
