// What the character and costume editors' views share, without widgets: the
// engine started and stopped for the view's window, the character of engine
// slot 0 in two alternating model groups, the preview motion and its clock,
// the camera's view transform, frames drawn when the picture can change (a
// while after the user's last action, and at the preview motion's own key rate
// while it plays), and the settings dialog's block. Each editor derives its view, bringing its
// editing screen, its input and its file commands.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editors/startup/editor_settings.h"
#include "editors/view/engine_screen_graphics.h"
#include "editors/view/view_camera.h"
#include "engine/graphics/device.h"

namespace pindle {

// What a view asks of its widgets.
struct ViewServices {
  // A file to open / to save as (UTF-8; empty when cancelled). filter is the
  // dialog's "Name (*.ext)|*.ext||" text; the view adds its ".ext" to every
  // name chosen to save as that does not end in it, and the save dialog
  // counts it so when it weighs a name's length.
  std::function<std::string(const char* filter)> chooseOpenFile;
  std::function<std::string(const char* filter, const std::string& initialName)> chooseSaveFile;
  std::function<void(const std::string& titleUtf8)> setWindowTitle;
  // The oversized-part warning; true when "don't show again" was checked.
  std::function<bool()> runOversizedWarning;
  std::function<void(bool wait)> setWaitCursor;
};

// How the engine start of the view ended.
enum class ViewStart {
  kRunning,       // engine, screen and a new character are up
  kNoScreen,      // the sheets failed (told): the window stays without a character
  kEndProcess1,   // the device or its buffers failed (told): exit code 1
  kClosed,        // the window was closed before the engine started: exit code 0
};

// The mouse and keys of the 1024 x 768 screen widget, in screen pixels.
class ScreenInput {
 public:
  virtual ~ScreenInput() = default;
  virtual void LeftDown(int x, int y) = 0;
  // leftHeld / rightHeld: the buttons down during the move.
  virtual void Move(int x, int y, bool leftHeld, bool rightHeld) = 0;
  virtual void LeftUp(int x, int y) = 0;
  virtual void RightDown(int x, int y) = 0;
  virtual void RightUp(int x, int y) = 0;
  virtual void MiddleDown(int x, int y) = 0;
  virtual void MiddleUp(int x, int y) = 0;
  // delta: the wheel message's signed amount; each call is one step.
  virtual void Wheel(int x, int y, int delta) = 0;
  // The space key was released.
  virtual void SpaceReleased() {}
};

class EditorView {
 public:
  using ScreenFreer = void (*)();
  static constexpr int kGroupFirst[2] = {0, 60};

  EditorView(PindleSettings& settings, ViewServices services);
  virtual ~EditorView();
  EditorView(const EditorView&) = delete;
  EditorView& operator=(const EditorView&) = delete;

  // Direct3D start-up for the window (its client is the 1024 x 768 area),
  // then the editing screen and a new document.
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
  // The first frame after Start shows the screen without the character's
  // models, which come with the next one (see m_firstFrames).
  void DrawFrame() { DrawFrame(NowMs()); }
  void DrawFrame(uint32_t nowMs);
  // [SECTION] When frames are drawn
  // Nothing on the screen moves by itself but the preview motion, the bone
  // physics settling after a change, the gaze and the screen's answer to the pointer,
  // so the idle pump draws only while one of them can: for kSettleMs after
  // RequestFrames (the frame calls it for every input event, and while a
  // button is held), while the motion plays, one frame per key of it (the
  // gaze moves on with those), and with the motion still while the eyes,
  // following the camera, are on their way to it.
  static constexpr uint32_t kSettleMs = 3000;
  // The idle pump looks this often whether a frame is wanted (the engine's
  // frame pacing), and sooner when the motion's next frame is due before.
  static constexpr uint32_t kPumpLookMs = 16;
  // After a frame the pump leaves the loop at least this long to input and
  // the other events before it looks again: frames slower than the motion's
  // keys (a loaded machine) must not keep the program's loop busy throughout.
  static constexpr uint32_t kPumpRestAfterFrameMs = 8;
  // Something the picture shows may have changed.
  void RequestFrames() { RequestFrames(NowMs()); }
  void RequestFrames(uint32_t nowMs);
  // True when the idle pump should draw a frame at nowMs.
  bool FrameWanted() const { return FrameWanted(NowMs()); }
  bool FrameWanted(uint32_t nowMs) const;
  // The time between two frames of the playing motion (its key rate on the screen).
  uint32_t MotionFrameMs() const { return m_motionFrameMs; }
  // When the last frame was drawn (the clock's milliseconds).
  uint32_t LastFrameMs() const { return m_lastFrame; }
  // When the playing motion's next frame is due: one key after the last one
  // was due, so that a pump that looks late draws the motion at its key rate
  // all the same (the clock's milliseconds).
  uint32_t NextMotionFrameMs() const { return m_nextMotionFrame; }
  // How long the idle pump waits from nowMs before it looks again: its
  // kPumpLookMs, or less when the motion's next frame is due sooner (at least 1).
  uint32_t PumpWaitMs() const { return PumpWaitMs(NowMs()); }
  uint32_t PumpWaitMs(uint32_t nowMs) const;

  // True until the first frame after Start has been drawn.
  bool ScreenFirstPending() const { return m_firstFrames == FirstFrames::kScreen; }
  void SetDrawingEnabled(bool on) { m_drawing = on; }
  bool DrawingEnabled() const { return m_drawing; }

  ViewCamera& Camera() { return m_camera; }
  virtual ScreenInput& Screen() = 0;

  // [SECTION] The document's commands, as the frame's menu runs them
  virtual void FileNew() = 0;
  virtual void FileOpen() = 0;
  // Opens the document file at pathUtf8 as FileOpen opens a file the user
  // chose (its questions and messages included); for a file named on the
  // command line.
  virtual void OpenDocumentFile(const std::string& pathUtf8) = 0;
  virtual bool FileSave() = 0;
  virtual bool FileSaveAs() = 0;
  // False when the user cancels the unsaved-changes question.
  virtual bool QuerySaveChanges() = 0;
  // True while the document has changes no file holds yet.
  virtual bool Modified() const = 0;
  // The file name the Save commands work on (UTF-8; empty before the first New).
  virtual const std::string& DocumentName() const = 0;

  void StopMotion();
  void PlayMotion();
  void ToggleAnimation();
  // Applies the settings dialog's block (11 ints, entries 1..8 filled). An
  // anti-aliasing mode whose buffers come at a smaller factor than it asks
  // rebuilds the whole engine.
  void ApplySettingsBlock(const int block[11]);
  // The anti-aliasing mode the engine state stands for now.
  int CurrentAntiAliasMode() const;
  // Switches anti-aliasing off in the engine and in the settings kept for the
  // next start: a stored mode the machine cannot draw is not tried again.
  void SwitchOffAntiAliasing();

  const std::string& MotionPath() const { return m_motionPath; }
  bool Playing() const { return m_playing; }
  bool ResetPose() const { return m_resetPose; }
  int CurrentGroup() const { return m_group; }
  int GroupEnd(int group) const { return m_groupEnd[group]; }

  // The render callback of window slot 0.
  void OnRenderFrame();

 protected:
  // [SECTION] What each editor brings
  // Makes the editing screen's state (the sheets are loaded afterwards) and
  // returns the function that frees it again.
  virtual ScreenFreer InitScreenState() = 0;
  // The part lists again for the character, after a rebuild of the engine.
  virtual void RebuildLists() = 0;
  // The held buttons' work, once per frame before the engine tick.
  virtual void HeldButtonsFrame() = 0;
  // After the parts of a rebuild are loaded into the group from `first`,
  // before the camera and the motion are applied.
  virtual void AfterPartsLoaded(int first) {}

  // Loads the character of slot 0 into the other model group, then shows it.
  void ReloadCharacter();
  void LoadPreviewMotion(const std::string& path);
  void SetMotionPath(const std::string& path) { m_motionPath = path; }
  const ViewServices& Services() const { return m_services; }
  PindleSettings& Settings() { return m_settings; }
  // The first model slot of the group shown now.
  int ShownFirst() const { return kGroupFirst[m_group]; }
  bool CharacterShown() const { return m_groupEnd[m_group] > kGroupFirst[m_group]; }

  bool m_drawing = false;

 private:
  enum class DeviceStart { kReady, kNoDevice, kNoBuffers };
  DeviceStart CreateDevice();
  // Window slot 0 with the render callback, the camera, the lights and the
  // editors' frame configuration.
  void RegisterScene();
  void UpdateMotionClock();
  void RootsTimes(const d3dx::Matrix& m);
  void ApplyRenderSettings();
  // Hides the shown group's models and returns their visibility flags, which
  // ShowCharacterModels puts back.
  std::vector<int> HideCharacterModels();
  void ShowCharacterModels(const std::vector<int>& shown);
  // The motion plays and moves the picture by itself.
  bool MotionRuns() const;
  // A frame drawn at nowMs moves the motion's next frame on by a key.
  void StepMotionFrameDue(uint32_t nowMs);
  static uint32_t NowMs();

  PindleSettings& m_settings;
  ViewServices m_services;
  EngineScreenGraphics m_graphics;
  ViewCamera m_camera;
  ViewWindow m_window = nullptr;
  ScreenFreer m_freeScreen = nullptr;

  bool m_initialised = false;
  // On a first start the software rasteriser compiles each shader variant at
  // its first draw, and the character's take it a second or more: the window
  // would stay black all that time. The first frame therefore shows the
  // editing screen alone, and the character follows in the next frame.
  // The start-up trace marks "character" once the character is drawn too.
  enum class FirstFrames { kDone, kScreen, kCharacter };
  FirstFrames m_firstFrames = FirstFrames::kDone;
  std::string m_motionPath;

  int m_group = 1;  // the first rebuild shows group 0
  int m_groupEnd[2] = {0, 60};
  bool m_playing = false, m_resetPose = false;
  uint32_t m_motionStart = 0;
  double m_motionTime = 0, m_motionLength = 0;
  uint32_t m_previousFrame = 0;
  bool m_havePreviousFrame = false;
  // When frames are wanted: until m_settleUntil, and a motion frame at
  // m_nextMotionFrame, which steps by m_motionFrameMs.
  uint32_t m_settleUntil = 0;
  uint32_t m_lastFrame = 0;
  uint32_t m_nextMotionFrame = 0;
  uint32_t m_motionFrameMs = 33;
};

}  // namespace pindle
