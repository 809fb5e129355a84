// Writing and reading the bytes of DXANM motion files.
#include "engine/model/mesh/dxanm_file.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/limits.h"

namespace {

// Appends values in the machine's own byte order without padding; Reader takes them back the same
// way, so both must keep the same field order and sizes.
class Writer {
 public:
  std::vector<std::uint8_t> bytes;
  void Raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
  }
  void I32(std::int32_t v) { Raw(&v, 4); }
  void F32(float v) { Raw(&v, 4); }
  void F64(double v) { Raw(&v, 8); }
};

// Bounded reads over an image; once a read fails every later one fails too.
class Reader {
 public:
  Reader(const std::uint8_t* p, std::size_t n) : m_p(p), m_n(n) {}
  bool ok() const { return m_ok; }
  // Cannot wrap below zero, as m_at moves only after a check that the bytes are there.
  std::size_t Left() const { return m_n - m_at; }
  bool Raw(void* out, std::size_t n) {
    if (!m_ok || Left() < n) return m_ok = false;
    std::memcpy(out, m_p + m_at, n);
    m_at += n;
    return true;
  }
  // Gives 0 after a failed read, so callers must look at ok() before trusting a value.
  std::int32_t I32() {
    std::int32_t v = 0;
    Raw(&v, 4);
    return v;
  }
  float F32() {
    float v = 0;
    Raw(&v, 4);
    return v;
  }
  double F64() {
    double v = 0;
    Raw(&v, 8);
    return v;
  }
  // A zero-terminated name of at most maxLength characters.
  bool Name(std::string& out, std::size_t maxLength) {
    if (!m_ok) return false;
    // The extra byte is for the terminator: a name of exactly maxLength characters still passes,
    // one longer fails.
    const std::size_t limit = std::min(Left(), maxLength + 1);
    const void* zero = std::memchr(m_p + m_at, 0, limit);
    if (!zero) return m_ok = false;
    const std::size_t length = static_cast<const std::uint8_t*>(zero) - (m_p + m_at);
    out.assign(reinterpret_cast<const char*>(m_p + m_at), length);
    m_at += length + 1;
    return true;
  }
  // A key count: non-negative and with room for that many keys of keyBytes.
  bool Count(std::int32_t n, std::size_t keyBytes) {
    // Divides instead of multiplying so that a huge count cannot overflow. With 100 bytes left and
    // 16-byte keys, 6 pass and 7 fail.
    if (!m_ok || n < 0 || static_cast<std::size_t>(n) > Left() / keyBytes) return m_ok = false;
    return true;
  }

 private:
  const std::uint8_t* m_p;
  std::size_t m_n;
  std::size_t m_at = 0;
  bool m_ok = true;
};

template <class Key>
bool ReadKeys(Reader& r, std::int32_t count, std::vector<Key>& out) {
  // The check has to precede the resize, or a broken count could ask for a huge allocation.
  if (!r.Count(count, sizeof(Key))) return false;
  out.resize(static_cast<std::size_t>(count));
  // An empty list skips the copy, since data() of an empty vector may be null.
  return count == 0 || r.Raw(out.data(), out.size() * sizeof(Key));
}

}  // namespace

// Layout: 8 tag bytes, version, ticks per second, bone count, callback key count, the bones,
// displacement, length, then the optional samples. A change of order here needs the same change in
// ReadDxanmImage.
std::vector<std::uint8_t> WriteDxanmImage(const DxanmMotion& m) {
  Writer w;
  const char tag[8] = {'D', 'X', 'A', 'N', 'M', 0, 0, 0};
  w.Raw(tag, 8);
  w.I32(kDxanmVersion);
  w.F64(m.ticksPerSecond);
  w.I32(static_cast<std::int32_t>(m.bones.size()));
  w.I32(m.callbackKeyCount);
  for (const DxanmBone& b : m.bones) {
    // The size + 1 writes the terminating zero that Reader::Name searches for.
    w.Raw(b.name.c_str(), b.name.size() + 1);
    // All three counts stand before the first key array, and the arrays follow in the same order.
    w.I32(static_cast<std::int32_t>(b.scale.size()));
    w.I32(static_cast<std::int32_t>(b.rotation.size()));
    w.I32(static_cast<std::int32_t>(b.translation.size()));
    w.Raw(b.scale.data(), b.scale.size() * sizeof(d3dx::KeyVector3));
    w.Raw(b.rotation.data(), b.rotation.size() * sizeof(d3dx::KeyQuaternion));
    w.Raw(b.translation.data(), b.translation.size() * sizeof(d3dx::KeyVector3));
  }
  for (float f : m.displacement) w.F32(f);
  w.F32(m.length);
  // Nothing in the image says whether samples follow; ReadDxanmImage stops after the length and
  // leaves them unread.
  if (m.hasSamples) {
    for (const DxanmSample& s : m.samples) {
      w.I32(s.value);
      for (float f : s.positions) w.F32(f);
    }
  }
  // The move is needed because a member of a local object would otherwise be copied on return.
  return std::move(w.bytes);
}

bool IsDxanmHeader(const void* data, std::size_t size) {
  // 12 bytes are the 8-byte tag and the 4-byte version; of the tag only the first 6 are compared.
  if (!data || size < 12) return false;
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::int32_t version;
  std::memcpy(&version, p + 8, 4);
  return std::memcmp(p, kDxanmTag, 6) == 0 && version == kDxanmVersion;
}

DxanmStatus ReadDxanmImage(const void* data, std::size_t size, DxanmMotion& out, int maxBones) {
  if (!data) return DxanmStatus::kNotDxanm;
  Reader r(static_cast<const std::uint8_t*>(data), size);
  char tag[8];
  if (!r.Raw(tag, 8) || std::memcmp(tag, kDxanmTag, 6) != 0) return DxanmStatus::kNotDxanm;
  const std::int32_t version = r.I32();
  if (!r.ok()) return DxanmStatus::kCorrupt;
  if (version != kDxanmVersion) return DxanmStatus::kBadVersion;
  // Up to here out is untouched; a kCorrupt from below leaves it partly filled, so callers must
  // discard it.
  out = DxanmMotion();
  out.ticksPerSecond = r.F64();
  const std::int32_t n = r.I32();
  out.callbackKeyCount = r.I32();
  // The negated comparison also refuses NaN. A bone takes at least 13 bytes, an empty name's zero
  // and three 4-byte counts, so 10 bones need 130 bytes left; this bounds the resize below.
  if (!r.ok() || !(out.ticksPerSecond > 0) || !std::isfinite(out.ticksPerSecond) || n < 0 ||
      n > maxBones || out.callbackKeyCount < 0 || static_cast<std::size_t>(n) > r.Left() / 13)
    return DxanmStatus::kCorrupt;
  try {
    out.bones.resize(static_cast<std::size_t>(n));
    for (DxanmBone& b : out.bones) {
      if (!r.Name(b.name, kDxanmMaxNameLength)) return DxanmStatus::kCorrupt;
      // Declarators in one declaration are evaluated left to right, so the counts are read in file
      // order.
      const std::int32_t s = r.I32(), q = r.I32(), t = r.I32();
      if (!ReadKeys(r, s, b.scale) || !ReadKeys(r, q, b.rotation) || !ReadKeys(r, t, b.translation))
        return DxanmStatus::kCorrupt;
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory is reported as a corrupt file too.
    return DxanmStatus::kCorrupt;
  }
  // These reads need no checks of their own: a failure sticks in the reader and the last line
  // reports it.
  for (float& f : out.displacement) f = r.F32();
  out.length = r.F32();
  return r.ok() ? DxanmStatus::kOk : DxanmStatus::kCorrupt;
}
