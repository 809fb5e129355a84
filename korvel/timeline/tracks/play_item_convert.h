#pragma once
// Turning one timeline item into its runtime record: ticks become frames, the
// visible length is derived per kind, camera fade links are checked, custom
// cameras and image events get their per-frame paths, sound events whose file
// needs a converted copy are converted once per name, and text items fill
// their caption entry.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "korvel/timeline/items/time_base.h"
#include "korvel/timeline/tracks/play_track.h"

struct CustomCameraTable;

namespace korvel::timeline {

// The files a sound event names: whether one exists, whether it is a WAVE
// file as it stands, the converted copy of another, and the message that
// tells a conversion failed. The defaults look at the file system, convert
// nothing and show nothing; the program converts through ProgramSoundSource.
class PlaySoundSource {
 public:
  virtual ~PlaySoundSource() = default;
  virtual bool Exists(const std::string& path);
  virtual bool IsWave(const std::string& path);
  // The WAVE image of the decoded file; empty when it cannot be converted.
  virtual std::vector<uint8_t> ConvertToWav(const std::string& path) {
    (void)path;
    return {};
  }
  // Tells that the file at path (as the event names it) could not be
  // converted (kSoundConvertFailedText).
  virtual void ShowConvertFailure(const std::string& path) { (void)path; }
};

// The converted copies of sound files, by file name, for the whole run.
struct ConvertedSound {
  int32_t itemIndex = 0;
  std::shared_ptr<const std::vector<uint8_t>> data;  // null: the file could not be converted
  std::string name;
};
using ConvertedSoundCache = std::vector<ConvertedSound>;

// The message of a sound file that could not be converted.
inline constexpr const char* kSoundConvertFailedText = "正常に読み込めませんでした";

// What a conversion reads besides the item.
struct PlayConvertContext {
  const TimeBase* time = nullptr;
  const CustomCameraTable* customCameras = nullptr;  // null: no custom camera is known
  PlaySoundSource* sound = nullptr;                  // null: the file-system default
  ConvertedSoundCache* soundCache = nullptr;         // null: converted copies are not kept
};

// True when the file is a RIFF "WAVE" form whose "fmt " chunk is found and
// holds at least 18 readable bytes from its start. Reads at most the chunk
// headers it walks; a truncated or malformed file is simply not a WAVE file.
bool IsWaveFile(const std::string& path);
bool IsWaveImage(const uint8_t* data, std::size_t size);

// 1 / stretch; a stretch that is not a positive finite number plays at 1.0.
float PlayRateOf(float stretch);

// Fills the record at index of list from item with the track kind and the
// line (row) n. Text items also fill caption entry index of tables.texts.
// The record must exist.
void ConvertPlayItem(DragItem& item, int index, int trackKind, PlayTrackTables& tables, int list, int line,
                     const PlayConvertContext& context);

// Re-derives the active flags of a camera item's two fade links from where
// the items stand: a link already active stays so; the kind is never changed.
void UpdateCamFadeFlags(DragItem& camera, const TimeBase& time);

// The image event's per-frame positions (x, y, z) and sizes (width, height):
// a entries of the start values, m entries moving towards the end values at
// j / (m + a) for entry j, then b entries of the end values. Writes at most
// positions.size() entries.
void FillImageEventPath(const EventImageRecord& image, int m, int a, int b, std::vector<d3dx::Vector3>& positions,
                        std::vector<d3dx::Vector3>& sizes);

}  // namespace korvel::timeline
