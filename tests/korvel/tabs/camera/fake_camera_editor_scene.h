/*
 * Backs the overrides with plain public members, so a test can set the start values, let the
 * editor session run and compare the members afterwards. What a setter stores, the matching getter
 * hands back, so a state that is read, changed and put back can be checked against its start.
 * Posing and rendering leave only a count, and a view change leaves only its last value. Character
 * indices go straight into the arrays, so they must be 0 to 2.
 */
#pragma once
// A recording stand-in for the engine as the custom-camera editor reaches it:
// a camera, the preview switches and three characters, two of them shown.
#include "korvel/tabs/camera/camera_editor_session.h"

namespace korvel::tabs {

struct FakeScene : CameraEditorScene {
  void GetCamera(double e[3], double t[3], double* f) override {
    for (int a = 0; a < 3; ++a) e[a] = eye[a], t[a] = target[a];
    *f = fov;
  }
  void SetCamera(const double e[3], const double t[3]) override {
    for (int a = 0; a < 3; ++a) eye[a] = e[a], target[a] = t[a];
  }
  void SetFieldOfView(double d) override { fov = d; }
  bool IsCameraLocked() override { return locked; }
  void SetCameraLocked(bool l) override { locked = l; }
  void SetScenePreviewFlag(bool on) override { sceneFlag = on; }
  bool IsMainViewActive() override { return mainActive; }
  void SetMainViewActive(bool a) override { mainActive = a; }
  bool IsCharacterShown(int c) override { return shown[c]; }
  void GetCharacterOffsets(int c, float p[3], float t[3]) override {
    for (int a = 0; a < 3; ++a) p[a] = place[c][a], t[a] = turn[c][a];
  }
  void SetCharacterOffsets(int c, const float p[3], const float t[3]) override {
    for (int a = 0; a < 3; ++a) place[c][a] = p[a], turn[c][a] = t[a];
  }
  void GetCharacterBase(int c, double p[3], double* d) override {
    for (int a = 0; a < 3; ++a) p[a] = base[c][a];
    *d = direction[c];
  }
  void SetCharacterView(int c, int v) override { view[c] = v; }
  // Counted per character, so a test can tell one left unposed from one posed twice.
  void PoseCharacterAtCurrentPosition(int c) override { ++posed[c]; }
  void SetPlaceholderOffsets(const float p[3], const float t[3]) override {
    for (int a = 0; a < 3; ++a) placeholder[a] = p[a], placeholderTurn[a] = t[a];
  }
  void BeginPreview(void* w) override { window = w; }
  // A null window doubles as the sign that no preview is running.
  void EndPreview() override { window = nullptr; }
  void RenderPreview() override { ++rendered; }

  double eye[3] = {1, 2, 3}, target[3] = {4, 5, 6}, fov = 25;
  bool locked = false, sceneFlag = false, mainActive = true;
  bool shown[3] = {true, false, true};
  // Characters 0 and 2 start away from zero, so putting back zeros instead of the saved offsets
  // would show.
  float place[3][3] = {{0.5f, 0, 0}, {}, {0, 0, -1}}, turn[3][3] = {{0, 10, 0}, {}, {}};
  double base[3][3] = {{1.25, 0, 2}, {}, {-3, 0.5, 0}};
  double direction[3] = {90, 0, -45};
  int view[3] = {0, 0, 0};
  int posed[3] = {};
  float placeholder[3] = {}, placeholderTurn[3] = {};
  void* window = nullptr;
  int rendered = 0;
};

}  // namespace korvel::tabs
