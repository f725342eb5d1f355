// The main window: the twenty items, the instructions, the verdict and the
// Diagnose, Source and (hidden) Exit buttons. It owns the questionnaire state
// and gives the questionnaire logic its window operations.
#pragma once

#include "toolkit.h"

#include "questionnaire/questionnaire.h"

namespace forms {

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

protected:
    void Unload() override;

private:
    void Command2_Click();

    tirvalo::Questionnaire questionnaire_{*this};
};

} // namespace forms
