// SPDX-License-Identifier: GPL-3.0-or-later
// A toolkit file that calls the questionnaire through a declaration of its
// own, with no include at all: the layer check must see the call.
#include <string_view>

namespace tirvalo {
std::string_view verdictFor(short total);
}

std::string_view plantedVerdict()
{
    return tirvalo::verdictFor(20);
}
