/*
 * Advances a playback run by one frame per StepPlayback call, under the frame lock. Each track
 * list has a cursor into a chain of items linked by activeNext; the two walkers hand the chained
 * items to the step of their kind, which acts on the item's start frame, end frame or the frames
 * between and normally ends in FinishTrackItem, whose result moves the cursor on. The first step
 * of a run goes through BeginPlayback and a cursor seek, which bring music, sounds and effects to
 * the start position. Starts and ends are matched by equality, so the steps rely on frames coming
 * one by one with none skipped.
 */
#include "korvel/timeline/playback/playback_step.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "korvel/timeline/scene/bone_names.h"
#include "korvel/timeline/scene/motion_time.h"
#include "korvel/timeline/tracks/event_queries.h"
#include "korvel/timeline/tracks/frame_keys.h"
#include "korvel/timeline/tracks/play_track_lookup.h"
#include "platform/os/crit_sec.h"

namespace korvel::timeline {
namespace {

constexpr double kCameraTimeScale = 0.62557;
// Fade levels move by kFadeStep / length per frame. For a length of 10 a fade-in runs from 0.095 +
// 0.05 = 0.145 on the start frame to about 1.0 on the last frame before the end, and a fade-out
// from 0.905 down to about 0.05.
constexpr double kFadeStep = 0.95;
constexpr double kFadeBase = 1.0 - 0.95;  // 0.050000000000000044 in doubles
constexpr int kBlinkFrames = 2;
constexpr int kSoundSlots = 10;

// The MSVC C library generator, kept local so that the schedule does not
// depend on, or disturb, any other user of rand().
struct CLibraryRandom {
  uint32_t state;
  int Next() {
    // The unsigned product wraps modulo 2^32, which the generator relies on; bits 16 to 30 give a
    // result from 0 to 32767.
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  }
};

// How many frames before the next face's start StepFaceLead begins its blend: 6 at 24 fps, 16 at
// 60 fps and 8 at any other rate, so about a quarter of a second at 24, 30 and 60.
int FaceBlendLead(int fps) { return fps == 24 ? 6 : fps == 60 ? 16 : 8; }

// A show event of the same character that started inside e and still runs
// at frame keeps the character visible at e's end.
bool ShowEventStartedInside(const PlayTrackTables& tables, const PlayTrackItem& e, int frame) {
  for (const PlayTrackItem& o : tables.List(kEventList)) {
    if (&o == &e || o.eventType != 0 || o.param0 != e.param0 || o.param1 == 0) continue;
    // The first comparison is strict: a show event that starts on the same frame as e does not
    // count as started inside it.
    if (o.startFrame > e.startFrame && o.startFrame <= frame && o.EndFrame() > frame) return true;
  }
  return false;
}

}  // namespace

// The disabled event rows are gathered here, once per stepper, for the event steps to use; the
// face step instead asks the model about its row on each frame.
PlaybackStepper::PlaybackStepper(TimelineModel& model, PlayTrackTables& tables, TimeBase& time,
                                 CharacterMotion& motion, MotionPosePort& characters, ScenePort& scene,
                                 PlaybackPort& playback, TimelineScene& build, PlaybackState& state,
                                 CCritSec* frameLock)
    : m_model(model),
      m_tables(tables),
      m_time(time),
      m_motion(motion),
      m_characters(characters),
      m_scene(scene),
      m_playback(playback),
      m_build(build),
      m_state(state),
      m_frameLock(frameLock),
      m_eventRowDisabled(DisabledEventRows(model)) {}

// There is no range check, so a reference must be tested with IsSet before it comes here. The
// reference names its own list, which lets a chain lead from one list into another.
PlayTrackItem& PlaybackStepper::At(const PlayTrackRef& r) {
  return m_tables.List(r.list)[static_cast<std::size_t>(r.index)];
}

// [SECTION] the frame

void PlaybackStepper::StepPlayback(uint64_t run) {
  CCritSecLock lock(m_frameLock);
  // Run 0 skips the test, so a caller without a run id can still step.
  if (run != 0 && run != m_state.liveRun.load()) return;  // a stale run
  const int32_t mode = m_state.stepMode.load();
  // A restart uses up a whole call without moving the frame. Clearing firstStepDone makes the next
  // call prepare the run again at currentFrame before it steps that same frame.
  if (mode == kStepRestart) {
    m_state.firstStepDone = 0;
    m_state.stepMode = kStepPlaying;
    return;
  }
  if (mode != kStepPlaying) return;
  // BeginPlayback comes first because it sets bgmStartFrame, which the music test below reads, and
  // the cursors must be set before the walk. The media rate follows last, once the music may
  // already be running.
  if (!m_state.firstStepDone) {
    BeginPlayback();
    SeekPlayTrackCursors(m_model, m_tables, m_state.currentFrame, m_state.cursors);
    m_state.firstStepDone = 1;
    m_playback.SetMediaRate(m_state.speedFactor);
  }
  const int frame = m_state.currentFrame;
  // The music starts on the first frame at or after its start, so a start
  // between two frames still plays; once started the start turns negative.
  if (m_state.bgmStartFrame >= 0 && frame >= m_state.bgmStartFrame && !m_scene.IsMovieOutputActive()) {
    // The start is spent even when the music is not open, so the question is not asked again on
    // each later frame.
    if (m_playback.IsProjectBgmOpen()) m_playback.PlayBgm();
    m_state.bgmStartFrame = -1;
  }
  for (int list = kFirstDanceList; list <= kEventList; ++list) {
    int n = static_cast<int>(m_tables.List(list).size());
    // n caps the walk at the number of items that a chain could hold, so even a chain linked into
    // a ring ends. The lip limit counts the same character's voice list too, as a lip chain may
    // lead into it.
    if (list >= kFirstLipList && list < kEffectList) {
      n += static_cast<int>(m_tables.List(kFirstVoiceList + list - kFirstLipList).size());
    }
    if (list < kFirstFaceList) {
      WalkCharacterList(list, list - kFirstDanceList, n, frame);
    } else if (list < kFirstLipList) {
      WalkCharacterList(list, list - kFirstFaceList, n, frame);
    } else if (list < kEffectList) {
      WalkCharacterList(list, list - kFirstLipList, n, frame);
    } else {
      WalkSharedList(list, n, frame);
    }
  }
  // The frame moves on after all lists have stepped it. With an endFrame of 100 the step of frame
  // 99 already gives the end command, so frame 100 itself is not asked for.
  m_state.currentFrame = frame + 1;
  if (frame + 1 >= m_state.endFrame) m_state.threadCommand = kCommandEnd;
}

// A character's chain is walked one item at a time: the first item that is not finished ends the
// walk. After a finished item the loop goes on in the same step, so with one dance ending at frame
// 30 and the next starting there, both get their step on frame 30.
void PlaybackStepper::WalkCharacterList(int list, int c, int n, int frame) {
  PlayTrackRef& cursor = m_state.cursors[static_cast<std::size_t>(list)];
  for (int k = 0; k < n && cursor.IsSet(); ++k) {
    const PlayTrackRef item = cursor;
    // Taken before the step: a finished item leaves its chain with its links.
    const PlayTrackRef next = At(item).activeNext;
    int result;
    if (list < kFirstFaceList) {
      result = StepDanceTrack(c, item, frame);
    } else if (list < kFirstLipList) {
      result = StepFaceTrack(c, item, frame);
    } else {
      result = StepLipTrack(c, item, frame);
    }
    if (result != kItemFinished) break;
    cursor = next;
  }
}

// Items of a shared list can overlap on different lines, so a running item does not stop the walk;
// the first one not yet started does. This needs the chain to be in order of start, or an item
// behind a later start would be missed.
void PlaybackStepper::WalkSharedList(int list, int n, int frame) {
  PlayTrackRef& cursor = m_state.cursors[static_cast<std::size_t>(list)];
  PlayTrackRef item = cursor;
  for (int k = 0; k < n && item.IsSet(); ++k) {
    const PlayTrackRef next = At(item).activeNext;
    int result;
    switch (list) {
      case kEffectList: result = StepEffectTrack(item, frame); break;
      case kCameraList: result = StepCameraTrack(item, frame); break;
      case kTextList: result = StepTextTrack(item, frame); break;
      default: result = StepEventTrack(item, frame); break;
    }
    if (result == kItemNotStarted) break;
    // A finished item further down the chain needs no cursor change, as FinishTrackItem has
    // already joined its neighbours.
    if (result == kItemFinished && item == cursor) cursor = next;
    item = next;
  }
}

// An item runs from startFrame up to, but not including, EndFrame(). On the end frame it still
// gets its step and then leaves the chain here, so the track steps must do their end work before
// this call. A start of 100 and an end of 130 gives running on 129 and finished on 130.
int PlaybackStepper::FinishTrackItem(int frame, const PlayTrackRef& ref) {
  PlayTrackItem& item = At(ref);
  if (frame < item.startFrame) return kItemNotStarted;
  if (frame < item.EndFrame()) return kItemRunning;
  // Unlinks from whichever chain holds it; an item already out stays out.
  if (item.activePrev.IsSet()) At(item.activePrev).activeNext = item.activeNext;
  if (item.activeNext.IsSet()) At(item.activeNext).activePrev = item.activePrev;
  item.activePrev = {};
  item.activeNext = {};
  return kItemFinished;
}

// Puts the scene into the state that the run would have reached by currentFrame. The offsets left
// by earlier dance transitions are cleared first; then motions, effects, music and running sounds
// are started, the last two at the time already elapsed.
void PlaybackStepper::BeginPlayback() {
  m_cogOffset.fill({});
  for (int c = 0; c < kMotionCharacters; ++c) {
    m_characters.SetCharacterCogOffset(c, {});
    m_characters.SetCharacterMoveOffset(c, {});
  }
  for (int c = 0; c < kMotionCharacters; ++c) {
    if (HasPlayTracks(m_tables, kTrackDance, item_flags::kCharacter1Panel << c)) {
      m_characters.PlayAnimation(kCharacterBodySlots[c]);
    }
  }
  if (!m_tables.List(kCameraList).empty()) m_playback.PlayCameraMotion();
  m_scene.PlayStageAnimation();

  const int tpf = m_time.TicksPerFrame();
  const int position = m_state.currentFrame * tpf;
  const int frame = position / tpf;
  const auto& effects = m_tables.List(kEffectList);
  // The scene build at the start position loaded the instances; the run
  // starts the effects that cover the frame where the build put them.
  for (std::size_t i = 0; i < effects.size(); ++i) {
    // The end frame is excluded, as in FinishTrackItem, so an effect that ends exactly here is not
    // started again.
    if (effects[i].startFrame > frame || frame >= effects[i].EndFrame()) continue;
    // SlotOf gives a negative slot for an effect that has no instance; such an effect is passed
    // over.
    const int j = m_build.EffectInstances().SlotOf(static_cast<int32_t>(i));
    if (j >= 0) m_playback.StartEffect(j);
  }

  const bool movie = m_scene.IsMovieOutputActive();
  double start = m_playback.HasProjectBgm() ? m_playback.BgmStartTicks() : 0.0;
  // A start of 0 stands both for a project without music and for music that begins with the
  // timeline; neither leaves a later start to wait for.
  if (start == 0) {
    start = -1;
    if (!movie) m_playback.PlayBgm();
  } else if (position < start) {
    // The music lies ahead: it is rewound and its start kept, so that StepPlayback plays it when
    // the frame arrives.
    m_scene.SeekBgm(0);
  } else {
    if (!movie) {
      // The music is already under way: position 500 with a start of 300 seeks 200 ticks into it,
      // given in seconds.
      m_scene.SeekBgm((position - start) / kTicksPerSecond);
      m_playback.PlayBgm();
    }
    start = -1;
  }
  // Dividing turns ticks into frames and keeps the sign, so the -1 of a started music still reads
  // as started in StepPlayback.
  m_state.bgmStartFrame = start / m_time.TicksPerFrameReal();

  // StepSoundEvent loads a sound on its start frame, so a type 4 sound that is already running at
  // the start position has to be loaded here and moved to its elapsed time. During movie output
  // the event steps play no sounds either.
  if (movie) return;
  const double fps = m_time.FpsReal();
  const PlayTrackItem* topBgm = nullptr;
  for (PlayTrackItem& e : m_tables.List(kEventList)) {
    if (e.eventType != 4 || !EventCounts(e, m_eventRowDisabled)) continue;
    if (e.startFrame > frame || frame >= e.EndFrame()) continue;
    if (e.param0 != 0) {
      // Of overlapping music events the one on the highest line counts; with equal lines the first
      // in the list stays.
      if (!topBgm || e.Line() > topBgm->Line()) topBgm = &e;
      continue;
    }
    const int slot = e.Line();
    if (slot >= kSoundSlots) continue;
    if (!m_scene.LoadSound(slot, e.names[0], e.cameraValue == 1)) {
      // The mark makes StepEventTrack return early for this event from now on, so the load is not
      // tried again.
      e.flags |= item_flags::kContentMissing;
      continue;
    }
    m_scene.SetSoundVolume(slot, m_scene.IsMuted() ? 0.0 : m_scene.ProjectVolume() / 100.0);
    // The sound time is in milliseconds: at 30 fps a sound that began 45 frames ago starts at
    // 1500.
    m_scene.SetSoundTime(slot, static_cast<int>(std::lround((frame - e.startFrame) / fps * 1000.0)));
    m_scene.SetSoundSpeed(slot, m_state.speedFactor);
    m_playback.PlaySound(slot);
  }
  if (topBgm) m_scene.SeekBgm((frame - topBgm->startFrame) / fps);
}

// [SECTION] dance

int PlaybackStepper::StepDanceTrack(int c, const PlayTrackRef& ref, int frame) {
  // The step evaluates the pose itself just on the start and end frames; on the frames between it
  // only closes its update and reports the item as running.
  PlayTrackItem& item = At(ref);
  if (item.IsContentMissing()) return kItemRunning;
  const std::size_t ci = static_cast<std::size_t>(c);
  const int slot = kCharacterBodySlots[c];
  // Each way out below must call EndUpdate, the early return included, or the character's update
  // stays open.
  m_characters.BeginUpdate(slot);
  if (frame == item.startFrame) {
    if (m_motionHold[ci]) {
      m_motionHold[ci] = false;
      m_characters.EndUpdate(slot);
      return kItemRunning;
    }
    m_motion.EvaluateCharacterMotion(c, frame * m_time.TicksPerFrame());
  }
  if (frame == item.EndFrame()) {
    // With the blend-out flag the transition takes the place of the end pose. It has to start
    // before FinishTrackItem, which clears the activeNext link that names the following dance.
    if (item.flags & item_flags::kBlendOut) {
      StartDanceTransition(c, item, ref, frame);
    } else {
      m_motion.EvaluateCharacterMotion(c, frame * m_time.TicksPerFrame());
    }
  }
  m_characters.EndUpdate(slot);
  return FinishTrackItem(frame, ref);
}

// The transition covers the gap up to the next dance: both motions frozen,
// the last pose of this one cross-fading into the first pose of the next.
void PlaybackStepper::StartDanceTransition(int c, PlayTrackItem& item, const PlayTrackRef&, int frame) {
  // Without a following dance there is nothing to blend into, and two dances of zero length have
  // no motion to cross between; in both cases the body is left as it is.
  if (!item.activeNext.IsSet()) return;
  const PlayTrackItem& next = At(item.activeNext);
  if (item.lengthFrames == 0 && next.lengthFrames == 0) return;
  m_playback.SetTransitionFlag(1);
  const int slot = kCharacterBodySlots[c];
  const double t0 = DanceMotionEndTime(item, m_time, true);
  const double t1 = DanceMotionStartTime(next, m_time);
  const int bone = (item.lineBits & line_bits::kRefBoneMask) >> line_bits::kRefBoneShift;
  std::string boneName;
  GetReferenceBoneName(bone, boneName);
  // The reference bone's world position is read while the old track sets still drive the body.
  // After UnregisterTrackSets the place to pin it to could no longer be taken from them.
  m_characters.UpdateAnimation(slot);
  const d3dx::Vector3 pinAt = m_characters.FrameWorldPosition(slot, boneName);

  const std::string path0 = DanceMotionPath(item);
  const std::string path1 = DanceMotionPath(next);
  m_characters.UnregisterTrackSets(slot);
  // The frame number keeps the two registered names apart even when both dances use the same file:
  // at frame 120 the title gets 120 and 121 appended.
  const std::string name0 = MotionFileTitle(path0) + std::to_string(frame);
  const std::string name1 = MotionFileTitle(path1) + std::to_string(frame + 1);

  const d3dx::Vector3 zero{};
  m_characters.SetCharacterMoveOffset(c, zero);
  const bool pinned = (item.lineBits & line_bits::kHold) != 0;
  d3dx::Vector3 key = m_characters.MotionKeyOffset(c, path1, 0, bone);
  // A reversed motion without hold takes its start from the item's own cogOffset[0] instead of the
  // motion's key at time 0.
  if (next.reverse && !(next.lineBits & line_bits::kHold)) key = next.cogOffset[0];
  d3dx::Vector3 base{};
  const bool direct = (item.flags & item_flags::kDirectTransition) != 0;
  if (direct && !pinned) base = m_characters.InitialPosition(c);
  // Shifts the next motion so that it begins where this one ended. An end x of 5, a key x of 2 and
  // an initial position of 1 give 5 - (2 + 1) = 2. Height is left alone, and the offset is applied
  // to a direct transition alone; the others load with zero.
  const d3dx::Vector3 offset{item.cogOffset[3].x - (key.x + base.x), 0.0f, item.cogOffset[3].z - (key.z + base.z)};
  char trace[96];
  std::snprintf(trace, sizeof trace, "COG_Offset [ %f %f %f]\n", offset.x, offset.y, offset.z);
  m_scene.Trace(trace);

  MotionRegistration first, second;
  m_motion.LoadDanceMotionAs(slot, path0, name0, item.leftHand, item.rightHand, &first, &zero);
  m_motion.LoadDanceMotionAs(slot, path1, name1, next.leftHand, next.rightHand, &second,
                             direct ? &offset : &zero);
  if (direct) {
    // The registration stores three values per bone, so bone 2 is read from entries 6, 7 and 8.
    // They are filled by the second load above, which must come first.
    const std::size_t k = static_cast<std::size_t>(bone) * 3;
    m_cogOffset[static_cast<std::size_t>(c)] = {second.cog[k], second.cog[k + 1], second.cog[k + 2]};
    m_characters.SetCharacterCogOffset(c, m_cogOffset[static_cast<std::size_t>(c)]);
  }
  m_characters.SetTrackSet(slot, 0, name0);
  m_characters.SetTrackTime(slot, 0, t0);
  m_characters.SetTrackSet(slot, 1, name1);
  m_characters.SetTrackTime(slot, 1, t1);
  // The cross-fade lasts exactly the gap in seconds: from frame 120 to a dance that starts at 150
  // it is 1 second at 30 fps.
  const double gap = (next.startFrame - frame) / m_time.FpsReal();
  m_characters.SetCrossFade(slot, gap, gap, 0, item.danceAttr);
  if (pinned) m_characters.PinFrame(slot, pinAt, boneName);
  m_characters.SetTrackSpeed(slot, 0, 0);
  m_characters.SetTrackSpeed(slot, 1, 0);
}

// [SECTION] faces and lips

std::vector<int> PlaybackStepper::BuildBlinkSchedule(const PlayTrackItem& item, int c) {
  // The seed comes from the item and the character alone, so the same face blinks at the same
  // frames in each run. Every second frame is tried with a chance of 1 in 6; a hit adds a second
  // blink 4 frames later with a chance of 1 in 4 and then pauses. For a start of 100, a hit at
  // offset 6 gives 106, perhaps 110, and the next try at offset 48.
  std::vector<int> starts;
  CLibraryRandom random{static_cast<uint32_t>(item.ownIndex + c * 5 + item.startFrame * item.lengthFrames)};
  const int tries = item.lengthFrames / 2;
  int offset = 0;
  for (int t = 0; t < tries && offset <= item.lengthFrames; ++t, offset += 2) {
    if (random.Next() % 6 != 0) continue;
    // A start may fall on or after the item's end; it does no harm, as StepFaceTrack asks for
    // blinks strictly inside the item.
    starts.push_back(item.startFrame + offset);
    if (random.Next() % 4 == 0) starts.push_back(item.startFrame + offset + 4);
    offset += 40;
  }
  return starts;
}

int PlaybackStepper::StepFaceTrack(int c, const PlayTrackRef& ref, int frame) {
  PlayTrackItem& item = At(ref);
  if (item.IsContentMissing()) return kItemRunning;
  if (IsPlayTrackRowDisabled(m_model, ref.list, item)) return kItemRunning;
  FaceParts face;
  const bool hasFace = m_playback.FindFace(item.contentId, &face);
  const double e = 1.0 / m_time.FpsReal();
  const std::size_t ci = static_cast<std::size_t>(c);
  if (frame == item.startFrame && hasFace) {
    for (int p = 0; p < 4; ++p) m_playback.SetExpressionPair(c, p, face.pairs[p][0], face.pairs[p][1]);
    // The blend is spread over the whole item, so the face reaches the second value of its pairs
    // at the item's end.
    m_playback.StartExpressionBlend(c, item.lengthFrames * e);
    m_playback.SetFaceLookAtCamera(c, (item.flags & item_flags::kLookIntoCamera) != 0);
    if (item.flags & item_flags::kBlink) m_blinks[ci] = BuildBlinkSchedule(item, c);
  } else if (hasFace && (item.flags & item_flags::kBlink) && frame > item.startFrame && frame < item.EndFrame()) {
    StepFaceBlinks(c, item, face, frame);
  }
  // Runs on frames without a start or blink too, because the lead is tied to the next face's
  // start. A null face tells it that this face is not in the catalogue, which leaves out the blend
  // but not the release of the gaze.
  StepFaceLead(c, ref, item, hasFace ? &face : nullptr, frame);
  return FinishTrackItem(frame, ref);
}

void PlaybackStepper::StepFaceBlinks(int c, const PlayTrackItem& item, const FaceParts& face, int frame) {
  const double e = 1.0 / m_time.FpsReal();
  const auto& starts = m_blinks[static_cast<std::size_t>(c)];
  // Each start covers two frames: a blink at 106 holds on 106 and 107.
  const bool blinking = std::any_of(starts.begin(), starts.end(),
                                    [frame](int s) { return frame >= s && frame < s + kBlinkFrames; });
  if (blinking) {
    char trace[48];
    std::snprintf(trace, sizeof trace, "瞬き中 [%4d] \n", frame);
    m_scene.Trace(trace);
    m_playback.SetExpressionPair(c, 0, kBlinkEyePart, kBlinkEyePart);
    // The other parts take their pairs in reverse, so during the blink they set out from the
    // values at which the face's own blend ends.
    for (int p = 1; p < 4; ++p) m_playback.SetExpressionPair(c, p, face.pairs[p][1], face.pairs[p][0]);
    m_playback.StartExpressionBlend(c, kBlinkFrames * e);
    return;
  }
  for (int p = 0; p < 4; ++p) m_playback.SetExpressionPair(c, p, face.pairs[p][0], face.pairs[p][1]);
  m_playback.StartExpressionBlend(c, item.lengthFrames * e);
}

void PlaybackStepper::StepFaceLead(int c, const PlayTrackRef& ref, const PlayTrackItem& item, const FaceParts* face,
                                   int frame) {
  // Looks for the next face by list order, not through the chain, and passes over items with
  // missing content. The search relies on rising starts and gives up where a start falls back.
  const auto& list = m_tables.List(ref.list);
  const PlayTrackItem* next = nullptr;
  int lastStart = item.startFrame;
  for (std::size_t k = static_cast<std::size_t>(ref.index) + 1; k < list.size(); ++k) {
    if (list[k].startFrame < lastStart) break;  // starts stop increasing
    lastStart = list[k].startFrame;
    if (list[k].startFrame >= frame && !list[k].IsContentMissing()) {
      next = &list[k];
      break;
    }
  }
  // The lead acts on one single frame: at 30 fps a next face at frame 100 is prepared on frame 92.
  if (!next || frame != next->startFrame - FaceBlendLead(m_time.Fps())) return;
  FaceParts nextFace;
  if (face && m_playback.FindFace(next->contentId, &nextFace)) {
    // If either face is marked for instant switching there is no blend; the next face then appears
    // on its own start frame.
    if (face->instantSwitch || nextFace.instantSwitch) {
      char trace[64];
      std::snprintf(trace, sizeof trace, "次は瞬間切り替え表情 [A=%d B=%d]\n", item.contentId, next->contentId);
      m_scene.Trace(trace);
    } else {
      // Blends from the value this face ends at to the value the next one begins with, so the next
      // start continues without a jump.
      for (int p = 0; p < 4; ++p) m_playback.SetExpressionPair(c, p, face->pairs[p][1], nextFace.pairs[p][0]);
      m_playback.StartExpressionBlend(c, (next->startFrame - frame) / m_time.FpsReal());
    }
  }
  // The gaze is released for instant switches and unknown faces as well; the next face sets it
  // again on its start frame. Clearing the schedule leaves StepFaceBlinks no further blink for
  // this item.
  m_playback.SetFaceLookAtCamera(c, false);
  if (item.flags & item_flags::kBlink) m_blinks[static_cast<std::size_t>(c)].clear();
}

int PlaybackStepper::StepLipTrack(int c, const PlayTrackRef& ref, int frame) {
  PlayTrackItem& item = At(ref);
  if (item.IsContentMissing()) return kItemRunning;
  const double e = 1.0 / m_time.FpsReal();
  if (frame == item.startFrame) {
    m_playback.StartMouthBlend(c, item.contentId, item.lengthFrames * e, item.mouthSize,
                               (item.flags & item_flags::kFixedMouth) != 0);
    // Switched on after StartMouthBlend, so the shape and size are in place when the blend becomes
    // active.
    m_scene.SetMorphBlendActive(c, true);
  }
  // Switched off before the item leaves the chain. If the next lip item starts on this same frame,
  // WalkCharacterList steps it afterwards and the blend is switched on again.
  if (frame == item.EndFrame()) m_scene.SetMorphBlendActive(c, false);
  return FinishTrackItem(frame, ref);
}

// [SECTION] effects and captions

int PlaybackStepper::StepEffectTrack(const PlayTrackRef& ref, int frame) {
  PlayTrackItem& item = At(ref);
  if (item.IsContentMissing()) return kItemRunning;
  // Scene updates are held off while instances are loaded or hidden, and the former setting is put
  // back afterwards, whether it was on or off.
  const int32_t updating = m_scene.IsUpdateEnabled();
  m_scene.SetUpdateEnabled(0);
  EffectSlots& slots = m_build.EffectInstances();
  // An effect that already holds a slot, such as one that the scene build loaded at the start
  // position, is not loaded a second time.
  if (frame == item.startFrame && slots.SlotOf(item.ownIndex) < 0) {
    // Slots are marked with the item's ownIndex and -1 means free. When none is free the effect is
    // not shown, and its end step then finds no slot to clear.
    const int j = slots.SlotOf(-1);
    if (j >= 0) {
      m_scene.LoadEffect(j, item.contentId);
      m_scene.PoseEffect(j, item.rate, 0);
      m_playback.StartEffect(j);
      slots.Set(j, item.ownIndex);
    }
  }
  if (frame == item.EndFrame()) {
    const int j = slots.SlotOf(item.ownIndex);
    if (j >= 0) {
      m_scene.HideEffect(j);
      char trace[40];
      std::snprintf(trace, sizeof trace, "[EFFECT_STOP] CSkin[%d]\n", j);
      m_scene.Trace(trace);
      // Freed at once, so an effect that starts on this frame and comes later in the chain can
      // take the slot.
      slots.Set(j, -1);
    }
  }
  m_scene.SetUpdateEnabled(updating);
  return FinishTrackItem(frame, ref);
}

int PlaybackStepper::StepTextTrack(const PlayTrackRef& ref, int frame) {
  PlayTrackItem& item = At(ref);
  if (item.IsContentMissing()) return kItemRunning;
  const int number = item.contentId;
  // contentId indexes the caption table; a number outside it has no text, but the item still runs
  // through its chain as usual.
  const bool known = number >= 0 && static_cast<std::size_t>(number) < m_tables.texts.size();
  if (known && frame == item.startFrame) {
    // The entry is released before it is laid out again, so a caption left under the same number
    // does not remain.
    m_playback.ReleaseTextEntry(number);
    m_scene.LayoutCaption(m_tables.texts[static_cast<std::size_t>(number)], number, 10 - item.Line());
  }
  if (known && frame == item.EndFrame()) m_playback.ReleaseTextEntry(number);
  return FinishTrackItem(frame, ref);
}

// [SECTION] camera

double PlaybackStepper::CameraEndTime(const PlayTrackItem& item) const {
  // The rate stretches the item's frames but not its trim. At 30 fps, 60 frames at rate 2 with a
  // trim of 15 give (120 + 15) / 30 = 4.5 seconds, times kCameraTimeScale.
  const double s = 1.0 / m_time.FpsReal();
  return kCameraTimeScale * s * (item.lengthFrames * item.rate + item.trimInFrames);
}

double PlaybackStepper::CameraTime(const PlayTrackItem& item, int frame) const {
  const double s = 1.0 / m_time.FpsReal();
  const double t = kCameraTimeScale * s * ((frame - item.startFrame) * item.rate + item.trimInFrames);
  // A frame past the item's end holds the end time, which callers use to ask for a camera after
  // its item is over.
  return std::min(t, CameraEndTime(item));
}

void PlaybackStepper::PrepareCameraItem(int n) {
  const PlayTrackItem& item = m_tables.List(kCameraList)[static_cast<std::size_t>(n)];
  m_scene.PrepareCameraItem(n);
  // The item's own rate and the play speed multiply: rate 2 at half speed runs at 1. The start
  // time already includes the trim.
  m_scene.SetCameraMotion(CameraTime(item, item.startFrame), item.rate * m_state.speedFactor);
}

int PlaybackStepper::StepCameraTrack(const PlayTrackRef& ref, int frame) {
  PlayTrackItem& item = At(ref);
  if (item.IsContentMissing()) return kItemRunning;
  // Called on each step, also before the item has started, because a fade-out window is measured
  // from the partner's end and may open earlier than this item.
  StepCameraFade(ref, frame);
  char trace[48];
  if (frame == item.startFrame) {
    std::snprintf(trace, sizeof trace, "カメラ開始位置 %d \n", frame);
    m_scene.Trace(trace);
    const int top = FindCameraItemAtAnyLine(m_model, m_tables, frame, kCameraList);
    int at = -1;
    CameraFadeHit hit;
    const bool fade = FindCameraAtPosition(m_model, m_tables, frame, &at, hit, false) == 1;
    // A fade between two other items owns the picture at this frame, so this item must not take
    // the camera even when it is the top one.
    const bool claimed = fade && hit.half[0].itemIndex != ref.index && hit.half[1].itemIndex != ref.index;
    if (top == ref.index && !claimed) {
      if (!fade) {
        // Without a fade the cut is hard, so any transition still in progress is reset before the
        // camera is prepared.
        m_scene.StartScreenTransition(0, 2.0 * m_time.Fps(), 0, false, 0);
        m_scene.SetScreenTransitionState(0);
      }
      if (item.customCamera) m_scene.SetCameraItemFrame(0);
      PrepareCameraItem(ref.index);
    }
    m_playback.PlayCameraMotion();
  } else if (item.customCamera && frame < item.EndFrame()) {
    int at = -1;
    CameraFadeHit hit;
    const int kind = FindCameraAtPosition(m_model, m_tables, frame, &at, hit, false);
    const bool shown = (kind == 0 && at == ref.index) ||
                       (kind == 1 && (hit.half[0].itemIndex == ref.index || hit.half[1].itemIndex == ref.index));
    // A custom camera is driven frame by frame, unlike a motion that runs by itself, and only
    // while this item is the one shown or is one of the two halves of a fade.
    if (shown) m_scene.SetCameraItemFrame(frame - item.startFrame);
  }
  if (frame == item.EndFrame()) {
    std::snprintf(trace, sizeof trace, "カメラ終了位置 %d \n", frame);
    m_scene.Trace(trace);
    const int top = FindCameraItemAtAnyLine(m_model, m_tables, frame, kCameraList);
    if (top < 0) {
      // No camera follows, so the view stays on the last pose: the motion is set to the end time
      // with speed 0.
      m_scene.SetCameraMotion(CameraEndTime(item), 0);
      if (item.customCamera) m_scene.SetCameraItemFrame(item.lengthFrames);
    } else if (m_tables.List(kCameraList)[static_cast<std::size_t>(top)].Line() > item.Line()) {
      return kItemRunning;  // leaves the chain on the next frame
    } else {
      if (SwitchCameraAtEnd(ref, frame)) return kItemRunning;  // inside a fade
    }
  }
  return FinishTrackItem(frame, ref);
}

// At a camera item's end the top item takes over, or a fade between two other
// items starts from the picture of the side that fades out. True inside a fade.
bool PlaybackStepper::SwitchCameraAtEnd(const PlayTrackRef& ref, int frame) {
  // The item that takes over is entered at its elapsed time, not at its beginning, because it may
  // have been running under this one.
  const auto& cameras = m_tables.List(kCameraList);
  int at = -1;
  CameraFadeHit hit;
  if (FindCameraAtPosition(m_model, m_tables, frame, &at, hit, false) != 1) {
    if (at < 0) return false;
    const PlayTrackItem& top = cameras[static_cast<std::size_t>(at)];
    m_scene.PrepareCameraItem(at);
    if (top.customCamera) m_scene.SetCameraItemFrame(frame - top.startFrame);
    m_scene.SetCameraMotion(CameraTime(top, frame), top.rate * m_state.speedFactor);
    m_scene.UpdateTrackingCamera();
    return false;
  }
  for (int h = 0; h < 2; ++h) {
    const CameraFadeHalf& half = hit.half[h];
    // Fades that involve the ending item itself are passed over here; StepCameraFade starts those
    // from the item's own links.
    if (!half.found || half.itemIndex == ref.index || half.partnerIndex == ref.index) continue;
    if (half.itemIndex < 0 || half.partnerIndex < 0) continue;
    // The first half fades from the partner into the half's item, the second
    // from the half's item into its partner.
    const int from = h == 0 ? half.partnerIndex : half.itemIndex;
    const int to = h == 0 ? half.itemIndex : half.partnerIndex;
    const PlayTrackItem& fromItem = cameras[static_cast<std::size_t>(from)];
    const PlayTrackItem& toItem = cameras[static_cast<std::size_t>(to)];
    m_scene.PrepareCameraItem(from);
    // The side that fades out is posed, standing still, at the start of the fade window. The
    // capture has to be asked for before the camera is changed to the other side.
    m_scene.SetCameraMotion(CameraTime(fromItem, half.windowStart), 0);
    m_scene.UpdateTrackingCamera();
    m_scene.SetScreenTransitionState(0);
    m_playback.CaptureFadeOutPicture();
    const double t = CameraTime(toItem, frame);
    // If the incoming camera has already reached its end time it is held there with speed 0
    // instead of running on.
    const bool clamped = t >= CameraEndTime(toItem);
    m_scene.PrepareCameraItem(to);
    m_scene.SetCameraMotion(t, clamped ? 0.0 : toItem.rate * m_state.speedFactor);
    const int window = half.windowEnd - half.windowStart;
    // The transition is entered part-way: a window of 30 frames with a distance of 12 passes 18 as
    // the first length and 30 as the whole.
    m_scene.StartScreenTransition(window - half.distance, window, 0, h == 0, half.kind);
    return true;
  }
  // The fade had no half that could be started from here; the camera is left unchanged, but the
  // caller still keeps the item for one more frame.
  return true;
}

// The item's own fade links: on the frame its fade-out or fade-in window
// begins, the picture of the camera shown so far is composed and the screen
// transition to the other side starts.
void PlaybackStepper::StepCameraFade(const PlayTrackRef& ref, int frame) {
  const auto& cameras = m_tables.List(kCameraList);
  const PlayTrackItem& item = cameras[static_cast<std::size_t>(ref.index)];
  const int count = static_cast<int>(cameras.size());
  // Gives the partner's index, or -1 for a link without a fade type, an inactive link or an index
  // outside the camera list, so callers need a single test.
  auto partnerOf = [count](const FadeLink& link) {
    return link.fadeType != 0 && link.active && link.partnerTrack >= 0 && link.partnerTrack < count
               ? link.partnerTrack
               : -1;
  };
  char trace[48];
  int at = -1;
  CameraFadeHit hit;
  const int outPartner = partnerOf(item.camFade[0]);
  // The fade-out link has priority: once it has a partner, each path in this block returns and the
  // fade-in link is not looked at.
  if (outPartner >= 0) {
    const PlayTrackItem& partner = cameras[static_cast<std::size_t>(outPartner)];
    // The position is counted from the partner's end: an end of 200 and a fadeStart of -15 give
    // 185.
    int position = partner.EndFrame() + static_cast<int>(item.camFade[0].fadeStart);
    std::snprintf(trace, sizeof trace, "フェードアウト位置 %d \n", position);
    m_scene.Trace(trace);
    // The frame before is let through too, because the window that is found may begin earlier than
    // the computed position. With a position of 185 and a windowStart of 184 the fade starts on
    // 184.
    if (frame != position - 1 && frame != position) return;
    if (FindCameraAtPosition(m_model, m_tables, frame, &at, hit, true) != 1 || !hit.half[0].found) return;
    position = std::min(position, hit.half[0].windowStart);
    if (frame != position) return;
    // The outgoing camera must be in place when the picture is asked for; the incoming one is
    // prepared after that.
    m_build.PoseCameraItemAt(frame, outPartner);
    m_scene.SetScreenTransitionState(0);
    m_playback.CaptureFadeOutPicture();
    const int shown = hit.half[0].itemIndex;
    if (shown < 0 || shown >= count) return;
    const PlayTrackItem& next = cameras[static_cast<std::size_t>(shown)];
    m_scene.PrepareCameraItem(shown);
    m_scene.SetCameraMotion(CameraTime(next, next.startFrame),
                            frame == next.startFrame + 1 ? next.rate * m_state.speedFactor : 0.0);
    // Frames left in the fade: a start of 190 with a fadeEnd of 10 gives 15 when the fade begins
    // on frame 185.
    const double b = next.startFrame + item.camFade[0].fadeEnd - frame;
    m_scene.StartScreenTransition(b, b, 0, true, item.camFade[0].fadeType);
    return;
  }
  const int inPartner = partnerOf(item.camFade[1]);
  if (inPartner < 0) return;
  // Here the window is counted from this item's own end, as this item is the side that fades out.
  const int position = item.EndFrame() + static_cast<int>(item.camFade[1].fadeStart);
  if (frame != position) return;
  std::snprintf(trace, sizeof trace, "フェードイン位置 %d \n", position);
  m_scene.Trace(trace);
  if (FindCameraAtPosition(m_model, m_tables, frame, &at, hit, true) != 1 || !hit.half[1].found) return;
  m_build.PoseCameraItemAt(frame, ref.index);
  m_scene.SetScreenTransitionState(0);
  m_playback.CaptureFadeOutPicture();
  m_scene.PauseCameraMotion();
  const PlayTrackItem& partner = cameras[static_cast<std::size_t>(inPartner)];
  m_scene.PrepareCameraItem(inPartner);
  m_scene.SetCameraMotion(CameraTime(partner, partner.startFrame),
                          frame < partner.startFrame ? 0.0 : partner.rate * m_state.speedFactor);
  m_playback.PlayCameraMotion();
  const double b = partner.startFrame + item.camFade[1].fadeEnd - frame;
  m_scene.StartScreenTransition(b, b, 0, false, item.camFade[1].fadeType);
}

// [SECTION] events

int PlaybackStepper::StepEventTrack(const PlayTrackRef& ref, int frame) {
  PlayTrackItem& e = At(ref);
  if (e.IsContentMissing()) return kItemRunning;
  // The end frame is included, unlike the running range of FinishTrackItem, so each event type can
  // do its closing work before the item is unlinked.
  if (frame >= e.startFrame && frame <= e.EndFrame()) {
    switch (e.eventType) {
      case 0: StepCharacterEvent(e, frame); break;
      case 3:
      case 4:
        if (!m_scene.IsMovieOutputActive()) StepSoundEvent(e, frame);
        break;
      case 5: StepWeatherEvent(e, frame); break;
      case 6:
        // The picture is applied again on each frame before the end, and hidden on the end frame.
        // A negative param1 means that no movie player belongs to it.
        if (frame < e.EndFrame()) {
          m_build.ApplyPictureEvent(e, frame);
          if (frame == e.startFrame && e.param1 >= 0) m_playback.StartMoviePlayer(e.param1);
        } else {
          m_playback.HidePicture(e.param0);
          if (e.param1 >= 0) m_playback.StopMoviePlayer(e.param1);
        }
        break;
      default: break;
    }
  }
  return FinishTrackItem(frame, ref);
}

void PlaybackStepper::StepCharacterEvent(PlayTrackItem& e, int frame) {
  const int c = e.param0;
  if (c < 0 || c >= kMotionCharacters) return;
  const bool shows = e.param1 != 0;
  // Fade slots come in pairs: c for the fade-in and c + 3 for the fade-out, so character 1 uses 1
  // and 4. own is the slot of this event's direction.
  const int own = shows ? c : c + 3;
  const int fadeIn = c, fadeOut = c + 3;
  const double length = e.lengthFrames;
  const int offset = frame - e.startFrame;
  // Writes the path's key for this frame to the axes that the event controls; the other axes keep
  // the body's current offset. Without movement or without a key the character stays where it is,
  // and the direction needs axis[3] as well.
  auto place = [&](int index) {
    if (!e.param2) return;
    d3dx::Vector3 key;
    if (!FrameKeyAt(e.framePath, index, &key)) return;
    d3dx::Vector3 at = m_scene.GetBodyOffset(c);
    if (e.axis[0]) at.x = key.x;
    if (e.axis[1]) at.y = key.y;
    if (e.axis[2]) at.z = key.z;
    m_scene.SetCharacterOffset(c, at);
    d3dx::Vector3 dir;
    if (e.axis[3] && FrameKeyAt(e.frameAux, index, &dir)) {
      d3dx::Vector3 r = m_scene.GetBodyRotation(c);
      r.y = dir.x;
      m_scene.SetBodyRotation(c, r);
    }
  };
  if (frame == e.startFrame) {
    m_scene.SetPoseOverrideFlag(own, 0);
    const int opposite = shows ? fadeOut : fadeIn;
    // An opposite fade still in progress keeps the pose it had. The current offset and rotation
    // are handed over before place(0) below moves the body.
    if (m_scene.GetFadeFlag(opposite)) {
      m_scene.SetCharacterPoseOverride(c, m_scene.GetBodyOffset(c), m_scene.GetBodyRotation(c), opposite, 1);
    }
    if (e.param2) {
      m_scene.KeepCharacterPlacement(c);
      place(0);
    }
    const bool visible = m_scene.IsCharacterVisible(c);
    // A hide event that cuts into a fade-in starts its own fade-out straight away, whatever the
    // visibility says at that moment.
    if (!shows && m_scene.GetFadeFlag(fadeIn) && !m_scene.GetFadeFlag(fadeOut)) {
      m_scene.SetFadeFlag(fadeOut, 1);
      m_scene.SetFadeLevel(fadeOut, static_cast<float>(1.0 - kFadeStep / length));
    } else if (visible != shows) {
      // With one frame or less there is no room for a fade, so visibility switches at once.
      if (e.lengthFrames <= 1) {
        m_scene.SetCharacterVisible(c, shows);
      } else if (shows) {
        m_scene.SetFadeFlag(fadeIn, 1);
        // The level is set before the character becomes visible, so it first appears faint and not
        // at full strength. A fading-out character, in contrast, stays visible until the event's
        // end.
        m_scene.SetFadeLevel(fadeIn, static_cast<float>(kFadeStep / length + kFadeBase));
        m_scene.SetCharacterVisible(c, true);
      } else {
        m_scene.SetFadeFlag(fadeOut, 1);
        m_scene.SetFadeLevel(fadeOut, static_cast<float>(1.0 - kFadeStep / length));
      }
    } else if (shows && m_scene.GetFadeFlag(fadeOut) && e.lengthFrames > 1) {
      m_scene.SetFadeFlag(fadeIn, 1);
      m_scene.SetFadeLevel(fadeIn, static_cast<float>(kFadeStep / length + kFadeBase));
    }
    return;
  }
  if (frame < e.EndFrame()) {
    place(offset);
    if (!shows && m_scene.IsCharacterVisible(c)) {
      m_scene.SetFadeLevel(fadeOut, static_cast<float>(1.0 - kFadeStep / length * (offset + 1)));
    } else if (shows && m_scene.GetFadeLevel(fadeIn) != 1.0f) {
      // The last frame would bring the fade-in to full level; that step is left out when the event
      // ends inside another one of the character.
      const bool lastInsideAnother = offset == e.lengthFrames - 1 && m_motion.CharacterEventEndsInsideAnother(&e);
      if (!lastInsideAnother) {
        m_scene.SetFadeLevel(fadeIn, static_cast<float>(kFadeStep / length * (offset + 1) + kFadeBase));
      }
    }
    return;
  }
  // On the end frame the character is hidden first and the fade flag cleared afterwards, so it
  // does not stand without its fade while still visible. The flag stays set when another event of
  // the character covers this end.
  if (!shows && !ShowEventStartedInside(m_tables, e, frame)) m_scene.SetCharacterVisible(c, false);
  if (!m_motion.CharacterEventEndsInsideAnother(&e)) m_scene.SetFadeFlag(shows ? fadeIn : fadeOut, 0);
}

void PlaybackStepper::StepSoundEvent(PlayTrackItem& e, int frame) {
  const double fps = m_time.FpsReal();
  if (e.param0 == 0) {
    // A sound uses the slot with its line's number; lines from kSoundSlots up have no slot and
    // stay silent.
    const int slot = e.Line();
    if (slot >= kSoundSlots) return;
    if (frame == e.startFrame) {
      if (!m_scene.LoadSound(slot, e.names[0], e.cameraValue == 1)) {
        e.flags |= item_flags::kContentMissing;
        return;
      }
      m_scene.SetSoundVolume(slot, m_scene.IsMuted() ? 0.0 : m_scene.ProjectVolume() / 100.0);
      m_scene.SetSoundTime(slot, 0);
      m_scene.SetSoundSpeed(slot, m_state.speedFactor);
      m_playback.PlaySound(slot);
    } else if (frame == e.EndFrame()) {
      m_scene.StopSound(slot);
    }
    return;
  }
  if (frame == e.startFrame) {
    // A music event that is covered by a higher line does not start, which leaves the covering
    // music running.
    if (!IsTopBgmEventAt(m_tables, m_eventRowDisabled, e, frame)) return;
    m_scene.SetBgmPath(e.names[0]);
    // A file that cannot be opened is marked and skipped from now on; the
    // program tells the user without holding up this thread.
    if (!m_scene.OpenProjectBgm()) {
      e.flags |= item_flags::kContentMissing;
      return;
    }
    m_scene.SeekBgm(0);
    m_playback.SetMediaRate(m_state.speedFactor);
    m_playback.PlayBgm();
    return;
  }
  if (frame != e.EndFrame()) return;
  // The music is paused even if a higher line has taken over the player meanwhile; that event is
  // found by the search below and resumed at its elapsed time.
  m_playback.PauseBgm();
  const PlayTrackItem* next = nullptr;
  for (const PlayTrackItem& o : m_tables.List(kEventList)) {
    if (&o == &e || o.eventType != 4 || o.param0 == 0 || !EventCounts(o, m_eventRowDisabled)) continue;
    if (o.startFrame > frame || o.EndFrame() <= frame || o.Line() <= e.Line()) continue;
    if (!next || o.Line() > next->Line()) next = &o;
  }
  if (next) {
    m_scene.SetBgmPath(next->names[0]);
    if (!m_scene.OpenProjectBgm()) return;
    // An event that began at frame 240 is resumed at frame 300 with (300 - 240) / 30 = 2 seconds
    // at 30 fps.
    m_scene.SeekBgm((frame - next->startFrame) / fps);
    m_playback.PlayBgm();
    return;
  }
  // With no music event left the project's own music returns, at the place it would have reached
  // without the interruption. If its start still lies ahead, nothing plays here and StepPlayback
  // starts it later.
  m_scene.RestoreBgmPath();
  const double bgmStart = m_playback.BgmStartTicks() / m_time.TicksPerFrameReal();
  if (frame >= bgmStart && m_playback.IsProjectBgmOpen()) {
    m_scene.SeekBgm((frame - bgmStart) / fps);
    m_playback.PlayBgm();
  }
}

void PlaybackStepper::StepWeatherEvent(const PlayTrackItem& e, int frame) {
  if (!IsTopWeatherEventAt(m_tables, m_eventRowDisabled, e, frame)) return;
  if (frame == e.startFrame) {
    if (!e.param2) {
      m_scene.ApplyTimeAndWeather(e);
      return;
    }
    // A gradual change needs something to change from, so the weather event found to cover this
    // frame is applied before the change begins.
    const int covering = FindEventCoveringFrame(m_tables, m_eventRowDisabled, frame, 5);
    if (covering >= 0) m_scene.ApplyTimeAndWeather(m_tables.List(kEventList)[static_cast<std::size_t>(covering)]);
    m_scene.BeginTimeWeatherChange(e);
    return;
  }
  if (frame < e.EndFrame()) {
    // The share runs from the elapsed frames: 10 of 40 gives 0.25. The last frame before the end
    // gives 39 / 40, so the end frame sets 1.0 itself.
    if (e.param2) m_scene.BlendTimeAndWeather(e, static_cast<double>(frame - e.startFrame) / e.lengthFrames);
    return;
  }
  if (e.param2) m_scene.BlendTimeAndWeather(e, 1.0);
  // A weather event that still runs past this end takes over: a gradual one
  // picks its change up where it stands, particles advanced by one update
  // per tick since its start; any other is applied at once.
  const PlayTrackItem* next = nullptr;
  for (const PlayTrackItem& o : m_tables.List(kEventList)) {
    if (&o == &e || o.eventType != 5 || !EventCounts(o, m_eventRowDisabled)) continue;
    // An event that starts on this very frame is left out, as its own step handles the start.
    if (!(o.startFrame < frame && frame < o.EndFrame())) continue;
    if (!next || o.Line() > next->Line()) next = &o;
  }
  if (!next) return;
  if (!next->param2) {
    m_scene.ApplyTimeAndWeather(*next);
    return;
  }
  m_scene.BeginTimeWeatherChange(*next);
  // For 30 elapsed frames of 4 ticks the particles are updated 120 times.
  const int ticks = (frame - next->startFrame) * m_time.TicksPerFrame();
  for (int t = 0; t < ticks; ++t) m_scene.UpdateWeatherParticles();
  m_scene.BlendTimeAndWeather(*next, static_cast<double>(frame - next->startFrame) / next->lengthFrames);
}

}  // namespace korvel::timeline
