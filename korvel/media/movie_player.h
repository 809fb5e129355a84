#pragma once
// A video played onto a texture: one decoder thread per player reads the
// file, keeps to the playback clock between Run and Stop, and hands each
// frame to its renderer (movie_texture.h). Positions are seconds, kept in
// 100-ns units; a seek sets where playing goes on from, and a stop position
// ends it with a completion event. Meant for the user-interface thread.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/package/hresult.h"
#include "platform/gfx/device.h"
#include "platform/gfx/resource.h"
#include "platform/gfx/texture.h"

namespace korvel {

class CMovieTexture;

// Events the player reports.
inline constexpr HRESULT kMovieEventComplete = 1;  // playing reached the stop position
inline constexpr HRESULT kMovieEventPaused = 14;

class CMoviePlayer {
 public:
  CMoviePlayer();
  ~CMoviePlayer();
  CMoviePlayer(const CMoviePlayer&) = delete;
  CMoviePlayer& operator=(const CMoviePlayer&) = delete;

  // Opens the video (CP932 path), makes its texture on device and starts
  // playing from 0. E_FAIL when the file cannot be opened or holds no video
  // that can be decoded (LastError tells why), or the texture's result. The
  // soundtrack is never played (sound is taken for 0).
  HRESULT InitTextureRenderer(gfx::Device* device, const char* fileNameCp932, int sound);

  void Run();
  void Stop();
  // Moves to seconds and stops there: the frame showing at that time is
  // shown, then playing completes. 1 without a video.
  HRESULT SeekTo(double seconds);
  // Moves the stop position, leaving the current one. 1 without a video.
  HRESULT SetStopTime(double seconds);
  // The video's length in seconds; 0 without a video.
  double GetDuration() const;
  // The texture with a reference added (null before a video was opened);
  // E_POINTER for a null out.
  HRESULT GetTexture(gfx::Texture** out);
  int IsPlaying() const { return m_playing; }
  // Waits up to a second for the next event and returns its code; E_ABORT
  // when none came, E_FAIL without a video.
  HRESULT PollEvent();
  // Stops and closes the video and its thread; the texture stays with
  // whoever holds it.
  void ReleaseGraph();

  const std::string& LastError() const { return m_lastError; }
  // The current position in 100-ns units (for tests and the owner's checks).
  int64_t CurrentPosition() const;

 private:
  struct Graph;
  gfx::Ref<gfx::Device> m_device;
  gfx::Ref<gfx::Texture> m_texture;
  std::unique_ptr<CMovieTexture> m_renderer;
  std::unique_ptr<Graph> m_graph;
  int m_playing = 0;
  std::string m_lastError;
};

}  // namespace korvel
