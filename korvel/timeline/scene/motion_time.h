#pragma once
// The arithmetic of dance records that the motion evaluation, the ground
// offsets and playback share: where in its motion file a dance record is at
// an offset, at its end and at its start; the cross-fade weight of the three
// blend curves; the transition motion between two records; the reference bone
// of a record. Pure functions over the records and the time base.
#include <string>
#include <vector>

#include "korvel/timeline/items/time_base.h"
#include "korvel/timeline/tracks/play_track.h"

namespace korvel::timeline {

// The idle motion and the folder transition motions are named in.
inline constexpr const char* kIdleMotionPath = "data/mot/taiki_mo.anm";
inline constexpr const char* kMotionFolder = "data/mot/";
// The motion time a transition's outgoing track starts at when it does not
// continue the dance's own motion.
inline constexpr double kTransitionTrackTime = 0.0997229916897507;

// The motion speed m of a record: its dance head's time scale (1 when the
// content number has no installed dance).
double DanceTimeScale(const PlayTrackItem& record);
// The record's motion path from its dance head, mirrored when it mirrors.
std::string DanceMotionPath(const PlayTrackItem& record);
// A dance record's second motion (the second name); the conversion leaves it
// empty, so the second-motion flag alone never names a file.
const std::string& DanceSecondMotion(const PlayTrackItem& record);

// Seconds into the motion, elapsedTicks after the record's start: forward,
// or counted back from the end for a reversed record.
double DanceMotionTimeAt(const PlayTrackItem& record, double elapsedTicks, const TimeBase& time);
// The motion time at the record's end. A reversed record gives the held last
// pose's time, or, for the outgoing track of a transition, the time with the
// lead-out.
double DanceMotionEndTime(const PlayTrackItem& record, const TimeBase& time, bool transitionOut);
// The motion time at the record's start, where a cross-fade into it lands.
double DanceMotionStartTime(const PlayTrackItem& record, const TimeBase& time);

// The weight of the incoming track, elapsed ticks into a gap of total ticks,
// for blend curve kind 0 (six samples), 2 (linear) or any other (the four
// samples of curve 1, stretched by 1.7 so that the gap's end stays below 1).
// Clamped to 0..1; a gap without length gives 1.
double DanceBlendWeight(int curve, double elapsed, double total);

// The reference bone kind of record index of a dance list (bits 4-5 of its
// line bits); 0 for an index outside the list.
int GetDanceReferenceBone(const std::vector<PlayTrackItem>& list, int index);
// The motion that leads from record a into record b: b's own motion path
// when a ends in pose type 15, else "<prefix><from>_to_<to>.anm" of a's exit
// and b's entry pose names (prefix may be null). Empty for indexes outside
// the list.
std::string GetTransitionMotionName(const std::vector<PlayTrackItem>& list, int a, int b, const char* prefix);

// The file name of a path without its folder and extension.
std::string MotionFileTitle(const std::string& path);

}  // namespace korvel::timeline
