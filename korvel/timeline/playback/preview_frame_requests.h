#pragma once
// The timeline view's picture requests: every preview frame is one engine
// tick under the preview-device lock, the first one also finishing the
// device's start (a stop request for the preview, and one picture even when
// the project's live preview is off); a stop request set before a frame is
// carried out by it once; and a change of the current position re-poses the
// scene there, pausing a running preview first.
#include <cstdint>

class CCritSec;

namespace korvel::timeline {

class TimelineScene;

// What the requests ask of the program: the lock, the device, the tick, the
// preview's buttons, the project's live-preview option and the characters.
class PreviewFramePort {
 public:
  virtual ~PreviewFramePort() = default;
  virtual CCritSec* PreviewDeviceLock() = 0;
  virtual bool HasDevice() = 0;
  // Makes the device with its buffers, settings, callbacks and content;
  // false when it could not be made.
  virtual bool StartDevice() = 0;
  // One engine tick that renders every active window slot.
  virtual void RunEngineTick() = 0;
  virtual bool IsStopRequested() = 0;
  virtual void SetStopRequest(bool on) = 0;
  virtual void ClickStopButton() = 0;
  // The play button pauses a running preview; the ruler strip takes the focus.
  virtual bool IsPlaying() = 0;
  virtual void ClickPlayButton() = 0;
  virtual void FocusRuler() = 0;
  virtual bool IsPreviewOptionOn() = 0;
  virtual void SetPreviewOption(bool on) = 0;
  virtual bool IsCharacterInUse(int c) = 0;
  // The character's stored position applied again.
  virtual void ApplyCharacterPosition(int c) = 0;
  virtual void ReleaseAllTextEntries() = 0;
};

class PreviewFrameRequests {
 public:
  // scene may be null (nothing to pose yet); both must outlive the object.
  PreviewFrameRequests(PreviewFramePort& port, TimelineScene* scene);

  // One fresh preview picture: under the preview-device lock, the device's
  // start (first time only), one engine tick, then the stop request.
  void RenderPreviewFrame();
  // Does its work once: starts the device when the engine has none, then
  // sets the stop request and renders the first picture with live preview
  // forced on when the project has it off.
  void CreatePreviewDevice();
  // Rebuilds the scene at a position in ticks (the toolbar's current one).
  void PoseSceneAtCurrentPosition(int position);

  bool IsDeviceCreated() const { return m_deviceCreated; }

 private:
  PreviewFramePort& m_port;
  TimelineScene* m_scene;
  bool m_deviceCreated = false;
};

}  // namespace korvel::timeline
