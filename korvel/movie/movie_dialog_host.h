#pragma once
// What the movie output dialog asks of the rest of the program: the
// project's times and frame rate, the timeline's playback rate and preview
// window, the shared music player, the free disk space and the engine calls
// of putting the preview back. The timeline's preview window and its playback
// come later; until they do, the program's host answers those parts with
// what it has and tests record every call.
#include <cstdint>
#include <filesystem>
#include <string>

namespace korvel::movie {

class MovieDialogHost {
 public:
  virtual ~MovieDialogHost() = default;

  // The project (ticks of 1/120 s), and its frame rate for the project and the
  // timeline at once.
  virtual int32_t ProjectFps() = 0;
  virtual void SetProjectFps(int32_t fps) = 0;
  virtual int32_t ProjectStartTicks() = 0;
  virtual int32_t ProjectLengthTicks() = 0;
  virtual int32_t BgmStartTicks() = 0;
  virtual std::string BgmPath() = 0;  // UTF-8; "" when the project has none
  // The project's own music that the player refused as the project was opened,
  // which left the project without a music path: its file (UTF-8) and why.
  struct RefusedMusic {
    std::string pathUtf8;
    std::string reasonUtf8;
  };
  virtual RefusedMusic RefusedBgm() { return {}; }

  // The timeline's playback and preview window.
  virtual double PlaybackRate() = 0;
  virtual void SetPlaybackRate(double rate) = 0;
  virtual void SetMovieOutputActive(int32_t active) = 0;
  virtual void ClickPreviewStop() = 0;
  virtual void BuildPlayTracks() = 0;

  // The disk: bytes free to this user where path lies; negative when unknown.
  virtual int64_t FreeBytes(const std::filesystem::path& path) = 0;
  // Whether the device multisamples with that many samples (2, 4, 8).
  virtual bool MultiSampleSupported(int samples) = 0;

  // The engine and the preview, in the order the close runs them.
  virtual void CloseMedia() = 0;
  virtual int32_t AntiAliasScale() = 0;
  virtual void ApplyAntiAliasKind(int32_t kind) = 0;
  virtual void ReleaseAllTextEntries() = 0;
  virtual void ClearCharacterBufferSkip() = 0;
  // Back to the preview's 720 x 406, the registry's render settings, the
  // effect buffers at scale and view slot 0 on the preview window.
  virtual void RestorePreviewDevice(int32_t antiAliasScale) = 0;
  virtual void RestoreDebugFont() = 0;
  virtual void RestorePhysicsSetting() = 0;
  virtual void SetWeatherFrameRate(double fps) = 0;
  virtual void PrepareStageScreenTexture() = 0;
  virtual void SetFixedTimeStep(double seconds) = 0;
  virtual void LoadBgm(const std::string& pathUtf8) = 0;
};

// Free bytes of the nearest existing folder at or above path (statvfs);
// -1 when none can be asked (an empty or relative path counts from the
// working folder, as the file system takes it).
int64_t FreeBytesAt(const std::filesystem::path& path);

}  // namespace korvel::movie
