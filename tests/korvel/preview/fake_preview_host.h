/*
 * Constructing the object installs it as the current preview host. From then on queries return its
 * public fields, and requests append a line to one shared log in call order. Switching updates
 * also changes the field its query reads, and two requests run an optional hook after logging.
 */
#pragma once
// A preview host for the tests: it records what the scene operations ask of
// it and answers from fields the test sets.
#include <functional>
#include <string>
#include <vector>

#include "korvel/catalog/content_catalog.h"
#include "korvel/preview/preview_host.h"

namespace korvel::testing {

class FakePreviewHost : public PreviewHost {
 public:
  FakePreviewHost() { SetPreviewHost(this); }
  // Leaves no host installed instead of restoring an earlier one, so a test that nests two fakes
  // must install the outer one again.
  ~FakePreviewHost() override { SetPreviewHost(nullptr); }

  int32_t PreviewCameraMode() override { return cameraMode; }
  const ContentCatalog* Catalog() override { return catalog; }
  int32_t IsUpdateEnabled() override { return update; }
  void SetUpdateEnabled(int32_t flag) override {
    // Logged even when the value stays the same: off then on gives "update 0", "update 1".
    calls.push_back("update " + std::to_string(flag));
    update = flag;
  }
  void SetTabImage(int character, int32_t flag) override {
    calls.push_back("tab " + std::to_string(character) + " " + std::to_string(flag));
  }
  std::vector<CameraTrackItem> CameraTrackList() override { return cameraTracks; }
  void SetCharacterSlotUsed(int character, int32_t value) override {
    calls.push_back("slot " + std::to_string(character) + " " + std::to_string(value));
  }
  int32_t StageNumber() override { return stage; }
  bool IsPreviewEnabled() override { return preview; }
  int32_t ScreenProjection() override { return projection; }
  double FramesPerSecond() override { return fps; }
  void ShowStageInTab(const StageRecord& s) override { calls.push_back("stage tab " + std::to_string(s.number)); }
  void RebuildCameraTable(int32_t set) override {
    calls.push_back("camera table " + std::to_string(set));
    if (cameraTableRebuilder) cameraTableRebuilder(set);
  }
  void DrawPictureLayer(int layer) override {
    calls.push_back("pictures " + std::to_string(layer));
    if (layerDrawer) layerDrawer(layer);
  }

  int32_t cameraMode = 0;
  // Not owned; it must outlive its use here.
  const ContentCatalog* catalog = nullptr;
  int32_t update = 1;
  std::vector<CameraTrackItem> cameraTracks;
  int32_t stage = 0;
  bool preview = true;
  int32_t projection = 0;
  double fps = 30.0;
  // A plain function pointer, so a lambda with captures does not fit.
  void (*layerDrawer)(int layer) = nullptr;
  // What the program's camera page does when a stage's camera set is loaded.
  std::function<void(int32_t set)> cameraTableRebuilder;
  // Nothing here empties it, so comparisons see every request since construction.
  std::vector<std::string> calls;
};

}  // namespace korvel::testing
