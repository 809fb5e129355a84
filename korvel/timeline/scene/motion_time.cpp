/*
 * Turns a dance record's lengths, trims, rate and direction into seconds within its motion file,
 * and picks the blend weight, reference bone and motion name for the gap between two records. The
 * time functions share one scheme: frames are multiplied by the rate where they are played, trims
 * are not, and the sum is scaled by the dance's time scale and divided by the frame rate. No state
 * is kept, so calls may come in any order.
 */
#include "korvel/timeline/scene/motion_time.h"

#include <algorithm>
#include <cstddef>

#include "engine/scene/content_tables.h"
#include "engine/util/math_functions.h"
#include "korvel/timeline/scene/bone_names.h"

namespace korvel::timeline {
namespace {

constexpr double kCurve0[6] = {0, 0.05, 0.2, 0.8, 0.95, 1.0};
constexpr double kCurve1[4] = {0, 0.2, 0.8, 1.0};
constexpr double kCurve1Stretch = 1.7;

bool Inside(const std::vector<PlayTrackItem>& list, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

}  // namespace

double DanceTimeScale(const PlayTrackItem& record) {
  const DanceTableEntry* head = GetDanceTableEntry(record.contentId);
  return head ? head->movementScale : 1.0;
}

std::string DanceMotionPath(const PlayTrackItem& record) {
  const std::string& path = GetDanceMotionPath(record.contentId);
  return record.mirror ? MirroredMotionName(path) : path;
}

const std::string& DanceSecondMotion(const PlayTrackItem& record) { return record.names[1]; }

// With rate and scale 1, 30 fps and 4 ticks per frame, 40 ticks into a record with a blended
// lead-in of 10 frames and a trim-in of 3 give (10 + 10 + 3) / 30 s. Reversed, with a length of
// 60, a lead-out of 10 and a trim-out of 5, they give (60 + 10 + 5 - 10) / 30 s: the trim-in is in
// both terms and cancels.
double DanceMotionTimeAt(const PlayTrackItem& r, double elapsedTicks, const TimeBase& time) {
  const double d = 1.0 / time.Fps();
  const double m = DanceTimeScale(r);
  const double s = r.rate;
  const double tickFrame = time.TicksPerFrameReal();
  const double leadIn = (r.flags & item_flags::kBlendIn) ? r.leadInFrames * time.TicksPerFrame() : 0;
  if (!r.reverse) return (elapsedTicks + leadIn) * m * s / tickFrame * d + d * m * r.trimInFrames;
  const double forward = elapsedTicks * m * s / tickFrame * d + d * m * r.trimInFrames;
  return d * ((r.lengthFrames + r.leadOutFrames) * s + r.trimInFrames + r.trimOutFrames) * m - forward;
}

double DanceMotionEndTime(const PlayTrackItem& r, const TimeBase& time, bool transitionOut) {
  const double d = 1.0 / time.Fps();
  const double m = DanceTimeScale(r);
  const double s = r.rate;
  if (!r.reverse) return (r.lengthFrames + r.leadInFrames) * m * s * d + d * m * r.trimInFrames;
  if (transitionOut) return d * (r.leadOutFrames * s + r.trimOutFrames) * m;
  return d * m * r.trimOutFrames;
}

// In the reversed case the lead-in and trim-in cancel, which leaves length plus lead-out at the
// rate, plus the trim-out.
double DanceMotionStartTime(const PlayTrackItem& r, const TimeBase& time) {
  const double d = 1.0 / time.Fps();
  const double m = DanceTimeScale(r);
  const double s = r.rate;
  const double forward = r.leadInFrames * d * s * m + d * m * r.trimInFrames;
  if (!r.reverse) return forward;
  return d * ((r.lengthFrames + r.leadInFrames + r.leadOutFrames) * s + r.trimInFrames + r.trimOutFrames) * m -
         forward;
}

double DanceBlendWeight(int curve, double elapsed, double total) {
  // Written as a negation so that a total that is not a number also gives full weight, and no
  // division by zero follows.
  if (!(total > 0)) return 1.0;
  double w = 0;
  if (curve == 0) {
    w = CubicSplineAt(kCurve0, 6, elapsed / total * 6);
  } else if (curve == 2) {
    w = elapsed / total;
  } else {
    // At the gap's end the parameter is 4 / 1.7, about 2.35 of 4, so this curve is cut off part
    // way.
    w = CubicSplineAt(kCurve1, 4, elapsed / (total * kCurve1Stretch) * 4);
  }
  return std::clamp(w, 0.0, 1.0);
}

int GetDanceReferenceBone(const std::vector<PlayTrackItem>& list, int index) {
  if (!Inside(list, index)) return 0;
  return (list[static_cast<std::size_t>(index)].lineBits & line_bits::kRefBoneMask) >> line_bits::kRefBoneShift;
}

std::string GetTransitionMotionName(const std::vector<PlayTrackItem>& list, int a, int b, const char* prefix) {
  if (!Inside(list, a) || !Inside(list, b)) return {};
  // One byte holds both poses: the low four bits for the exit, the next four for the entry. Bits
  // 0x21 on a and 0x43 on b give from 1 and to 4.
  const int from = list[static_cast<std::size_t>(a)].danceCatalogBits & 0xF;
  const int to = (list[static_cast<std::size_t>(b)].danceCatalogBits >> 4) & 0xF;
  if (from == 15) return GetDanceMotionPath(list[static_cast<std::size_t>(b)].contentId);
  const char* fromName = GetTransitionFromName(from);
  const char* toName = GetTransitionToName(to);
  std::string out = prefix ? prefix : "";
  out += fromName ? fromName : "";
  out += "_to_";
  out += toName ? toName : "";
  out += ".anm";
  return out;
}

std::string MotionFileTitle(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  // The last dot alone is cut, so a.b.anm gives a.b, and a name that starts with its one dot is
  // kept whole.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace korvel::timeline
