/*
 * Converts a project's outer payload between ProjectPayload and its byte form. Writing checks the
 * paths and the user-item table first, then lays out the fields in one fixed order, version 129
 * only. Reading walks the same order for three versions through a bounded reader, checks once that
 * the reads succeeded, then judges the settings, and hands on whatever bytes remain as the
 * undecoded timeline block. Both directions work on locals, so a refusal leaves the caller's
 * output untouched. A backup's source path travels inside the tail's reserved bytes and not as a
 * field of its own.
 */
#include "korvel/timeline/files/project_payload.h"

#include <cstdio>
#include <cstring>

#include "engine/util/bounded_bytes.h"
#include "korvel/catalog/catalog_limits.h"

namespace korvel::timeline {
namespace {

constexpr const char (&kMagic)[8] = kEditDataMagic;
constexpr std::size_t kUserItemTableBytes = sizeof(UserItemEntry) * kUserItemTableEntries;
// 10000 entries of 32 bytes. If the entry's size changed, the timeline block behind the table
// would be looked for at the wrong offset.
static_assert(kUserItemTableBytes == 320000);

// A stored path: its length, then its bytes without a terminator.
void PutPath(ByteWriter& w, const std::string& path) {
  w.Put(static_cast<int32_t>(path.size()));
  w.PutBytes(path);
}

// The length is checked before the string is allocated, so a damaged length cannot ask for a huge
// buffer. Failures are left in the reader and give an empty string.
std::string GetPath(BoundedReader& r) {
  const int32_t n = r.Get<int32_t>("a path length");
  if (r.Ok() && (n < 0 || static_cast<std::size_t>(n) > kProjectPathMaxBytes)) r.Fail("path length out of range");
  if (!r.Ok()) return {};
  std::string path(static_cast<std::size_t>(n), '\0');
  r.GetBytes(path.data(), path.size(), "a path");
  // Cuts at the first zero byte: a stored length of 8 holding "a.wav", a zero and two more bytes
  // reads as "a.wav".
  if (const auto zero = path.find('\0'); zero != std::string::npos) path.resize(zero);
  return path;
}

// A backup's source path in the tail's reserved bytes: a tag, an int32
// length (0..259) and the bytes. Project files keep the bytes zero.
constexpr char kSourceTag[4] = {'S', 'R', 'C', 'P'};
constexpr std::size_t kSourceLengthAt = sizeof(kSourceTag);
constexpr std::size_t kSourceBytesAt = kSourceLengthAt + sizeof(int32_t);
// The tag takes 4 bytes and the length 4, so the longest path ends at 8 + 259 = 267, within the
// 987 reserved bytes.
static_assert(kSourceBytesAt + kProjectPathMaxBytes <= sizeof(ProjectTailRecord::reserved));

// Clears the bytes first, so a tail read from a backup does not carry its old path into a project
// saved without one. The length is not tested here: CheckProjectPayload must have passed before.
void PutSourcePath(ProjectTailRecord& tail, const std::string& path) {
  std::memset(tail.reserved, 0, sizeof tail.reserved);
  if (path.empty()) return;
  const int32_t n = static_cast<int32_t>(path.size());
  std::memcpy(tail.reserved, kSourceTag, sizeof kSourceTag);
  std::memcpy(tail.reserved + kSourceLengthAt, &n, sizeof n);
  std::memcpy(tail.reserved + kSourceBytesAt, path.data(), path.size());
}

// Empty unless the bytes hold a tagged path of a length a save writes.
std::string GetSourcePath(const ProjectTailRecord& tail) {
  if (std::memcmp(tail.reserved, kSourceTag, sizeof kSourceTag) != 0) return {};
  int32_t n = 0;
  std::memcpy(&n, tail.reserved + kSourceLengthAt, sizeof n);
  if (n <= 0 || static_cast<std::size_t>(n) > kProjectPathMaxBytes) return {};
  std::string path(reinterpret_cast<const char*>(tail.reserved + kSourceBytesAt), static_cast<std::size_t>(n));
  if (const auto zero = path.find('\0'); zero != std::string::npos) path.resize(zero);
  return path;
}

}  // namespace

std::string EditDataVersionMessage(int32_t version) {
  char text[256];
  std::snprintf(text, sizeof text, "コルヴェルのファイルバージョンが違います\nこのファイルのバーションは%dで正しいバージョンは%dです。",
                static_cast<int>(version), static_cast<int>(kProjectFileVersion));
  return text;
}

namespace {

constexpr const char* kNotProjectMessage = kNotEditDataUtf8;
constexpr const char* kDamagedMessage = kProjectUnreadableUtf8;

}  // namespace

// Covers only what would break the byte layout: path lengths and the table's size. Settings and
// the timeline block are not looked at.
bool CheckProjectPayload(const ProjectPayload& payload, std::string& error) {
  for (const ProjectCharacterSlot& slot : payload.slots) {
    for (const std::string* path : {&slot.characterPath, &slot.costumePath}) {
      if (path->size() > kProjectPathMaxBytes) {
        error = "path longer than 259 bytes: " + *path;
        return false;
      }
    }
  }
  for (const std::string* path : {&payload.voicePath, &payload.bgmPath, &payload.sourcePath}) {
    if (path->size() > kProjectPathMaxBytes) {
      error = "path longer than 259 bytes: " + *path;
      return false;
    }
  }
  if (payload.userItems.size() != static_cast<std::size_t>(kUserItemTableEntries)) {
    error = "the user-item table must have 10000 entries";
    return false;
  }
  return true;
}

bool EncodeProjectPayload(const ProjectPayload& payload, std::vector<uint8_t>& out, std::string& error) {
  if (!CheckProjectPayload(payload, error)) return false;
  std::vector<uint8_t> bytes;
  bytes.reserve(2048 + kUserItemTableBytes + payload.timelineBlock.size());
  ByteWriter w(bytes);
  w.Put(kMagic);
  w.Put(kProjectFileVersion);
  w.Put(payload.characterInUse);
  for (const ProjectCharacterSlot& slot : payload.slots) {
    PutPath(w, slot.characterPath);
    PutPath(w, slot.costumePath);
    w.Put(slot.position);
  }
  w.Put(payload.settings);
  PutPath(w, payload.voicePath);
  PutPath(w, payload.bgmPath);
  // Works on a copy, because the payload is const and the reserved bytes are rewritten.
  ProjectTailRecord tail = payload.tail;
  PutSourcePath(tail, payload.sourcePath);
  w.Put(tail);
  const auto* table = reinterpret_cast<const uint8_t*>(payload.userItems.data());
  bytes.insert(bytes.end(), table, table + kUserItemTableBytes);
  bytes.insert(bytes.end(), payload.timelineBlock.begin(), payload.timelineBlock.end());
  // An empty output takes over the buffer without a copy; otherwise the payload is appended to
  // what is there.
  if (out.empty()) out = std::move(bytes);
  else out.insert(out.end(), bytes.begin(), bytes.end());
  return true;
}

bool DecodeProjectPayload(std::span<const uint8_t> bytes, ProjectPayload& payload, std::string& error) {
  BoundedReader r(bytes);
  ProjectPayload read;
  const auto magic = r.Get<std::array<char, 8>>("the magic");
  read.version = r.Get<int32_t>("the version");
  // Fewer than 12 bytes, or a difference in the first four magic bytes, counts as not a project.
  // The other four magic bytes are not compared.
  if (!r.Ok() || std::memcmp(magic.data(), kMagic, 4) != 0) {
    error = kNotProjectMessage;
    return false;
  }
  if (read.version != kProjectFileVersion && read.version != kProjectVersionWithoutUserItems &&
      read.version != kProjectVersionInBeats) {
    error = EditDataVersionMessage(read.version);
    return false;
  }
  read.characterInUse = r.Get<std::array<int32_t, 3>>("the characters in use");
  for (ProjectCharacterSlot& slot : read.slots) {
    slot.characterPath = GetPath(r);
    slot.costumePath = GetPath(r);
    const auto position = r.Get<std::array<float, 3>>("a position");
    slot.position[0] = position[0];
    slot.position[1] = 0;  // characters start on the ground
    slot.position[2] = position[2];
  }
  if (read.version == kProjectVersionInBeats) {
    // The settings of version 127 have no frame rate: the colour follows the bar count.
    const auto old = r.Get<std::array<int32_t, 8>>("the settings");
    // The first seven old values keep their order, 30 is put in as the frame rate, and the eighth
    // becomes the colour.
    read.settings = {old[0], old[1], old[2], old[3], old[4], old[5], old[6], 30, static_cast<uint32_t>(old[7])};
  } else {
    read.settings = r.Get<ProjectSettingsRecord>("the settings");
  }
  read.voicePath = GetPath(r);
  read.bgmPath = GetPath(r);
  read.tail = r.Get<ProjectTailRecord>("the tail");
  read.sourcePath = GetSourcePath(read.tail);
  // Other versions leave the table empty, which CheckProjectPayload refuses, so such a payload
  // needs a full table before it can be encoded.
  if (read.version == kProjectFileVersion) {
    read.userItems = std::vector<UserItemEntry>(kUserItemTableEntries);
    r.GetBytes(read.userItems.data(), kUserItemTableBytes, "the user-item table");
  }
  if (read.version == kProjectVersionInBeats) r.Skip(4, "the old block's lead");
  // One check for all the reads above. It must come before the settings are judged, since after a
  // short read they are not the file's values.
  if (!r.Ok()) {
    error = kDamagedMessage;
    return false;
  }
  // Values the time base and the beat grid divide by, and lengths that must not run backwards.
  const ProjectSettingsRecord& s = read.settings;
  // In version 127 the length field holds the end time, so start 480 with 240 here is refused. In
  // later versions 240 is a duration and valid.
  const bool endBeforeStart = read.version == kProjectVersionInBeats && s.length < s.startTime;
  if ((s.fps != 24 && s.fps != 30 && s.fps != 60) || s.tempo < 1 || s.startTime < 0 || s.length < 0 ||
      endBeforeStart) {
    error = kDamagedMessage;
    return false;
  }
  // Takes all bytes left, even none; the block decoder judges them.
  read.timelineBlock.assign(bytes.begin() + static_cast<std::ptrdiff_t>(r.Offset()), bytes.end());
  payload = std::move(read);
  return true;
}

}  // namespace korvel::timeline
