#pragma once
// The settings the preview device starts with: the render settings read from
// the editor's key (anti-aliasing factor 1 while the switch is off), the bone
// physics and morph switches ("Physics", 1 = off, default 1; "Morph", default
// 0), the frame-rate overlay, and the effect buffers made at the chosen
// anti-aliasing factor with the notes the user gets when it had to change or
// when nothing fits.
#include <string>

namespace korvel::shell {

// The note shown when the buffers were made at another factor (CP932 is made
// at the message box's edge).
inline constexpr const char* kAntiAliasChangedFormat =
    "アンチエイリアスのサイズが変更されました。\n変更前は[ x%d ]で、変更後は[ x%d ]です。";
inline constexpr const char* kVramTooSmallText = "VRAM too small";
// The process ends with this code when the preview device cannot start.
inline constexpr int kPreviewStartFailureExitCode = 1;

// Reads the render settings and the two switches and applies them.
void ApplyPreviewStartSettings(const char* keyPath);

// Makes the effect buffers at the settings' factor, the six character layer
// buffers among them. A changed factor is reported (old, new) and work goes
// on; false when no buffers could be made.
bool AllocPreviewEffectBuffers();

// The anti-aliasing note for a changed factor; empty when it did not change.
std::string AntiAliasChangedText(int before, int after);

}  // namespace korvel::shell
