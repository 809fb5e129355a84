#pragma once
// CPropertyDialog: the side panel beside the preview. Nine icon tabs choose its
// page (dance, face, lip, effect, camera, text, event, stage, project); the
// panel owns every page and strip for its whole life, shows the ones of the
// chosen page, lays them out when it is resized, relays the category messages
// between the strips, their lists and the pages (as signals; the numbers of
// PanelMessage name them), hosts the rows' insert question, and gives the
// other parts of the editor its pages. Pages whose own windows are not built
// yet are plain grey pages. In a window lower than the panel, which scrolls
// it, the tabs stay at the top of what is in sight and the pages scroll
// under them.
#include <QWidget>
#include <array>
#include <functional>

#include "korvel/tabs/shared/page_services.h"
#include "korvel/tabs/shared/side_panel_layout.h"
#include "korvel/timeline/panels/panel_ports.h"
#include "korvel/timeline/panels/property_page_port.h"
#include "korvel/timeline/rows/tab_drag_source.h"

class CCusCtrlTab;

namespace korvel::tabs_ui {

class CDanceTab;
class CDanceTabCategory;
class CDanceTabMenu;
class CDanceTabMenu2;
class CCameraTab;
class CCameraTabMenu2;
class CEffectTab;
class CFaceTab;
class CLipTab;
class CStageTab;
class CEventTab;
class CTextTab;
class CEventTabCategory;
class CEventTabMenu;
class CPropertyTab;
class ContentTabCategory;
class ContentTabMenu;

class CPropertyDialog : public QWidget,
                        public timeline::TabDragSources,
                        public timeline::PropertyPagePort,
                        public timeline::TabPagePort {
  Q_OBJECT

 public:
  explicit CPropertyDialog(const tabs::PageServices& services, QWidget* parent = nullptr);
  ~CPropertyDialog() override;

  // [SECTION] accessors
  CDanceTab* GetDanceTab() const { return m_danceTab; }
  CDanceTabMenu* GetDanceTabMenu() const { return m_danceMenu; }
  CDanceTabMenu2* GetDanceTabMenu2() const { return m_danceMenu2; }
  CDanceTabCategory* GetDanceTabCategory() const { return m_danceCategory; }
  CPropertyTab* GetPropertyTab() const { return m_propertyTab; }
  CEffectTab* GetEffectTab() const { return m_effectTab; }
  CFaceTab* GetFaceTab() const { return m_faceTab; }
  CLipTab* GetLipTab() const { return m_lipTab; }
  ContentTabMenu* GetEffectTabMenu() const { return m_effectMenu; }
  ContentTabCategory* GetEffectTabCategory() const { return m_effectCategory; }
  CCameraTab* GetCameraTab() const { return m_cameraTab; }
  CStageTab* GetStageTab() const { return m_stageTab; }
  ContentTabMenu* GetCameraTabMenu() const { return m_cameraMenu; }
  ContentTabCategory* GetCameraTabCategory() const { return m_cameraCategory; }
  CCameraTabMenu2* GetCameraTabMenu2() const { return m_cameraMenu2; }
  CEventTab* GetEventTab() const { return m_eventTab; }
  CTextTab* GetTextTab() const { return m_textTab; }
  CEventTabMenu* GetEventTabMenu() const { return m_eventMenu; }
  CEventTabCategory* GetEventTabCategory() const { return m_eventCategory; }
  CCusCtrlTab* TabControl() const { return m_tab; }
  // The panel's top in sight in the scrolling area that shows it (a new or
  // opened project's page, and a page whose tab is chosen, show from their top).
  void ShowPagesFromTop();
  // The window of a page or strip (PanelWindow).
  QWidget* Window(tabs::PanelWindow window) const { return m_windows[static_cast<std::size_t>(window)]; }
  timeline::TabDragSource* PageOfKind(int kind) override;

  int GetCurrentTab() const;
  // Selects the page and runs the page change.
  void SelectTab(int page);
  // Ends the live previews of the thumbnail pages (before movie output).
  void ClearTabPreviews();
  // The rows' insert question (0x8020), asked by the main frame over the
  // panel: 1 shift, 0 shrink, 2 cancel (also without a main frame); plain:
  // an OK/Cancel box (1 OK, 2 Cancel).
  int OnInsertQuestion(int question, bool plain = false);
  // The timeline window's tab change asks for a page (0x801F).
  int ShownPage() const override { return GetCurrentTab(); }
  void ShowPage(int page) override { SelectTab(page); }
  // The event panel reaches the event page.
  void SetEventTargetLine(int row) override;
  void SetEventEditMode(int mode, int type) override;
  void RefreshEventTimeUnit() override;
  void EventSelectionChanged(const std::vector<timeline::DragItem*>& selected) override;
  // The text panel reaches the text page.
  void SetTextTargetLine(int row) override;
  void SetTextEditMode(int mode) override;
  void FlushTextEditFocus() override;
  void TextSelectionChanged(const std::vector<timeline::DragItem*>& selected) override;
  void SetTextTimeFields(int startTicks, int lengthTicks) override;
  // The timeline rows the thumbnail pages drop onto (not owned; null: none).
  void SetDropPort(tabs::TimelineDropPort* drop);
  // Project reset of the dance page: its strip and its bar.
  void ResetDanceStrips();
  // Project reset of the effect page: the list for the stage, category 0.
  void ResetEffectStrips();
  // Project reset of the camera page: the cells for the stage, category 0.
  void ResetCameraStrips();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // The tabs' band over the pages, the category lists over both.
  void RaiseOverPages();
  void OnPageChange();
  void Prepare(int page);
  void LayOut();
  // Gives the keyboard to the shown page (the face page's list, the stage
  // page's strip).
  void FocusCurrentPage(int page);
  // 0x8011: the dance list or strip picked a category.
  void OnDanceCategoryPicked(int category);
  // 0x8012: the dance strip took a category.
  void OnDanceStripTookCategory(int category);
  // 0x8017 / 0x8018: the effect list or strip picked, the strip took a category.
  void OnEffectCategoryPicked(int category);
  void OnEffectStripTookCategory(int category);
  // 0x8014 / 0x8015: the camera list or strip picked, the strip took a category.
  void OnCameraCategoryPicked(int category);
  void OnCameraStripTookCategory(int category);
  // 0x8022 and 0x8023 of the event strip and list.
  void OnEventCategoryPicked(int category);
  void OnEventStripTookCategory(int category);

  tabs::PageServices m_services;
  QWidget* m_tabsBand = nullptr;
  CCusCtrlTab* m_tab = nullptr;
  // The panel's rows above its parent's top, out of sight.
  int m_hiddenAbove = 0;
  CDanceTab* m_danceTab = nullptr;
  CDanceTabMenu* m_danceMenu = nullptr;
  CDanceTabMenu2* m_danceMenu2 = nullptr;
  CDanceTabCategory* m_danceCategory = nullptr;
  CPropertyTab* m_propertyTab = nullptr;
  CEffectTab* m_effectTab = nullptr;
  CFaceTab* m_faceTab = nullptr;
  CLipTab* m_lipTab = nullptr;
  ContentTabMenu* m_effectMenu = nullptr;
  ContentTabCategory* m_effectCategory = nullptr;
  CCameraTab* m_cameraTab = nullptr;
  ContentTabMenu* m_cameraMenu = nullptr;
  ContentTabCategory* m_cameraCategory = nullptr;
  CCameraTabMenu2* m_cameraMenu2 = nullptr;
  CStageTab* m_stageTab = nullptr;
  CEventTab* m_eventTab = nullptr;
  CTextTab* m_textTab = nullptr;
  CEventTabMenu* m_eventMenu = nullptr;
  CEventTabCategory* m_eventCategory = nullptr;
  std::array<QWidget*, tabs::kPanelWindowCount> m_windows{};
  int m_previousPage = 0;
};

}  // namespace korvel::tabs_ui
