/*
 * Runs the category strip, whose state (current category, list open or not) lives in m_strip and
 * is copied to the buttons by hand. A letter press goes through OnSetCategory to SetCategory,
 * which redraws the selection, and then CategoryTaken is posted. The list button opens m_list or,
 * when it is already open, posts CategoryPicked with the unchanged category; CloseCategoryList is
 * what hides the list. The number box reports through ScrollToNumberRequested after CheckNumberBox
 * has checked its text.
 */
#include "korvel/tabs_ui/dance_tab_menu.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "korvel/controls/bitmap_button.h"
#include "korvel/resources/tab_bitmap_ids.h"
#include "korvel/tabs/number_text.h"
#include "korvel/tabs/side_panel_layout.h"
#include "korvel/tabs_ui/dance_tab_category.h"
#include "platform/ui/bitmap_resource.h"

namespace korvel::tabs_ui {
namespace {

// Letter k stands at 90 + 19 * k, so the third one (k = 2) starts at x = 128.
constexpr int kLetterLeft = 90;
constexpr int kLetterPitch = 19;
// The list opens below the strip's "List" button, in panel coordinates.
constexpr int kListOffsetX = 21;
constexpr int kListOffsetY = 77;

}  // namespace

CDanceTabMenu::CDanceTabMenu(const tabs::PageServices& services, CDanceTabCategory& list, QWidget* parent)
    : QWidget(parent), m_services(services), m_list(list) {
  setObjectName(QStringLiteral("DanceTabMenu"));
  resize(tabs::kStripWidth, tabs::kStripHeight);
  m_title = new QLabel(this);
  m_title->setObjectName(QStringLiteral("DanceCategoryTitle"));
  m_title->setGeometry(4, 3, res::kDanceTitleWidth, res::kDanceTitleHeight);
  for (int k = 0; k < res::kDanceLetterCount; ++k) {
    const int category = res::kDanceLetterCategories[k];
    auto* button = new CCusCtrlBmpButton(this);
    button->setObjectName(QStringLiteral("DanceLetter%1").arg(category));
    button->SetBitmapIds(res::kDanceLetterBitmaps[k], 2, res::kDanceLetterSize, res::kDanceLetterSize);
    button->setGeometry(kLetterLeft + kLetterPitch * k, 3, res::kDanceLetterSize, res::kDanceLetterSize);
    connect(button, &QAbstractButton::clicked, this, [this, category] { PressLetter(category); });
    // Indexed by category and not by k, so the drawing order in the table can differ from the
    // category numbers.
    m_letters[static_cast<std::size_t>(category)] = button;
  }
  static constexpr int kListIds[3] = {res::kBmpDanceListUp, res::kBmpDanceListDown, res::kBmpDanceListFocus};
  m_listButton = new CCusCtrlBmpButton(this);
  m_listButton->setObjectName(QStringLiteral("DanceListButton"));
  m_listButton->SetBitmapIds(kListIds, 3, res::kDanceListButtonWidth, res::kDanceListButtonHeight);
  m_listButton->setGeometry(tabs::kStripWidth - res::kDanceListButtonWidth - 6, 3, res::kDanceListButtonWidth,
                            res::kDanceListButtonHeight);
  connect(m_listButton, &QAbstractButton::clicked, this, &CDanceTabMenu::PressList);
  m_numberBox = new QLineEdit(QStringLiteral("1"), this);
  m_numberBox->setObjectName(QStringLiteral("DanceNumberBox"));
  m_numberBox->setGeometry(250, 2, 40, tabs::kStripHeight - 4);
  m_numberBox->hide();
  // textEdited ignores setText, so the texts set by SetNumberText and CheckNumberBox do not start
  // another check.
  connect(m_numberBox, &QLineEdit::textEdited, this, &CDanceTabMenu::CheckNumberBox);
  connect(m_numberBox, &QLineEdit::editingFinished, this, &CDanceTabMenu::CheckNumberBox);
  // Comes last, because it writes to the title, the letters and the number box.
  SetCategory(0);
}

CCusCtrlBmpButton* CDanceTabMenu::LetterButton(int category) const {
  return (category >= 0 && category < 7) ? m_letters[static_cast<std::size_t>(category)] : nullptr;
}

void CDanceTabMenu::SetCategory(int category) {
  m_strip.SetCategory(category);
  SetNumberText(1);
  ShowSelection();
}

void CDanceTabMenu::OnSetCategory(int category) {
  SetCategory(category);
  // Posted, so that receivers run after the current handler, such as a button's click, has
  // returned.
  QMetaObject::invokeMethod(this, [this, category] { emit CategoryTaken(category); }, Qt::QueuedConnection);
}

void CDanceTabMenu::ShowSelection() {
  for (int c = 0; c < 7; ++c)
    if (CCusCtrlBmpButton* b = LetterButton(c)) {
      b->SetImageIndex(m_strip.IsSelected(c) ? 1 : 0);
      b->update();
    }
  const int category = m_strip.GetCategory();
  m_title->setPixmap(category >= 0 && category < 7
                         ? ui::LoadKeyedBitmap(res::kDanceCategoryTitles[category], 0xFFFFFF)
                         : QPixmap());
}

void CDanceTabMenu::PressLetter(int category) {
  tabs::RefreshIfPlaying(m_services);
  if (category != m_strip.GetCategory()) OnSetCategory(category);
}

void CDanceTabMenu::PressList() {
  tabs::RefreshIfPlaying(m_services);
  if (m_strip.IsListOpen()) {
    if (CCusCtrlBmpButton* s = LetterButton(0)) s->setFocus();
    const int category = m_strip.GetCategory();
    QMetaObject::invokeMethod(this, [this, category] { emit CategoryPicked(category); }, Qt::QueuedConnection);
  } else {
    const QRect r(kListOffsetX, kListOffsetY, tabs::kDanceCategoryListWidth + 2, tabs::kDanceCategoryListHeight + 2);
    // Pick compares against the list's own copy of the category, which has to be current before
    // the mouse is held.
    m_list.SetSelected(m_strip.GetCategory());
    m_list.Open(r);
    m_listButton->SetImageIndex(1);
  }
  // Flipping the flag on the closing path does not hide the list; the answer to CategoryPicked
  // does that through CloseCategoryList.
  m_strip.SetListOpen(!m_strip.IsListOpen());
}

void CDanceTabMenu::CloseCategoryList() {
  m_strip.SetListOpen(false);
  m_listButton->SetImageIndex(0);
  m_listButton->update();
  m_list.Close();
}

void CDanceTabMenu::Reset() {
  // With no category set, category 0 counts as a change, and PressLetter posts CategoryTaken even
  // if 0 was current before.
  m_strip.SetCategory(-1);
  PressLetter(0);
}

void CDanceTabMenu::SetNumberText(int n) {
  m_lastNumber = QString::number(n);
  m_numberBox->setText(m_lastNumber);
}

QString CDanceTabMenu::NumberText() const { return m_numberBox->text(); }

void CDanceTabMenu::CheckNumberBox() {
  const tabs::CheckedNumber checked =
      tabs::CheckNumberText(m_numberBox->text().toStdString(), m_lastNumber.toStdString(), 1, 999);
  m_lastNumber = QString::fromStdString(checked.text);
  if (m_numberBox->text() != m_lastNumber) {
    // setText moves the caret to the end, so its place is worked out first. If a letter typed into
    // "12" gives "1a2" with the caret at 2 and the old text is restored, the caret goes back to 1,
    // before the 2.
    const int caret = std::max(0, m_numberBox->cursorPosition() - (checked.restored ? 1 : 0));
    m_numberBox->setText(m_lastNumber);
    m_numberBox->setCursorPosition(std::min(caret, static_cast<int>(m_lastNumber.size())));
  }
  emit ScrollToNumberRequested(checked.value);
}

void CDanceTabMenu::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath rounded;
  rounded.addRoundedRect(QRectF(rect()), 5, 5);
  p.fillPath(rounded, Qt::white);
}

void CDanceTabMenu::mousePressEvent(QMouseEvent* event) {
  tabs::RefreshIfPlaying(m_services);
  QWidget::mousePressEvent(event);
}

}  // namespace korvel::tabs_ui
