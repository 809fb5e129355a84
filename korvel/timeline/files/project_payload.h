#pragma once
// The payload of a project file (.edf) inside the save container: the magic
// and version, the characters in use with their files and initial places, the
// settings, the voice and music paths, the tail values, in version 129 the
// user-item table of the saving installation, and the timeline block. This is
// the byte form only; the edit data fills it and applies it. Reading checks
// every length and value before anything is returned, so a refused file
// changes nothing.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "korvel/catalog/catalog_records.h"

namespace korvel::timeline {

inline constexpr int32_t kProjectFileVersion = 129;
inline constexpr int32_t kProjectVersionWithoutUserItems = 128;
// The oldest version read: beat-based times, no frame rate, no event rows.
inline constexpr int32_t kProjectVersionInBeats = 127;
inline constexpr std::size_t kProjectPathMaxBytes = 259;  // CP932 bytes of a stored path

// The magic both project and item-box payloads start with ("EDT", zero-padded).
inline constexpr char kEditDataMagic[8] = {'E', 'D', 'T', 0, 0, 0, 0, 0};
inline constexpr const char* kNotEditDataUtf8 = "コルヴェルのファイルではありません";
// The message of a file of another version, naming it and the current one.
std::string EditDataVersionMessage(int32_t version);

// What a file that cannot be read, or holds values no save writes, is refused with.
inline constexpr const char* kProjectUnreadableUtf8 = "ファイルの読み込みに失敗しました。";

#pragma pack(push, 1)
// The settings group of versions 128 and 129.
struct ProjectSettingsRecord {
  int32_t presetIndex;  // the property page's initial-position preset
  int32_t stageNo;
  int32_t startTime;
  int32_t length;
  int32_t tempo;
  int32_t beatsPerBar;
  int32_t barCount;
  int32_t fps;
  uint32_t backColor;  // the stage page's background colour
};
static_assert(sizeof(ProjectSettingsRecord) == 36);

struct ProjectTailRecord {
  int32_t volume;
  int32_t mute;
  int32_t waveScale;
  int32_t weather;
  int32_t timeOfDay;
  int32_t interpolationLength[2];
  int32_t bgmStartTime;
  float direction[3];      // initial direction of slots 0..2
  uint8_t lipSyncOff;      // 0 while the voice-driven lip-sync was active
  uint8_t reserved[987];
};
static_assert(sizeof(ProjectTailRecord) == 1032);
#pragma pack(pop)

struct ProjectCharacterSlot {
  std::string characterPath;  // CP932
  std::string costumePath;    // CP932
  float position[3] = {};     // initial place on the property page; y is read as 0
};

struct ProjectPayload {
  int32_t version = kProjectFileVersion;
  std::array<int32_t, 3> characterInUse{};
  std::array<ProjectCharacterSlot, 3> slots;
  ProjectSettingsRecord settings{};
  std::string voicePath;  // CP932
  std::string bgmPath;    // CP932
  ProjectTailRecord tail{};
  // A backup's: the project file it was made from (CP932; at most 259
  // bytes), kept in the tail's reserved bytes. Empty in project files.
  std::string sourcePath;
  std::vector<UserItemEntry> userItems;  // version 129: the saving installation's table, else empty
  // The timeline block's bytes; in version 127 the old block (after the four
  // bytes that follow the tail).
  std::vector<uint8_t> timelineBlock;
};

// Whether the payload can be stored: false, with the reason in error, for a
// path longer than 259 bytes or a user-item table that is not whole.
bool CheckProjectPayload(const ProjectPayload& payload, std::string& error);
// The payload's bytes in version 129; false as CheckProjectPayload, and
// nothing written then.
bool EncodeProjectPayload(const ProjectPayload& payload, std::vector<uint8_t>& out, std::string& error);

// Reads a payload of version 127, 128 or 129 (version 127 stores no frame
// rate, which reads as 30, and its length field holds the end time). False, with the message to show in
// error (UTF-8), for a payload that is not a project's, another version (the
// message names the file's and the current version), a path length below 0 or
// above 259, a frame rate other than 24, 30 or 60, a tempo below 1, a
// negative start or length, or a payload cut short.
bool DecodeProjectPayload(std::span<const uint8_t> bytes, ProjectPayload& payload, std::string& error);

}  // namespace korvel::timeline
