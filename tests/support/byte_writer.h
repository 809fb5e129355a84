#pragma once
// Little-endian bytes written field by field, for tests that hand-craft file
// images (strings as a u32 length and the bytes).
#include <cstdint>
#include <cstring>
#include <string>

namespace testsupport {

struct ByteWriter {
  std::string bytes;

  ByteWriter& U8(std::uint8_t v) {
    bytes.push_back(static_cast<char>(v));
    return *this;
  }
  ByteWriter& U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
    return *this;
  }
  ByteWriter& F32(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, 4);
    return U32(b);
  }
  ByteWriter& F64(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, 8);
    U32(static_cast<std::uint32_t>(b));
    return U32(static_cast<std::uint32_t>(b >> 32));
  }
  ByteWriter& Str(const std::string& s) {
    U32(static_cast<std::uint32_t>(s.size()));
    bytes += s;
    return *this;
  }
  ByteWriter& Identity() {
    for (int i = 0; i < 16; ++i) F32(i % 5 == 0 ? 1.0f : 0.0f);
    return *this;
  }
  ByteWriter& Raw(const std::string& s) {
    bytes += s;
    return *this;
  }
  // A frame record without containers.
  ByteWriter& Frame(const std::string& name, const std::string& parent) {
    U8('F').Str(name).Identity().Identity().U32(0);
    return Str(parent);
  }
};

}  // namespace testsupport
