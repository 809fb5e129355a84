#pragma once
// The video renderer of a movie player: it takes 24-bit frames (bytes blue,
// green, red) and copies each into a texture that the preview draws like any
// other. Row 0 of the texture holds the picture's bottom row, as a bottom-up
// frame stores it; the drawing code flips it. The texture is made on the
// device's thread; frames arrive on the player's thread and reach the
// texture at its next use for a draw.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/package/hresult.h"
#include "platform/gfx/device.h"
#include "platform/gfx/resource.h"
#include "platform/gfx/texture.h"

namespace korvel {

// A media type the renderer is offered.
enum class MovieFormatType { kVideoInfo, kOther };
enum class MovieMajorType { kVideo, kAudio, kOther };
enum class MovieSubtype { kRgb24, kRgb32, kOther };

struct MovieMediaType {
  MovieFormatType formatType = MovieFormatType::kVideoInfo;
  MovieMajorType major = MovieMajorType::kVideo;
  MovieSubtype subtype = MovieSubtype::kRgb24;
  int32_t width = 0;
  int32_t height = 0;  // negative for a frame stored top row first
};

// One frame as the decoder hands it over.
struct MovieSample {
  const uint8_t* data = nullptr;
  size_t length = 0;  // bytes at data
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;  // bytes from one stored row to the next
  bool topDown = false;  // rows stored top row first
};

// The texture format took a type the renderer cannot fill.
inline constexpr HRESULT kMovieTypeNotAccepted = static_cast<HRESULT>(0x8004022Au);
// Texture formats a frame converts to (the gfx layer's numbers).
inline constexpr uint32_t kMovieFormatX8R8G8B8 = 22;
inline constexpr uint32_t kMovieFormatA1R5G5B5 = 25;

// One row of 24-bit pixels converted into the texture's format: for
// X8R8G8B8, whole groups of four pixels as three 32-bit words each, the
// rest one by one, alpha always 0xFF; for A1R5G5B5, five bits a channel with
// the top bit set. dest holds width pixels of the format.
void ConvertRgb24Row(const uint8_t* source, int32_t width, uint32_t format, void* dest);

class CMovieTexture {
 public:
  explicit CMovieTexture(gfx::Device* device);
  ~CMovieTexture();
  CMovieTexture(const CMovieTexture&) = delete;
  CMovieTexture& operator=(const CMovieTexture&) = delete;

  // S_OK for uncompressed 24-bit video described as video info; E_POINTER
  // for none, E_INVALIDARG for another format type, E_FAIL for the rest.
  HRESULT CheckMediaType(const MovieMediaType* type) const;
  // Takes the video's size and makes the texture (one level, video-sized,
  // X8R8G8B8, managed); its result on failure, kMovieTypeNotAccepted when
  // the texture has a format frames cannot convert to. The device's thread.
  HRESULT SetMediaType(const MovieMediaType& type);
  // Converts the frame into the texture. E_POINTER for no sample,
  // E_UNEXPECTED before a texture exists, E_INVALIDARG for a frame whose size
  // differs from the video's or whose bytes do not cover its rows (nothing
  // is copied then). Any thread.
  HRESULT DoRenderSample(const MovieSample* sample);

  gfx::Texture* Texture() const { return m_texture.Get(); }
  uint32_t TextureFormat() const { return m_textureFormat; }
  int32_t VideoWidth() const { return m_videoWidth; }
  int32_t VideoHeight() const { return m_videoHeight; }
  // Bytes a source row takes: width x 3 rounded up to a multiple of 4.
  int32_t SourcePitch() const { return m_sourcePitch; }

 private:
  gfx::Ref<gfx::Device> m_device;
  gfx::Ref<gfx::Texture> m_texture;
  uint32_t m_textureFormat = 0;
  int32_t m_videoWidth = 0;
  int32_t m_videoHeight = 0;
  int32_t m_sourcePitch = 0;
  // The converted frame, reused from frame to frame (the player's thread).
  std::vector<uint8_t> m_converted;
};

}  // namespace korvel
