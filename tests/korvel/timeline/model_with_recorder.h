#pragma once
// A timeline model whose panels record into a given history recorder, with
// the other ports at their defaults.
#include "korvel/timeline/timeline_model.h"

namespace korvel::timeline::testing {

struct ModelWithRecorder {
  explicit ModelWithRecorder(TimelineHistoryRecorder& recorder)
      : model{time, project, {&recorder, &window, &tabs, &scene, &tracks, &itemBox}} {}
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
