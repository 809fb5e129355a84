/*
 * Converts 24-bit video frames to a texture's pixel format and uploads them. SetMediaType must
 * succeed first: it fixes the size, creates the texture and records its format. DoRenderSample
 * then checks each frame against that size, converts it row by row into a reused buffer and stages
 * the buffer as level 0.
 */
#include "korvel/media/movie_texture.h"

#include <cstdlib>
#include <cstring>

namespace korvel {

static_assert(kMovieFormatX8R8G8B8 == gfx::fmt::kX8R8G8B8);

namespace {

// Copies the bytes because a pixel row need not be aligned for 32-bit reads.
uint32_t Word(const uint8_t* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

size_t BytesPerPixel(uint32_t format) { return format == kMovieFormatA1R5G5B5 ? 2 : 4; }

}  // namespace

void ConvertRgb24Row(const uint8_t* source, int32_t width, uint32_t format, void* dest) {
  if (width <= 0) return;
  if (format == kMovieFormatA1R5G5B5) {
    auto* out = static_cast<uint8_t*>(dest);
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t b = source[x * 3], g = source[x * 3 + 1], r = source[x * 3 + 2];
      // Keeps the top five bits of each colour and sets the alpha bit: r 255, g 128, b 0 gives
      // 0xFE00.
      const uint16_t v = static_cast<uint16_t>(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
      std::memcpy(out + x * 2, &v, 2);
    }
    return;
  }
  auto* out = static_cast<uint8_t*>(dest);
  const int32_t groups = width / 4;
  for (int32_t i = 0; i < groups; ++i) {
    // Four pixels are twelve bytes: three words that each pixel straddles.
    const uint8_t* s = source + i * 12;
    const uint32_t s0 = Word(s), s1 = Word(s + 4), s2 = Word(s + 8);
    // Relies on little-endian words. The second pixel, for one, has its blue in the top byte of s0
    // and its green and red in the low bytes of s1; the OR covers the neighbour's byte left in the
    // alpha position.
    const uint32_t d[4] = {s0 | 0xFF000000u, (s1 << 8) | (s0 >> 24) | 0xFF000000u,
                           (s2 << 16) | (s1 >> 16) | 0xFF000000u, (s2 >> 8) | 0xFF000000u};
    std::memcpy(out + i * 16, d, 16);
  }
  // Takes the last one to three pixels singly, as a whole group would read past the row: width 6
  // leaves pixels 4 and 5.
  for (int32_t x = groups * 4; x < width; ++x) {
    const uint8_t b = source[x * 3], g = source[x * 3 + 1], r = source[x * 3 + 2];
    const uint32_t v = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    std::memcpy(out + x * 4, &v, 4);
  }
}

CMovieTexture::CMovieTexture(gfx::Device* device) : m_device(device) {}

// The texture goes before the device it was made on.
CMovieTexture::~CMovieTexture() {
  m_texture.Reset();
  m_device.Reset();
}

HRESULT CMovieTexture::CheckMediaType(const MovieMediaType* type) const {
  if (!type) return d3dx::E_POINTER;
  if (type->formatType != MovieFormatType::kVideoInfo) return d3dx::E_INVALIDARG;
  if (type->major == MovieMajorType::kVideo && type->subtype == MovieSubtype::kRgb24) return S_OK;
  return E_FAIL;
}

HRESULT CMovieTexture::SetMediaType(const MovieMediaType& type) {
  m_videoWidth = type.width;
  m_videoHeight = std::abs(type.height);
  // Rounds the row up to a multiple of four bytes: width 5 needs 15 and gets 16.
  m_sourcePitch = (m_videoWidth * 3 + 3) & ~3;
  if (!m_device || m_videoWidth <= 0 || m_videoHeight <= 0) return E_FAIL;
  m_texture.Reset();
  const gfx::Result r = m_device->CreateTexture(static_cast<uint32_t>(m_videoWidth), static_cast<uint32_t>(m_videoHeight),
                                                1, 0, gfx::fmt::kX8R8G8B8, gfx::pool::kManaged, m_texture.Out());
  if (gfx::Failed(r)) return static_cast<HRESULT>(r);
  gfx::SurfaceDesc desc;
  m_texture->GetLevelDesc(0, &desc);
  // Read back from the texture, since its actual format decides how rows are converted.
  m_textureFormat = desc.format;
  if (m_textureFormat == kMovieFormatX8R8G8B8 || m_textureFormat == kMovieFormatA1R5G5B5) return S_OK;
  return kMovieTypeNotAccepted;
}

HRESULT CMovieTexture::DoRenderSample(const MovieSample* sample) {
  if (!sample) return d3dx::E_POINTER;
  if (!m_texture) return d3dx::E_UNEXPECTED;
  // The frame must be the video's size and its bytes must hold every row.
  const int64_t rowBytes = int64_t(m_videoWidth) * 3;
  // The last row needs no padding: a 5 x 2 frame with pitch 16 passes with 16 + 15 = 31 bytes. The
  // 64-bit products keep large sizes from overflowing.
  if (!sample->data || sample->width != m_videoWidth || sample->height != m_videoHeight ||
      sample->pitch < rowBytes ||
      uint64_t(sample->length) < uint64_t(sample->pitch) * uint64_t(m_videoHeight - 1) + uint64_t(rowBytes))
    return d3dx::E_INVALIDARG;

  const size_t destPitch = size_t(m_videoWidth) * BytesPerPixel(m_textureFormat);
  m_converted.resize(destPitch * size_t(m_videoHeight));
  for (int32_t y = 0; y < m_videoHeight; ++y) {
    // Texture row 0 takes the picture's bottom row, which a bottom-up frame
    // stores first.
    const int32_t from = sample->topDown ? m_videoHeight - 1 - y : y;
    ConvertRgb24Row(sample->data + size_t(from) * size_t(sample->pitch), m_videoWidth, m_textureFormat,
                    m_converted.data() + size_t(y) * destPitch);
  }
  return m_texture->StageLevel0(m_converted.data(), static_cast<uint32_t>(destPitch)) ? S_OK : E_FAIL;
}

}  // namespace korvel
