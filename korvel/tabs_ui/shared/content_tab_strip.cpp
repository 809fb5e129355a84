/*
 * Implements a strip of category letters and the list that opens below it, for dances, effects and
 * cameras alike; what differs between them comes from a ContentStripTable. A letter press changes
 * the category and posts CategoryTaken, while a choice in the list only posts CategoryPicked.
 * Neither a pick nor a second press of the list button hides the list: that takes
 * CloseCategoryList(), which also puts the button and the open flag back. The signals are queued,
 * so receivers run after the current event handler has returned. The strip keeps a reference to
 * the list, which has to outlive its use.
 */
#include "korvel/tabs_ui/shared/content_tab_strip.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "korvel/controls/bitmap_button.h"
#include "korvel/resources/tab_bitmap_ids.h"
#include "korvel/tabs/shared/dance_catalog_index.h"
#include "korvel/tabs/shared/side_panel_layout.h"
#include "platform/ui/bitmap_resource.h"

namespace korvel::tabs_ui {
namespace {

// Letter k starts at x = 90 + 19 * k, so the third one (k = 2) is at 128.
constexpr int kLetterLeft = 90;
constexpr int kLetterPitch = 19;
// The list opens below the strip's "List" button: its top at this y of the
// panel, its left edge at the button's.
constexpr int kListTop = 77;

}  // namespace

// The table is built on the first call and then lives as long as the program. Dances have a letter
// count of their own and an array that maps each letter to its category.
const ContentStripTable& DanceStripTable() {
  static const ContentStripTable table{"Dance",
                                       tabs::kDanceCategoryCount,
                                       res::kDanceLetterCount,
                                       res::kDanceLetterCategories,
                                       res::kDanceLetterBitmaps,
                                       res::kDanceCategoryTitles,
                                       res::kDanceListButtons,
                                       &tabs::DanceCategoryButtons(),
                                       tabs::kDanceCategoryListWidth,
                                       tabs::kDanceCategoryListHeight};
  return table;
}

// The null letter map means that letter k stands for category k, so both counts are the same.
const ContentStripTable& EffectStripTable() {
  static const ContentStripTable table{"Effect",
                                       res::kEffectCategoryCount,
                                       res::kEffectCategoryCount,
                                       nullptr,
                                       res::kEffectLetterBitmaps,
                                       res::kEffectCategoryTitles,
                                       res::kEffectListButtons,
                                       &tabs::EffectCategoryButtons(),
                                       tabs::kEffectCategoryListWidth,
                                       tabs::kEffectCategoryListHeight};
  return table;
}

const ContentStripTable& CameraStripTable() {
  static const ContentStripTable table{"Camera",
                                       res::kCameraCategoryCount,
                                       res::kCameraCategoryCount,
                                       nullptr,
                                       res::kCameraLetterBitmaps,
                                       res::kCameraCategoryTitles,
                                       res::kCameraListButtons,
                                       &tabs::CameraCategoryButtons(),
                                       tabs::kCameraCategoryListWidth,
                                       tabs::kCameraCategoryListHeight};
  return table;
}

// [SECTION] the list

ContentTabCategory::ContentTabCategory(const ContentStripTable& table, QWidget* parent)
    : QWidget(parent), m_table(table), m_buttons(static_cast<std::size_t>(table.count), nullptr) {
  // m_buttons starts filled with nulls, so a category for which the table has no button stays
  // null.
  setObjectName(QString::fromUtf8(table.prefix) + QStringLiteral("TabCategory"));
  for (const tabs::CategoryButton& b : *table.buttons) {
    auto* button = new CCusCtrlBmpButton(this);
    // Picture 0 is the plain one and picture 1 the selected one, as SetSelected() uses them. The
    // dance picture size serves all three tables.
    button->SetBitmapIds(table.listPictures[b.category], 2, res::kDanceListButtonPictureWidth,
                         res::kDanceListButtonPictureHeight);
    button->setGeometry(b.rect.x, b.rect.y, b.rect.width, b.rect.height);
    // The list hit-tests its buttons itself.
    button->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Stored by category and not by position in the table, so the table may list its buttons in
    // any order.
    m_buttons[static_cast<std::size_t>(b.category)] = button;
  }
  resize(table.listWidth, table.listHeight);
  hide();
}

// Gives null for a category out of range as well as for one without a button, so callers have to
// test the result.
CCusCtrlBmpButton* ContentTabCategory::Button(int category) const {
  return (category >= 0 && category < m_table.count) ? m_buttons[static_cast<std::size_t>(category)] : nullptr;
}

void ContentTabCategory::SetSelected(int category) {
  // Kept even when no button matches (-1 marks none), because Escape and a blocked window report
  // this value as the pick.
  m_current = category;
  for (int c = 0; c < m_table.count; ++c)
    if (CCusCtrlBmpButton* b = Button(c)) b->SetImageIndex(c == m_current ? 1 : 0);
  update();
}

void ContentTabCategory::Open(const QRect& geometry) {
  setGeometry(geometry);
  show();
  raise();
  // The focus is what brings Escape to keyPressEvent().
  setFocus();
  // The grab must follow show(), as Qt lets only a visible widget hold the mouse. It delivers
  // presses outside the list here too, which is how they can close it.
  grabMouse();
  // WindowBlocked is sent to the top-level window, so the filter sits there. It is moved only when
  // the list is opened under a different window, which avoids reinstalling it on each opening.
  if (QWidget* top = window(); top != m_watchedWindow) {
    if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = top;
    top->installEventFilter(this);
  }
}

void ContentTabCategory::Close() {
  releaseMouse();
  hide();
}

// A box or dialog that comes up while the list is open blocks the window the
// list lives in; a blocked window's hold on the mouse ends there, as a
// disabled window's capture does, or every click on the box would go to the
// list behind it. The list then closes as a press outside it closes it.
bool ContentTabCategory::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_watchedWindow && event->type() == QEvent::WindowBlocked && QWidget::mouseGrabber() == this) {
    releaseMouse();
    // Copied now because the queued call runs later, when m_current may have changed.
    const int category = m_current;
    QMetaObject::invokeMethod(this, [this, category] { emit CategoryPicked(category); }, Qt::QueuedConnection);
  }
  // The event is only observed; the window still receives it.
  return QWidget::eventFilter(watched, event);
}

void ContentTabCategory::hideEvent(QHideEvent* event) {
  // Hidden with its page or panel, the list never keeps the mouse.
  if (QWidget::mouseGrabber() == this) releaseMouse();
  QWidget::hideEvent(event);
}

void ContentTabCategory::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.setPen(QColor(128, 128, 128));
  // With a one-pixel pen drawRect() covers one pixel more than the given width and height. For a
  // 100 x 50 list the rectangle is 99 x 49, which keeps the right and bottom lines inside the
  // widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ContentTabCategory::Pick(const QPoint& p) {
  // One point can yield several picks or none; each is posted in the order returned. The point may
  // lie outside the list because of the mouse grab, hence the width and height in the call.
  for (int category : tabs::CategoryListPicks(*m_table.buttons, m_current, p.x(), p.y(), width(), height()))
    QMetaObject::invokeMethod(this, [this, category] { emit CategoryPicked(category); }, Qt::QueuedConnection);
}

void ContentTabCategory::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Pick(event->position().toPoint());
}

void ContentTabCategory::mouseMoveEvent(QMouseEvent* event) {
  // Dragging with the left button held picks as well. A move event has no button() of its own, so
  // the held buttons are tested.
  if (event->buttons() & Qt::LeftButton) Pick(event->position().toPoint());
}

void ContentTabCategory::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void ContentTabCategory::keyPressEvent(QKeyEvent* event) {
  // Escape keeps the category and closes the list.
  if (event->key() == Qt::Key_Escape && isVisible()) {
    const int category = m_current;
    QMetaObject::invokeMethod(this, [this, category] { emit CategoryPicked(category); }, Qt::QueuedConnection);
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

// [SECTION] the strip

ContentTabMenu::ContentTabMenu(const ContentStripTable& table, const tabs::PageServices& services,
                               ContentTabCategory& list, QWidget* parent)
    : QWidget(parent),
      m_table(table),
      m_services(services),
      m_list(list),
      m_strip(table.count),
      m_letters(static_cast<std::size_t>(table.count), nullptr) {
  const QString prefix = QString::fromUtf8(table.prefix);
  setObjectName(prefix + QStringLiteral("TabMenu"));
  resize(tabs::kStripWidth, tabs::kStripHeight);
  m_title = new QLabel(this);
  m_title->setObjectName(prefix + QStringLiteral("CategoryTitle"));
  m_title->setGeometry(4, 3, res::kDanceTitleWidth, res::kDanceTitleHeight);
  for (int k = 0; k < table.letterCount; ++k) {
    // k numbers the letter's place and picture, category is what it selects. Only m_letters is
    // indexed by category; mixing the two up would show correctly for effects and cameras but not
    // for a mapped table.
    const int category = table.letterCategories ? table.letterCategories[k] : k;
    // A skipped letter leaves its place empty, since the positions follow k.
    if (category < 0 || category >= table.count) continue;
    auto* button = new CCusCtrlBmpButton(this);
    button->setObjectName(prefix + QStringLiteral("Letter%1").arg(category));
    button->SetBitmapIds(table.letters[k], 2, res::kDanceLetterSize, res::kDanceLetterSize);
    button->setGeometry(kLetterLeft + kLetterPitch * k, 3, res::kDanceLetterSize, res::kDanceLetterSize);
    connect(button, &QAbstractButton::clicked, this, [this, category] { PressLetter(category); });
    m_letters[static_cast<std::size_t>(category)] = button;
  }
  static constexpr int kListIds[3] = {res::kBmpDanceListUp, res::kBmpDanceListDown, res::kBmpDanceListFocus};
  m_listButton = new CCusCtrlBmpButton(this);
  m_listButton->setObjectName(prefix + QStringLiteral("ListButton"));
  m_listButton->SetBitmapIds(kListIds, 3, res::kDanceListButtonWidth, res::kDanceListButtonHeight);
  m_listButton->setGeometry(tabs::kStripWidth - res::kDanceListButtonWidth - 6, 3, res::kDanceListButtonWidth,
                            res::kDanceListButtonHeight);
  connect(m_listButton, &QAbstractButton::clicked, this, &ContentTabMenu::PressList);
  // Selects the first category without posting CategoryTaken.
  SetCategory(0);
}

CCusCtrlBmpButton* ContentTabMenu::LetterButton(int category) const {
  return (category >= 0 && category < m_table.count) ? m_letters[static_cast<std::size_t>(category)] : nullptr;
}

void ContentTabMenu::SetCategory(int category) {
  m_strip.SetCategory(category);
  ShowSelection();
  OnCategoryShown();
}

// The announcing form of SetCategory(): the strip already shows the new category when receivers
// get CategoryTaken.
void ContentTabMenu::OnSetCategory(int category) {
  SetCategory(category);
  QMetaObject::invokeMethod(this, [this, category] { emit CategoryTaken(category); }, Qt::QueuedConnection);
}

void ContentTabMenu::ShowSelection() {
  for (int c = 0; c < m_table.count; ++c)
    if (CCusCtrlBmpButton* b = LetterButton(c)) {
      b->SetImageIndex(m_strip.IsSelected(c) ? 1 : 0);
      b->update();
    }
  const int category = m_strip.GetCategory();
  // A category out of range, such as the -1 that Reset() sets for a moment, gives id 0 and thereby
  // an empty title.
  m_titleId = (category >= 0 && category < m_table.count) ? m_table.titles[category] : 0;
  m_title->setPixmap(m_titleId ? ui::LoadKeyedBitmap(m_titleId, 0xFFFFFF) : QPixmap());
}

void ContentTabMenu::PressLetter(int category) {
  tabs::RefreshIfPlaying(m_services);
  // Pressing a letter that needs no change still refreshes a running playback above, but posts no
  // signal.
  if (!m_strip.NeedsCategory(category)) return;
  OnSetCategory(category);
  update();
}

void ContentTabMenu::PressList() {
  tabs::RefreshIfPlaying(m_services);
  if (m_strip.IsListOpen()) {
    // Takes the keyboard focus away from the list that is about to close.
    if (CCusCtrlBmpButton* s = LetterButton(0)) s->setFocus();
    const int category = m_strip.GetCategory();
    QMetaObject::invokeMethod(this, [this, category] { emit CategoryPicked(category); }, Qt::QueuedConnection);
  } else {
    const QWidget* panel = m_list.parentWidget();
    // mapTo() needs the panel to be an ancestor of the button; if it is not, the button's x within
    // the strip is used.
    const int left = panel && panel->isAncestorOf(m_listButton) ? m_listButton->mapTo(panel, QPoint(0, 0)).x()
                                                                 : m_listButton->x();
    // The list is made 2 pixels larger each way than its table says: 100 x 200 would open as 102 x
    // 202. This replaces the size from its constructor.
    const QRect r(left, kListTop, m_table.listWidth + 2, m_table.listHeight + 2);
    // Marked before opening, so that the list first appears with the current category selected.
    m_list.SetSelected(m_strip.GetCategory());
    m_list.Open(r);
    m_listButton->SetImageIndex(1);
  }
  // Flipped in both branches. After a second press the flag is already false while the list stays
  // visible until CloseCategoryList() runs.
  m_strip.SetListOpen(!m_strip.IsListOpen());
}

void ContentTabMenu::CloseCategoryList() {
  // Set outright and not flipped, because PressList() may have cleared the flag already.
  m_strip.SetListOpen(false);
  m_listButton->SetImageIndex(0);
  m_listButton->update();
  m_list.Close();
}

void ContentTabMenu::Reset() {
  // Clearing the category first makes category 0 count as a change, so PressLetter(0) goes on to
  // post CategoryTaken even if 0 was showing.
  m_strip.SetCategory(-1);
  PressLetter(0);
}

void ContentTabMenu::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath rounded;
  rounded.addRoundedRect(QRectF(rect()), 5, 5);
  // Only the rounded shape is filled; the corners outside the radius of 5 keep the background
  // behind the strip.
  p.fillPath(rounded, Qt::white);
}

void ContentTabMenu::mousePressEvent(QMouseEvent* event) {
  // This covers presses on the strip's bare area; the buttons do the same refresh in PressLetter()
  // and PressList().
  tabs::RefreshIfPlaying(m_services);
  QWidget::mousePressEvent(event);
}

}  // namespace korvel::tabs_ui
