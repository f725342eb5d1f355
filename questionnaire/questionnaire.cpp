// SPDX-License-Identifier: GPL-3.0-or-later
#include "questionnaire.h"

#include <charconv>
#include <cmath>

namespace tirvalo {

std::string incompleteMessage(Int16 item)
{
    std::string text{IncompleteText};
    text += IncompleteItemText;
    text += std::to_string(item);
    text += ')';
    return text;
}

std::string_view verdictFor(Int16 total)
{
    if (total > 50)
        return Verdicts[0];
    if (total > 40)
        return Verdicts[1];
    if (total > 30)
        return Verdicts[2];
    return Verdicts[3];
}

double scoreValue(std::string_view caption)
{
    double value = 0;
    const auto result = std::from_chars(caption.data(), caption.data() + caption.size(), value);
    return result.ec == std::errc{} ? value : 0.0;
}

void Questionnaire::Frame1_MouseMove(Int16 index)
{
    CurrentItem_ = window_.frameIndex(index);
}

void Questionnaire::Option0_Click(Int16 index)
{
    // The answer belongs to the item whose frame holds the option, however it
    // was chosen: by keyboard the pointer may be over another item entirely.
    CurrentItem_ = itemOfOption(index);

    const std::string caption = window_.optionCaption(index);
    for (const Answer &answer : AnswersByMatchOrder) {
        if (caption == answer.caption) {
            window_.setScoreCaption(CurrentItem_, answer.scoreText);
            break;
        }
    }

    window_.setDiagnoseEnabled(true);
    TotalScore_ = 0;
    window_.setResultCaption("");
}

void Questionnaire::Command1_Click()
{
    for (Int16 i = 0; i < ItemCount; ++i) {
        if (window_.scoreCaption(i).empty()) {
            window_.showMessage(incompleteMessage(i), MessageStyle::RightRtlReading,
                                IncompleteTitle);
            // Back where the box pointed: the person answers it at once.
            window_.focusItem(i);
            return;
        }
    }

    for (Int16 i = 0; i < ItemCount; ++i) {
        const double sum = TotalScore_ + scoreValue(window_.scoreCaption(i));
        TotalScore_ = static_cast<Int16>(std::lround(sum));
    }

    window_.setResultCaption(verdictFor(TotalScore_));
    window_.setDiagnoseEnabled(false);
}

} // namespace tirvalo
