#pragma once
// CEventTab: page 6 of the side panel, where timeline events are composed: a
// character shown, hidden, moved or turned, a sound, or a weather and time of
// day, with their start and length in frames or seconds. The action button
// puts the event on the page's row of the event panel, changes the item
// loaded for editing, or changes every selected event at once. The logic is
// tabs::EventPage; this widget holds the controls (by their numbers), copies
// their values into the page before a handler and back afterwards, and lays
// them out from the page's category tables.
#include <QWidget>
#include <map>
#include <memory>

#include "korvel/tabs/event/event_image_preview.h"
#include "korvel/tabs/event/event_page.h"
#include "korvel/tabs/event/event_page_layout.h"
#include "korvel/tabs/shared/page_services.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;

namespace korvel::timeline {
class CEditData;
class CharacterMotion;
class TimelinePanel;
class TimelineHistoryRecorder;
}  // namespace korvel::timeline

namespace korvel::tabs_ui {

// What the program hands the page; any may be missing.
struct EventPageLinks {
  korvel::timeline::CEditData* project = nullptr;
  korvel::timeline::TimelinePanel* eventPanel = nullptr;
  korvel::timeline::TimelineHistoryRecorder* history = nullptr;
  // The event panel's rows are drawn again.
  std::function<void()> repaintRows;
  // The timeline's character motion while it exists.
  std::function<korvel::timeline::CharacterMotion*()> motion;
};

class CEventTab : public QWidget {
  Q_OBJECT

 public:
  explicit CEventTab(const tabs::PageServices& services, QWidget* parent = nullptr);
  ~CEventTab() override;

  void Connect(EventPageLinks links);
  tabs::EventPage& Page() { return m_page; }

  // [SECTION] what the panel and the timeline call
  void SetCategory(int category);
  int SetEditMode(int mode, int batchTarget);
  void SetEventRow(int row) { m_page.SetEventRow(row); }
  void RefreshTimeUnit();
  void UpdateOneSecondLabel();
  void ResetFields();
  int LoadItemForEdit(const korvel::timeline::DragItem* item);
  void OnSelectionChanged(const std::vector<korvel::timeline::DragItem*>& selected);
  int GetNextEventId() const { return m_page.GetNextEventId(); }
  void SetNextEventId(int n) { m_page.SetNextEventId(n); }
  int FindEventLength(int id) const { return m_page.FindEventLength(id); }
  int IsPreviewCheck() const { return m_page.IsPreviewCheck(); }

  // [SECTION] the handlers (also what tests press)
  void ApplyEdit();
  void OnLoadSound();

  // The control with the number (null for an unknown number).
  QWidget* Control(int id) const;
  QLineEdit* Edit(int id) const;
  QAbstractButton* Button(int id) const;
  QComboBox* Combo(int id) const;
  QLabel* Label(int id) const;
  // The image preview of the item loaded for editing.
  const tabs::EventImagePreview& ImagePreview() const { return *m_imagePreview; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Keys typed on the page reach its controls before the main frame's shortcuts.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void Add(int id, QWidget* control);
  void AddEdit(int id, int spinId, int spinMin, int spinMax);
  // Dialog data exchange: the controls into the page, and back.
  void ReadPage();
  void WritePage();
  void ApplyLayout(const std::vector<tabs::EventControlLayout>& layout);
  void OnNumberField(int id, bool leaving);
  void Guarded(const std::function<void()>& handler);

  tabs::PageServices m_services;
  tabs::EventPage m_page;
  std::unique_ptr<tabs::EventScenePort> m_scene;
  // Released before the picture frame it draws into goes with the widget.
  std::unique_ptr<tabs::EventImagePreview> m_imagePreview;
  korvel::timeline::CEditData* m_project = nullptr;
  std::map<int, QWidget*> m_controls;
  bool m_ready = false;    // the initial set-up has run
  bool m_writing = false;  // the page is writing its values back
};

}  // namespace korvel::tabs_ui
