/*
 * Builds a character's pose from its dance records for one position, with no reliance on the
 * position shown before. EvaluateCharacterMotion takes the character's lock, clears the body's
 * sets and walks the records, adding CogStep at each boundary passed. It then hands over to one of
 * four outcomes: inside a record, holding a last pose, in a transition, or idle. Motion files are
 * registered under a set name first and put on a track by that name afterwards, so the order of
 * those calls matters. Engine state is changed through m_pose, between BeginUpdate and EndUpdate.
 */
#include "korvel/timeline/scene/character_motion.h"

#include <cmath>
#include <cstddef>

#include "engine/scene/content_tables.h"
#include "engine/util/trace.h"
#include "korvel/timeline/scene/bone_names.h"
#include "korvel/timeline/scene/motion_time.h"
#include "korvel/timeline/tracks/play_track_lookup.h"
#include "platform/os/crit_sec.h"

namespace korvel::timeline {
namespace {

constexpr const char* kCogBone = "DanceBiped_COG";
constexpr double kPi = 3.1415927;

const char* const kLeftHandOverlays[3] = {"data/mot/variation_v2_008.anm", "data/mot/variation_v2_024.anm",
                                          "data/mot/variation_v2_052.anm"};
const char* const kRightHandOverlays[3] = {"data/mot/variation_v2_mr_008.anm", "data/mot/variation_v2_mr_024.anm",
                                           "data/mot/variation_v2_mr_052.anm"};

// Types 1 to 3 pick entries 0 to 2; another type gives an empty name, which
// LoadMotionWithVariations takes as no overlay.
std::string HandOverlay(const char* const (&table)[3], int type) {
  return type >= 1 && type <= 3 ? table[type - 1] : std::string();
}

// The name starts as the centre bone, so that one stays in force for a kind the lookup leaves
// untouched.
std::string BoneName(int kind) {
  std::string name = kCogBone;
  GetReferenceBoneName(kind, name);
  return name;
}

// The mask is applied before the shift, so it covers the field where it lies in lineBits.
int RefBoneOf(const PlayTrackItem& r) { return (r.lineBits & line_bits::kRefBoneMask) >> line_bits::kRefBoneShift; }
bool Holds(const PlayTrackItem& r) { return (r.lineBits & line_bits::kHold) != 0; }
bool Flag(const PlayTrackItem& r, uint32_t bit) { return (r.flags & bit) != 0; }
// The flag alone is not enough: a record whose second motion has no path is treated as having
// none.
bool HasSecondMotion(const PlayTrackItem& r) {
  return Flag(r, item_flags::kSecondMotion) && !DanceSecondMotion(r).empty();
}

// The start offset a reversed record plays from; zero for a forward one.
d3dx::Vector3 ReverseStart(const PlayTrackItem& r) { return r.reverse ? r.cogOffset[2] : d3dx::Vector3{}; }

// The nine values are three x, y, z triples, one per reference bone: bone 2 reads entries 6, 7 and
// 8. A bone outside 0..2 reads the first triple.
d3dx::Vector3 Cog(const MotionRegistration& reg, int bone) {
  const int k = bone >= 0 && bone <= 2 ? bone : 0;
  return {reg.cog[k * 3], reg.cog[k * 3 + 1], reg.cog[k * 3 + 2]};
}

}  // namespace

CharacterMotion::CharacterMotion(TimelineModel& model, PlayTrackTables& tables, const TimeBase& time,
                                 MotionPosePort& pose)
    : m_model(model), m_tables(tables), m_time(time), m_pose(pose) {}

// The index is not checked here, so callers must have limited c to 0..2.
const std::vector<PlayTrackItem>& CharacterMotion::Dances(int c) const { return m_tables.List(kFirstDanceList + c); }

bool CharacterMotion::IsDanceRowDisabled(int c) {
  PlayTrackItem probe;
  return IsPlayTrackRowDisabled(m_model, kFirstDanceList + c, probe);
}

// [SECTION] motion files

void CharacterMotion::RegisterMotion(int slot, const std::string& path, const std::string& setName, int leftHand,
                                     int rightHand, MotionRegistration* out, const d3dx::Vector3* offset) {
  // The variation path opens and closes its own update, so this method must return without
  // starting another.
  if (leftHand != 0 || rightHand != 0) {
    LoadMotionWithVariations(slot, path, setName, HandOverlay(kLeftHandOverlays, leftHand),
                             HandOverlay(kRightHandOverlays, rightHand), out, offset);
    return;
  }
  // The update is closed even when the file is missing, which keeps begin and end paired for
  // callers that nest this in their own update.
  m_pose.BeginUpdate(slot);
  const MotionImage motion = m_pose.ReadMotion(path);
  if (!motion.Empty()) m_pose.RegisterSet(slot, setName, motion, out, offset, false);
  m_pose.EndUpdate(slot);
}

void CharacterMotion::LoadDanceMotion(int slot, const std::string& path, int leftHand, int rightHand,
                                      MotionRegistration* out, const d3dx::Vector3* offset) {
  RegisterMotion(slot, path, path, leftHand, rightHand, out, offset);
}

void CharacterMotion::LoadDanceMotionAs(int slot, const std::string& path, const std::string& setName, int leftHand,
                                        int rightHand, MotionRegistration* out, const d3dx::Vector3* offset) {
  RegisterMotion(slot, path, setName, leftHand, rightHand, out, offset);
}

void CharacterMotion::LoadMotionWithVariations(int slot, const std::string& path, const std::string& setName,
                                               const std::string& leftOverlay, const std::string& rightOverlay,
                                               MotionRegistration* out, const d3dx::Vector3* offset) {
  m_pose.BeginUpdate(slot);
  const MotionImage motion = m_pose.ReadMotion(path);
  const MotionImage left = leftOverlay.empty() ? MotionImage{} : m_pose.ReadMotion(leftOverlay);
  const MotionImage right = rightOverlay.empty() ? MotionImage{} : m_pose.ReadMotion(rightOverlay);
  // Having the motion alone is not enough here; RegisterMotion deals with the case of no hand
  // types itself.
  if (!motion.Empty() && (!left.Empty() || !right.Empty())) {
    m_pose.RegisterVariationSet(slot, setName, motion, left, right, out, offset);
  }
  m_pose.EndUpdate(slot);
}

// [SECTION] idle pose

void CharacterMotion::SetCharacterIdleMotion(int c) {
  if (c < 0 || c >= kMotionCharacters) return;
  const int body = kCharacterBodySlots[c];
  // Old sets go first, so the body holds just the idle set when track 0 is given it by name. The
  // idle set is the one registered to loop; dance motions play once.
  m_pose.UnregisterSets(body);
  const MotionImage idle = m_pose.ReadMotion(kIdleMotionPath);
  if (!idle.Empty()) m_pose.RegisterSet(body, kIdleMotionPath, idle, nullptr, nullptr, true);
  m_pose.SetTrackSet(body, 0, kIdleMotionPath);
  m_pose.PlayAnimation(body);
  m_pose.SetVisible(body, true);
  m_pose.FrameFixed(body);
}

void CharacterMotion::PoseCharacterAt(int c, int position) {
  if (c < 0 || c >= kMotionCharacters || !m_pose.IsCharacterInUse(c) || !m_pose.IsCharacterVisible(c)) return;
  EvaluateCharacterMotion(c, position);
  m_pose.PoseCharacterWithoutDrawing(c);
  // The bones the physics swings start at rest from the posed body, so that
  // the scene at a position does not carry the swing of what was shown before.
  m_pose.ReturnPhysicsToRest(c);
}

// Unlike PoseCharacterAt, this does not ask whether a character is visible, and it leaves the
// physics bones as they are.
void CharacterMotion::PoseCharactersInUseAt(int position) {
  for (int c = 0; c < kMotionCharacters; ++c) {
    if (!m_pose.IsCharacterInUse(c)) continue;
    EvaluateCharacterMotion(c, position);
    m_pose.PoseCharacterWithoutDrawing(c);
  }
}

// [SECTION] motion evaluation

// The centre-of-gravity step from the end of record j to the start of j + 1.
d3dx::Vector3 CharacterMotion::CogStep(int c, const std::vector<PlayTrackItem>& list, int j) {
  // Needs j + 1 to be a valid index. Record flags choose the case: no blend, second motion, hold,
  // or a transition aligned to the facing. The second motion and hold cases keep the height
  // difference; the other two set y to 0.
  const PlayTrackItem& item = list[static_cast<std::size_t>(j)];
  const PlayTrackItem& next = list[static_cast<std::size_t>(j) + 1];
  const d3dx::Vector3 exit = item.cogOffset[1] - ReverseStart(item);
  const d3dx::Vector3 entry = next.cogOffset[0] - ReverseStart(next);
  // Without a blend the next record simply starts where this one ended on the ground: an exit of
  // (5, 1, 2) and an entry of (3, 1, 1) give a step of (2, 0, 1).
  if (!Flag(item, item_flags::kBlendOut)) {
    d3dx::Vector3 d = exit - entry;
    d.y = 0;
    return d;
  }
  const int k = RefBoneOf(item);
  if (HasSecondMotion(item)) {
    return m_pose.MotionKeyOffset(c, DanceMotionPath(item), 0, k) -
           m_pose.MotionKeyOffset(c, DanceSecondMotion(item), 0, k);
  }
  if (Holds(item)) return exit - entry;
  const std::string transition = Flag(item, item_flags::kDirectTransition)
                                     ? DanceMotionPath(next)
                                     : GetTransitionMotionName(list, j, j + 1, kMotionFolder);
  const d3dx::Vector3 e = item.cogOffset[4] - ReverseStart(item);
  const d3dx::Vector3 key = m_pose.MotionKeyOffset(c, transition, 0, k);
  // The facing is taken at the record's end, where the transition starts. This call takes the
  // character lock again while EvaluateCharacterMotion holds it, so the lock must allow re-entry
  // by its own thread.
  const double direction = GetCharacterDirectionAt(c, item.EndFrame() * m_time.TicksPerFrame());
  // Turns the key about the vertical axis by minus the facing, through polar form. A key of (1, 0,
  // 0) with a facing of 90 degrees has r = 1 and a = -pi/2, which gives (0, 0, -1).
  const double r = std::sqrt(static_cast<double>(key.x) * key.x + static_cast<double>(key.z) * key.z);
  const double a = std::atan2(key.z, key.x) - direction * kPi / 180.0;
  const d3dx::Vector3 turned{static_cast<float>(r * std::cos(a)), 0, static_cast<float>(r * std::sin(a))};
  d3dx::Vector3 d = e - turned;
  d.y = 0;
  return d;
}

// Must be called with the body's update open, and closes it itself, before the position is set.
// Track 1 carries the dance alone and track 0 is switched off.
void CharacterMotion::PoseInsideItem(int c, const PlayTrackItem& item, int position, int startT,
                                     const d3dx::Vector3& cog) {
  const int body = kCharacterBodySlots[c];
  const std::string path = DanceMotionPath(item);
  LoadDanceMotion(body, path, item.leftHand, item.rightHand, nullptr, nullptr);
  m_pose.SetTrackSet(body, 1, path);
  m_pose.EnableTrack(body, 1, true);
  m_pose.EnableTrack(body, 0, false);
  // The sign makes a reversed record run backwards: scale 1, rate 2, reversed, with a play-speed
  // factor of 0.5 gives -1. The factor affects only the speed; the track time below comes from the
  // position.
  m_pose.SetTrackSpeed(body, 1, DanceTimeScale(item) * item.rate * (item.reverse ? -1 : 1) * m_speedFactor);
  m_pose.SetTrackTime(body, 1, DanceMotionTimeAt(item, position - startT, m_time));
  m_pose.SetTrackWeight(body, 0, 0);
  m_pose.SetTrackWeight(body, 1, 1);
  m_pose.UpdateAnimation(body);
  m_pose.EndUpdate(body);
  m_pose.SetPosition(body, cog - ReverseStart(item));
  m_pose.FrameFixed(body);
  // EvaluateCharacterMotion has already set this flag to 0, so it ends up as 1 only on the exact
  // first tick of a record.
  if (position == startT) m_pose.SetCharacterMotionFlag(c, 1);
  // Clears a move offset that an earlier transition may have left on the character.
  m_pose.SetCharacterMoveOffset(c, {});
}

// The last pose of a record held: after the last record on track 0, between
// two records without a transition on track 1.
void CharacterMotion::HoldLastPose(int c, const PlayTrackItem& item, d3dx::Vector3 cog, bool betweenItems) {
  const int body = kCharacterBodySlots[c];
  const std::string path = DanceMotionPath(item);
  const double end = DanceMotionEndTime(item, m_time, false);
  // The centre of gravity is a copy, so removing the reverse start here does not change the
  // caller's value.
  cog -= ReverseStart(item);
  LoadDanceMotion(body, path, item.leftHand, item.rightHand, nullptr, nullptr);
  if (!betweenItems) {
    m_pose.SetTrackSet(body, 0, path);
    m_pose.EnableTrack(body, 1, false);
    m_pose.SetTrackWeight(body, 0, 1);
    m_pose.SetTrackWeight(body, 1, 0);
    // Speed 0 keeps the pose frozen at the end time, and the cleared cross-fade keeps an earlier
    // transition from still mixing in.
    m_pose.SetTrackSpeed(body, 0, 0);
    m_pose.SetCrossFade(body, 0, 0, 0, 0);
    m_pose.SetAnimationTime(body, end);
  } else {
    m_pose.SetTrackSet(body, 1, path);
    m_pose.EnableTrack(body, 0, false);
    m_pose.EnableTrack(body, 1, true);
    m_pose.SetTrackWeight(body, 0, 0);
    m_pose.SetTrackWeight(body, 1, 1);
    const DanceTableEntry* head = GetDanceTableEntry(item.contentId);
    // The dance head's first value is the animation set number.
    m_pose.SetAnimationSet(body, head ? head->field0 : 0);
    m_pose.SetTrackSpeed(body, 0, 0);
    m_pose.SetTrackSpeed(body, 1, 0);
    m_pose.SetTrackTime(body, 1, end);
    m_pose.SetCrossFade(body, 0, 0, 0, 0);
  }
  m_pose.SetPosition(body, cog);
  // The pin target builds on the already corrected centre of gravity, adding the record's end
  // offset and the instance's own offset. It always pins the centre bone here, while
  // PoseTransition pins the record's reference bone.
  if (Holds(item)) m_pose.PinFrame(body, cog + item.cogOffset[1] + m_pose.GetOffset(body), kCogBone);
}

// Blends from record last to its successor, so last + 1 must be a valid index. The body's update
// stays open throughout and is closed by EvaluateCharacterMotion.
void CharacterMotion::PoseTransition(int c, const std::vector<PlayTrackItem>& list, int last, int position,
                                     d3dx::Vector3 cog) {
  const int body = kCharacterBodySlots[c];
  const PlayTrackItem& item = list[static_cast<std::size_t>(last)];
  const PlayTrackItem& next = list[static_cast<std::size_t>(last) + 1];
  const int T = m_time.TicksPerFrame();
  const bool second = HasSecondMotion(item);
  const bool direct = Flag(item, item_flags::kDirectTransition);
  const std::string path = DanceMotionPath(item);
  const std::string nextPath = DanceMotionPath(next);
  m_transition = true;
  m_pose.UnregisterTrackSets(body);
  // The position makes the two names differ even when both records use the same file. At position
  // 1200 a title walk gives walk1200 and walk1201, so each side can be registered with its own
  // offset.
  const std::string set0 = MotionFileTitle(path) + std::to_string(position);
  const std::string set1 = MotionFileTitle(nextPath) + std::to_string(position + 1);
  const int k = RefBoneOf(item);
  const std::string bone = BoneName(k);
  d3dx::Vector3 startOffset;
  if (second) {
    startOffset = m_pose.MotionKeyOffset(c, DanceSecondMotion(item), 0, k);
  } else if (direct) {
    startOffset = item.cogOffset[1];
  } else {
    startOffset = m_pose.MotionKeyOffset(c, GetTransitionMotionName(list, last, last + 1, kMotionFolder), 0, k);
  }

  d3dx::Vector3 move;
  d3dx::Vector3 nextOffset;
  if (direct) {
    // A held record is pinned in place, so the character's initial position is left out of its
    // offset.
    const d3dx::Vector3 initial = Holds(item) ? d3dx::Vector3{} : m_pose.InitialPosition(c);
    nextOffset = item.cogOffset[3] - m_pose.MotionKeyOffset(c, nextPath, 0, k) - initial;
    nextOffset.y = 0;
  } else {
    // The distance the reference bone has moved away from the body, less the offset the motion
    // starts with. It is read before the new sets are loaded and goes to both the character and
    // the second motion.
    move = m_pose.FrameWorldPosition(body, bone) - m_pose.GetPosition(body) - startOffset;
    move.y = 0;
  }
  m_pose.SetCharacterMoveOffset(c, move);

  MotionRegistration reg;
  if (second) {
    LoadDanceMotion(body, DanceSecondMotion(item), item.leftHand, item.rightHand, &reg, &move);
  } else if (direct) {
    LoadDanceMotionAs(body, path, set0, item.leftHand, item.rightHand, &reg, &move);
    LoadDanceMotionAs(body, nextPath, set1, next.leftHand, next.rightHand, &reg, &nextOffset);
  }
  // With a direct transition both loads write to reg in turn, so the values used here are those of
  // the next record's motion when it loads.
  m_pose.SetCharacterCogOffset(c, Cog(reg, k));

  const double d = 1.0 / m_time.Fps();
  // The real tick count is used for times in seconds, while record boundaries use the whole number
  // T.
  const double tickFrame = m_time.TicksPerFrameReal();
  m_pose.SetTrackSet(body, 0, set0);
  double time0 = kTransitionTrackTime;
  if (direct) {
    const double m = DanceTimeScale(item);
    const double e = position + item.leadInFrames * T - item.startFrame * T;
    time0 = item.reverse ? d * m * item.trimOutFrames
                         : e * m * item.rate / tickFrame * d + d * m * item.trimInFrames / tickFrame;
  }
  // This time stays in force with a second motion; otherwise track 0 is moved to the record's end
  // time further down.
  m_pose.SetTrackTime(body, 0, time0);

  cog -= ReverseStart(item);
  m_pose.SetPosition(body, cog);
  m_pose.FrameFixed(body);
  if (Holds(item)) {
    cog += m_pose.GetOffset(body);
    m_pose.PinFrame(body, cog + item.cogOffset[1], bone);
  }

  // Progress is measured over the gap between the records. With 100 ticks per frame, an end at
  // frame 10 and a next start at frame 14, position 1100 has 100 ticks elapsed of 400.
  const int endT = item.EndFrame() * T;
  const double elapsed = position - endT;
  const double total = next.startFrame * T - endT;
  if (second) {
    m_pose.SetTrackSet(body, 1, DanceSecondMotion(item));
  } else {
    m_pose.SetTrackSet(body, 1, set1);
    // Ticks become frames and then seconds: 300 ticks left at 100 per frame and 30 frames per
    // second are 0.1 seconds.
    m_pose.SetCrossFade(body, (total - elapsed) / tickFrame * d, total / tickFrame * d, 0, item.danceAttr);
    m_pose.SetTrackTime(body, 0, DanceMotionEndTime(item, m_time, true));
    m_pose.SetTrackTime(body, 1, DanceMotionStartTime(next, m_time));
  }
  m_pose.SetTrackSpeed(body, 0, item.danceAttr == 0 ? 1 : 0);
  m_pose.SetTrackSpeed(body, 1, 0);
  // The two weights add up to 1, so the body passes from track 0 to track 1 as w grows.
  const double w = DanceBlendWeight(item.danceAttr, elapsed, total);
  m_pose.SetTrackWeight(body, 0, 1 - w);
  m_pose.SetTrackWeight(body, 1, w);
}

int CharacterMotion::EvaluateCharacterMotion(int c, int position) {
  if (c < 0 || c >= kMotionCharacters) return -1;
  // A negative position is evaluated as the start, so idle or the first record is chosen just as
  // at 0.
  if (position < 0) position = 0;
  const int body = kCharacterBodySlots[c];
  CCritSecLock lock(m_pose.CharacterLock(c));
  m_pose.BeginUpdate(body);
  // One flag serves all three characters and each evaluation resets it, so it must be read before
  // another character is evaluated.
  m_transition = false;
  d3dx::Vector3 cog;
  const std::vector<PlayTrackItem>& list = Dances(c);
  if (list.empty()) {
    SetCharacterIdleMotion(c);
    m_pose.EndUpdate(body);
    return -1;
  }
  // Clears what the previous evaluation left, including the pin of a held pose, which would
  // otherwise act on the new one.
  m_pose.ResetCharacterAnimation(c);
  m_pose.SetCharacterMotionFlag(c, 0);
  m_pose.UnregisterSets(body);
  m_pose.Unpin(body);

  const bool rowDisabled = IsDanceRowDisabled(c);
  const int T = m_time.TicksPerFrame();
  const int n = static_cast<int>(list.size());
  for (int j = 0; j < n; ++j) {
    const PlayTrackItem& item = list[static_cast<std::size_t>(j)];
    if (item.IsContentMissing() || rowDisabled) break;
    const int startT = item.startFrame * T;
    int endT = item.EndFrame() * T;
    // An empty record starts and ends on the same tick and would never match the half-open test
    // below. Before a record with length it gets one tick: a start and end of 1000 become 1000 to
    // 1001, so position 1000 finds it.
    if (item.lengthFrames == 0 && j + 1 < n && list[static_cast<std::size_t>(j) + 1].lengthFrames != 0) ++endT;
    if (startT <= position && position < endT) {
      EngineTrace("現在位置\n");
      PoseInsideItem(c, item, position, startT, cog);
      // No EndUpdate is needed on this path, because PoseInsideItem has closed the update.
      return 0;
    }
    if (j + 1 < n) {
      const d3dx::Vector3 step = CogStep(c, list, j);
      // The step counts only once the next record has started. In a gap the sum therefore still
      // belongs to the record before it, as HoldLastPose and PoseTransition expect.
      if (position >= list[static_cast<std::size_t>(j) + 1].startFrame * T) cog += step;
    }
  }

  EngineTrace("モーション間\n");
  int last = -1;
  if (!rowDisabled) {
    // Finds the record whose pose carries into the gap: the last in list order that has started
    // and has its content. If none has, or the row is off, last stays -1 and the idle pose is
    // used.
    for (int j = 0; j < n; ++j) {
      const PlayTrackItem& item = list[static_cast<std::size_t>(j)];
      if (!item.IsContentMissing() && item.startFrame * T <= position) last = j;
    }
  }
  if (last < 0) {
    SetCharacterIdleMotion(c);
  } else if (last == n - 1) {
    HoldLastPose(c, list[static_cast<std::size_t>(last)], cog, false);
  } else if (!Flag(list[static_cast<std::size_t>(last)], item_flags::kBlendOut)) {
    HoldLastPose(c, list[static_cast<std::size_t>(last)], cog, true);
  } else {
    PoseTransition(c, list, last, position, cog);
  }
  m_pose.EndUpdate(body);
  return 0;
}

}  // namespace korvel::timeline
