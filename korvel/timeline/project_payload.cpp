/*
 * Writes a project to a flat byte sequence and reads it back. The order of the fields is the
 * format, from the magic and version to the timeline block that fills the rest, so the encoder and
 * decoder must change together. Both build their result in a local and hand it over at the end,
 * which leaves the caller's data as it was when a payload is refused.
 */
#include "korvel/timeline/project_payload.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "korvel/catalog/catalog_limits.h"

namespace korvel::timeline {
namespace {

constexpr char kMagic[8] = {'E', 'D', 'T', 0, 0, 0, 0, 0};
constexpr std::size_t kUserItemTableBytes = sizeof(UserItemEntry) * kUserItemTableEntries;
static_assert(kUserItemTableBytes == 320000);

// Copies the value's bytes as they lie in memory, so the byte order and padding of a record are
// part of the format.
template <typename T>
void Put(std::vector<uint8_t>& out, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  const auto* p = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), p, p + sizeof(T));
}

void PutPath(std::vector<uint8_t>& out, const std::string& path) {
  Put(out, static_cast<int32_t>(path.size()));
  out.insert(out.end(), path.begin(), path.end());
}

// Bounded reads over the payload; the first failure sticks.
class PayloadReader {
 public:
  explicit PayloadReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
  bool Ok() const { return m_ok; }
  std::size_t Offset() const { return m_at; }
  // Take has already moved past the value, hence the step back. After a failure the result is
  // zero, so a run of reads can go on unchecked.
  template <typename T>
  T Get() {
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    if (Take(sizeof(T))) std::memcpy(&value, m_bytes.data() + m_at - sizeof(T), sizeof(T));
    return value;
  }
  // A stored path: its length, then its bytes without a terminator.
  std::string GetPath() {
    const int32_t n = Get<int32_t>();
    if (!m_ok) return {};
    // The length is checked before it is used, so a negative or oversized one fails the reader
    // without moving it further.
    if (n < 0 || static_cast<std::size_t>(n) > kProjectPathMaxBytes) return (m_ok = false), std::string();
    if (!Take(static_cast<std::size_t>(n))) return {};
    std::string path(reinterpret_cast<const char*>(m_bytes.data() + m_at - n), static_cast<std::size_t>(n));
    // Five bytes holding ab, a zero and cd give ab, yet the reader has moved past all five.
    if (const auto zero = path.find('\0'); zero != std::string::npos) path.resize(zero);
    return path;
  }

  void GetBytes(void* target, std::size_t n) {
    if (Take(n)) std::memcpy(target, m_bytes.data() + m_at - n, n);
  }

 private:
  bool Take(std::size_t n) {
    // m_at stays within the size, so the subtraction cannot wrap, whereas m_at + n could. With 10
    // bytes and m_at 8, a request for 4 fails and m_at stays 8.
    if (!m_ok || n > m_bytes.size() - m_at) return m_ok = false;
    m_at += n;
    return true;
  }
  std::span<const uint8_t> m_bytes;
  std::size_t m_at = 0;
  bool m_ok = true;
};

std::string VersionMessage(int32_t version) {
  char text[256];
  std::snprintf(text, sizeof text, "コルヴェルのファイルバージョンが違います\nこのファイルのバーションは%dで正しいバージョンは%dです。",
                static_cast<int>(version), static_cast<int>(kProjectFileVersion));
  return text;
}

constexpr const char* kNotProjectMessage = "コルヴェルのファイルではありません";
// A payload cut short or holding values no save writes is refused as unreadable.
constexpr const char* kDamagedMessage = "ファイルの読み込みに失敗しました。";

}  // namespace

bool EncodeProjectPayload(const ProjectPayload& payload, std::vector<uint8_t>& out, std::string& error) {
  for (const ProjectCharacterSlot& slot : payload.slots) {
    for (const std::string* path : {&slot.characterPath, &slot.costumePath}) {
      if (path->size() > kProjectPathMaxBytes) {
        error = "path longer than 259 bytes: " + *path;
        return false;
      }
    }
  }
  for (const std::string* path : {&payload.voicePath, &payload.bgmPath}) {
    if (path->size() > kProjectPathMaxBytes) {
      error = "path longer than 259 bytes: " + *path;
      return false;
    }
  }
  // The table is copied below by its fixed byte count, not by the vector's size, so a shorter
  // vector would be read past its end.
  if (payload.userItems.size() != static_cast<std::size_t>(kUserItemTableEntries)) {
    error = "the user-item table must have 10000 entries";
    return false;
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(2048 + kUserItemTableBytes + payload.timelineBlock.size());
  Put(bytes, kMagic);
  Put(bytes, kProjectFileVersion);
  Put(bytes, payload.characterInUse);
  for (const ProjectCharacterSlot& slot : payload.slots) {
    PutPath(bytes, slot.characterPath);
    PutPath(bytes, slot.costumePath);
    Put(bytes, slot.position);
  }
  Put(bytes, payload.settings);
  PutPath(bytes, payload.voicePath);
  PutPath(bytes, payload.bgmPath);
  // A copy, because the payload is const and the reserved bytes are to go out as zeros.
  ProjectTailRecord tail = payload.tail;
  std::memset(tail.reserved, 0, sizeof tail.reserved);
  Put(bytes, tail);
  const auto* table = reinterpret_cast<const uint8_t*>(payload.userItems.data());
  bytes.insert(bytes.end(), table, table + kUserItemTableBytes);
  bytes.insert(bytes.end(), payload.timelineBlock.begin(), payload.timelineBlock.end());
  out.insert(out.end(), bytes.begin(), bytes.end());
  return true;
}

bool DecodeProjectPayload(std::span<const uint8_t> bytes, ProjectPayload& payload, std::string& error) {
  PayloadReader r(bytes);
  ProjectPayload read;
  const auto magic = r.Get<std::array<char, 8>>();
  read.version = r.Get<int32_t>();
  // Four of the eight magic bytes are compared. Input shorter than the 12 bytes of magic and
  // version gets the same message.
  if (!r.Ok() || std::memcmp(magic.data(), kMagic, 4) != 0) {
    error = kNotProjectMessage;
    return false;
  }
  if (read.version != kProjectFileVersion && read.version != kProjectVersionWithoutUserItems) {
    error = VersionMessage(read.version);
    return false;
  }
  read.characterInUse = r.Get<std::array<int32_t, 3>>();
  for (ProjectCharacterSlot& slot : read.slots) {
    slot.characterPath = r.GetPath();
    slot.costumePath = r.GetPath();
    const auto position = r.Get<std::array<float, 3>>();
    slot.position[0] = position[0];
    slot.position[1] = 0;  // characters start on the ground
    slot.position[2] = position[2];
  }
  read.settings = r.Get<ProjectSettingsRecord>();
  read.voicePath = r.GetPath();
  read.bgmPath = r.GetPath();
  read.tail = r.Get<ProjectTailRecord>();
  // In the other accepted version the timeline block follows the tail directly.
  if (read.version == kProjectFileVersion) {
    read.userItems = std::vector<UserItemEntry>(kUserItemTableEntries);
    r.GetBytes(read.userItems.data(), kUserItemTableBytes);
  }
  // One check covers each read since the version, because a failure sticks.
  if (!r.Ok()) {
    error = kDamagedMessage;
    return false;
  }
  // Values the time base and the beat grid divide by, and lengths that must not run backwards.
  const ProjectSettingsRecord& s = read.settings;
  // A length of 0 passes, a tempo of 0 does not.
  if ((s.fps != 24 && s.fps != 30 && s.fps != 60) || s.tempo < 1 || s.startTime < 0 || s.length < 0) {
    error = kDamagedMessage;
    return false;
  }
  // Whatever is left is the timeline block; it is taken as it is and may be empty.
  read.timelineBlock.assign(bytes.begin() + static_cast<std::ptrdiff_t>(r.Offset()), bytes.end());
  payload = std::move(read);
  return true;
}

}  // namespace korvel::timeline
