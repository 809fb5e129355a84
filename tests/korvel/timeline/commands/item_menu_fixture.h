#pragma once
// The row context menu's surroundings for tests: the fixture model's panels,
// a scripted tab, characters in use, readable files, default blend lengths and
// speed dialog answers.
#include <set>
#include <string>
#include <vector>

#include "korvel/timeline/commands/item_menu_port.h"
#include "korvel/timeline/panels/timeline_model.h"

namespace korvel::timeline::testing {

class ScriptedMenuPort : public ItemMenuPort {
 public:
  explicit ScriptedMenuPort(TimelineModel& model) : m_model(model) {}
  TimelinePanel* Panel(int index) const override { return m_model.GetTimelinePanel(index); }
  int CurrentTab() const override { return tab; }
  bool CanCreateFade() const override { return fadeTest; }
  bool IsCharacterInUse(int n) const override { return charactersInUse.count(n) != 0; }
  int DefaultBlendLength(int which) const override { return which == 0 ? blendIn : blendOut; }
  bool DataFileReadable(const std::string& path) const override { return readable.count(path) != 0; }
  int AskSpeedPercent(int mode, int initial, int maximum, int minimum) override {
    dialogs.push_back({mode, initial, maximum, minimum});
    return percent;
  }
  DancePropertyEditor* DanceProperties() const override { return properties; }
  void SetTrackContentMissing(int kind, int trackIndex, bool missing) override {
    trackMarks.push_back({kind, trackIndex, missing ? 1 : 0});
  }

  int tab = 0;
  bool fadeTest = false;
  std::set<int> charactersInUse;
  std::set<std::string> readable;
  int blendIn = 12;
  int blendOut = 8;
  int percent = kSpeedDialogCancelled;
  std::vector<std::vector<int>> dialogs;  // mode, initial, maximum, minimum
  DancePropertyEditor* properties = nullptr;
  std::vector<std::vector<int>> trackMarks;  // kind, track, missing

 private:
  TimelineModel& m_model;
};

}  // namespace korvel::timeline::testing
