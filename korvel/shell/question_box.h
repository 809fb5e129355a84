#pragma once
// The three-way insert question: shift the following items, shrink the
// inserted item instead, or cancel.
#include <string_view>

namespace korvel::shell {

// The answers.
constexpr int kQuestionShift = 1;   // the first button (shift, or OK)
constexpr int kQuestionShrink = 0;  // "収縮させる"
constexpr int kQuestionCancel = 2;  // "キャンセル", Escape or the close box

constexpr const char* kQuestionShrinkText = "収縮させる";
constexpr const char* kQuestionCancelText = "キャンセル";

// The first button's text: "OK" when the message speaks of the end of the
// timeline ("終端"), else "以降をずらす".
inline const char* QuestionFirstButtonText(std::string_view messageUtf8) {
  return messageUtf8.find("終端") != std::string_view::npos ? "OK" : "以降をずらす";
}

}  // namespace korvel::shell
