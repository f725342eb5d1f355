// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the main window that records what the questionnaire logic
// does to it, so tests can check every write (and every write that must not
// happen).
#pragma once

#include "questionnaire.h"

#include <array>
#include <string>
#include <vector>

struct ShownMessage {
    std::string text;
    tirvalo::MessageStyle style;
    std::string title;
};

class FakeWindow : public tirvalo::WindowOperations {
public:
    FakeWindow()
    {
        // Captions in element order within each item; the real form mixes the
        // order, which the tests do not rely on.
        for (int j = 0; j < tirvalo::OptionCount; ++j)
            options[j] = std::string(Order[j % tirvalo::OptionsPerItem].caption);
    }

    tirvalo::Int16 frameIndex(tirvalo::Int16 i) const override { return i; }
    std::string optionCaption(tirvalo::Int16 j) const override { return options.at(j); }
    std::string scoreCaption(tirvalo::Int16 i) const override { return scores.at(i); }
    void setScoreCaption(tirvalo::Int16 i, std::string_view text) override
    {
        log.push_back("Label1(" + std::to_string(i) + ")=" + std::string(text));
        scores.at(i) = text;
    }
    void setResultCaption(std::string_view text) override
    {
        log.push_back("Label2=" + std::string(text));
        result = text;
    }
    void setDiagnoseEnabled(bool enabled) override
    {
        log.push_back(enabled ? "Command1 enabled" : "Command1 disabled");
        diagnoseEnabled = enabled;
    }
    void showMessage(std::string_view text, tirvalo::MessageStyle style,
                     std::string_view title) override
    {
        log.push_back("message");
        messages.push_back({std::string(text), style, std::string(title)});
    }
    void focusItem(tirvalo::Int16 i) override { log.push_back("focus " + std::to_string(i)); }

    // The element of `item` whose caption is that of `answer`.
    tirvalo::Int16 optionFor(int item, const tirvalo::Answer &answer) const
    {
        for (int k = 0; k < tirvalo::OptionsPerItem; ++k) {
            const int j = item * tirvalo::OptionsPerItem + k;
            if (options[j] == answer.caption)
                return static_cast<tirvalo::Int16>(j);
        }
        return -1;
    }

    static constexpr std::array<tirvalo::Answer, 3> Order{tirvalo::Never, tirvalo::Sometimes,
                                                          tirvalo::Always};

    std::array<std::string, tirvalo::OptionCount> options;
    std::array<std::string, tirvalo::ItemCount> scores;
    std::string result;
    bool diagnoseEnabled = true;
    std::vector<ShownMessage> messages;
    std::vector<std::string> log;
};
