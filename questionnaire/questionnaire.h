// SPDX-License-Identifier: GPL-3.0-or-later
// The depression self-assessment questionnaire: its items, its answer scale,
// the answer state of the main window and the reactions that record answers
// and give the verdict. Standard library only: the window is reached through
// WindowOperations, which the form implements.
#pragma once

#include "vocabulary.h"

#include <array>
#include <string>
#include <string_view>

namespace tirvalo {

inline constexpr int ItemCount = 20;
inline constexpr int OptionsPerItem = 3;
inline constexpr int OptionCount = ItemCount * OptionsPerItem;

// Caption of Frame1(i): the item number, the statement, and its ending,
// exactly as shown (some hold double spaces, item 2 ends in a space).
extern const std::array<std::string_view, ItemCount> ItemCaptions;

// The score itself is only ever the text of the score box: Diagnose reads
// it back as a number, as the designer's total did.
struct Answer {
    std::string_view caption;   // caption of the answer option
    std::string_view scoreText; // what the score box holds
};

inline constexpr Answer Never{"أبدا", "1"};
inline constexpr Answer Sometimes{"أحيانا", "2"};
inline constexpr Answer Always{"دائما", "3"};

// In the order an option's caption is matched against them.
inline constexpr std::array<Answer, 3> AnswersByMatchOrder{Always, Sometimes, Never};

// The item whose frame holds Option0(j).
constexpr Int16 itemOfOption(Int16 option)
{
    return static_cast<Int16>(option / OptionsPerItem);
}

inline constexpr std::string_view IncompleteText = "عفوا .. ولكن إدخالاتك ناقصة .. فضلا أكملها .. ";
inline constexpr std::string_view IncompleteItemText = "راجع الأختبار رقم ( ";
inline constexpr std::string_view IncompleteTitle = "خطـــأ";

// The full text of the incomplete-answers message naming item `item`.
std::string incompleteMessage(Int16 item);

// Verdicts, from the most serious band down. Each ends in one space.
inline constexpr std::array<std::string_view, 4> Verdicts{
    "أنت مصاب بالاكتئاب بشكل جدي ويحتاج الأمر إلى مراجعة الطبيب حالا ",
    "أنت مصاب بالاكتئاب وتحتاج إلى رعاية وإشراف الطبيب ",
    "تحتاج إلى تحسين طريقتك في السيطرة على ما تعاني ومساعدة الأهل لك على ذلك ",
    "أنت في صحة جيدة ",
};

// The verdict for a total: above 50, above 40, above 30, else good health.
std::string_view verdictFor(Int16 total);

// Numeric value of a score box caption, read as a decimal number; the empty
// text (and anything that is not a number) counts as 0.
double scoreValue(std::string_view caption);

// What the logic may do to the main window, and nothing more.
class WindowOperations {
public:
    virtual ~WindowOperations() = default;

    virtual Int16 frameIndex(Int16 i) const = 0;          // index of Frame1(i)
    virtual std::string optionCaption(Int16 j) const = 0; // caption of Option0(j)
    virtual std::string scoreCaption(Int16 i) const = 0;  // caption of Label1(i)
    virtual void setScoreCaption(Int16 i, std::string_view text) = 0;
    virtual void setResultCaption(std::string_view text) = 0; // caption of Label2
    virtual void setDiagnoseEnabled(bool enabled) = 0;        // Command1
    virtual void showMessage(std::string_view text, MessageStyle style,
                             std::string_view title) = 0; // modal; returns when dismissed
    // The keyboard focus to Frame1(i), where Tab would stop in it; it
    // chooses nothing.
    virtual void focusItem(Int16 i) = 0;
};

// The answer state owned by the main window and the reactions to its events.
// The answers themselves live only in the score boxes.
class Questionnaire {
public:
    explicit Questionnaire(WindowOperations &window) : window_(window) {}

    // Pointer movement over Frame1(index).
    void Frame1_MouseMove(Int16 index);
    // Option0(index) was chosen.
    void Option0_Click(Int16 index);
    // Diagnose was pressed.
    void Command1_Click();

    Int16 CurrentItem() const { return CurrentItem_; }
    Int16 TotalScore() const { return TotalScore_; }

private:
    WindowOperations &window_;
    Int16 CurrentItem_ = 0;
    Int16 TotalScore_ = 0;
};

} // namespace tirvalo
