/*
 * Builds the timeline window and ties its parts together: the recorder, the controller, the model
 * with its panels, and the widgets that show them. Posted messages, tab changes and mouse input go
 * to the controller, which calls back through the view port methods to scroll, redraw or pose the
 * scene. Work for the rest of the program goes through m_links, where each link is tested before
 * use, so an unset one is skipped. Sizes take one path: FitHeight stores the panel height,
 * LayoutChildren places the children, and PlacePanels and SyncSliders follow. The model must exist
 * before the panel windows and outlive them.
 */
#include "korvel/timeline_ui/timeline_view_dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QTimer>
#include <QWheelEvent>

#include "korvel/resources/bitmap_ids.h"
#include "korvel/resources/menus.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/shell/frame_messages.h"
#include "korvel/shell/main_frame.h"
#include "korvel/timeline/commands/item_commands.h"
#include "korvel/timeline/commands/row_commands.h"
#include "korvel/timeline/panels/camera_fades.h"
#include "korvel/timeline_ui/all_speed_change_dialog.h"
#include "korvel/timeline_ui/item_context_menu.h"
#include "korvel/timeline_ui/window_parts.h"
#include "platform/ui/message_event.h"

namespace korvel::timeline_ui {

namespace {

using korvel::shell::Bus;
namespace panel = timeline::panel;

// Being constexpr, this lets the bus values serve as case labels in OnWindowMessage.
constexpr uint32_t Msg(Bus bus) { return static_cast<uint32_t>(bus); }

// The side panel's text page.
constexpr int kTextPage = 5;
// The auto-scroll strip ends this far inside the window's right edge.
constexpr int kAutoScrollRightInset = 177;

// The insert question of the rows: the three-way box of the main frame, or a
// plain OK/Cancel box (1 OK, 2 Cancel) with the same text.
int AskInsertQuestion(int mode, bool plain) {
  // Without a main frame nobody can be asked, and the answer is 2, Cancel.
  korvel::shell::CMainFrame* frame = korvel::shell::GetMainFrame();
  return frame ? frame->OnInsertQuestion(mode, plain) : 2;
}

// The row commands that bubble up from the rows' menus end here.
constexpr int kConsumedRowCommands[] = {32853, 32854, 32848, 32850};

}  // namespace

// [SECTION] construction and program links

CTimelineViewDialog::CTimelineViewDialog(timeline::CEditData& edit, const ContentCatalog* catalog,
                                         const char* keyPath, QWidget* parent)
    : QWidget(parent),
      m_edit(edit),
      m_recorder(edit),
      m_controller(edit, *this, m_strips, &m_recorder),
      m_rowHost(edit, m_controller, catalog),
      m_rowEdit(edit, m_controller, m_recorder),
      m_menuPort(edit, m_controller) {
  setObjectName(QStringLiteral("TimelineViewDialog"));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  setAutoFillBackground(true);
  setMinimumSize(timeline::kTimelineMinWidth, timeline::kTimelineMinHeight);
  setFocusPolicy(Qt::ClickFocus);
  // Nothing draws the preview while the window is built.
  m_controller.SetUpdateEnabled(false);

  // A change to the tracks only raises the dirty flag here; building them is left to
  // BuildPlayTracks.
  m_recorder.SetTracksDirtyHandler([this] { m_controller.SetTracksDirty(1); });
  m_recorder.SetTrackUpdate(&m_trackRelay);
  m_recorder.SetRefreshHandler([this] {
    m_controller.RefreshCurrentPositionKeepFocus();
    update();
  });
  // This comes before the model is built on m_rowHost, so the row host already has its edit host
  // by then.
  LinkRowEditing();
  timeline::PanelPorts ports;
  ports.history = &m_recorder;
  ports.window = this;
  ports.tabs = &m_tabPagesRelay;
  ports.itemBox = &m_itemBoxRelay;
  ports.tracks = &m_trackRelay;
  ports.scene = &m_sceneRelay;
  m_model = std::make_unique<timeline::TimelineModel>(m_edit.GetTimeBase(), m_rowHost, ports);
  m_controller.AttachModel(m_model.get());
  // The clipboard belongs to the model, so it can be linked only now.
  m_rowEdit.SetClipboard(&m_model->Clipboard());

  // The tab strip lies under the host, the toolbar and the strips.
  m_tab = new CCusCtrlTab(this);
  ui::SetControlId(m_tab, kTabStripId);
  m_tab->setGeometry(8, 8, 1257, 280);
  m_tab->SetBodyColor(255, 255, 255);
  m_tab->SetTabImages(res::kTimelineTabImageWidth, res::kTimelineTabImageHeight, res::kTimelineTabCount,
                      res::kTimelineTabBitmaps);
  m_tab->SetSelectedImages(res::kTimelineTabPictureWidth, res::kTimelineTabSelectedHeight, res::kTimelineTabCount,
                           res::kTimelineTabSelectedBitmaps);
  m_tab->SetUnselectedImages(res::kTimelineTabPictureWidth, res::kTimelineTabUnselectedHeight,
                             res::kTimelineTabCount, res::kTimelineTabUnselectedBitmaps);
  m_tab->SetItemSize(res::kTimelineTabPictureWidth, 30);
  for (int i = 0; i < res::kTimelineTabCount; ++i) {
    m_tab->addTab(QString());
    m_tabImages[static_cast<std::size_t>(i)] = i;
  }
  // The first three tabs start with their disabled pictures, indexes 8, 9 and 10.
  for (int i = 0; i < 3; ++i) SetTabImage(i, false);

  m_host = new TimelinePanelHost(this);
  m_host->setObjectName(QStringLiteral("TimelineHost"));
  m_host->setGeometry(10, timeline::kHostTop, 1257, 138);
  for (int i = 0; i < timeline::kTimelinePanelCount; ++i) {
    auto* window = new TimelinePanelWindow(*m_model->GetTimelinePanel(i), m_rows, m_host);
    window->setObjectName(QStringLiteral("TimelinePanel%1").arg(i));
    // All panels start hidden; ShowCurrentPanel later shows the one of the chosen tab.
    window->hide();
    m_panels[static_cast<std::size_t>(i)] = window;
  }

  m_toolbar = new CTimelineComonDialog(m_controller, m_edit, keyPath, this);
  m_toolbar->SetTrackRebuild([this] { BuildPlayTracks(); });
  using Kind = TimelineStripWindow::Kind;
  m_ruler = new TimelineStripWindow(Kind::kRuler, false, m_controller, this);
  m_ruler->setObjectName(QStringLiteral("TimelineRuler"));
  m_tempo = new TimelineStripWindow(Kind::kTempo, false, m_controller, this);
  m_tempo->setObjectName(QStringLiteral("TimelineTempo"));
  m_wave = new TimelineStripWindow(Kind::kWave, false, m_controller, this);
  m_wave->setObjectName(QStringLiteral("TimelineWave"));
  // The controller has held m_strips since the initializer list. Until this call the set has no
  // strips and passes nothing on.
  m_strips.SetStrips(m_ruler, m_tempo, m_wave);
  m_hSlider = new CTimelineScrollSliderDialog(m_controller.HSlider(), this);
  m_hSlider->SetPreviewButtonClick([this](int button) { ClickPreviewButton(button); });
  m_vSlider = new CTimelineScrollSliderVDialog(m_controller.VSlider(), this);
  m_strips.SetScrollListener([this] { SyncSliders(); });

  const int length = m_edit.GetLength();
  m_strips.SetEndMark(length * 10);
  m_controller.HSlider().SetRange(length * 10);

  // Adding the first tab above already changed the current index. Connected earlier,
  // OnSelchangeTab would have run before the panels, strips and sliders existed.
  connect(m_tab, &QTabBar::currentChanged, this, [this] { OnSelchangeTab(); });
  m_host->show();
  SelectTab(0);
  LayoutChildren(width());
  for (int i = 0; i < timeline::kTimelinePanelCount; ++i) m_model->GetTimelinePanel(i)->Relayout(0, -1);
  m_controller.HSlider().SetScrollPos(length);

  // The zoom is applied once the window is up, as a posted selection change.
  QTimer::singleShot(0, this, [this] { m_controller.ApplyZoom(); });
  // The queued ApplyZoom waits for the event loop, so it runs with updates switched on again.
  m_controller.SetUpdateEnabled(true);
}

CTimelineViewDialog::~CTimelineViewDialog() {
  // The panel windows go before the model whose panels they show.
  for (TimelinePanelWindow*& window : m_panels) {
    // Left to Qt, these windows would be deleted as children in the base class destructor, which
    // runs after the members, and so the model, are gone.
    delete window;
    window = nullptr;
  }
}

// Null for an index outside the panels, such as the -1 of a tab strip without a current tab.
TimelinePanelWindow* CTimelineViewDialog::PanelWindow(int index) const {
  if (index < 0 || index >= timeline::kTimelinePanelCount) return nullptr;
  return m_panels[static_cast<std::size_t>(index)];
}

// [SECTION] tabs

void CTimelineViewDialog::SelectTab(int n) {
  if (n < 0 || n >= m_tab->count()) return;
  {
    // The signal comes only when the index really changes. Blocking it and calling OnSelchangeTab
    // below runs the switch exactly once, also for the tab already shown.
    const QSignalBlocker block(m_tab);
    m_tab->setCurrentIndex(n);
  }
  m_controller.SetCurrentTab(n);
  OnSelchangeTab();
}

// Switches the window to the tab strip's current tab: clears the selections, picks the property
// page, fits and lays out the panel, then resets the vertical scroll and moves the focus. It may
// run again for the same tab, as OnFavoritesChanged does.
void CTimelineViewDialog::OnSelchangeTab() {
  const int tab = m_tab->currentIndex();
  m_controller.SetCurrentTab(tab);
  if (IsPlaying()) m_controller.RefreshCurrentPosition();
  // Compared with the tab stored at the end of the last run, so a repeated call for the same tab
  // counts as no change and keeps the selected rows.
  const bool changed = tab != m_controller.PreviousTab();
  for (int i = 0; i < timeline::kTimelinePanelCount; ++i) {
    timeline::TimelinePanel* p = m_model->GetTimelinePanel(i);
    p->ClearSelectionAll();
    if (changed && i >= panel::kEffect && i <= panel::kEvent) p->SetSelectedLine(-1);
  }
  if (m_propertyPages != nullptr) {
    const int page = timeline::PropertyPageForTab(tab, m_propertyPages->ShownPage());
    // A negative page means that the tab has none of its own, and the page shown stays.
    if (page >= 0) m_propertyPages->ShowPage(page);
  }
  m_panels[panel::kAll]->hide();
  m_panels[panel::kAll]->show();

  // The panels are resized and laid out without repainting in between.
  setUpdatesEnabled(false);
  const int pos = m_controller.ScrollPos();
  int h = 0;
  timeline::TimelinePanel* current = m_controller.CurrentPanel();
  if (current != nullptr) {
    // The line table has to be rebuilt before the height is worked out, as the next line counts
    // its rows.
    if (tab == panel::kFavorites) current->RebuildLineTable();
    // The row pitch times the row count, plus a fixed extra. The vertical slider below gets the
    // height without the extra, so 4 rows give it a content of 4 pitches.
    h = current->GetLineCount() * timeline::kPanelRowPitch + timeline::kPanelFitExtraHeight;
    // Fitting comes before Relayout, so the panel is laid out in a window that already has its new
    // size.
    FitHeight(h);
    current->Relayout(pos, -1);
    current->FitHeight();
  }
  setUpdatesEnabled(true);

  LayoutChildren(width());
  // Sending the scroll to the strips also calls the scroll listener, which syncs the slider
  // widgets.
  m_strips.SetScrollPos(pos);
  m_controller.VSlider().SetContentHeight(h - timeline::kPanelFitExtraHeight);
  m_controller.VSlider().SetPos(0);
  SyncSliders();
  // Hides the other panels and shows this one before the focus is set below; a hidden window would
  // not take the focus at once.
  ShowCurrentPanel();

  if (current != nullptr) {
    if (tab == panel::kText) {
      // The flush comes before setFocus, so the panel is the last to ask for the focus.
      m_tabPagesRelay.FlushTextEditFocus();
      m_panels[panel::kText]->setFocus();
    } else if (tab == panel::kEvent) {
      m_tabPagesRelay.RefreshEventTimeUnit();
      m_panels[panel::kEvent]->setFocus();
    }
  }
  // Stored last, because the comparison near the top needs the old value.
  m_controller.SetPreviousTab(tab);
}

// A shorter form of OnSelchangeTab: it selects the tab's data and fits the window, but leaves the
// property page, the focus, the vertical slider position and the visibility of the other panels
// alone. It doesn't rebuild the favourites' line table either.
void CTimelineViewDialog::ApplyTabSelection() {
  const int tab = m_tab->currentIndex();
  m_controller.SetCurrentTab(tab);
  if (IsPlaying()) m_controller.RefreshCurrentPosition();
  const bool changed = tab != m_controller.PreviousTab();
  // Panels after kEvent keep their selection here, while OnSelchangeTab clears it in every panel.
  for (int i = 0; i <= panel::kEvent; ++i) {
    timeline::TimelinePanel* p = m_model->GetTimelinePanel(i);
    p->ClearSelectionAll();
    if (changed && i >= panel::kEffect) p->SetSelectedLine(-1);
  }
  if (tab != panel::kFavorites) {
    m_panels[panel::kAll]->hide();
    m_panels[panel::kAll]->show();
  }
  const int pos = m_controller.ScrollPos();
  int h = 0;
  if (timeline::TimelinePanel* current = m_controller.CurrentPanel()) {
    h = current->GetLineCount() * timeline::kPanelRowPitch + timeline::kPanelFitExtraHeight;
    FitHeight(h);
    current->Relayout(pos, -1);
    // Only tabs from 3 on fit the panel itself; for 0 to 2 the window's height alone is fitted.
    if (tab > 2) current->FitHeight();
  }
  LayoutChildren(width());
  m_strips.SetScrollPos(pos);
  m_controller.VSlider().SetContentHeight(h - timeline::kPanelFitExtraHeight);
  m_controller.SetPreviousTab(tab);
}

void CTimelineViewDialog::SetTabImage(int n, bool enabled) {
  if (n < 0 || n >= timeline::kTimelinePanelCount) return;
  // A disabled picture lies 8 places after the enabled one: tab 3 uses index 3 or 11.
  m_tabImages[static_cast<std::size_t>(n)] = enabled ? n : n + 8;
  m_tab->update();
}

int CTimelineViewDialog::TabImage(int n) const {
  if (n < 0 || n >= timeline::kTimelinePanelCount) return -1;
  return m_tabImages[static_cast<std::size_t>(n)];
}

void CTimelineViewDialog::OnFavoritesChanged() {
  // While another tab is shown nothing is needed, since OnSelchangeTab rebuilds the table when the
  // favourites tab is chosen.
  if (m_controller.CurrentTab() != panel::kFavorites) return;
  TimelinePanelWindow* favourites = m_panels[panel::kFavorites];
  // Hidden while its rows are replaced, so no half-changed table is painted; the OnSelchangeTab
  // call at the end shows it again.
  favourites->hide();
  favourites->Panel().RebuildLineTable();
  favourites->Panel().RelayoutCurrent();
  favourites->repaint();
  OnSelchangeTab();
}

void CTimelineViewDialog::FocusCurrentPanel() {
  if (TimelinePanelWindow* window = PanelWindow(m_tab->currentIndex())) window->setFocus();
}

// [SECTION] layout

void CTimelineViewDialog::FitHeight(int height) {
  // Stored because LayoutChildren is given only a width and takes the panel height from here on
  // every later layout.
  m_fitHeight = height;
  // The scroll is reset before the layout, as PlacePanels reads it to place the panels.
  m_controller.ResetPanelScrollY();
  LayoutChildren(width());
}

void CTimelineViewDialog::LayoutChildren(int width) {
  // The whole arrangement is computed from three numbers, the width, the window's height and the
  // fitted panel height; the calls below only apply it.
  const timeline::TimelineWindowLayout l = timeline::LayOutTimelineWindow(width, this->height(), m_fitHeight);
  PlaceWidget(m_tab, l.tabStrip);
  PlaceWidget(m_host, l.host);
  PlaceWidget(m_toolbar, l.toolbar);
  PlaceWidget(m_ruler, l.ruler);
  PlaceWidget(m_tempo, l.tempo);
  PlaceWidget(m_wave, l.wave);
  PlaceWidget(m_hSlider, l.hSlider);
  PlaceWidget(m_vSlider, l.vSlider);
  // The trackbar of the horizontal slider starts after the 162-pixel header.
  m_controller.HSlider().SetTrackWidth(std::max(l.hSlider.width - timeline::kRowHeaderWidth, 0));
  // The slider models get their new sizes before SyncSliders below lets the widgets follow them.
  m_controller.VSlider().SetClientHeight(l.vSlider.height);
  const int length = m_edit.GetLength();
  for (TimelineStripWindow* strip : {m_ruler, m_tempo, m_wave})
    if (strip) strip->CreateView(length);
  PlacePanels();
  SyncSliders();
  update();
}

void CTimelineViewDialog::SyncSliders() {
  if (m_hSlider) m_hSlider->Sync();
  if (m_vSlider) m_vSlider->Sync();
}

void CTimelineViewDialog::PlacePanels() {
  for (TimelinePanelWindow* window : m_panels) {
    // A scroll of 40 puts the panels at y -40 in the host. Hidden panels are moved too, so a tab
    // switch finds them in place.
    if (window) window->setGeometry(0, -m_controller.PanelScrollY(), width(), timeline::kPanelsHeight);
  }
}

// [SECTION] rows of the current panel

void CTimelineViewDialog::LinkRowEditing() {
  // The lambdas read m_links, m_propertyPages and m_model when they are called, not now, so values
  // set after this method still count.
  timeline::TimelineRowEditHost::WindowLinks links;
  links.askInsertQuestion = [](int mode, bool plain) { return AskInsertQuestion(mode, plain); };
  links.setTabsInsertMode = [this] {
    m_tabPagesRelay.SetTextEditMode(0);
    m_tabPagesRelay.SetEventEditMode(0, -1);
  };
  links.autoScrollStrip = [this](bool) { return FirstRowScreenSpan(); };
  // Item-box rows scroll this window too until the item box window answers.
  links.postHorizontalScroll = [this](uint32_t wParam, bool) {
    ui::PostWindowMessage(this, Msg(Bus::kScrollHorizontal), wParam, 0);
  };
  links.setPendingOperationName = [this](const std::string& text) {
    if (m_links.setPendingOperationName) m_links.setPendingOperationName(text);
  };
  links.favouriteRemoved = [this] { OnFavoritesChanged(); };
  // The text page opens for a new text on the row: on the text tab the row
  // the menu belongs to, elsewhere the current panel's selected row.
  links.insertText = [this](timeline::CCusCtrlTimeline& row) {
    // The page is shown before its target row and time fields are filled in below.
    if (m_propertyPages) m_propertyPages->ShowPage(kTextPage);
    int target = row.GetRowIndex();
    if (m_controller.CurrentTab() != panel::kText) {
      const timeline::TimelinePanel* current = m_controller.CurrentPanel();
      target = current && current->GetSelectedLine() >= 0 ? current->GetSelectedLine() : 0;
    }
    m_tabPagesRelay.SetTextTargetLine(target);
    // A second's worth of text at the current position.
    m_tabPagesRelay.SetTextTimeFields(m_controller.GetCurrentPosition(), 120);
  };
  links.openItemMenu = [this](timeline::CCusCtrlTimeline& row, timeline::RowPoint screen) { OpenItemMenu(row, screen); };
  // A fade between the two selected camera items of the current panel.
  links.fadeOn = [this](timeline::CCusCtrlTimeline&, int kind) {
    // The links are made before the model exists, so the pointer is tested here.
    if (m_model) timeline::FadeSelectedCameras(m_controller.CurrentPanel(), m_model->Camera(), kind);
  };
  m_rowEdit.SetWindowLinks(std::move(links));
  // The edit host gets its window links first and is handed to the row host afterwards, so rows
  // never meet it without them.
  m_rowHost.SetEditHost(&m_rowEdit);
  timeline::TimelineItemMenuPort::WindowLinks menuLinks;
  menuLinks.askSpeedPercent = [this](int mode, int initial, int maximum, int minimum) {
    return CAllSpeedChangeDialog(this, mode, initial, maximum, minimum).Run();
  };
  menuLinks.setTrackContentMissing = [this](int kind, int trackIndex, bool missing) {
    if (m_links.setTrackContentMissing) m_links.setTrackContentMissing(kind, trackIndex, missing);
  };
  m_menuPort.SetWindowLinks(std::move(menuLinks));
}

void CTimelineViewDialog::SetDancePropertyEditor(timeline::DancePropertyEditor* editor) {
  m_menuPort.SetDanceProperties(editor);
}

// Shows the item menu for a row and runs the chosen command. The menu's state is worked out from a
// point in the row's own coordinates, while the menu itself opens at the screen point.
void CTimelineViewDialog::OpenItemMenu(timeline::CCusCtrlTimeline& row, timeline::RowPoint screen) {
  const TimelineRowWindow* window = m_rows.Find(&row);
  const QPoint at(screen.x, screen.y);
  // A row without a window has nothing to map with, so the screen point is used as it is.
  const QPoint client = window ? window->mapFromGlobal(at) : at;
  const timeline::ItemMenuState state = timeline::TimelineContextMenu(row, {client.x(), client.y()}, m_menuPort);
  const int command = TrackItemMenu(state, at, this);
  // 0 means that the menu was closed without a choice.
  if (command == 0) return;
  // The command goes to the row selected in the current panel; the row that was clicked is used
  // only when none is selected.
  timeline::CCusCtrlTimeline* owner = GetSelectedLineOfCurrentPanel();
  RunItemMenuCommand(owner ? *owner : row, command);
}

void CTimelineViewDialog::RunItemMenuCommand(timeline::CCusCtrlTimeline& row, int command) {
  // The row commands have the first try; the item menu commands run only when they don't know the
  // number.
  if (!timeline::RunRowCommand(row, command)) timeline::RunItemMenuCommand(row, command, m_menuPort);
  // The row is drawn again whichever of the two ran, and a row without a window is skipped.
  if (TimelineRowWindow* window = m_rows.Find(&row)) window->RenderAndRedraw();
  m_controller.UpdateTimelineGui();
}

// Gives the screen range for auto-scrolling. The left edge is that of the first row's view, or the
// end of the row header when that row has no window. With a left edge of 262 and a width of 1265
// the range ends at 262 + 1265 - 177 = 1350.
timeline::ScreenSpan CTimelineViewDialog::FirstRowScreenSpan() const {
  timeline::TimelinePanel* first = m_model ? m_model->GetTimelinePanel(0) : nullptr;
  const TimelineRowWindow* row = first ? m_rows.Find(first->GetLine(0)) : nullptr;
  const int left = row ? row->GetViewRect().left() : mapToGlobal(QPoint(timeline::kRowHeaderWidth, 0)).x();
  return {left, left + width() - kAutoScrollRightInset};
}

// Null when the tab has no panel or no row is selected, which a negative index marks; callers have
// to test for it.
timeline::CCusCtrlTimeline* CTimelineViewDialog::GetSelectedLineOfCurrentPanel() const {
  timeline::TimelinePanel* current = m_controller.CurrentPanel();
  if (current == nullptr) return nullptr;
  const int row = current->GetSelectedLine();
  return row < 0 ? nullptr : current->GetLine(row);
}

void CTimelineViewDialog::PostToSelectedLine(int command) {
  timeline::CCusCtrlTimeline* row = GetSelectedLineOfCurrentPanel();
  if (row == nullptr) return;
  if (TimelineRowWindow* window = m_rows.Find(row)) {
    // Posted, not called, so the row handles the command after the current event is done.
    ui::PostWindowMessage(window, ui::msg::kCommand, ui::MakeWParam(command, 0), 0);
  }
}

void CTimelineViewDialog::PostAddToSelectedLine() { PostToSelectedLine(32842); }

// [SECTION] TimelineViewPort

void CTimelineViewDialog::SetMainCaption(const std::string& textUtf8) {
  if (QWidget* top = window()) top->setWindowTitle(QString::fromStdString(textUtf8));
}

void CTimelineViewDialog::PoseSceneAtCurrentPosition() {
  if (m_links.poseScene) m_links.poseScene(m_controller.GetCurrentPosition());
}

void CTimelineViewDialog::UpdatePreviewSeekBar() {
  if (m_links.updateSeekBar) m_links.updateSeekBar();
}

// Works with RestoreFocus. When no widget of the program has the focus, null is stored and
// RestoreFocus changes nothing.
void CTimelineViewDialog::SaveFocus() { m_savedFocus = QApplication::focusWidget(); }

void CTimelineViewDialog::RestoreFocus() {
  if (m_savedFocus) m_savedFocus->setFocus();
}

void CTimelineViewDialog::SetRefreshPeriod(int turns) {
  if (m_links.setRefreshPeriod) m_links.setRefreshPeriod(turns);
}

void CTimelineViewDialog::BuildPlayTracks() {
  if (m_links.buildPlayTracks) m_links.buildPlayTracks();
}

// The recorder learns of the new project first, then the play tracks are built, and last the
// characters are posed at its start.
void CTimelineViewDialog::OnProjectReplaced(int counts) {
  m_recorder.OnProjectReplaced(counts);
  BuildPlayTracks();
  if (m_links.poseCharactersAtStart) m_links.poseCharactersAtStart();
}

void CTimelineViewDialog::TrackUpdateRelay::UpdatePlayTracks(const std::vector<int>& keys,
                                                             const std::vector<std::vector<int>>& groups,
                                                             int operation) {
  // Without a link the tracks can't be updated in place, so they are marked dirty, a flag the
  // toolbar tests when live preview is switched on.
  if (owner.m_links.updatePlayTracks)
    owner.m_links.updatePlayTracks(keys, groups, operation);
  else
    owner.m_controller.SetTracksDirty(1);
}

// Without the link the preview counts as not playing.
bool CTimelineViewDialog::IsPlaying() const { return m_links.isPlaying && m_links.isPlaying(); }

void CTimelineViewDialog::RestoreLivePreview() {
  if (m_links.restoreLivePreview) m_links.restoreLivePreview();
}

void CTimelineViewDialog::ShowCurrentPanel() {
  const int tab = m_controller.CurrentTab();
  for (int i = 0; i < timeline::kTimelinePanelCount; ++i) {
    if (i != tab) m_panels[static_cast<std::size_t>(i)]->hide();
  }
  // An index outside the panels gives no window, so all of them stay hidden.
  if (TimelinePanelWindow* window = PanelWindow(tab)) window->show();
}

void CTimelineViewDialog::ScrollHost(int dy) {
  // Moves relative to where the panels are: a dy of 25 takes them from y -50 to -75. The next
  // layout places them by the controller's scroll value again.
  for (TimelinePanelWindow* window : m_panels) window->move(window->x(), window->y() - dy);
}

// repaint draws at once, while update would wait for the event loop.
void CTimelineViewDialog::RedrawWindow() { repaint(); }

int CTimelineViewDialog::RulerViewWidth() const { return m_ruler ? m_ruler->State().viewWidth : 0; }

// [SECTION] events

bool CTimelineViewDialog::OnWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  (void)lParam;
  // True means handled: event then stops the message there. False passes it on to QWidget.
  if (message == ui::msg::kCommand) {
    const int command = ui::LowWord(wParam);
    if (command == res::kCmdDisableAllTimelines) {
      DisableAllLines();
      return true;
    }
    if (command == res::kCmdEnableAllTimelines) {
      EnableAllLines();
      return true;
    }
    for (int consumed : kConsumedRowCommands) {
      // Reported as handled though nothing is done, which keeps these commands from going further.
      if (command == consumed) return true;
    }
    return false;
  }
  if (message == ui::msg::kLButtonDown) {
    // A press on the window (or forwarded by the tab strip) while the
    // preview plays sets the position to itself again, pausing it there.
    if (IsPlaying()) {
      m_controller.SetCurrentPositionValue(m_controller.GetCurrentPosition());
      m_controller.RefreshCurrentPosition();
    }
    raise();
    return true;
  }
  switch (message) {
    case Msg(Bus::kScrollHorizontal):
      // The low word tells the direction and the high word is a signed count: 0xFFFF0001 gives
      // true and -1.
      m_controller.OnStepScroll(ui::LowWord(wParam) == 1, static_cast<int16_t>(ui::HighWord(wParam)));
      return true;
    case Msg(Bus::kRefreshTimeline):
      m_controller.UpdateTimelineGui();
      return true;
    case Msg(Bus::kSetCurrentPosition):
      // Going through the signed type keeps a negative position negative.
      m_controller.SetCurrentPositionValue(static_cast<int>(static_cast<intptr_t>(wParam)));
      return true;
    case Msg(Bus::kStoreAuxValue):
      m_controller.StoreAuxValue(static_cast<int>(wParam));
      return true;
    case Msg(Bus::kInterpolationKind):
      m_controller.SetInterpolationKind(static_cast<int>(wParam));
      return true;
    case Msg(Bus::kInterpolationAxis):
      m_controller.SetInterpolationAxis(static_cast<int>(wParam));
      return true;
    case Msg(Bus::kBlendDefaults):
      m_controller.SetInterpolationLengths(static_cast<uint32_t>(wParam));
      return true;
    case Msg(Bus::kRebuildFavourites):
      OnFavoritesChanged();
      return true;
    case Msg(Bus::kHorizontalSlider):
      m_controller.OnHScrollSlider(ui::LowWord(wParam));
      return true;
    case Msg(Bus::kVerticalSlider):
      m_controller.OnVScrollSlider(ui::LowWord(wParam));
      return true;
    case Msg(Bus::kKeepPositionVisible):
      m_controller.KeepPositionVisible();
      return true;
    default:
      return false;
  }
}

bool CTimelineViewDialog::event(QEvent* event) {
  if (event->type() == ui::WindowMessageEvent::Type()) {
    auto* message = static_cast<ui::WindowMessageEvent*>(event);
    // Window messages arrive as a Qt event of their own type; the result is set to 0 only for
    // those handled here.
    if (OnWindowMessage(message->Message(), message->WParam(), message->LParam())) {
      message->SetResult(0);
      return true;
    }
  }
  return QWidget::event(event);
}

void CTimelineViewDialog::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  timeline::TimelinePanel* current = m_controller.CurrentPanel();
  // Without a current panel the height is worked out for 0 rows.
  const int h = timeline::TabPanelHeight(m_controller.CurrentTab(), current ? current->GetLineCount() : 0);
  // This also puts the vertical panel scroll back to the start, so every resize does.
  FitHeight(h);
  if (current != nullptr) current->Relayout(m_controller.ScrollPos(), -1);
  m_controller.VSlider().SetContentHeight(h - timeline::kPanelFitExtraHeight);
  update();
}

void CTimelineViewDialog::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  update();
}

void CTimelineViewDialog::keyPressEvent(QKeyEvent* event) {
  // The close key is caught before QWidget sees it; all other keys go on as usual.
  if (SwallowCloseKey(event)) return;
  QWidget::keyPressEvent(event);
}

void CTimelineViewDialog::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // Takes the same way as a posted button message, so a press made here and one forwarded by the
    // tab strip act alike.
    OnWindowMessage(ui::msg::kLButtonDown, 0, 0);
    activateWindow();
    setFocus(Qt::MouseFocusReason);
    // While the windows float, the press goes on to the window's frame,
    // which moves the window with the drag.
    const korvel::shell::CMainFrame* frame = korvel::shell::GetMainFrame();
    if (frame != nullptr && !frame->IsDocked()) {
      // Qt hands an ignored press on to the parent widget. A docked window, or one without a
      // frame, accepts it and it ends here.
      event->ignore();
    } else {
      event->accept();
    }
    return;
  }
  QWidget::mousePressEvent(event);
}

void CTimelineViewDialog::mouseReleaseEvent(QMouseEvent* event) {
  // Release the capture, nothing more.
  QWidget::mouseReleaseEvent(event);
}

void CTimelineViewDialog::wheelEvent(QWheelEvent* event) {
  m_controller.OnMouseWheel(event->angleDelta().y());
  // Accepted, so the parent doesn't get the same wheel turn as well.
  event->accept();
}

}  // namespace korvel::timeline_ui
