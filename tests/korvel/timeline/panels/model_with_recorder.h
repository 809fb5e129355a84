#pragma once
// A timeline model whose panels record into a given history recorder, and
// update the runtime tracks through a given port when one is given, with the
// other ports at their defaults.
#include "korvel/timeline/panels/timeline_model.h"

namespace korvel::timeline::testing {

struct ModelWithRecorder {
  explicit ModelWithRecorder(TimelineHistoryRecorder& recorder, TrackUpdatePort* trackUpdate = nullptr)
      : model{time, project, {&recorder, &window, &tabs, &scene, trackUpdate ? trackUpdate : &tracks, &itemBox}} {}
  TimeBase time;
  RowHost project;
  PanelWindowPort window;
  TabPagePort tabs;
  SceneRebuildPort scene;
  TrackUpdatePort tracks;
  ItemBoxWindowPort itemBox;
  TimelineModel model;
};

}  // namespace korvel::timeline::testing
