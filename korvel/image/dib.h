#pragma once
// CDIB: one BMP image held in memory (file header, info header, colour table and
// pixels, copied) and drawn at its own size onto a drawing surface. Images come
// from data files (packages or loose files) or from bytes already in memory.
// A file whose headers do not describe pixels inside it is refused with a
// message, and the object stays empty.
#include <cstdint>
#include <vector>

#include "platform/d3dx/bmp_file.h"

// Where CDIB::Draw puts its pixels: the stand-in for a device context, so the
// helper itself needs no window system (the Qt one is in korvel/controls).
class DibCanvas {
 public:
  virtual ~DibCanvas() = default;
  // Draws a picture of width x height pixels, top row first, 0xAARRGGBB, with
  // its top-left corner at (x, y) at its own size. Returns the number of lines
  // drawn, or -1 when the surface could not draw.
  virtual int DrawPixels(int x, int y, int width, int height, const uint32_t* pixels) = 0;
  // Gives the surface back to its owner (Draw's release flag).
  virtual void Release() {}
};

// The message shown once for a file that is not a usable BMP image.
extern const char* const kBmpFormatErrorUtf8;

class CDIB {
 public:
  CDIB() = default;
  ~CDIB() = default;
  CDIB(const CDIB&) = delete;
  CDIB& operator=(const CDIB&) = delete;

  // Frees any previous image and reads a data file (relative path, either
  // separator) through the data-file loader. 1 on success; 0 when the file is
  // nowhere (trace only) or is not a usable BMP image (a message box).
  int Load(const char* relativePath);

  // The same from bytes in memory; the caller keeps its buffer. 0 for a null
  // pointer (trace only) or a bad image (a message box).
  int LoadFromMemory(const void* data, uint32_t size);

  // Draws the whole image at (x, y) at its own size; nothing when no image is
  // loaded. With release set the surface is released afterwards in any case.
  void Draw(DibCanvas* dc, int x, int y, bool release);

  // Frees the image; the object is empty afterwards.
  void Free();

  bool IsLoaded() const { return m_pixels != nullptr; }
  int Width() const { return IsLoaded() ? m_layout.width : 0; }
  int Height() const { return IsLoaded() ? m_layout.height : 0; }
  const d3dx::BmpLayout& Layout() const { return m_layout; }
  // The whole file as loaded (empty when nothing is loaded).
  const std::vector<uint8_t>& Data() const { return m_data; }
  // Pointers into the data: the file header, the info header (also the start
  // of the bitmap info with its colour table) and the stored pixels.
  const uint8_t* FileHeader() const { return IsLoaded() ? m_data.data() : nullptr; }
  const uint8_t* InfoHeader() const {
    return IsLoaded() ? m_data.data() + d3dx::kBmpFileHeaderSize : nullptr;
  }
  const uint8_t* Pixels() const { return m_pixels; }
  // The picture decoded, top row first, 0xAARRGGBB (empty when nothing is loaded).
  const std::vector<uint32_t>& Decoded() const { return m_decoded; }

 private:
  // Takes the bytes as the image when they are a usable BMP; otherwise shows
  // the message and leaves the object empty.
  int Accept(std::vector<uint8_t> bytes);

  std::vector<uint8_t> m_data;
  const uint8_t* m_pixels = nullptr;
  d3dx::BmpLayout m_layout;
  std::vector<uint32_t> m_decoded;
};
