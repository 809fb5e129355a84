#pragma once
// CStageTab: page 7 of the side panel. A strip of the catalogue's stage
// pictures, the picked stage's picture and text, "適用" to switch the project
// to it, "背景色変更" for the custom stage's background colour and the
// fifteen weather and time-of-day presets. What the buttons and the combo do
// is the headless StagePage's; playback reaches the same environment through
// Environment() without touching these widgets.
#include <QPixmap>
#include <QWidget>
#include <memory>
#include <vector>

#include "korvel/tabs/shared/page_services.h"
#include "korvel/tabs/stage/stage_page.h"

class CCusCtrlColorButton;
class CCusCtrlGroupBox;
class QComboBox;
class QLabel;

namespace korvel::tabs_ui {

class CStageSelectDialog;

class CStageTab : public QWidget {
  Q_OBJECT

 public:
  explicit CStageTab(const tabs::PageServices& services, QWidget* parent = nullptr);
  ~CStageTab() override;

  tabs::StagePage& Page() { return *m_page; }
  tabs::StageEnvironment& Environment() { return *m_environment; }
  void SetHistory(timeline::TimelineHistoryRecorder* history) { m_page->SetHistory(history); }
  void SetModel(timeline::TimelineModel* model) { m_page->SetModel(model); }

  // The pictures of the first count stage rows; shows row 0.
  int BuildStageList(int count);
  // Shows the picture and text of stage row index; the strip stays.
  void ShowStagePicture(int index);
  // The strip cell last picked (0 until one is).
  int SelectedCell() const { return m_selectedCell; }

  void OnApplyStage();
  void OnChangeBackColor();
  void OnPresetChanged(int preset);
  void OnStageCellClicked(QPoint point);

  CStageSelectDialog* Strip() const { return m_strip; }
  QComboBox* Presets() const { return m_presets; }
  CCusCtrlColorButton* ApplyButton() const { return m_apply; }
  CCusCtrlColorButton* ColorButton() const { return m_color; }
  QLabel* StageText() const { return m_text; }
  QLabel* StagePicture() const { return m_picture; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOut();

  tabs::PageServices m_services;
  std::unique_ptr<tabs::StageEnginePort> m_ownEngine;
  std::unique_ptr<tabs::StageEnvironment> m_environment;
  std::unique_ptr<tabs::StagePage> m_page;
  std::vector<QPixmap> m_pictures;
  int m_selectedCell = 0;
  CStageSelectDialog* m_strip = nullptr;
  CCusCtrlGroupBox* m_stripFrame = nullptr;
  CCusCtrlGroupBox* m_weatherFrame = nullptr;
  QLabel* m_caption = nullptr;
  QLabel* m_text = nullptr;
  QLabel* m_picture = nullptr;
  QComboBox* m_presets = nullptr;
  CCusCtrlColorButton* m_color = nullptr;
  CCusCtrlColorButton* m_apply = nullptr;
};

}  // namespace korvel::tabs_ui
