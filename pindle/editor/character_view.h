// The character editor's view without its widgets: it starts and stops the
// engine for its window, keeps the character of engine slot 0 in two
// alternating model groups, plays the preview motion, draws one frame per
// idle pass with the held buttons' work, turns the screen's clicks into part
// changes, and carries the file commands of character files with their
// questions and notices. Dialogs it needs come through ViewServices.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/device.h"
#include "pindle/editor/editor_input.h"
#include "pindle/editor/engine_screen_graphics.h"
#include "pindle/editor/pindle_settings.h"
#include "pindle/editor/screen_rules.h"
#include "pindle/editor/view_camera.h"

namespace pindle {

// What the view asks of its widgets.
struct ViewServices {
  // A file to open / to save as (UTF-8; empty when cancelled). filter is the
  // dialog's "Name (*.ext)|*.ext||" text.
  std::function<std::string(const char* filter)> chooseOpenFile;
  std::function<std::string(const char* filter, const std::string& initialName)> chooseSaveFile;
  std::function<void(const std::string& titleUtf8)> setWindowTitle;
  // The oversized-part warning; true when "don't show again" was checked.
  std::function<bool()> runOversizedWarning;
  std::function<void(bool wait)> setWaitCursor;
};

// "x" and "x.CHF" become "x.chf" and "x.CHF.chf": the extension test is case-sensitive.
std::string CharacterFilePathFor(const std::string& chosen);
// The window title of a path: "<name.ext> - <title>", or the title alone for "".
std::string TitleForPath(const std::string& pathUtf8);

// How the engine start of the view ended.
enum class ViewStart {
  kRunning,       // engine, screen and a new character are up
  kNoScreen,      // the sheets failed (told): the window stays without a character
  kEndProcess1,   // the device or its buffers failed (told): exit code 1
};

class CharacterView : public ViewActions {
 public:
  static constexpr int kGroupFirst[2] = {0, 60};

  CharacterView(ScreenRules& rules, PindleSettings& settings, ViewServices services);
  ~CharacterView() override;
  CharacterView(const CharacterView&) = delete;
  CharacterView& operator=(const CharacterView&) = delete;

  // Direct3D start-up for the window (its client is the 1024 x 768 area).
  ViewStart Start(ViewWindow window);
  // Releases every model and the whole engine (drawing goes off).
  void ReleaseEngine();
  // Builds the engine again after ReleaseEngine: device and buffers when there
  // is no device, the screen on the page it showed, the window slot, camera and
  // lights, and the character when one was shown. False when a step failed.
  bool RecreateEngine();
  bool Initialised() const { return m_initialised; }

  // One frame of the idle pump: the motion clock, the held buttons, the
  // engine tick with the render callback. Nothing while drawing is off.
  void DrawFrame();
  void SetDrawingEnabled(bool on) { m_drawing = on; }
  bool DrawingEnabled() const { return m_drawing; }

  EditorInput& Input() { return m_input; }
  ViewCamera& Camera() { return m_camera; }

  // [SECTION] Commands
  void NewCharacter();
  void LoadCharacterFile();
  bool SaveCharacterFile();
  bool SaveCharacterFileAs();
  void LoadMotionFile();
  // False when the user cancels the unsaved-changes question.
  bool QuerySaveChanges();
  void StopMotion();
  void PlayMotion();
  void ToggleAnimation();
  // Applies the settings dialog's block (11 ints, entries 1..8 filled). An
  // anti-aliasing mode whose buffers come at a smaller factor than it asks
  // rebuilds the whole engine.
  void ApplySettingsBlock(const int block[11]);
  // The anti-aliasing mode the engine state stands for now.
  int CurrentAntiAliasMode() const;

  // The view's state, for its title and tests.
  bool Modified() const { return m_modified; }
  bool HasFileName() const { return m_hasFileName; }
  const std::string& FilePath() const { return m_filePath; }
  const std::string& MotionPath() const { return m_motionPath; }
  bool Playing() const { return m_playing; }
  bool ResetPose() const { return m_resetPose; }
  int CurrentGroup() const { return m_group; }
  int GroupEnd(int group) const { return m_groupEnd[group]; }

  // [SECTION] ViewActions (the screen's elements and the 3D picture)
  void ResetCamera() override { m_camera.Reset(); }
  void ZoomIn() override { m_camera.ZoomIn(); }
  void ZoomOut() override { m_camera.ZoomOut(); }
  void Rotate(int d) override { m_camera.Rotate(d); }
  void Pan(int dx, int dy) override { m_camera.Pan(dx, dy); }
  void OpenCharacter() override { LoadCharacterFile(); }
  void SaveCharacterAs() override { SaveCharacterFileAs(); }
  void PartCellClick(int cell, int element) override;
  void PartCellRightClick(int cell, int element) override;
  void SetModified() override { m_modified = true; }

  // The render callback of window slot 0.
  void OnRenderFrame();

 private:
  enum class DeviceStart { kReady, kNoDevice, kNoBuffers };
  DeviceStart CreateDevice();
  // Window slot 0 with the render callback, the camera, the lights and the
  // editors' frame configuration.
  void RegisterScene();
  void ReloadCharacter();
  void LoadPreviewMotion(const std::string& path);
  void UpdateMotionClock();
  void AfterPartChange(int element);
  void SetTitleFromPath(const std::string& path);
  void RootsTimes(const d3dx::Matrix& m);
  void ApplyRenderSettings();
  void ResetHistory();
  bool WriteTo(const std::string& pathUtf8);
  static uint32_t NowMs();

  ScreenRules& m_rules;
  PindleSettings& m_settings;
  ViewServices m_services;
  EngineScreenGraphics m_graphics;
  ViewCamera m_camera;
  EditorInput m_input;
  ViewWindow m_window = nullptr;

  bool m_initialised = false;
  bool m_screenStarted = false;
  bool m_drawing = false;
  bool m_modified = false;
  bool m_hasFileName = false;
  std::string m_filePath;  // UTF-8
  std::string m_motionPath;
  std::vector<uint8_t> m_history;

  int m_group = 1;  // the first rebuild shows group 0
  int m_groupEnd[2] = {0, 60};
  bool m_playing = false, m_resetPose = false;
  uint32_t m_motionStart = 0;
  double m_motionTime = 0, m_motionLength = 0;
  uint32_t m_previousFrame = 0;
  bool m_havePreviousFrame = false;
};

}  // namespace pindle
