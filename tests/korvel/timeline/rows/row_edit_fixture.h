#pragma once
// A timeline model whose rows edit with scripted surroundings: snapping
// options, the current position, the insert question's answers, a history
// that records every step, and content of known lengths (dance 5 and face 5
// are 40 ticks long). At 30 fps and scale 1 a tick is 10 pixels wide, so tick
// t lies at row x 162 + 10 t.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/content_tables.h"
#include "korvel/timeline/panels/camera_fades.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/rows/row_drop.h"
#include "tests/korvel/timeline/rows/fake_tab_pages.h"
#include "tests/korvel/timeline/rows/recording_history.h"

namespace korvel::timeline::testing {

class ScriptedEditHost : public RowEditHost {
 public:
  bool IsBeatSnapOn(int option) const override { return option >= 0 && option < 3 && snaps[option]; }
  int GetCurrentPosition() const override { return position; }
  void SetCurrentPosition(int ticks) override { position = ticks; }
  bool IsPreviewPlaying() const override { return playing; }
  TimelineHistoryRecorder* History() override { return recorder ? recorder : &history; }
  TimelineClipboard* Clipboard() override { return clipboard; }
  int AskInsertQuestion(int mode, bool plain) override {
    questions.emplace_back(mode, plain);
    return answers.empty() ? 2 : Next();
  }
  void PostHorizontalScroll(uint32_t wParam, bool) override { scrolls.push_back(wParam); }
  ScreenSpan AutoScrollStrip(bool) const override { return strip; }
  void SetPendingOperationName(const std::string& text) override { names.push_back(text); }
  void SetPlaySpeedIndex(int index) override { playSpeedIndex = index; }
  void OpenItemMenu(CCusCtrlTimeline& row, RowPoint screen) override {
    if (openMenu) openMenu(row, screen);
  }
  std::vector<DragItem*> RelinkItemFades(CCusCtrlTimeline&, DragItem& item) override {
    return cameras ? timeline::RelinkItemFades(*cameras, item) : std::vector<DragItem*>{};
  }

  int Next() {
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }

  std::array<bool, 3> snaps{};
  int position = 0;
  bool playing = false;
  RecordingHistory history;
  TimelineHistoryRecorder* recorder = nullptr;  // instead of history when set
  TimelineClipboard* clipboard = nullptr;
  std::vector<int> answers;                       // given in order; none left answers 2
  std::vector<std::pair<int, bool>> questions;   // mode, plain
  std::vector<uint32_t> scrolls;
  ScreenSpan strip{0, 1 << 20};
  std::vector<std::string> names;  // the pending history captions, in order
  int playSpeedIndex = -1;
  std::function<void(CCusCtrlTimeline& row, RowPoint screen)> openMenu;  // none: no menu
  const TimelinePanel* cameras = nullptr;  // the fades follow edits as the timeline window lays them out
};

class EditingProject : public RowHost {
 public:
  explicit EditingProject(RowEditHost& edit) : m_edit(edit) {}
  RowEditHost* EditHost() const override { return &m_edit; }
  int ProjectTempo() const override { return tempo; }
  int ProjectLength() const override { return length; }
  const ContentCatalog* Catalog() const override { return catalog; }
  int tempo = 120;  // a beat of 60 ticks
  int length = 36000;
  const ContentCatalog* catalog = nullptr;

 private:
  RowEditHost& m_edit;
};

inline constexpr int kDance = 5;
inline constexpr int kFace = 5;
inline constexpr int kContentTicks = 40;
inline constexpr uint32_t kCtrl = 0x8;
inline constexpr uint32_t kShift = 0x4;

// Row x of a tick at scale 1 without scroll.
inline int X(int tick) { return 162 + 10 * tick; }

class RowEditTest : public ::testing::Test {
 public:
  static std::vector<int> Starts(const CCusCtrlTimeline& row) {
    std::vector<int> starts;
    for (int i = 0; i < row.GetItemCount(); ++i) starts.push_back(row.TimelineItemAt(i)->m_Start);
    return starts;
  }

 protected:
  RowEditTest() {
    DanceTableEntry dance{};
    dance.length = kContentTicks;
    SetDanceTableEntry(kDance, dance, "data/mot/dance.anm");
    ShortContentEntry face{};
    face.length = kContentTicks;
    SetFaceTableEntry(kFace, face);
    m_edit.history.steps.clear();
  }
  ~RowEditTest() override { ClearContentTables(); }

  TimelinePanel& Character() { return *m_model.GetTimelinePanel(0); }
  CCusCtrlTimeline& DanceRow() { return *Character().LineAt(0); }
  CCusCtrlTimeline& FaceRow() { return *Character().LineAt(1); }

  // An item of the row's content at a raw start (ticks), at speed 1.
  static DragItem* Put(CCusCtrlTimeline& row, int start, int content = kDance) {
    DragItem* item = row.AddItem(content, start, 0, 0, 1.0f, nullptr, nullptr, 0, "", kContentTicks);
    row.NormalizeLine();
    return item;
  }
  static std::vector<int> Selected(const CCusCtrlTimeline& row) { return row.TimelineSelectedIndices(); }

  // A press, moves to the listed ticks and a release at the last one.
  static void Drag(CCusCtrlTimeline& row, int fromTick, std::vector<int> toTicks, uint32_t keys = 0, int y = 20) {
    row.OnMouseMove(0, X(fromTick), y);
    row.OnLButtonDown(keys, X(fromTick), y);
    for (int t : toTicks) row.OnMouseMove(keys, X(t), y);
    row.OnLButtonUp(keys, X(toTicks.empty() ? fromTick : toTicks.back()), y);
  }

  ScriptedEditHost m_edit;
  EditingProject m_project{m_edit};
  TimeBase m_time;
  PanelWindowPort m_window;
  TabPagePort m_tabs;
  SceneRebuildPort m_scene;
  TrackUpdatePort m_tracks;
  ItemBoxWindowPort m_itemBox;
  TimelineModel m_model{m_time, m_project, {&m_edit.history, &m_window, &m_tabs, &m_scene, &m_tracks, &m_itemBox}};
};

}  // namespace korvel::timeline::testing
