#pragma once
// The full rebuild of the runtime track lists from the timeline's rows, and
// the lookups and cursor chains that playback and the scene build use on
// them.
#include <string>
#include <vector>

#include "korvel/timeline/tracks/play_item_convert.h"
#include "korvel/timeline/tracks/track_motion_port.h"

namespace korvel::timeline {

class TimelineModel;

// Where a build puts the motion files of the dances: the application's
// motion buffers. The default keeps nothing.
class MotionPreloadPort {
 public:
  virtual ~MotionPreloadPort() = default;
  virtual void RemoveAllMotions() {}
  virtual void PreloadMotion(const std::string& name) { (void)name; }
  // True when a motion of that name is held already (an update then does
  // not read it again).
  virtual bool HasMotion(const std::string& name) {
    (void)name;
    return false;
  }
};

// Where a build and an update put the meshes of the effects the tracks play,
// so that an effect starting during playback loads nothing. The default keeps
// nothing.
class EffectPreloadPort {
 public:
  virtual ~EffectPreloadPort() = default;
  // The effect content numbers the tracks hold now, unique and in list order;
  // what was preloaded for numbers no longer listed may go.
  virtual void PreloadEffects(const std::vector<int>& contentIds) { (void)contentIds; }
};

struct PlayTrackBuildContext {
  PlayConvertContext convert;
  bool previewEnabled = true;       // the project's live-preview option
  MotionPreloadPort* motions = nullptr;
  EffectPreloadPort* effects = nullptr;
  // Measures the dances' ground offsets and the events' move paths at the
  // end of the build; null leaves them zero.
  TrackMotionPort* characterMotion = nullptr;
};

// The hand-grip overlays every character's preload ends with.
inline constexpr const char* kHandOverlayMotions[6] = {
    "data/mot/variation_v2_008.anm", "data/mot/variation_v2_mr_008.anm", "data/mot/variation_v2_024.anm",
    "data/mot/variation_v2_mr_024.anm", "data/mot/variation_v2_052.anm", "data/mot/variation_v2_mr_052.anm",
};

// Rebuilds lists 0..13, their counts, the caption table, the own indexes, the
// camera fade partners and the motion and effect preloads from the rows of
// panels 0..6,
// then each character's dance ground offsets and event move paths, leaving
// the six character event flags set.
// The earliest dance of each character loses its blend-in. Returns false and
// changes nothing while another build runs or live preview is off. The voice
// segment lists 14..16 are left as they are.
bool BuildPlayTracks(TimelineModel& model, PlayTrackTables& tables, const PlayTrackBuildContext& context);

// [SECTION] the pieces a build and an update share
class CCusCtrlTimeline;
// The earliest dance of the row (start plus stretched trim-in; the first of
// equal ones) loses its blend-in, as the first dance of a character has
// nothing to blend from.
void ClearEarliestDanceBlend(CCusCtrlTimeline* dances);
// Appends one record per item of the row, in row order, on line.
void AppendRowRecords(CCusCtrlTimeline* row, int trackKind, PlayTrackTables& tables, int list, int line,
                      const PlayConvertContext& context);
// After a sorted list changed: its stored count, its own indexes and its
// items' track indexes; the text list refills the caption table in order.
void FinishPlayTrackList(PlayTrackTables& tables, int list, const PlayConvertContext& context);
// Each camera record's fade partners: the camera record on the target's row
// that starts where the target visibly starts (the last match wins), stored
// in the record and in the target's own link.
void ResolveCameraPartners(PlayTrackTables& tables, const TimeBase& time);

// The motion files a build preloads, unique and in order: per character the
// dances' motion paths (mirrored where the record mirrors), then the six
// hand overlays.
std::vector<std::string> PlayTrackMotionNames(const PlayTrackTables& tables);
// The effect content numbers a build preloads: those of the effect list whose
// content is present, unique and in order.
std::vector<int> PlayTrackEffectContents(const PlayTrackTables& tables);

}  // namespace korvel::timeline
