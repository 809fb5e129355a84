#pragma once
// The full rebuild of the runtime track lists from the timeline's rows, and
// the lookups and cursor chains that playback and the scene build use on
// them.
#include <string>
#include <vector>

#include "korvel/timeline/play_item_convert.h"

namespace korvel::timeline {

class CharacterMotion;
class TimelineModel;

// Where a build puts the motion files of the dances: the application's
// motion buffers. The default keeps nothing.
class MotionPreloadPort {
 public:
  virtual ~MotionPreloadPort() = default;
  virtual void RemoveAllMotions() {}
  virtual void PreloadMotion(const std::string& name) { (void)name; }
};

struct PlayTrackBuildContext {
  PlayConvertContext convert;
  bool previewEnabled = true;       // the project's live-preview option
  MotionPreloadPort* motions = nullptr;
  // Measures the dances' ground offsets and the events' move paths at the
  // end of the build; null leaves them zero.
  CharacterMotion* characterMotion = nullptr;
};

// The hand-grip overlays every character's preload ends with.
inline constexpr const char* kHandOverlayMotions[6] = {
    "data/mot/variation_v2_008.anm", "data/mot/variation_v2_mr_008.anm", "data/mot/variation_v2_024.anm",
    "data/mot/variation_v2_mr_024.anm", "data/mot/variation_v2_052.anm", "data/mot/variation_v2_mr_052.anm",
};

// Rebuilds lists 0..13, their counts, the caption table, the own indexes, the
// camera fade partners and the motion preloads from the rows of panels 0..6,
// then each character's dance ground offsets and event move paths, leaving
// the six character event flags set.
// The earliest dance of each character loses its blend-in. Returns false and
// changes nothing while another build runs or live preview is off. The voice
// segment lists 14..16 are left as they are.
bool BuildPlayTracks(TimelineModel& model, PlayTrackTables& tables, const PlayTrackBuildContext& context);

// The motion files a build preloads, unique and in order: per character the
// dances' motion paths (mirrored where the record mirrors), then the six
// hand overlays.
std::vector<std::string> PlayTrackMotionNames(const PlayTrackTables& tables);

}  // namespace korvel::timeline
