/*
 * Builds the side panel: a tab bar, the pages behind it, and the strips and category lists that go
 * with some of them. Pages and strips are kept in m_windows by their PanelWindow number, and page
 * changes and layout walk that table with plans computed elsewhere. A tab change runs
 * OnPageChange, which fills the new page, shows its windows, moves the focus and then hides the
 * rest. A category choice goes to the strip first; the strip's CategoryTaken signal then makes the
 * page show that category. The remaining methods mostly pass calls on to the page concerned.
 */
#include "korvel/tabs_ui/side_panel/property_dialog.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "korvel/controls/gdi_shapes.h"
#include "korvel/controls/owner_drawn_tab.h"
#include "korvel/controls/tab_layout.h"
#include "korvel/resources/tab_bitmap_ids.h"
#include "korvel/shell/main_frame.h"
#include "korvel/tabs_ui/dance/dance_tab.h"
#include "korvel/tabs_ui/dance/dance_tab_category.h"
#include "korvel/tabs_ui/dance/dance_tab_menu.h"
#include "korvel/tabs_ui/dance/dance_tab_menu2.h"
#include "korvel/tabs_ui/camera/camera_tab.h"
#include "korvel/tabs_ui/camera/camera_tab_menu2.h"
#include "korvel/tabs_ui/shared/content_tab_strip.h"
#include "korvel/tabs_ui/effect/effect_tab.h"
#include "korvel/tabs_ui/face/face_scroll_dialog.h"
#include "korvel/tabs_ui/face/face_tab.h"
#include "korvel/tabs_ui/lip/lip_tab.h"
#include "korvel/tabs_ui/event/event_tab.h"
#include "korvel/tabs_ui/event/event_tab_category.h"
#include "korvel/tabs_ui/event/event_tab_menu.h"
#include "korvel/tabs_ui/project/property_tab.h"
#include "korvel/tabs_ui/stage/stage_select_strip.h"
#include "korvel/tabs_ui/stage/stage_tab.h"
#include "korvel/tabs_ui/text/text_tab.h"
#include "platform/ui/colorref.h"

namespace korvel::tabs_ui {
namespace {

using tabs::PanelWindow;

}  // namespace

// Works in a fixed order: tab bar, pages and strips, stacking, signal connections, then the first
// layout and page change. The later steps use members set by the earlier ones without null checks,
// so a new page has to be made before the connections and the OnPageChange call at the end.
CPropertyDialog::CPropertyDialog(const tabs::PageServices& services, QWidget* parent)
    : QWidget(parent), m_services(services) {
  setObjectName(QStringLiteral("PropertyDialog"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);

  // The tabs lie in a band of their own that stays in sight over the pages;
  // the panel paints the frame's body under it.
  m_tabsBand = new QWidget(this);
  m_tabsBand->setObjectName(QStringLiteral("PanelTabsBand"));
  m_tabsBand->setAutoFillBackground(true);
  m_tab = new CCusCtrlTab(m_tabsBand);
  m_tab->setObjectName(QStringLiteral("PanelTabs"));
  // The tabs take the selected pictures' size; the other tabs' pictures are
  // shorter and leave the tab's lower part to the strip colour.
  m_tab->SetTabImages(res::kTabPictureWidth, res::kTabSelectedHeight, res::kPanelTabCount, res::kPanelTabImages);
  m_tab->SetSelectedImages(res::kTabPictureWidth, res::kTabSelectedHeight, res::kPanelTabCount,
                           res::kPanelTabSelected);
  m_tab->SetUnselectedImages(res::kTabPictureWidth, res::kTabUnselectedHeight, res::kPanelTabCount,
                             res::kPanelTabUnselected);
  for (int i = 0; i < res::kPanelTabCount; ++i) m_tab->addTab(QString());

  // Every page and strip exists for the panel's whole life (made in the
  // order the panel shows them over each other).
  auto set = [this](PanelWindow w, QWidget* widget) { m_windows[static_cast<std::size_t>(w)] = widget; };
  m_danceTab = new CDanceTab(m_services, this);
  set(tabs::kWndDancePage, m_danceTab);
  // The category lists are made before their strips, which take them by reference. They are not
  // entered in m_windows, so neither OnPageChange nor LayOut shows, hides or places them.
  m_danceCategory = new CDanceTabCategory(this);
  m_danceMenu = new CDanceTabMenu(m_services, *m_danceCategory, this);
  set(tabs::kWndDanceStrip, m_danceMenu);
  m_danceMenu2 = new CDanceTabMenu2(m_services, this);
  set(tabs::kWndInterpolationBar, m_danceMenu2);
  m_faceTab = new CFaceTab(m_services, this);
  set(tabs::kWndFacePage, m_faceTab);
  m_lipTab = new CLipTab(m_services, this);
  set(tabs::kWndLipPage, m_lipTab);
  m_effectTab = new CEffectTab(m_services, this);
  set(tabs::kWndEffectPage, m_effectTab);
  m_effectCategory = new ContentTabCategory(EffectStripTable(), this);
  m_effectMenu = new ContentTabMenu(EffectStripTable(), m_services, *m_effectCategory, this);
  set(tabs::kWndEffectStrip, m_effectMenu);
  m_cameraTab = new CCameraTab(m_services, this);
  set(tabs::kWndCameraPage, m_cameraTab);
  m_cameraCategory = new ContentTabCategory(CameraStripTable(), this);
  m_cameraMenu = new ContentTabMenu(CameraStripTable(), m_services, *m_cameraCategory, this);
  set(tabs::kWndCameraStrip, m_cameraMenu);
  m_cameraMenu2 = new CCameraTabMenu2(m_services, *m_cameraTab, this);
  set(tabs::kWndCustomCameraBar, m_cameraMenu2);
  m_eventTab = new CEventTab(m_services, this);
  set(tabs::kWndEventPage, m_eventTab);
  m_eventCategory = new CEventTabCategory(this);
  m_eventMenu = new CEventTabMenu(m_services, *m_eventCategory, this);
  set(tabs::kWndEventStrip, m_eventMenu);
  m_stageTab = new CStageTab(m_services, this);
  set(tabs::kWndStagePage, m_stageTab);
  // A stage change lists the new stage's cameras and effects and puts both
  // strips back to their first category.
  m_stageTab->Page().Ports().rebuildContentPages = [this] {
    m_cameraTab->RebuildCameraTable();
    m_effectTab->RebuildListForStage();
  };
  m_stageTab->Page().Ports().resetContentStrips = [this] {
    m_cameraMenu->Reset();
    m_effectMenu->Reset();
  };
  m_textTab = new CTextTab(m_services, this);
  set(tabs::kWndTextPage, m_textTab);
  m_propertyTab = new CPropertyTab(m_services, this);
  set(tabs::kWndPropertyPage, m_propertyTab);
  RaiseOverPages();

  // Connected only after the tabs were added and the pages made: adding the first tab to a QTabBar
  // makes it current and emits this signal, which would run OnPageChange on pages that do not
  // exist yet. The call at the end of the constructor does the first page change instead.
  connect(m_tab, &QTabBar::currentChanged, this, [this] { OnPageChange(); });
  // A category can be picked in the list or on the strip, and both end in the same slot.
  // CategoryTaken is the strip's answer once it holds the category, and it is that signal which
  // refills the page.
  connect(m_danceCategory, &CDanceTabCategory::CategoryPicked, this, &CPropertyDialog::OnDanceCategoryPicked);
  connect(m_danceMenu, &CDanceTabMenu::CategoryPicked, this, &CPropertyDialog::OnDanceCategoryPicked);
  connect(m_danceMenu, &CDanceTabMenu::CategoryTaken, this, &CPropertyDialog::OnDanceStripTookCategory);
  // These two connections tie the strip's number and the dance grid together in both directions: a
  // number asked for on the strip scrolls the grid, and the grid reports its first visible number
  // back.
  connect(m_danceMenu, &CDanceTabMenu::ScrollToNumberRequested, m_danceTab, &CDanceTab::ScrollToNumber);
  connect(m_danceTab, &CDanceTab::FirstVisibleNumberChanged, m_danceMenu, &CDanceTabMenu::SetNumberText);
  connect(m_effectCategory, &ContentTabCategory::CategoryPicked, this, &CPropertyDialog::OnEffectCategoryPicked);
  connect(m_effectMenu, &ContentTabMenu::CategoryPicked, this, &CPropertyDialog::OnEffectCategoryPicked);
  connect(m_effectMenu, &ContentTabMenu::CategoryTaken, this, &CPropertyDialog::OnEffectStripTookCategory);
  connect(m_cameraCategory, &ContentTabCategory::CategoryPicked, this, &CPropertyDialog::OnCameraCategoryPicked);
  connect(m_cameraMenu, &ContentTabMenu::CategoryPicked, this, &CPropertyDialog::OnCameraCategoryPicked);
  connect(m_cameraMenu, &ContentTabMenu::CategoryTaken, this, &CPropertyDialog::OnCameraStripTookCategory);
  connect(m_eventCategory, &ContentTabCategory::CategoryPicked, this, &CPropertyDialog::OnEventCategoryPicked);
  connect(m_eventMenu, &ContentTabMenu::CategoryPicked, this, &CPropertyDialog::OnEventCategoryPicked);
  connect(m_eventMenu, &ContentTabMenu::CategoryTaken, this, &CPropertyDialog::OnEventStripTookCategory);

  resize(tabs::kPanelBaseClientWidth, tabs::kPanelBaseClientHeight);
  // Called directly because Qt holds back the resize event of a hidden widget until it is about to
  // be shown, and OnPageChange needs the pages to have their sizes now.
  LayOut();
  OnPageChange();
}

// The pages, strips and lists were given this panel as parent, so QWidget's destructor deletes
// them.
CPropertyDialog::~CPropertyDialog() = default;

// Gives the drag source for a kind from 0 to 4 and null for any other number, so callers have to
// check. The page stays owned by the panel.
timeline::TabDragSource* CPropertyDialog::PageOfKind(int kind) {
  if (kind == 0) return m_danceTab;
  if (kind == 1) return m_faceTab;
  if (kind == 2) return m_lipTab;
  if (kind == 3) return m_effectTab;
  if (kind == 4) return m_cameraTab;
  return nullptr;
}

int CPropertyDialog::GetCurrentTab() const { return m_tab->currentIndex(); }

void CPropertyDialog::SelectTab(int page) {
  if (page < 0 || page >= tabs::kPanelPageCount) return;
  // QTabBar emits no change signal when the index stays the same, so choosing the page already
  // shown runs the page change by hand, which goes through the plan and ends the previews again.
  if (m_tab->currentIndex() == page) {
    OnPageChange();
  } else {
    m_tab->setCurrentIndex(page);  // the tab bar's change runs the page change
  }
}

// Each raise puts its widget on top of its siblings, so the category lists end up over the tabs
// band as well as over the pages. Call this after raising a page, or that page covers the band and
// the lists.
void CPropertyDialog::RaiseOverPages() {
  m_tabsBand->raise();
  m_danceCategory->raise();
  m_effectCategory->raise();
  m_cameraCategory->raise();
  m_eventCategory->raise();
}

void CPropertyDialog::ShowPagesFromTop() {
  QWidget* viewport = parentWidget();
  // A QScrollArea parents its widget to the viewport, so the area is two levels up. Without such
  // an area around this very panel nothing is scrolled.
  auto* area = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
  if (area && area->widget() == this) area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
}

// Ends the preview on the five thumbnail pages without asking which of them has one. The other
// pages have no part in this.
void CPropertyDialog::ClearTabPreviews() {
  m_danceTab->ClearSelection();
  m_faceTab->ClearSelection();
  m_lipTab->ClearSelection();
  m_effectTab->ClearSelection();
  m_cameraTab->ClearSelection();
}

int CPropertyDialog::OnInsertQuestion(int question, bool plain) {
  if (shell::CMainFrame* frame = shell::GetMainFrame()) return frame->OnInsertQuestion(question, plain);
  return 2;
}

void CPropertyDialog::SetDropPort(tabs::TimelineDropPort* drop) {
  // The thumbnail pages hold the services by value, so changing the panel's copy does not reach
  // them and each one has to be told.
  m_services.drop = drop;
  m_danceTab->SetDropPort(drop);
  m_faceTab->SetDropPort(drop);
  m_lipTab->SetDropPort(drop);
  m_effectTab->SetDropPort(drop);
  m_cameraTab->SetDropPort(drop);
}

void CPropertyDialog::ResetDanceStrips() {
  m_danceMenu->Reset();
  m_danceMenu2->Reset();
}

void CPropertyDialog::ResetEffectStrips() {
  // The list is renewed before the strip goes back, so whatever the reset sets off already finds
  // the new list. ResetCameraStrips keeps the same order.
  m_effectTab->RebuildListForStage();
  m_effectMenu->Reset();
}

void CPropertyDialog::ResetCameraStrips() {
  m_cameraTab->RebuildCameraTable();
  m_cameraMenu->Reset();
}

// Fills one of the five thumbnail pages; for another page number it does nothing. OnPageChange
// calls it when the plan asks for it, and resizeEvent calls it for the page on show.
void CPropertyDialog::Prepare(int page) {
  // The page's strip is told its own category; its answer rebuilds the grid.
  if (page == tabs::kPageDance) m_danceMenu->OnSetCategory(m_danceMenu->GetCategory());
  if (page == tabs::kPageFace) {
    // Without a catalog the count is 0. The list is made when there is none yet or when the count
    // differs: with 120 faces in the catalog and 120 shown it is left as it is.
    const int faces = m_services.catalog ? static_cast<int>(m_services.catalog->faces.size()) : 0;
    if (!m_faceTab->GetFaceList() || m_faceTab->GetShownFaceCount() != faces) m_faceTab->ShowFaceList(faces);
  }
  if (page == tabs::kPageLip) m_lipTab->ShowLipItems(m_lipTab->LipCount());
  if (page == tabs::kPageEffect) m_effectMenu->OnSetCategory(m_effectMenu->GetCategory());
  if (page == tabs::kPageCamera) m_cameraMenu->OnSetCategory(m_cameraMenu->GetCategory());
}

void CPropertyDialog::OnPageChange() {
  const int selected = GetCurrentTab();
  // m_previousPage still names the page being left. It is overwritten only at the end, because the
  // plan and the scroll to the top below both compare it with the new page.
  const tabs::PageChangePlan plan = tabs::PlanPageChange(m_previousPage, selected, m_cameraMenu->GetCategory());
  if (plan.prepare != -1) Prepare(plan.prepare);
  // The chosen page's windows show and take the keyboard before the others
  // go: a window hidden with the focus in it hands the focus on to the next
  // control, and the scrolling area around the panel would scroll to that.
  const auto setShown = [&](bool shown) {
    // Touches only the windows whose planned state equals the argument, so the two calls together
    // reach each entry once. Empty entries are skipped.
    for (int w = 0; w < tabs::kPanelWindowCount; ++w) {
      QWidget* window = m_windows[static_cast<std::size_t>(w)];
      if (window && plan.shown[static_cast<std::size_t>(w)] == shown) window->setVisible(shown);
    }
  };
  setShown(true);
  FocusCurrentPage(selected);
  setShown(false);
  // Another page shows from its top: the offset the last page was scrolled
  // to would open a longer one in its middle and leave a shorter one's
  // place empty.
  if (selected != m_previousPage) ShowPagesFromTop();
  ClearTabPreviews();
  update();
  // A slot whose picture could not be made yet is rendered when shown.
  if (plan.showCharacterThumbnail) m_propertyTab->ShowCharacterThumbnail();
  if (plan.restoreCharacters && m_services.windows) {
    // The positions are reset before the refresh, so that the refresh works from the restored
    // ones.
    m_services.windows->ResetCharacterPositions();
    m_services.windows->RefreshCurrentPositionKeepFocus();
  }
  m_previousPage = selected;
}

// The face list and the stage strip may be null, in which case the page itself takes the focus.
// OnPageChange calls this after showing the page's windows, since a hidden widget cannot take the
// keyboard at once.
void CPropertyDialog::FocusCurrentPage(int page) {
  // The face page's keys go to its list and the stage page's to its strip.
  QWidget* target = nullptr;
  switch (page) {
    case tabs::kPageDance: target = m_danceTab; break;
    case tabs::kPageFace: target = m_faceTab->GetFaceList() ? static_cast<QWidget*>(m_faceTab->GetFaceList()) : m_faceTab; break;
    case tabs::kPageLip: target = m_lipTab; break;
    case tabs::kPageEffect: target = m_effectTab; break;
    case tabs::kPageCamera: target = m_cameraTab; break;
    case tabs::kPageText: target = m_textTab; break;
    case tabs::kPageEvent: target = m_eventTab; break;
    case tabs::kPageStage: target = m_stageTab->Strip() ? static_cast<QWidget*>(m_stageTab->Strip()) : m_stageTab; break;
    case tabs::kPageProperty: target = m_propertyTab; break;
    default: break;
  }
  if (target) target->setFocus();
}

// Places the band, the tabs in it and the windows in m_windows from the panel's size and the
// height scrolled out of sight. The window rectangles are in panel coordinates, because those
// widgets are direct children of the panel.
void CPropertyDialog::LayOut() {
  const tabs::SidePanelLayout l = tabs::LayOutSidePanel(width(), height(), m_hiddenAbove);
  m_tabsBand->setGeometry(l.tabsBand.x, l.tabsBand.y, l.tabsBand.width, l.tabsBand.height);
  // The tabs at the frame's place in the band, down to the band's foot.
  m_tab->setGeometry(l.tabControl.x - l.tabsBand.x, l.tabControl.y, l.tabControl.width,
                     l.tabsBand.height - l.tabControl.y);
  for (int w = 0; w < tabs::kPanelWindowCount; ++w) {
    const tabs::PanelRect& r = l.windows[static_cast<std::size_t>(w)];
    if (QWidget* window = m_windows[static_cast<std::size_t>(w)]) window->setGeometry(r.x, r.y, r.width, r.height);
  }
}

void CPropertyDialog::OnDanceCategoryPicked(int category) {
  m_danceMenu->CloseCategoryList();
  // Picking the category already held only closes the list and returns the focus, so the grid is
  // not rebuilt. With the strip at 2, picking 3 calls OnSetCategory(3), and the strip's answer
  // brings 3 to OnDanceStripTookCategory. The effect and camera slots work the same way.
  if (category != m_danceMenu->GetCategory()) m_danceMenu->OnSetCategory(category);
  m_danceTab->setFocus();
}

void CPropertyDialog::OnDanceStripTookCategory(int category) {
  // The preview lies over a cell, so it ends before the cells are destroyed. The category is set
  // before ShowDances so that the cells are shown for the new one.
  m_danceTab->ClearSelection();
  m_danceTab->DestroyCells();
  m_danceTab->SetCategory(category);
  m_danceTab->ShowDances(m_danceTab->GetDanceCount());
  m_danceTab->raise();
  // Needed because the raise just before put the dance page over the tabs band and the category
  // lists too.
  RaiseOverPages();
  m_danceTab->setFocus();
}

void CPropertyDialog::OnEffectCategoryPicked(int category) {
  m_effectMenu->CloseCategoryList();
  if (category != m_effectMenu->GetCategory()) m_effectMenu->OnSetCategory(category);
  m_effectTab->setFocus();
}

void CPropertyDialog::OnEffectStripTookCategory(int category) {
  // The preview is ended while the cell it lies over is still in its old place; ShowCategory then
  // changes what the grid shows.
  m_effectTab->ClearSelection();
  m_effectTab->ShowCategory(category);
  m_effectCategory->raise();
  m_cameraCategory->raise();
  m_effectTab->setFocus();
}

void CPropertyDialog::OnCameraCategoryPicked(int category) {
  m_cameraMenu->CloseCategoryList();
  if (category != m_cameraMenu->GetCategory()) m_cameraMenu->OnSetCategory(category);
  m_cameraTab->setFocus();
}

void CPropertyDialog::OnCameraStripTookCategory(int category) {
  // The bar follows the category only while the camera page is on show. Otherwise a strip that
  // takes a category in the background, for example on a stage change, could bring the bar up over
  // another page.
  if (GetCurrentTab() == tabs::kPageCamera) m_cameraMenu2->setVisible(category == tabs::kCustomCameraCategory);
  m_cameraTab->ShowCategory(category);
  m_cameraCategory->raise();
  m_cameraTab->setFocus();
}

void CPropertyDialog::OnEventCategoryPicked(int category) {
  m_eventMenu->CloseCategoryList();
  if (category != m_eventMenu->GetCategory()) m_eventMenu->OnSetCategory(category);
}

void CPropertyDialog::OnEventStripTookCategory(int category) {
  m_eventTab->SetCategory(category);
  // The category can change while another page is up, and the focus then stays where it is.
  if (GetCurrentTab() == tabs::kPageEvent) m_eventTab->setFocus();
}

void CPropertyDialog::SetEventTargetLine(int row) { m_eventTab->SetEventRow(row); }

// The type is turned into the page's category: 0 stays 0, 4 becomes 1 and 5 becomes 2. Any other
// type, such as 3, is handed on as -1.
void CPropertyDialog::SetEventEditMode(int mode, int type) {
  // The panel names the items' event type; the page keeps categories.
  const int target = type == 0 ? 0 : (type == 4 ? 1 : (type == 5 ? 2 : -1));
  m_eventTab->SetEditMode(mode, target);
}

void CPropertyDialog::RefreshEventTimeUnit() { m_eventTab->RefreshTimeUnit(); }

// Passed on whichever page is showing, so the event page does not miss a selection made while
// another one is up. TextSelectionChanged does the same for the text page.
void CPropertyDialog::EventSelectionChanged(const std::vector<timeline::DragItem*>& selected) {
  m_eventTab->OnSelectionChanged(selected);
}

void CPropertyDialog::SetTextTargetLine(int row) { m_textTab->SetTargetLine(row); }
void CPropertyDialog::SetTextEditMode(int mode) { m_textTab->SetEditMode(mode); }
void CPropertyDialog::FlushTextEditFocus() { m_textTab->FlushEditFocus(); }
void CPropertyDialog::TextSelectionChanged(const std::vector<timeline::DragItem*>& selected) {
  m_textTab->OnSelectionChanged(selected);
}
void CPropertyDialog::SetTextTimeFields(int startTicks, int lengthTicks) {
  m_textTab->OpenForNewText(startTicks, lengthTicks);
}

void CPropertyDialog::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter p(this);
  // Laid out without m_hiddenAbove, since the frame scrolls away with the panel while only the
  // band is kept in sight.
  const tabs::PanelRect frame = tabs::LayOutSidePanel(width(), height()).tabControl;
  // The shadow goes down first and the body is filled over it, leaving a 5 pixel edge. For a frame
  // at (8, 8) of 300 by 500 the shadow starts at (13, 49) and ends at x 313 and y 513, against the
  // frame's 308 and 508.
  const QRect tab(frame.x, frame.y, frame.width, frame.height);
  // A shadow right of and below the tab frame.
  p.fillRect(QRect(tab.x() + 5, tab.y() + 5 + 36, tab.width(), tab.height() - 36), QColor(128, 128, 128));
  // The frame's body under the tabs, with its lines at the sides and the
  // foot, as the tabs draw it below themselves.
  const int tabsBottom = m_tab->count() > 0 ? korvel::FromQRect(m_tab->tabRect(m_tab->count() - 1)).bottom : 0;
  const korvel::TabPaintPlan plan = korvel::PlanTabPaint(tab.width(), tab.height(), tabsBottom);
  // The plan was made from the frame's width and height alone, so its rectangles count from the
  // frame's corner, not the panel's.
  p.translate(tab.topLeft());
  korvel::FillRect(p, plan.body, m_tab->BodyColor());
  // Drawn after the body, which would otherwise cover the lines.
  for (const korvel::CtlRect& line : plan.lines) korvel::FillRect(p, line, m_tab->LineColor());
}

void CPropertyDialog::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The pages get their new geometry before Prepare runs, so a page that is refilled sees its new
  // size.
  LayOut();
  const int page = GetCurrentTab();
  // This range test relies on the thumbnail pages having consecutive numbers from kPageDance to
  // kPageCamera. Renumbering the pages means checking it again.
  if (page >= tabs::kPageDance && page <= tabs::kPageCamera) Prepare(page);
  update();
}

void CPropertyDialog::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // A scrolling area scrolls the panel by moving it up in its viewport.
  const int hidden = std::max(0, -y());
  // With the panel at y -120 the hidden height is 120; at y 0 or below the viewport's top it is 0.
  // A purely sideways move changes nothing and ends here.
  if (hidden == m_hiddenAbove) return;
  m_hiddenAbove = hidden;
  const tabs::PanelRect band = tabs::LayOutSidePanel(width(), height(), m_hiddenAbove).tabsBand;
  // Only the band moves, and the tabs go with it as its children. The pages keep their places in
  // the panel and scroll with it.
  m_tabsBand->move(band.x, band.y);
}

// Also reached by presses on a child that leaves them unaccepted, because Qt passes those on to
// the parent.
void CPropertyDialog::mousePressEvent(QMouseEvent* event) {
  tabs::RefreshIfPlaying(m_services);
  QWidget::mousePressEvent(event);
}

}  // namespace korvel::tabs_ui
