/*
 * Makes buttons in the page's colours and asks the yes/no question before something is discarded.
 * The texts come in as UTF-8: the button converts them for Qt, the message box to CP932.
 */
#include "korvel/tabs_ui/page_buttons.h"

#include "korvel/controls/color_button.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/ui/message_event.h"

namespace korvel::tabs_ui {

// The parent owns the button, so callers do not delete it.
CCusCtrlColorButton* MakePageButton(const char* textUtf8, int id, QWidget* parent) {
  constexpr ui::COLORREF kPageGrey = 0xC0C0C0;
  auto* button = new CCusCtrlColorButton(parent);
  ui::SetControlId(button, id);
  button->setText(QString::fromUtf8(textUtf8));
  button->SetButtonColors(0x000000, 0xFFFFFF, kPageGrey);
  return button;
}

bool ConfirmDiscard(const std::string& nameUtf8) {
  const std::string text = os::Utf8ToCp932(nameUtf8 + "を破棄しますか？");
  const std::string caption = os::Utf8ToCp932(nameUtf8 + "破棄");
  // Any answer but IDYES counts as a refusal.
  return os::ShowMessageBox(text, caption, os::MB_YESNO | os::MB_ICONQUESTION) == os::IDYES;
}

}  // namespace korvel::tabs_ui
