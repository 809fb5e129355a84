/*
 * Draws preview pictures through the port and re-poses the scene after a move. RenderPreviewFrame
 * and CreatePreviewDevice call each other: the first frame sets up the device, which may draw a
 * picture of its own before the outer tick runs.
 */
#include "korvel/timeline/playback/preview_frame_requests.h"

#include "korvel/timeline/scene/character_motion.h"
#include "korvel/timeline/scene/timeline_scene.h"
#include "platform/os/crit_sec.h"

namespace korvel::timeline {

PreviewFrameRequests::PreviewFrameRequests(PreviewFramePort& port, TimelineScene* scene)
    : m_port(port), m_scene(scene) {}

void PreviewFrameRequests::RenderPreviewFrame() {
  CCritSecLock lock(m_port.PreviewDeviceLock());
  CreatePreviewDevice();
  m_port.RunEngineTick();
  if (m_port.IsStopRequested()) {
    // Cleared first: the stop draws the picture at the start through this
    // same call, which must not press stop again.
    m_port.SetStopRequest(false);
    m_port.ClickStopButton();
  }
}

void PreviewFrameRequests::CreatePreviewDevice() {
  if (m_deviceCreated) return;
  // Entered a second time when RenderPreviewFrame calls in, so the lock must let its owning thread
  // in again.
  CCritSecLock lock(m_port.PreviewDeviceLock());
  if (!m_port.HasDevice() && !m_port.StartDevice()) return;
  // Set before the nested RenderPreviewFrame, whose call back here then returns at once; a failed
  // start leaves it false, so the next frame tries again.
  m_deviceCreated = true;
  m_port.SetStopRequest(true);
  if (!m_port.IsPreviewOptionOn()) {
    m_port.SetPreviewOption(true);
    RenderPreviewFrame();
    m_port.SetPreviewOption(false);
  }
}

void PreviewFrameRequests::PoseSceneAtCurrentPosition(int position) {
  for (int c = 0; c < kMotionCharacters; ++c) {
    if (m_port.IsCharacterInUse(c)) m_port.ApplyCharacterPosition(c);
  }
  m_port.ReleaseAllTextEntries();
  if (m_port.IsPlaying()) {
    m_port.ClickPlayButton();
    m_port.FocusRuler();
  }
  if (m_scene) m_scene->TimelineCreateNowScene(position, true);
}

}  // namespace korvel::timeline
