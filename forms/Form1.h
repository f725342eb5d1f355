// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the twenty items, the instructions, the verdict and the
// Diagnose, Source and (hidden) Exit buttons. It owns the questionnaire state
// and gives the questionnaire logic its window operations.
//
//   Frame1(i)   item i's frame (0-19), its caption the numbered statement
//   Option0(j)  answer option j (0-59), inside Frame1(j / 3); not stored left
//               to right: form1::Options says which carries which answer
//   Label1(i)   item i's score box, hidden under its frame: the answers' store
//   Command1    Diagnose   Command2  Source   Command3  Exit (hidden, Esc)
//   Label2      the verdict   Label3  instructions   Label4  screen note
//
// docs/design.md has the whole map, and what is odd on purpose.
#pragma once

#include "toolkit.h"

#include "questionnaire.h"

namespace forms {

using toolkit::CommandButton;
using toolkit::ControlArray;
using toolkit::Form;
using toolkit::Frame;
using toolkit::Label;
using toolkit::Option;

// The language of every text of both windows.
inline constexpr QLocale::Language TextLanguage = QLocale::Arabic;

class Form1 : public Form, public tirvalo::WindowOperations {
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);

    // The full window caption.
    static QString caption();

    const tirvalo::Questionnaire &questionnaire() const { return questionnaire_; }

    ControlArray<Frame> Frame1;
    ControlArray<Option> Option0;
    ControlArray<Label> Label1;
    CommandButton *Command1;
    CommandButton *Command2;
    CommandButton *Command3;
    Label *Label2;
    Label *Label3;
    Label *Label4;

    // WindowOperations
    tirvalo::Int16 frameIndex(tirvalo::Int16 i) const override;
    std::string optionCaption(tirvalo::Int16 j) const override;
    std::string scoreCaption(tirvalo::Int16 i) const override;
    void setScoreCaption(tirvalo::Int16 i, std::string_view text) override;
    void setResultCaption(std::string_view text) override;
    void setDiagnoseEnabled(bool enabled) override;
    void showMessage(std::string_view text, tirvalo::MessageStyle style,
                     std::string_view title) override;
    void focusItem(tirvalo::Int16 i) override;

protected:
    void Unload() override;

private:
    void Command2_Click();

    tirvalo::Questionnaire questionnaire_{*this};
};

} // namespace forms
