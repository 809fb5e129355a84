/*
 * Paints a tab bar from two picture lists and flat colours, and relays presses and two menu
 * commands to the parent widget. The setters only store values and ask for a new layout or
 * repaint; the size hints and paintEvent read them later. The context menu and incoming command
 * messages both end in OnCommand, which decides what goes on to the parent.
 */
#include "korvel/controls/owner_drawn_tab.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "korvel/controls/gdi_shapes.h"
#include "korvel/controls/tab_layout.h"
#include "korvel/controls/timeline_tab_host.h"
#include "platform/ui/bitmap_resource.h"
#include "platform/ui/message_event.h"
#include "korvel/resources/menus.h"

namespace {
constexpr ui::COLORREF kPictureKey = 0xFFFFFF;
}  // namespace

// The base bar's own line, stretching, text shortening and scroll buttons are switched off, so the
// tabs keep the size tabSizeHint gives them and paintEvent alone decides the look.
CCusCtrlTab::CCusCtrlTab(QWidget* parent) : QTabBar(parent) {
  setDrawBase(false);
  setExpanding(false);
  setElideMode(Qt::ElideNone);
  setUsesScrollButtons(false);
}

CCusCtrlTab::ImageList CCusCtrlTab::BuildImageList(int width, int height, int count, const int* ids) {
  ImageList list;
  list.width = width;
  list.height = height;
  // The list keeps its size even without pictures, so tabSizeHint can still use it. Leaving here
  // also keeps a negative count away from reserve, which would take it as a huge size.
  if (!ids || count <= 0) return list;
  list.pictures.reserve(count);
  // One entry per id, in order: the list index is the tab index that paintEvent looks up.
  for (int i = 0; i < count; ++i) list.pictures.push_back(ui::LoadKeyedBitmap(ids[i], kPictureKey));
  return list;
}

void CCusCtrlTab::SetTabImages(int width, int height, int count, const int* ids) {
  // Kept for TabCount() alone; painting goes by count(), the tabs really in the bar.
  m_tabCount = count;
  m_tabImages = BuildImageList(width, height, count, ids);
  // The tab sizes follow the pictures: have the bar lay its tabs out again.
  setIconSize(QSize(width, height));
  updateGeometry();
  update();
}

void CCusCtrlTab::SetSelectedImages(int width, int height, int count, const int* ids) {
  m_selectedImages = BuildImageList(width, height, count, ids);
  update();
}

void CCusCtrlTab::SetUnselectedImages(int width, int height, int count, const int* ids) {
  m_unselectedImages = BuildImageList(width, height, count, ids);
  update();
}

void CCusCtrlTab::SetBodyColor(int red, int green, int blue) {
  m_bodyColor = ui::Rgb(red, green, blue);
  update();
}

void CCusCtrlTab::SetItemSize(int width, int height) {
  m_itemSize = QSize(width, height);
  updateGeometry();
  update();
}

QSize CCusCtrlTab::tabSizeHint(int index) const {
  // A fixed size wins over the pictures' size, and the base class decides last. An unset QSize is
  // (-1, -1) and not valid, so it falls through; (0, 0) is valid and would count as fixed.
  if (m_itemSize.isValid()) return m_itemSize;
  if (m_tabImages.width > 0 && m_tabImages.height > 0) {
    return QSize(m_tabImages.width, m_tabImages.height);
  }
  return QTabBar::tabSizeHint(index);
}

// Equal to the preferred size, so the bar has no smaller size to squeeze a tab to.
QSize CCusCtrlTab::minimumTabSizeHint(int index) const { return tabSizeHint(index); }

bool CCusCtrlTab::OnCommand(int command) {
  if (command != korvel::res::kCmdDisableAllTimelines && command != korvel::res::kCmdEnableAllTimelines) {
    return false;
  }
  ui::SendWindowMessage(parentWidget(), ui::msg::kCommand, ui::MakeWParam(command, 0), 0);
  return true;
}

bool CCusCtrlTab::event(QEvent* event) {
  if (event->type() == ui::WindowMessageEvent::Type()) {
    auto* message = static_cast<ui::WindowMessageEvent*>(event);
    if (message->Message() == ui::msg::kCommand) {
      // The result tells the sender whether the command went on (1) or was not one of the two (0);
      // the event is consumed either way.
      message->SetResult(OnCommand(ui::LowWord(message->WParam())) ? 1 : 0);
      return true;
    }
  }
  return QTabBar::event(event);
}

void CCusCtrlTab::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int tabs = count();
  // Without tabs the bottom is 0, and the plan still gives a strip 2 high.
  const int bottom = tabs > 0 ? korvel::FromQRect(tabRect(tabs - 1)).bottom : 0;
  const korvel::TabPaintPlan plan = korvel::PlanTabPaint(width(), height(), bottom);
  korvel::FillRect(painter, plan.strip, m_stripColor);
  // The order matters because the areas overlap: with a bottom of 20 the strip ends at 22 but the
  // body starts at 21. The lines lie on the body's edges and must come last.
  korvel::FillRect(painter, plan.body, m_bodyColor);
  for (const korvel::CtlRect& line : plan.lines) korvel::FillRect(painter, line, m_lineColor);

  for (int i = 0; i < tabs; ++i) {
    const bool current = i == currentIndex();
    const korvel::CtlRect r = korvel::FromQRect(tabRect(i));
    // Filled first, so the colour shows through the picture's transparent parts and on tabs
    // without a picture.
    korvel::FillRect(painter, r, current ? m_selectedTabColor : m_tabColor);
    const ImageList& list = current ? m_selectedImages : m_unselectedImages;
    // A list may be shorter than the row of tabs; the tabs beyond its end get the flat colour
    // only.
    if (i < static_cast<int>(list.pictures.size()) && !list.pictures[i].isNull()) {
      painter.drawPixmap(r.left + korvel::kTabPictureShiftX, r.top, list.pictures[i], 0, 0,
                         list.width, list.height);
    }
  }
}

void CCusCtrlTab::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
    const uint32_t message =
        event->button() == Qt::LeftButton ? ui::msg::kLButtonDown : ui::msg::kRButtonDown;
    // The point stays in the bar's own coordinates; the parent has to allow for the bar's
    // position.
    ui::PostWindowMessage(parentWidget(), message, ui::KeyFlagsOf(event->buttons(), event->modifiers()),
                          ui::MakeLParam(p.x(), p.y()));
  }
  if (event->button() == Qt::LeftButton) {
    // The base class does the actual tab switching, so it must still see the left press.
    QTabBar::mousePressEvent(event);
  } else {
    // Already told to the parent: not handed up a second time.
    event->accept();
  }
}

void CCusCtrlTab::contextMenuEvent(QContextMenuEvent* event) {
  // The menu is offered only under a TimelineTabHost. With another parent, or none, the event is
  // ignored so that Qt can pass it up.
  auto* host = dynamic_cast<TimelineTabHost*>(parentWidget());
  if (!host) {
    event->ignore();
    return;
  }
  event->accept();
  std::vector<korvel::CtlRect> tabs;
  for (int i = 0; i < count(); ++i) tabs.push_back(korvel::FromQRect(tabRect(i)));
  // Only x is compared, so the height of the click does not matter. A click on no tab switches
  // nothing, but the menu still opens.
  if (auto index = korvel::TabAtX(tabs, event->pos().x())) host->ShowTimelinePanel(*index);

  QMenu menu(this);
  menu.setObjectName(QStringLiteral("TAB_MENU"));
  for (const korvel::res::MenuEntry& entry : korvel::res::kTabMenuPopup) {
    if (entry.command == 0) {
      menu.addSeparator();
    } else {
      menu.addAction(QString::fromUtf8(entry.textUtf8))->setData(entry.command);
    }
  }
  // exec waits until the menu closes and returns null when it was dismissed, in which case no
  // command is sent.
  if (QAction* chosen = menu.exec(event->globalPos())) OnCommand(chosen->data().toInt());
}
