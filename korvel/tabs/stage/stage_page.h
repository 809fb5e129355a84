#pragma once
// The stage page's behaviour without its widgets: applying a stage (with the
// question and the re-pointing of the timeline's effect and camera items,
// recorded as one undo step), the custom stage's background colour, the
// weather and time-of-day presets, and putting a restored step back into the
// scene. The widget shows the strip, the picture, the buttons and the
// combo box over this; the program passes the engine and timeline calls.
#include <atomic>
#include <functional>

#include "korvel/catalog/content_catalog.h"
#include "korvel/tabs/stage/stage_environment.h"
#include "korvel/tabs/stage/stage_page_model.h"

namespace korvel::timeline {
class CEditData;
class TimelineModel;
class TimelineHistoryRecorder;
}  // namespace korvel::timeline

namespace korvel::tabs {

// The history code of a stage, background colour or weather step.
inline constexpr int kOpStageChange = 25;

// The scene and window work of a stage change, each doing nothing when unset.
struct StagePagePorts {
  std::function<bool()> isStageReady;          // unset: ready
  // "エフェクトとカメラの動作が変わる可能性がありますがよろしいですか？": true for Yes.
  std::function<bool()> confirmStageChange;    // unset: Yes
  std::function<void()> clearTabPreview;
  // The stage's model, its preloaded effects and its camera set, after the
  // old effect meshes went.
  std::function<void(int stage)> loadStage;
  std::function<void()> resetFixedCamera;
  std::function<void(const Rgb&)> setBackgroundColor;
  // The camera and effect pages' lists for the new stage; their strips back
  // to the first category.
  std::function<void()> rebuildContentPages;
  std::function<void()> resetContentStrips;
  // The camera and effect play tracks, and the scene at the current position
  // with live preview forced on.
  std::function<void()> rebuildStageTracks;
  std::function<void()> rebuildScene;
  // The timeline rows repaint (items re-pointed).
  std::function<void()> repaintRows;
  // The combo box shows a preset (-1: none).
  std::function<void(int preset)> showPreset;
};

class StagePage {
 public:
  StagePage(StageEnvironment& environment, StagePagePorts ports) : m_env(environment), m_ports(std::move(ports)) {}

  // The ports, for the program and the panel to fill in.
  StagePagePorts& Ports() { return m_ports; }
  StageEnvironment& Environment() { return m_env; }
  void SetCatalog(const ContentCatalog* catalog) { m_catalog = catalog; }
  void SetProject(timeline::CEditData* project) { m_project = project; }
  void SetModel(timeline::TimelineModel* model) { m_model = model; }
  void SetHistory(timeline::TimelineHistoryRecorder* history) { m_history = history; }

  // "適用": the stage of strip cell `cell` becomes the project's. With effect
  // or camera items on the timeline the user is asked first; Yes re-points
  // them and the change is one undo step. The content strips go back to their
  // first category whatever the answer.
  void OnApplyStage(int cell);
  // Switches the project to stage number `stage` (999: the custom stage).
  void ApplyStage(int stage);
  // The colour dialog's answer: the custom stage's colour, one undo step.
  void OnChangeBackColor(uint32_t color);
  void SetBackColor(uint32_t color, bool forceBlack);
  // A preset picked in the combo box: applied at once, one undo step.
  void OnPresetChanged(int preset);
  // Time and weather at once; with updateCombo the combo shows the preset.
  void ApplyTimeAndWeather(int time, int weather, bool updateCombo);
  void ReapplyPreset() {
    const int preset = m_lastPreset;
    ApplyTimeAndWeather(preset % kTimesOfDay, preset / kTimesOfDay, true);
  }
  void ResetForNewProject();
  // A loaded project's colour, weather and time of day.
  void ShowProjectSettings();
  // Undo or redo put a stage step's settings back into the project: the
  // scene and the page follow them.
  void ShowRestoredStage();

  int LastPreset() const { return m_lastPreset; }
  uint32_t ChosenColor() const { return m_chosenColor; }
  uint32_t ShownColor() const { return m_shownColor; }
  // The colour button works on the custom stage only.
  bool IsBackColorEnabled() const;

 private:
  bool ConfirmStageChange(int oldSet, int newSet);
  void ShowBackground();
  void RecordStep();
  int ProjectStage() const;

  StageEnvironment& m_env;
  StagePagePorts m_ports;
  const ContentCatalog* m_catalog = nullptr;
  timeline::CEditData* m_project = nullptr;
  timeline::TimelineModel* m_model = nullptr;
  timeline::TimelineHistoryRecorder* m_history = nullptr;
  uint32_t m_shownColor = 0;
  uint32_t m_chosenColor = kDefaultStageColor;
  // Read by playback's scene reset too.
  std::atomic<int> m_lastPreset{0};
};

}  // namespace korvel::tabs
