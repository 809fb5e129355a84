// The preview and sound sections of the editor windows: the preview window's
// mute flag and camera box, its render slot, and the music's and the sound
// slots' volumes.
#include "engine/graphics/view_slots.h"
#include "engine/sound/sound_system.h"
#include "korvel/media/media_player.h"
#include "korvel/timeline_ui/timeline_editor_windows.h"

namespace korvel::timeline_ui {
namespace {
constexpr int kPreviewSlot = 0;
}  // namespace

bool TimelineEditorWindows::IsPreviewMuted() const { return m_preview && m_preview->IsMuted(); }

void TimelineEditorWindows::RefreshPreviewSeekBar() {
  if (!m_preview) return;
  m_preview->update();
  m_preview->SeekBar()->Refresh();
}

void TimelineEditorWindows::ShowProjectSound(int volume, bool muted) {
  if (m_preview) m_preview->SeekBar()->ShowProjectSound(volume, muted);
}

void TimelineEditorWindows::SetPreviewCameraBox(bool checked) {
  if (m_preview) m_preview->SetPreviewCameraBox(checked);
}

bool TimelineEditorWindows::IsPreviewSlotActive() const { return ::IsViewActive(kPreviewSlot) != 0; }

void TimelineEditorWindows::SetPreviewSlotActive(bool active) { ::SetViewActive(kPreviewSlot, active ? 1 : 0); }

void TimelineEditorWindows::SetMusicVolume(int volume, int balance) { ::SetMediaVolume(volume, balance); }

void TimelineEditorWindows::SetSoundSlotVolume(int slot, float volume) {
  ::SetSoundVolume(static_cast<short>(slot), volume);
}

}  // namespace korvel::timeline_ui
