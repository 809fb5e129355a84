#pragma once
// The project page's push buttons and its discard question, shared by the
// page's blocks.
#include <string>

class CCusCtrlColorButton;
class QWidget;

namespace korvel::tabs_ui {

// A flat owner-drawn button with the page's colours and the control number.
CCusCtrlColorButton* MakePageButton(const char* textUtf8, int id, QWidget* parent);
// "%sを破棄しますか？" captioned "%s破棄", Yes and No; true for Yes.
bool ConfirmDiscard(const std::string& nameUtf8);

}  // namespace korvel::tabs_ui
