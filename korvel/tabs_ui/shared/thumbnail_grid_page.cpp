/*
 * Shows thumbnails as a scrolling grid of child cells and lets the user drag them out.
 * BuildCells() makes one hidden cell per picture, then PlaceCells() gives the cells their places
 * and resets the scroll; drawing, hit tests and scrolling all work from those places and
 * m_scrollPos. Mouse presses go to m_drag, which drives the live preview through the port methods
 * here and decides whether a drag window opens. A release hands the drop to the drop service.
 */
#include "korvel/tabs_ui/shared/thumbnail_grid_page.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cstring>

#include "korvel/controls/painter_canvas.h"
#include "korvel/controls/static_graph.h"
#include "korvel/image/dib.h"
#include "korvel/preview/tab_preview.h"
#include "korvel/tabs_ui/shared/page_buttons.h"
#include "platform/gfx/present_target.h"
#include "platform/ui/colorref.h"
#include "platform/ui/frame_view.h"
#include "platform/ui/window_messages.h"

namespace korvel::tabs_ui {
namespace {

constexpr ui::COLORREF kPageGrey = 0xC0C0C0;
// Told when a press finds the drag window of an earlier press still open.
constexpr const char* kDragWindowOpenMessage = "m_ThumbnailMoveDlg が NULL ではありません";
// What a cell shows where its thumbnail leaves room (or when it has none).
const QColor kEmptyCell(64, 64, 64);

gfx::PresentTarget* TargetOf(ui::FrameView* view) { return static_cast<gfx::PresentTarget*>(view); }

timeline::RowPoint ScreenPoint(const QWidget* widget, const QPoint& p) {
  const QPoint g = widget->mapToGlobal(p);
  return {g.x(), g.y()};
}

}  // namespace

ThumbnailGridPage::ThumbnailGridPage(const tabs::PageServices& services, int dropPanel, QWidget* parent)
    : QWidget(parent), m_services(services), m_dropPanel(dropPanel), m_drag(*this) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, ui::ToQColor(kPageGrey));
  setPalette(p);
  m_scrollBar = new QScrollBar(Qt::Vertical, this);
  connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
    // m_scrolling marks changes the page makes to the bar itself; only the user's own moves go on
    // to ScrollTo().
    if (m_scrolling) return;
    tabs::RefreshIfPlaying(m_services);
    ScrollTo(tabs::ClampGridScroll(m_scroll, value));
  });
  m_liveView = new ui::FrameView(this);
  // Presses over the live view must reach the page, since mousePressEvent() finds the cell from
  // the page's coordinates.
  m_liveView->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_liveView->hide();
}

ThumbnailGridPage::~ThumbnailGridPage() {
  // The live view is a child and dies only in the base destructor, so it is released here while it
  // still exists.
  ReleaseThumbnailWindow(TargetOf(m_liveView));
  delete m_dragWindow;
}

// The size hint is the width resizeEvent() gives the bar, so the column count does not depend on
// the bar having been laid out yet.
int ThumbnailGridPage::ClientWidth() const { return width() - m_scrollBar->sizeHint().width(); }

QImage ThumbnailGridPage::ThumbnailPicture(const char* path, std::size_t size) {
  QImage image(tabs::kCellWidth, tabs::kCellHeight, QImage::Format_RGB32);
  image.fill(kEmptyCell);
  // The path may fill its whole buffer with no closing zero, so at most size bytes are read. An
  // empty path, or a file that does not load, leaves the plain cell colour.
  const std::string file(path, strnlen(path, size));
  if (file.empty()) return image;
  QPainter painter(&image);
  CDIB thumbnail;
  PainterCanvas canvas(painter);
  if (thumbnail.Load(file.c_str())) thumbnail.Draw(&canvas, 0, 0, false);
  return image;
}

QImage ThumbnailGridPage::ThumbnailPictureFromMemory(const std::vector<uint8_t>& bmp) {
  QImage image(tabs::kCellWidth, tabs::kCellHeight, QImage::Format_RGB32);
  image.fill(kEmptyCell);
  d3dx::BmpLayout layout;
  // The bytes must parse as a bitmap before CDIB is given them; empty or malformed data yields the
  // plain cell.
  if (bmp.empty() || d3dx::ParseBmp(bmp.data(), bmp.size(), &layout) != d3dx::BmpError::kNone) return image;
  QPainter painter(&image);
  CDIB thumbnail;
  PainterCanvas canvas(painter);
  if (thumbnail.LoadFromMemory(bmp.data(), static_cast<uint32_t>(bmp.size()))) thumbnail.Draw(&canvas, 0, 0, false);
  return image;
}

// Picture j becomes cell j with control id kFirstCellControlId + j. Cells stay hidden, with place
// -1, until PlaceCells() is called.
void ThumbnailGridPage::BuildCells(const std::vector<QPixmap>& pictures) {
  DestroyCells();
  m_columns = tabs::GridColumns(ClientWidth());
  for (std::size_t j = 0; j < pictures.size(); ++j) {
    auto* cell = new CStaticGraph(this);
    const tabs::PanelRect r = tabs::GridCellRect(static_cast<int>(j), m_columns, 0);
    cell->Create(QString(), ui::ws::kChild, QRect(r.x, r.y, r.width, r.height), this,
                 tabs::kFirstCellControlId + static_cast<int>(j));
    cell->SetBackgroundColor(kPageGrey);
    cell->SetImage(pictures[j]);
    cell->hide();
    m_cells.push_back(cell);
  }
  m_places.assign(m_cells.size(), -1);
  m_cellAtPlace.clear();
  // New children are stacked on top of older ones, so the live view has to be raised above the
  // fresh cells.
  m_liveView->raise();
}

void ThumbnailGridPage::DestroyCells() {
  for (CStaticGraph* cell : m_cells) delete cell;
  m_cells.clear();
  m_places.clear();
  m_cellAtPlace.clear();
}

// Fills two maps: m_places from cell to place, and m_cellAtPlace from place to the cell a press
// finds there. With places {1, -1, 0}, pressable {true, true, false} and shown 2, m_places is {1,
// -1, 0} and m_cellAtPlace is {-1, 0}: cell 0 answers at place 1, cell 1 is hidden, and cell 2 is
// seen at place 0 but cannot be pressed.
void ThumbnailGridPage::PlaceCells(const std::vector<int>& places, const std::vector<bool>& pressable, int shown) {
  m_columns = tabs::GridColumns(ClientWidth());
  m_places.assign(m_cells.size(), -1);
  m_cellAtPlace.assign(static_cast<std::size_t>(std::max(0, shown)), -1);
  for (std::size_t j = 0; j < m_cells.size() && j < places.size(); ++j) {
    const int place = places[j];
    if (place < 0 || place >= shown) continue;
    m_places[j] = place;
    if (j < pressable.size() && pressable[j]) m_cellAtPlace[static_cast<std::size_t>(place)] = static_cast<int>(j);
  }
  m_scroll = tabs::GridScrollRange(shown, m_columns, height());
  // Changing the range or the value can emit valueChanged, which would run ScrollTo() before the
  // cells are moved to their new places.
  m_scrolling = true;
  m_scrollBar->setRange(0, std::max(0, m_scroll.Limit()));
  m_scrollBar->setPageStep(m_scroll.page);
  m_scrollBar->setSingleStep(m_scroll.page / 3);
  m_scrollBar->setValue(0);
  m_scrolling = false;
  m_scrollPos = 0;
  MoveCells();
}

void ThumbnailGridPage::MoveCells() {
  for (std::size_t j = 0; j < m_cells.size(); ++j) {
    CStaticGraph* cell = m_cells[j];
    if (m_places[j] < 0) {
      cell->hide();
      continue;
    }
    const tabs::PanelRect r = tabs::GridCellRect(m_places[j], m_columns, m_scrollPos);
    cell->setGeometry(r.x, r.y, r.width, r.height);
    cell->show();
  }
}

int ThumbnailGridPage::CellPlace(int cell) const {
  return (cell >= 0 && cell < GetBuiltCellCount()) ? m_places[static_cast<std::size_t>(cell)] : -1;
}

// Returns -1 both for a point on no place and for a place whose cell is not pressable.
int ThumbnailGridPage::HitTest(int x, int y) const {
  const int place = tabs::GridHitTest(x, y, static_cast<int>(m_cellAtPlace.size()), m_columns, m_scrollPos, height());
  return place < 0 ? -1 : m_cellAtPlace[static_cast<std::size_t>(place)];
}

// Expects a position already in range: the bar's handler clamps it and the wheel takes it from
// GridWheelStep(). The cells are moved before Scrolled() runs, so an override sees them at their
// new places.
void ThumbnailGridPage::ScrollTo(int pos, bool byUser) {
  m_scrollPos = pos;
  m_scrolling = true;
  m_scrollBar->setValue(pos);
  m_scrolling = false;
  MoveCells();
  Scrolled(byUser);
  // As a press on empty space: the live preview and the drag end.
  m_drag.Press(-1, -1, {});
}

void ThumbnailGridPage::OnThumbnailDragCancel() {
  if (m_dragWindow) m_dragWindow->End();
  delete m_dragWindow;
  releaseMouse();
}

QPixmap ThumbnailGridPage::GetCellBitmap(int cell) const {
  const CStaticGraph* c = Cell(cell);
  return c ? c->Image() : QPixmap();
}

CStaticGraph* ThumbnailGridPage::Cell(int cell) const {
  return (cell >= 0 && cell < GetBuiltCellCount()) ? m_cells[static_cast<std::size_t>(cell)] : nullptr;
}

// [SECTION] preview port

void ThumbnailGridPage::BindPreviewToCell(int cell) {
  // The view covers the cell exactly, so the moving preview appears in place of the still picture.
  if (CStaticGraph* c = Cell(cell)) m_liveView->setGeometry(c->geometry());
  m_liveView->show();
  m_liveView->raise();
  RegisterThumbnailWindowCallbacks(TargetOf(m_liveView));
}

void ThumbnailGridPage::UnbindPreview() {
  ReleaseThumbnailWindow(TargetOf(m_liveView));
  m_liveView->hide();
}

void ThumbnailGridPage::LoadTabPreview(int index, int flag) { korvel::LoadTabPreview(index, flag); }

void ThumbnailGridPage::RepaintCell(int cell) {
  if (CStaticGraph* c = Cell(cell)) c->update();
}

// [SECTION] widget events

void ThumbnailGridPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only the bar follows a resize. The columns and the scroll range stay as they were until
  // PlaceCells() is called again.
  const int w = m_scrollBar->sizeHint().width();
  m_scrollBar->setGeometry(width() - w, 0, w, height());
}

void ThumbnailGridPage::mousePressEvent(QMouseEvent* event) {
  tabs::RefreshIfPlaying(m_services);
  if (event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  const QPoint p = event->position().toPoint();
  const int hit = HitTest(p.x(), p.y());
  const timeline::RowPoint screen = ScreenPoint(this, p);
  // Empty space is reported too, as -1 for both cell and preview index, so m_drag learns of every
  // left press. When Press() returns false no drag window is opened.
  if (!m_drag.Press(hit, hit == -1 ? -1 : PreviewIndexOf(hit), screen)) return;
  if (m_services.windows) m_services.windows->SetUpdateEnabled(true);
  // A drag window still open from an earlier drag (its release never came) is
  // told of, then goes before the new drag starts.
  if (m_dragWindow) {
    ShowPageMessage(kDragWindowOpenMessage, 0);
    delete m_dragWindow;
  }
  m_dragWindow = new ThumbnailDragWindow(this);
  connect(m_dragWindow, &ThumbnailDragWindow::Cancelled, this, &ThumbnailGridPage::OnThumbnailDragCancel);
  m_dragWindow->BeginWithPicture(QPoint(screen.x, screen.y), GetCellBitmap(hit));
}

void ThumbnailGridPage::mouseMoveEvent(QMouseEvent* event) {
  if (m_dragWindow) m_dragWindow->Follow(event->globalPosition().toPoint());
}

void ThumbnailGridPage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (m_dragWindow) m_dragWindow->End();
  delete m_dragWindow;
  const timeline::RowPoint screen = ScreenPoint(this, event->position().toPoint());
  // DragIndex() decides whether there is anything to drop, so it is read before EndDrag().
  if (m_drag.DragIndex() != -1) DropAt(screen);
  m_drag.EndDrag();
}

// The panel is fixed and the line is chosen: each line's row span is gathered and the vertical
// position picks among them. A result of -1 drops nothing.
void ThumbnailGridPage::DropAt(timeline::RowPoint screen) {
  if (!m_services.drop) return;
  std::vector<tabs::RowSpan> rows;
  const int lines = m_services.drop->PanelLineCount(m_dropPanel);
  for (int line = 0; line < lines; ++line) rows.push_back(m_services.drop->CharacterRowSpan(m_dropPanel, line));
  const int line = tabs::ChoosePanelDropLine(m_dropPanel, m_services.drop->CurrentTab(), screen.y, rows);
  if (line != -1) m_services.drop->DeliverDrop(m_dropPanel, line, screen);
}

// The reverse of DropAt(): the line is fixed and the height on screen chooses among the three
// characters' rows.
void ThumbnailGridPage::DropOnCharacterRow(int line, timeline::RowPoint screen) {
  if (!m_services.drop) return;
  tabs::RowSpan rows[3];
  for (int c = 0; c < 3; ++c) rows[c] = m_services.drop->CharacterRowSpan(c, line);
  const int character = tabs::ChooseDropCharacter(m_services.drop->CurrentTab(), screen.y, rows);
  if (character != -1) m_services.drop->DeliverDrop(character, line, screen);
}

void ThumbnailGridPage::wheelEvent(QWheelEvent* event) {
  // A grid with nothing left to scroll the way the wheel turns leaves the
  // wheel to the page around it.
  const int turn = event->angleDelta().y();
  // The test uses a full notch in the wheel's direction, so a fine turn of 15 is tried as 120 and
  // is not handed on merely for being small. An unchanged position means that end is reached.
  if (turn == 0 || tabs::GridWheelStep(m_scroll, m_scrollPos, turn > 0 ? 120 : -120) == m_scrollPos) {
    event->ignore();
    return;
  }
  event->accept();
  const int delta = m_wheel.Take(event->angleDelta().y());
  // The event stays accepted even when Take() yields 0 and nothing scrolls yet, so the surrounding
  // page does not move instead.
  if (delta == 0) return;
  BeforeWheelScroll();
  ScrollTo(tabs::GridWheelStep(m_scroll, m_scrollPos, delta));
}

}  // namespace korvel::tabs_ui
