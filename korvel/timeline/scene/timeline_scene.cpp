/*
 * Rebuilds the scene for one timeline position from the play track tables and hands the result to
 * the engine through two ports. TimelineCreateNowScene runs the steps: events, bodies, camera,
 * effects, stage, movies, then faces, lips and captions. Two steps lead back into earlier ones: a
 * character event may build the scene at its own start, held in check by m_depth and
 * m_nestedStarts, and a camera fade poses the scene at two frames. Positions are ticks, 120 to the
 * second, while most helpers take frames. Switches and time steps changed on the way are saved and
 * put back.
 */
#include "korvel/timeline/scene/timeline_scene.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "korvel/timeline/tracks/event_queries.h"
#include "korvel/timeline/tracks/frame_keys.h"
#include "korvel/timeline/tracks/play_track_lookup.h"

namespace korvel::timeline {
namespace {

constexpr int kPreviewSlot = 0;
constexpr double kStageTimeScale = 0.79166666;
// Small enough that playing the stage once to apply a newly set time barely moves it on.
constexpr double kStagePoseStep = 0.0001;
constexpr double kCameraTimeScale = 0.62557;
constexpr int kFirstCustomCamera = 10000;
constexpr int kMovieSettleMilliseconds = 200;
// The step and the base add up to 1, so an appearing character reaches full level on the last
// frame of its event.
constexpr double kFadeStep = 0.95;
constexpr double kFadeBase = 0.050000000000000044;
constexpr int kEventCharacter = 0, kEventSound = 3, kEventMusic = 4, kEventWeather = 5, kEventPicture = 6;

bool IsCharacter(int c) { return c >= 0 && c < kMotionCharacters; }

// The pointer leads into the table's own list and holds until that list changes. An unset
// reference, an unknown list or an index out of range gives null, which the replay loops use as
// their end.
PlayTrackItem* At(PlayTrackTables& tables, const PlayTrackRef& ref) {
  if (!ref.IsSet() || ref.list >= kPlayTrackListCount) return nullptr;
  auto& list = tables.List(ref.list);
  return ref.index >= 0 && static_cast<std::size_t>(ref.index) < list.size()
             ? &list[static_cast<std::size_t>(ref.index)]
             : nullptr;
}

}  // namespace

TimelineScene::TimelineScene(TimelineModel& model, PlayTrackTables& tables, TimeBase& time, CharacterMotion& motion,
                             MotionPosePort& characters, ScenePort& scene)
    : m_model(model),
      m_tables(tables),
      m_time(time),
      m_motion(motion),
      m_characters(characters),
      m_scene(scene),
      m_eventRowDisabled(DisabledEventRows(model)) {}

// [SECTION] the build

void TimelineScene::TimelineCreateNowScene(int position, bool render) {
  // Cleared by the outermost build alone: nested builds must see the starts already rebuilt, or
  // two events could rebuild each other's start again and again.
  if (m_depth == 0) m_nestedStarts.clear();
  const int32_t updateFlag = m_scene.IsUpdateEnabled();
  m_scene.SetUpdateEnabled(0);
  m_scene.Trace("TimelineCreateNowScene [S]\n");
  const bool slotActive = m_scene.IsViewActive(kPreviewSlot);
  // The preview slot stays off while the scene is half built, and its former state comes back at
  // the end.
  m_scene.SetViewActive(kPreviewSlot, false);

  m_scene.StoreTempo(m_scene.ProjectTempo());
  // Has to come before TicksPerFrame is read, since the frame conversions of the whole build rest
  // on this rate.
  m_time.SetFps(m_scene.ProjectFps());
  const int T = m_time.TicksPerFrame();
  m_scene.SetCurrentFrame(position / T);
  m_scene.SeekBgm(position / 120.0);
  // Events go first because they return the characters to their initial placement; after the
  // bodies are posed that would undo the work.
  ApplyEventsAt(position);
  for (int c = 0; c < kMotionCharacters; ++c) m_motion.PoseCharacterAt(c, position);
  ApplyCameraAt(position);
  ApplyEffectsAt(position);

  // The fixed step is shared with the rest of the engine, so it is borrowed for the stage pose and
  // returned right after.
  const double step = m_scene.GetFixedTimeStep();
  m_scene.SetStageAnimationTime(position / 120.0 / kStageTimeScale);
  m_scene.SetFixedTimeStep(kStagePoseStep);
  m_scene.PlayStageAnimation();
  m_scene.SetPlaybackMode(1);
  m_scene.PauseStageAnimation();
  m_scene.SetFixedTimeStep(step);

  const double fps = m_time.FpsReal();
  // The frame rate cancels out: position 240 is frame 60 at 30 fps, and 60 / 30 gives 2 seconds.
  m_scene.SeekMovieTextures(position / (120.0 / fps) / fps);
  m_scene.PrepareStageScreenTexture();
  m_scene.ClearThumbnailCallbacks();
  ReplayFacesAndLipsTo(position, true);
  m_scene.SetPlaybackMode(0);
  // A slot that was already active is not drawn here. Otherwise one frame is drawn, after a pause
  // that gives running movies time to deliver their picture.
  if (!slotActive) {
    if (m_scene.HasActiveMovie()) {
      m_scene.Sleep(kMovieSettleMilliseconds);
      m_scene.RenderPreviewWindow();
    }
    // A nested build passes false and so draws its frame with the slot still off.
    m_scene.SetViewActive(kPreviewSlot, render);
    m_scene.RenderPreviewFrame();
  }
  m_scene.SetViewActive(kPreviewSlot, slotActive);
  m_scene.SetUpdateEnabled(updateFlag);
  m_scene.Trace("TimelineCreateNowScene [E]\n");
}

// Draws the scene as it stands without building it, and does so only when the slot was inactive.
void TimelineScene::RenderPreviewOnce() {
  const int32_t updateFlag = m_scene.IsUpdateEnabled();
  m_scene.SetUpdateEnabled(0);
  const bool slotActive = m_scene.IsViewActive(kPreviewSlot);
  m_scene.SetViewActive(kPreviewSlot, false);
  m_scene.ClearThumbnailCallbacks();
  if (!slotActive) {
    m_scene.SetViewActive(kPreviewSlot, true);
    m_scene.RenderPreviewFrame();
  }
  m_scene.SetViewActive(kPreviewSlot, slotActive);
  m_scene.SetUpdateEnabled(updateFlag);
}

// [SECTION] faces, lips and captions

void TimelineScene::StepReplayList(int list, PlayTrackRef& cursor, int frame) {
  // Face and lip lists share this loop; the character number is the distance from the first list
  // of its kind.
  const bool lips = list >= kFirstLipList && list < kEffectList;
  const int c = lips ? list - kFirstLipList : list - kFirstFaceList;
  int count = static_cast<int>(m_tables.List(list).size());
  // The lip steps get a bound that covers the voice records as well, so a chain may be as long as
  // both lists together.
  if (lips) count += static_cast<int>(m_tables.List(kFirstVoiceList + c).size());
  // The count keeps a chain whose links form a ring from looping forever.
  for (int k = 0; k < count && cursor.IsSet(); ++k) {
    // Taken before the step: a finished item leaves its chain with its links.
    const PlayTrackItem* item = At(m_tables, cursor);
    const PlayTrackRef next = item ? item->activeNext : PlayTrackRef{};
    const int answer = lips ? m_scene.StepLipTrack(c, cursor, frame) : m_scene.StepFaceTrack(c, cursor, frame);
    // Anything but finished leaves the cursor where it is, so the next frame steps the same item
    // again.
    if (answer != 1) break;
    cursor = next;
  }
}

// Faces and mouths depend on what went before, so they cannot be set for a frame directly: they
// are reset and stepped frame by frame up to it. Playback and window updates are off meanwhile,
// and their former values return at the end.
int TimelineScene::ReplayFacesAndLipsTo(int position, bool showTexts) {
  m_sceneReplayActive = 1;
  const int frame = position / m_time.TicksPerFrame();
  const int32_t playing = m_scene.IsPlaybackActive();
  m_scene.SetPlaybackActive(0);
  const double step = m_scene.GetFixedTimeStep();
  const int32_t updateFlag = m_scene.IsUpdateEnabled();
  m_scene.SetUpdateEnabled(0);

  const double fps = m_time.FpsReal();
  m_scene.ResetCharacterExpressions();
  for (int c = 0; c < kMotionCharacters; ++c) m_scene.SetMorphBlendActive(c, false);
  // One step stands for one frame, so the engine's time step must be a frame long during the
  // replay.
  m_scene.SetFixedTimeStep(1.0 / fps);
  PlayTrackCursors cursors;
  SeekPlayTrackCursors(m_model, m_tables, frame, cursors);
  // The cursors point at items that still run or come later, so a face that ended before the frame
  // needs this separate replay to leave its expression standing.
  ReplayEndedFaceItems(frame);

  for (int list = kFirstFaceList; list < kEffectList; ++list) {
    PlayTrackRef& cursor = cursors[static_cast<std::size_t>(list)];
    const PlayTrackItem* first = At(m_tables, cursor);
    if (!first) continue;
    // Starts at the first item's own start and includes the target frame: a start of 10 and a
    // frame of 14 give five steps. An item that starts after the frame gives none.
    for (int j = first->startFrame; j <= frame; ++j) {
      StepReplayList(list, cursor, j);
      for (int c = 0; c < kMotionCharacters; ++c) {
        if (!m_characters.IsCharacterInUse(c)) continue;
        m_scene.AdvanceExpressionBlend(c, 1.0 / fps);
        m_scene.UpdateMouthLevel(c, j / fps);
      }
    }
  }

  if (showTexts) {
    PlayTrackRef ref = cursors[static_cast<std::size_t>(kTextList)];
    while (const PlayTrackItem* item = At(m_tables, ref)) {
      // The chain runs in order of start, so the first caption after the frame ends the search.
      // Captions that ended earlier are passed over without a step.
      if (item->startFrame > frame) break;
      const PlayTrackRef next = item->activeNext;
      if (item->EndFrame() > frame && m_scene.StepTextTrack(ref, item->startFrame) == 2) break;
      ref = next;
    }
  }

  m_scene.SetPlaybackActive(playing);
  m_scene.SetUpdateEnabled(updateFlag);
  m_scene.SetFixedTimeStep(step);
  m_sceneReplayActive = 0;
  return 0;
}

// Handles the characters whose cursor has no item started by this frame. The last face item that
// has started is played through its whole length, frames 10 to 14 for a start of 10 and a length
// of 5. The cursors are looked up anew here, so the caller's own stay unmoved.
void TimelineScene::ReplayEndedFaceItems(int frame) {
  PlayTrackCursors cursors;
  SeekPlayTrackCursors(m_model, m_tables, frame, cursors);
  for (int c = 0; c < kMotionCharacters; ++c) {
    const int list = kFirstFaceList + c;
    const PlayTrackItem* cursor = At(m_tables, cursors[static_cast<std::size_t>(list)]);
    if (cursor && cursor->startFrame <= frame) continue;
    const auto& faces = m_tables.List(list);
    int last = -1;
    // Stops at the first later start, so it relies on the list being sorted by start frame.
    for (std::size_t i = 0; i < faces.size() && faces[i].startFrame <= frame; ++i) last = static_cast<int>(i);
    if (last < 0) continue;
    const PlayTrackItem& item = faces[static_cast<std::size_t>(last)];
    // The blend runs with the steps, so the face stands as the item left it.
    for (int f = item.startFrame; f < item.EndFrame(); ++f) {
      m_scene.StepFaceTrack(c, {list, last}, f);
      m_scene.AdvanceExpressionBlend(c, 1.0 / m_time.FpsReal());
    }
  }
}

// Caption entries are matched to records by index, and a record without an entry is skipped. Gives
// -1 for an empty list, else 0.
int TimelineScene::ApplyTextsAt(int frame) {
  const auto& texts = m_tables.List(kTextList);
  if (texts.empty()) return -1;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const PlayTrackItem& t = texts[i];
    if (frame < t.startFrame || frame >= t.EndFrame() || i >= m_tables.texts.size()) continue;
    m_scene.LayoutCaption(m_tables.texts[i], t.contentId, 10 - t.Line());
  }
  return 0;
}

// [SECTION] events

void TimelineScene::StopMoviesAndHideImages() {
  m_scene.StopAllMovies();
  m_scene.HideAllPictures();
}

// The starting point for ApplyEventsAt: whatever an earlier build left of visibility, fades, pose
// overrides, music, movies and pictures is cleared, so the result does not depend on the position
// shown before.
void TimelineScene::ResetCharactersToInitialPose(bool applyPosition) {
  m_scene.ReapplyTimeAndWeather();
  for (int c = 0; c < kMotionCharacters; ++c) {
    const d3dx::Vector3 p = m_characters.InitialPosition(c);
    if (applyPosition) {
      m_characters.SetCharacterPosition(c, p);
    } else {
      m_scene.SetCharacterOffset(c, p);
    }
    m_scene.SetBodyRotation(c, {0, m_characters.InitialDirection(c), 0});
    m_scene.SetCharacterVisible(c, m_characters.IsCharacterInUse(c));
    m_scene.SetCharacterTransitionMark(c, 0);
    // Each character has two fade entries: c for appearing and c + 3 for disappearing.
    for (int entry : {c, c + 3}) {
      m_scene.SetFadeFlag(entry, 0);
      m_scene.SetFadeLevel(entry, 1.0f);
    }
    m_scene.KeepCharacterPlacement(c);
    m_scene.SetPoseOverrideFlag(c, 0);
    m_scene.SetPoseOverrideFlag(c + 3, 0);
  }
  m_scene.RestoreBgmPath();
  // While a movie is written the player stays closed: the movie's sound is
  // made from the files, and the movie dialog reloads the music as it closes.
  if (!m_scene.IsMovieOutputActive()) m_scene.OpenProjectBgm();
  // Lets ApplySoundEvent choose a music event again; with a row still set it would refuse them
  // all.
  m_appliedBgmEventRow = -1;
  StopMoviesAndHideImages();
}

// Goes through the list twice. The first pass gathers what events that ended by the frame have
// left behind, the second plays the events the frame lies in on top of that. An empty list returns
// -1 without resetting the characters.
int TimelineScene::ApplyEventsAt(int position) {
  auto& events = m_tables.List(kEventList);
  if (events.empty()) {
    StopMoviesAndHideImages();
    return -1;
  }
  ResetCharactersToInitialPose(true);
  d3dx::Vector3 place[kMotionCharacters];
  bool placed[kMotionCharacters] = {};
  for (int c = 0; c < kMotionCharacters; ++c) place[c] = m_characters.InitialPosition(c);
  const int f = position / m_time.TicksPerFrame();

  for (PlayTrackItem& e : events) {
    if (e.IsContentMissing() || IsPlayTrackRowDisabled(m_model, kEventList, e)) continue;
    if (e.EndFrame() > f) {
      // The list is in order of start, so nothing after an event that starts at or beyond the
      // frame can have ended.
      if (e.startFrame >= f) break;
      continue;
    }
    if (e.eventType == kEventCharacter && IsCharacter(e.param0)) {
      const int c = e.param0;
      d3dx::Vector3 key;
      // The position comes from the last per-frame entry, because the entry after it holds the
      // target before the ground offset is taken off. A length of 30 reads entry 29 here, while
      // the rotation below reads the target in entry 30.
      if (e.param2 && FrameKeyAt(e.framePath, e.lengthFrames - 1, &key)) {
        for (int axis = 0; axis < 3; ++axis) {
          // Axes the event does not flag keep what earlier events or the initial placement gave
          // them.
          if (e.axis[axis]) SetAxisOf(place[c], axis, AxisOf(key, axis));
        }
        placed[c] = true;
      }
      m_scene.SetCharacterVisible(c, e.param1 != 0);
      if (e.param2 && e.axis[3] && FrameKeyAt(e.frameAux, e.lengthFrames, &key)) m_scene.SetBodyRotation(c, key);
    } else if (e.eventType == kEventWeather && IsTopWeatherEventAt(m_tables, m_eventRowDisabled, e, e.EndFrame())) {
      m_scene.ApplyTimeAndWeather(e);
    }
  }
  for (int c = 0; c < kMotionCharacters; ++c) {
    // Applied once after the pass, so that several ended moves of one character add up axis by
    // axis before the body is placed.
    if (placed[c]) m_characters.SetCharacterPosition(c, place[c]);
  }

  for (std::size_t i = 0; i < events.size(); ++i) {
    PlayTrackItem& e = events[i];
    // Ended events were dealt with above; what is left either covers the frame or starts after it.
    if (e.IsContentMissing() || IsPlayTrackRowDisabled(m_model, kEventList, e) || e.EndFrame() <= f) continue;
    if (e.startFrame > f) break;
    switch (e.eventType) {
      case kEventCharacter:
        ApplyCharacterEvent(e, f);
        break;
      case kEventSound:
      case kEventMusic:
        if (!m_scene.IsMovieOutputActive()) ApplySoundEvent(e, f);
        break;
      case kEventWeather:
        ApplyWeatherEvent(e, f);
        break;
      case kEventPicture:
        ApplyPictureEvent(e, f);
        break;
      default:  // type 1 changes nothing in the scene
        break;
    }
  }
  return 0;
}

// Moves the character to the event's key for this frame and sets its fade. If the opposite fade is
// already marked, a show and a hide overlap: the scene at this event's start is then built first,
// and the character's present placement becomes the override of the opposite entry.
void TimelineScene::ApplyCharacterEvent(PlayTrackItem& e, int f) {
  const int c = e.param0;
  if (!IsCharacter(c)) return;
  const int offset = f - e.startFrame;
  const bool shows = e.param1 != 0;
  const int appear = c, disappear = c + 3;
  const bool oppositeMarked =
      (shows && m_scene.GetFadeFlag(disappear)) || (!shows && m_scene.GetFadeFlag(appear));
  // The scene at the event's start shows the fading copy where it stood. A
  // nested build nests no further, and one start is rebuilt once per build.
  if (offset != 0 && oppositeMarked && m_depth < kMaxNestedSceneBuilds &&
      std::find(m_nestedStarts.begin(), m_nestedStarts.end(), e.startFrame) == m_nestedStarts.end()) {
    m_nestedStarts.push_back(e.startFrame);
    // The nested build resets placement, fades and visibility of all characters, so everything
    // needed afterwards is copied out first.
    const d3dx::Vector3 offsetBefore = m_scene.GetBodyOffset(c);
    const d3dx::Vector3 rotationBefore = m_scene.GetBodyRotation(c);
    int32_t flags[6];
    float levels[6];
    bool visible[kMotionCharacters];
    for (int k = 0; k < 6; ++k) {
      flags[k] = m_scene.GetFadeFlag(k);
      levels[k] = m_scene.GetFadeLevel(k);
    }
    for (int k = 0; k < kMotionCharacters; ++k) visible[k] = m_scene.IsCharacterVisible(k);
    ++m_depth;
    // A start at frame 30 with 4 ticks per frame builds position 120. The depth is raised around
    // the call so that the inner build keeps the list of starts.
    TimelineCreateNowScene(e.startFrame * m_time.TicksPerFrame(), false);
    --m_depth;
    for (int k = 0; k < kMotionCharacters; ++k) m_scene.SetCharacterVisible(k, visible[k]);
    for (int k = 0; k < 6; ++k) {
      m_scene.SetFadeFlag(k, flags[k]);
      m_scene.SetFadeLevel(k, levels[k]);
    }
    m_scene.SetCharacterPoseOverride(c, offsetBefore, rotationBefore, shows ? disappear : appear, 1);
    m_scene.SetPoseOverrideFlag(shows ? appear : disappear, 0);
    // The nested build left the event's start as the current frame.
    m_scene.SetCurrentFrame(f);
  }

  d3dx::Vector3 key;
  if (e.param2) {
    d3dx::Vector3 p = m_scene.GetBodyOffset(c);
    const d3dx::Vector3 rotation = m_scene.GetBodyRotation(c);
    if (FrameKeyAt(e.framePath, offset, &key)) {
      for (int axis = 0; axis < 3; ++axis) {
        if (e.axis[axis]) SetAxisOf(p, axis, AxisOf(key, axis));
      }
    }
    m_characters.SetCharacterPosition(c, p);
    // Turns the yaw alone; pitch and roll keep the values read above.
    if (e.axis[3] && FrameKeyAt(e.frameAux, offset, &key)) m_scene.SetBodyRotation(c, {rotation.x, key.y, rotation.z});
  }

  // For a length of 10 the first frame gives a step of 0.095, so levels of 0.145 appearing and
  // 0.905 disappearing. The last frame gives 0.95, so 1 and 0.05.
  const double step = e.lengthFrames > 0 ? kFadeStep / e.lengthFrames * (offset + 1) : 1.0;
  const float appearLevel = static_cast<float>(step + kFadeBase);
  const float disappearLevel = static_cast<float>(1.0 - step);
  // The character is already in the state the event asks for, so a fade starts only if none is
  // marked on that entry and the lookup finds the opposite state before this event.
  if (m_scene.IsCharacterVisible(c) == shows) {
    if (shows) {
      if (!m_scene.GetFadeFlag(appear) && PreviousCharacterEventShows(m_tables, m_eventRowDisabled, c, 0, e.startFrame)) {
        m_scene.SetFadeFlag(appear, 1);
        m_scene.SetFadeLevel(appear, appearLevel);
        m_scene.SetCharacterVisible(c, true);
      }
    } else if (!m_scene.GetFadeFlag(disappear) && PreviousCharacterEventShows(m_tables, m_eventRowDisabled, c, 1, e.startFrame)) {
      m_scene.SetFadeFlag(disappear, 1);
      m_scene.SetFadeLevel(disappear, disappearLevel);
    }
  } else if (!shows) {
    // The character is not hidden yet, or there would be nothing to fade; the first pass of
    // ApplyEventsAt hides it once the event has ended.
    m_scene.SetFadeFlag(disappear, 1);
    m_scene.SetFadeLevel(disappear, disappearLevel);
  } else {
    m_scene.SetFadeFlag(appear, 1);
    m_scene.SetFadeLevel(appear, appearLevel);
    m_scene.SetCharacterVisible(c, true);
  }
}

// With param0 at 0 the file plays in the sound slot of the event's line; any other value replaces
// the project's music. A file that fails to load marks the event as missing content, which
// ApplyEventsAt then leaves out.
void TimelineScene::ApplySoundEvent(PlayTrackItem& e, int f) {
  const double fps = m_time.FpsReal();
  const std::string& file = e.names[0];
  if (e.param0 == 0) {
    const int slot = e.Line();
    m_scene.StopSound(slot);
    if (!m_scene.LoadSound(slot, file, e.cameraValue == 1)) {
      e.flags |= item_flags::kContentMissing;
      return;
    }
    m_scene.SetSoundVolume(slot, m_scene.IsMuted() ? 0.0 : m_scene.ProjectVolume() / 100.0);
    // Enters the sound where it would be by now: 45 frames after the start at 30 fps is 1500 ms.
    m_scene.SetSoundTime(slot, static_cast<int>(std::lround((f - e.startFrame) / fps * 1000.0)));
    m_scene.SetSoundSpeed(slot, m_scene.PlaySpeedFactor());
    return;
  }
  // One music event wins per pass, and it must be the topmost at this frame; the row stored below
  // shuts out the rest.
  if (m_appliedBgmEventRow != -1 || !IsTopBgmEventAt(m_tables, m_eventRowDisabled, e, f)) return;
  m_appliedBgmEventRow = e.Line();
  m_scene.SetBgmPath(file);
  if (!m_scene.OpenProjectBgm()) {
    e.flags |= item_flags::kContentMissing;
    return;
  }
  // Counted from the event's start, not from the start of the timeline as the build did for the
  // project's music.
  m_scene.SeekBgm((f - e.startFrame) / fps);
}

// Without param2 the weather switches at once. Otherwise it changes gradually: the event that was
// in force at the start is applied first, then the change is replayed tick by tick up to the
// frame.
void TimelineScene::ApplyWeatherEvent(const PlayTrackItem& e, int f) {
  if (!IsTopWeatherEventAt(m_tables, m_eventRowDisabled, e, f)) return;
  if (!e.param2) {
    m_scene.ApplyTimeAndWeather(e);
    return;
  }
  const int earlier = FindEventCoveringFrame(m_tables, m_eventRowDisabled, e.startFrame, e.eventType);
  const auto& events = m_tables.List(kEventList);
  // The search can return this very event, which must not be taken as its own starting state.
  if (earlier >= 0 && &events[static_cast<std::size_t>(earlier)] != &e) {
    m_scene.ApplyTimeAndWeather(events[static_cast<std::size_t>(earlier)]);
  }
  m_scene.BeginTimeWeatherChange(e);
  const int T = m_time.TicksPerFrame();
  // Five frames in at 4 ticks each make 20 particle steps. With a length of 10 the last blend, at
  // k = 18, has a progress of 18 / 4 / 10 = 0.45.
  const int steps = (f - e.startFrame) * T;
  for (int k = 0; k < steps; ++k) {
    m_scene.UpdateWeatherParticles();
    if (k + 1 < steps && e.lengthFrames > 0) {
      m_scene.BlendTimeAndWeather(e, static_cast<double>(k) / T / e.lengthFrames);
    }
  }
}

void TimelineScene::ApplyPictureEvent(const PlayTrackItem& e, int f) {
  const int offset = f - e.startFrame;
  PictureFrame p;
  d3dx::Vector3 key;
  // Without a key the picture keeps the defaults of PictureFrame: no shift, no rotation, scale 1.
  if (FrameKeyAt(e.framePath, offset, &key)) {
    p.x = key.x;
    p.y = key.y;
    p.rotation = key.z;
    p.rotate = key.z != 0;
  }
  if (FrameKeyAt(e.frameAux, offset, &key)) {
    p.scaleX = key.x;
    p.scaleY = key.y;
  }
  for (int k = 0; k < 4; ++k) p.colour[k] = e.colour[k];
  // Picture events use the axis fields for fades: 0 and 1 switch and time the fade in, 2 and 3 the
  // fade out. Where the two overlap, the fade in wins.
  if (e.axis[0] && offset <= e.axis[1]) {
    p.fade = true;
    p.fadeMode = 0;
    p.fadeElapsed = offset;
    p.fadeTotal = e.axis[1];
  } else if (e.axis[2] && e.lengthFrames - offset <= e.axis[3]) {
    p.fade = true;
    p.fadeMode = 1;
    // With a length of 60, a fade out of 10 frames and an offset of 55, five frames remain and 5
    // of 10 have elapsed.
    p.fadeElapsed = e.axis[3] - (e.lengthFrames - offset);
    p.fadeTotal = e.axis[3];
  }
  m_scene.ShowPicture(e.param0, p);
}

// [SECTION] effects

int TimelineScene::ApplyEffectsAt(int position) {
  // Gives the effects under the frame consecutive instances from 0 up, in list order, and records
  // in m_effects which item each one shows.
  m_scene.UnloadAllEffects();
  const auto& effects = m_tables.List(kEffectList);
  int n = 0;
  if (!effects.empty()) {
    const int f = position / m_time.TicksPerFrame();
    const double fps = m_time.FpsReal();
    for (std::size_t i = 0; i < effects.size(); ++i) {
      const PlayTrackItem& e = effects[i];
      if (e.startFrame > f) break;
      if (f >= e.EndFrame() || e.IsContentMissing() || IsPlayTrackRowDisabled(m_model, kEffectList, e)) continue;
      if (n >= kSceneEffectInstances) continue;  // counted, not shown
      const int index = static_cast<int>(i);
      // An instance is loaded again when it last showed another item or lost its effect.
      if (m_effects.ItemAt(n) != index || !m_scene.IsEffectLoaded(n)) {
        m_scene.LoadEffect(n, e.contentId);
      }
      // The rate scales the time as well as the speed: 30 frames in at 30 fps with a rate of 2 is
      // 2 seconds into the effect.
      m_scene.PoseEffect(n, e.rate, (f - e.startFrame) / fps * e.rate);
      m_effects.Set(n, index);
      ++n;
    }
  }
  // Instances beyond the ones in use are hidden and marked with -1, so a later pass does not take
  // them for a loaded item.
  for (int k = n; k < kSceneEffectInstances; ++k) {
    m_scene.HideEffect(k);
    m_effects.Set(k, -1);
  }
  return effects.empty() ? -1 : 0;
}

// [SECTION] camera

void TimelineScene::PoseCameraItemAt(int frame, int itemIndex) {
  const auto& cameras = m_tables.List(kCameraList);
  if (itemIndex < 0 || static_cast<std::size_t>(itemIndex) >= cameras.size()) return;
  const PlayTrackItem& item = cameras[static_cast<std::size_t>(itemIndex)];
  // ApplyCameraAt has its own update open when it calls this, so the begin and end pair must bear
  // nesting.
  m_scene.BeginCameraUpdate();
  const double d = 1.0 / m_time.FpsReal();
  const double s = item.rate;
  const double base = d * item.trimInFrames * kCameraTimeScale;
  const double end = d * item.lengthFrames * kCameraTimeScale * s + base;
  const int offset = frame - item.startFrame;
  const double current = s * (d * offset * kCameraTimeScale) + base;
  if (item.contentId >= kFirstCustomCamera) m_scene.SetCameraItemFrame(std::min(offset, item.lengthFrames));
  m_scene.PrepareCameraItem(itemIndex);
  // Past the item's end the camera holds its end pose at speed 0. ApplyCameraAt relies on this for
  // a position after the last camera.
  if (current <= end) {
    m_scene.SetCameraMotion(current, s * m_scene.PlaySpeedFactor());
  } else {
    m_scene.SetCameraMotion(end, 0);
  }
  m_scene.UpdateTrackingCamera();
  m_scene.PauseCameraMotion();
  m_scene.EndCameraUpdate();
}

// Puts everything but the camera at a frame, so the caller must pose the camera item afterwards.
void TimelineScene::PoseSceneForFade(int frame) {
  const int ticks = frame * m_time.TicksPerFrame();
  m_scene.SetStageAnimationTime(frame / m_time.FpsReal());
  ApplyEventsAt(ticks);
  for (int c = 0; c < kMotionCharacters; ++c) {
    if (m_characters.IsCharacterInUse(c)) m_motion.EvaluateCharacterMotion(c, ticks);
  }
  ApplyEffectsAt(ticks);
  ApplyTextsAt(frame);
  ReplayFacesAndLipsTo(ticks, true);
}

// The camera and the screen transition are reset first, so a position without any camera item
// keeps the fixed camera. Gives -1 for an empty camera list, else 0.
int TimelineScene::ApplyCameraAt(int position) {
  const double fps = m_time.FpsReal();
  m_scene.BeginCameraUpdate();
  m_scene.ResetFixedCamera();
  m_scene.SetCameraItemFrame(-1);
  m_scene.PauseCameraMotion();
  m_scene.StartScreenTransition(0, 2 * fps, 0, false, 0);
  m_scene.SetScreenTransitionState(0);
  const auto& cameras = m_tables.List(kCameraList);
  if (cameras.empty()) {
    m_scene.EndCameraUpdate();
    return -1;
  }
  const int f = position / m_time.TicksPerFrame();
  int item = -1;
  CameraFadeHit hit;
  const int answer = FindCameraAtPosition(m_model, m_tables, f, &item, hit, false);
  if (answer == 0) {
    m_scene.Trace("アイテム上\n");
    PoseCameraItemAt(f, item);
  } else if (answer == 1) {
    m_scene.Trace("フェード上\n");
    for (int part : {1, 0}) {  // the fade-out part first
      const CameraFadeHalf& half = hit.half[part];
      if (!half.found) continue;
      // Each part draws two frames: the scene at the start of the fade window through the
      // partner's camera, then the scene at the wanted frame through its own camera with the
      // transition set.
      PoseSceneForFade(half.windowStart);
      PoseCameraItemAt(half.windowStart, half.partnerIndex);
      m_scene.SetScreenTransitionState(0);
      m_scene.RenderSceneFrame();
      // The first draw moved the characters, effects and faces to the window's start, so all of
      // them have to be brought back to the wanted frame.
      PoseSceneForFade(f);
      PoseCameraItemAt(f, half.itemIndex);
      const int duration = half.windowEnd - half.windowStart;
      // A window from 100 to 120 with a distance of 5 puts the transition at 15 of 20 frames.
      m_scene.StartScreenTransition(duration - half.distance, duration, 0, part == 1, half.kind);
      m_scene.RenderSceneFrame();
    }
  } else {
    m_scene.Trace("その位置には何もない\n");
    int latest = -1;
    for (std::size_t i = 0; i < cameras.size(); ++i) {
      const PlayTrackItem& c = cameras[i];
      if (c.IsContentMissing() || IsPlayTrackRowDisabled(m_model, kCameraList, c) || c.EndFrame() > f) continue;
      // Takes the camera that ended last before the position; of two that end together the earlier
      // in the list stays.
      if (latest < 0 || c.EndFrame() > cameras[static_cast<std::size_t>(latest)].EndFrame()) {
        latest = static_cast<int>(i);
      }
    }
    if (latest >= 0) PoseCameraItemAt(f, latest);
  }
  m_scene.EndCameraUpdate();
  return 0;
}

}  // namespace korvel::timeline
