/*
 * Adds a number box to the shared menu strip and turns what is entered there into scroll requests.
 * m_lastNumber holds the last accepted text, which CheckNumberBox falls back on, so SetNumberText
 * changes it together with the box.
 */
#include "korvel/tabs_ui/dance/dance_tab_menu.h"

#include <QLineEdit>

#include "korvel/tabs/shared/number_text.h"
#include "korvel/tabs/shared/side_panel_layout.h"
#include "korvel/tabs_ui/dance/dance_tab_category.h"

namespace korvel::tabs_ui {

CDanceTabMenu::CDanceTabMenu(const tabs::PageServices& services, CDanceTabCategory& list, QWidget* parent)
    : ContentTabMenu(DanceStripTable(), services, list, parent) {
  m_numberBox = new QLineEdit(QStringLiteral("1"), this);
  m_numberBox->setObjectName(QStringLiteral("DanceNumberBox"));
  m_numberBox->setGeometry(250, 2, 40, tabs::kStripHeight - 4);
  m_numberBox->hide();
  connect(m_numberBox, &QLineEdit::textEdited, this, &CDanceTabMenu::CheckNumberBox);
  connect(m_numberBox, &QLineEdit::editingFinished, this, &CDanceTabMenu::CheckNumberBox);
}

void CDanceTabMenu::OnCategoryShown() { SetNumberText(1); }

void CDanceTabMenu::SetNumberText(int n) {
  m_lastNumber = QString::number(n);
  if (m_numberBox) m_numberBox->setText(m_lastNumber);
}

QString CDanceTabMenu::NumberText() const { return m_numberBox->text(); }

// Runs at each keystroke and again when editing finishes, and sends a request each time, even if
// the number is unchanged.
void CDanceTabMenu::CheckNumberBox() {
  const tabs::CheckedNumber checked =
      tabs::CheckNumberText(m_numberBox->text().toStdString(), m_lastNumber.toStdString(), 1, 999);
  m_lastNumber = QString::fromStdString(checked.text);
  if (m_numberBox->text() != m_lastNumber) {
    // Read before setText moves the caret. After a refused character it steps back by one, but not
    // below 0; the line after next also limits it to the new text's length.
    const int caret = std::max(0, m_numberBox->cursorPosition() - (checked.restored ? 1 : 0));
    m_numberBox->setText(m_lastNumber);
    m_numberBox->setCursorPosition(std::min(caret, static_cast<int>(m_lastNumber.size())));
  }
  emit ScrollToNumberRequested(checked.value);
}

}  // namespace korvel::tabs_ui
