#pragma once
// A fixed-size little-endian byte image: the in-memory form of a record whose
// byte layout is also a file format (fields may be unaligned). Fields are read
// and written through offset accessors; an access that would leave the image
// reads 0 and writes nothing, so a wrong offset can never touch other memory.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/package/byte_order.h"

template <size_t N>
class ByteImage {
 public:
  static constexpr size_t kSize = N;

  uint8_t* Data() { return m_bytes; }
  const uint8_t* Data() const { return m_bytes; }

  // Zeroes every byte.
  void Zero() { std::memset(m_bytes, 0, N); }

  uint8_t ByteAt(size_t off) const { return off < N ? m_bytes[off] : 0; }
  void SetByteAt(size_t off, uint8_t v) {
    if (off < N) m_bytes[off] = v;
  }

  uint32_t Uint32At(size_t off) const { return Fits(off, 4) ? pkgbytes::LoadU32(m_bytes + off) : 0; }
  void SetUint32At(size_t off, uint32_t v) {
    if (Fits(off, 4)) pkgbytes::StoreU32(m_bytes + off, v);
  }

  int32_t Int32At(size_t off) const { return static_cast<int32_t>(Uint32At(off)); }
  void SetInt32At(size_t off, int32_t v) { SetUint32At(off, static_cast<uint32_t>(v)); }

  int16_t Int16At(size_t off) const {
    return Fits(off, 2) ? static_cast<int16_t>(m_bytes[off] | m_bytes[off + 1] << 8) : 0;
  }
  void SetInt16At(size_t off, int16_t v) {
    if (!Fits(off, 2)) return;
    m_bytes[off] = static_cast<uint8_t>(v);
    m_bytes[off + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
  }

  float FloatAt(size_t off) const {
    const uint32_t bits = Uint32At(off);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  void SetFloatAt(size_t off, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    SetUint32At(off, bits);
  }

  double DoubleAt(size_t off) const {
    const uint64_t bits = uint64_t{Uint32At(off)} | uint64_t{Uint32At(off + 4)} << 32;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return Fits(off, 8) ? v : 0.0;
  }
  void SetDoubleAt(size_t off, double v) {
    if (!Fits(off, 8)) return;
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    SetUint32At(off, static_cast<uint32_t>(bits));
    SetUint32At(off + 4, static_cast<uint32_t>(bits >> 32));
  }

  // Pointer to n bytes at off, or null when they do not lie inside the image.
  uint8_t* BytesAt(size_t off, size_t n) { return Fits(off, n) ? m_bytes + off : nullptr; }
  const uint8_t* BytesAt(size_t off, size_t n) const { return Fits(off, n) ? m_bytes + off : nullptr; }

  // Copies n bytes from src to the image at off (nothing when they do not fit).
  void CopyIn(size_t off, const void* src, size_t n) {
    if (src && Fits(off, n)) std::memcpy(m_bytes + off, src, n);
  }
  // Copies n bytes at off out to dst (nothing when they do not fit).
  void CopyOut(size_t off, void* dst, size_t n) const {
    if (dst && Fits(off, n)) std::memcpy(dst, m_bytes + off, n);
  }

  // Zero-fills a text field of `size` bytes and copies at most size - 1 bytes of
  // text into it, so the field always ends in a zero.
  void SetTextAt(size_t off, size_t size, const char* text) {
    uint8_t* p = BytesAt(off, size);
    if (!p || size == 0) return;
    std::memset(p, 0, size);
    if (!text) return;
    const size_t n = strnlen(text, size - 1);
    std::memcpy(p, text, n);
  }
  // The text field at off, which the image keeps zero-terminated within `size`
  // bytes (see TerminateTextAt); an empty string when it does not fit.
  const char* TextAt(size_t off, size_t size) const {
    const uint8_t* p = BytesAt(off, size);
    return p ? reinterpret_cast<const char*>(p) : "";
  }
  // Forces a zero into the last byte of a text field read from a file.
  void TerminateTextAt(size_t off, size_t size) {
    if (size > 0) SetByteAt(off + size - 1, 0);
  }

 protected:
  static constexpr bool Fits(size_t off, size_t n) { return off <= N && n <= N - off; }

  uint8_t m_bytes[N]{};
};
