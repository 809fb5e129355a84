#include "korvel/tabs_ui/shared/page_buttons.h"

#include <algorithm>

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include "korvel/controls/color_button.h"
#include "korvel/shell/shell_limits.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/ui/colorref.h"
#include "platform/ui/message_event.h"

namespace korvel::tabs_ui {

CCusCtrlColorButton* MakePageButton(const char* textUtf8, int id, QWidget* parent) {
  constexpr ui::COLORREF kPageGrey = 0xC0C0C0;
  auto* button = new CCusCtrlColorButton(parent);
  ui::SetControlId(button, id);
  button->setText(QString::fromUtf8(textUtf8));
  button->SetButtonColors(0x000000, 0xFFFFFF, kPageGrey);
  return button;
}

void StyleFormPage(QWidget* page, const char* objectName) {
  page->setObjectName(QString::fromLatin1(objectName));
  page->setAutoFillBackground(true);
  QPalette p = page->palette();
  p.setColor(QPalette::Window, ui::ToQColor(0xC0C0C0));
  page->setPalette(p);
  QFont small = page->font();
  small.setPixelSize(11);
  page->setFont(small);
}

namespace {

// The room a page button leaves between its caption and its rounded edge.
constexpr int kButtonCaptionMargin = 6;

// Whether a label's, check box's or radio button's caption shows whole at
// font: its text is no wider than the part of the control the style draws
// the text in.
bool CaptionFits(const QWidget* control, const QFont& font) {
  const QFontMetrics metrics(font);
  if (const auto* label = qobject_cast<const QLabel*>(control)) {
    const int m = label->margin();
    return metrics.horizontalAdvance(label->text()) <= label->contentsRect().adjusted(m, m, -m, -m).width();
  }
  const auto* button = static_cast<const QAbstractButton*>(control);
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  option.fontMetrics = metrics;
  const bool radio = qobject_cast<const QRadioButton*>(button) != nullptr;
  const QRect text = button->style()->subElementRect(
      radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
  return metrics.horizontalAdvance(option.text) <= text.width();
}

}  // namespace

void FitCaptionInWidth(QWidget* control) {
  constexpr int kSmallestCaptionPixels = 8;
  if (auto* button = qobject_cast<CCusCtrlColorButton*>(control)) {
    // A page button keeps the page's font and its right edge, where it lines
    // up with the buttons beside and under it, and grows to the left as far
    // as its caption needs.
    const int needed = button->fontMetrics().horizontalAdvance(button->text()) + 2 * kButtonCaptionMargin;
    if (needed > button->width()) {
      const QRect r = button->geometry();
      button->setGeometry(std::max(0, r.right() + 1 - needed), r.y(), std::min(needed, r.right() + 1), r.height());
    }
    return;
  }
  if (!qobject_cast<QLabel*>(control) && !qobject_cast<QCheckBox*>(control) && !qobject_cast<QRadioButton*>(control))
    return;
  // Measured from the page's font, so that a shorter caption gets its full
  // size back; the control's font changes only when the size does.
  QFont font = control->parentWidget() ? control->parentWidget()->font() : QFont();
  const int pagePixels = font.pixelSize();
  if (pagePixels <= 0) return;
  int pixels = pagePixels;
  while (!CaptionFits(control, font) && pixels > kSmallestCaptionPixels) font.setPixelSize(--pixels);
  if (pixels == pagePixels) {
    if (control->testAttribute(Qt::WA_SetFont)) control->setFont(QFont());  // inherits the page's again
  } else if (pixels != control->font().pixelSize()) {
    control->setFont(font);
  }
}

bool AskPageQuestion(const std::string& questionUtf8) {
  return os::ShowMessageBoxUtf8(questionUtf8, shell::kAppTitleUtf8, os::MB_OKCANCEL | os::MB_ICONQUESTION) == os::IDOK;
}

void ShowPageMessage(const std::string& messageUtf8, unsigned icon) {
  os::ShowMessageBoxUtf8(messageUtf8, shell::kAppTitleUtf8, os::MB_OK | icon);
}

bool ConfirmDiscard(const std::string& nameUtf8) {
  const std::string text = os::Utf8ToCp932Shown(nameUtf8 + "を破棄しますか？");
  const std::string caption = os::Utf8ToCp932Shown(nameUtf8 + "破棄");
  return os::ShowMessageBox(text, caption, os::MB_YESNO | os::MB_ICONQUESTION) == os::IDYES;
}

}  // namespace korvel::tabs_ui
