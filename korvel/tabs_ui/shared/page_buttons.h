#pragma once
// The form pages' push buttons, look and message boxes (the project, event
// and text pages), and the project page's discard question.
#include <string>

class CCusCtrlColorButton;
class QWidget;

namespace korvel::tabs_ui {

// A flat owner-drawn button with the page's colours and the control number.
CCusCtrlColorButton* MakePageButton(const char* textUtf8, int id, QWidget* parent);
// A form page's look: the page grey behind it and the small dialog font its
// rectangles are measured for; the object name is the page's.
void StyleFormPage(QWidget* page, const char* objectName);
// A label, check box or radio button whose caption is wider than its
// rectangle takes a smaller font, one pixel at a time down to 8 pixels, so
// that the whole caption shows; one that fits keeps the page's font. A page
// button whose caption is wider grows to the left, its right edge kept. The
// rectangles were measured for narrower glyphs than the fonts found here.
void FitCaptionInWidth(QWidget* control);
// The program's OK / Cancel question (true for OK) and its plain message
// with an icon (os::MB_ICONEXCLAMATION, MB_ICONINFORMATION), UTF-8 texts.
bool AskPageQuestion(const std::string& questionUtf8);
void ShowPageMessage(const std::string& messageUtf8, unsigned icon);
// "%sを破棄しますか？" captioned "%s破棄", Yes and No; true for Yes.
bool ConfirmDiscard(const std::string& nameUtf8);

}  // namespace korvel::tabs_ui
