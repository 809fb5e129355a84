// Keyframed animation sets: named scale, rotation and translation key lists,
// one list triple per animated frame, sampled at a position in seconds.
//
// Conventions this layer fixes (the content tools write the same):
// - Key times are float ticks; a set has its source ticks per second (X files
//   default to 4800). The period is the largest key time of all scale, rotation
//   and translation keys divided by the ticks per second; callback keys do not
//   lengthen it.
// - Rotation keys hold the quaternion (x, y, z, w) such that the frame's local
//   matrix is Scaling(s) x RotationQuaternion(q) x Translation(t).
// - Between keys scale and translation are interpolated linearly and rotation by
//   slerp (the short way); before the first key the first value holds, after
//   the last key the last value. A kind without keys samples as the identity
//   (scale 1, no rotation, no translation).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/d3dx/ref_counted.h"
#include "platform/d3dx/result.h"

namespace d3dx {

namespace anim {
class TrackBlend;
}

enum PlaybackType : std::uint32_t {
  PLAYBACK_LOOP = 0,
  PLAYBACK_ONCE = 1,
  PLAYBACK_PINGPONG = 2,
};

// A scale or translation key: 16 bytes, time in ticks.
struct KeyVector3 {
  float Time = 0;
  Vector3 Value;
};

// A rotation key: 20 bytes, time in ticks, quaternion x, y, z, w.
struct KeyQuaternion {
  float Time = 0;
  Quaternion Value;
};

// A callback key: time in ticks and the data handed to the callback handler.
struct KeyCallback {
  float Time = 0;
  void* pCallbackData = nullptr;
};

static_assert(sizeof(KeyVector3) == 16 && sizeof(KeyQuaternion) == 20);

// Where the last sample of one animation found its scale, rotation and
// translation keys. Playback mostly moves forward by less than a key, so the
// next search starts there; any position is still sampled right (a cursor left
// by another position, another animation or changed keys only costs a search).
struct KeyCursor {
  std::uint32_t scale = 0;
  std::uint32_t rotation = 0;
  std::uint32_t translation = 0;
};

// Where one list of key times puts a time, found once per pose for every key
// list that has those times (see KeyframedAnimationSet::GetNumTimeLines): on
// or before the first key, on or after the last, or between key `index` and
// the next, `offset` ticks after the first of the two, which lie `length`
// apart. A pose's samples start unfound.
struct TimeLineSample {
  enum Where : std::uint32_t { kUnfound, kFirst, kLast, kBetween };
  Where where = kUnfound;
  std::uint32_t index = 0;
  float offset = 0;
  float length = 0;
};

// A track's plan for sampling one set onto its outputs, made once for its
// binding of outputs to animations (KeyframedAnimationSet::PlanSampling) and
// kept from pose to pose. Per kind of key (0 scale, 1 rotation, 2
// translation) it says which outputs read which column of which time line,
// which read one value whatever the time, and which search keys of their
// own; and it keeps the track's cursor on each time line, which its poses
// move along (a seek or a loop only costs a search from there).
struct SamplingPlan {
  // Outputs output .. output + count - 1 read columns slot .. slot + count - 1.
  struct Run {
    std::uint32_t output = 0, slot = 0, count = 0;
  };
  struct LineReads {
    std::uint32_t line = 0;
    std::uint32_t cursor = 0;
    std::vector<Run> runs[3];
  };
  std::vector<LineReads> lines;
  std::vector<std::uint32_t> fixedOutputs[3];
  std::vector<float> fixedValues[3];  // four per output, the vectors' fourth 0
  std::vector<std::uint32_t> searchOutputs[3], searchAnimations[3];
  std::vector<std::uint32_t> animated;  // every output the set animates
  std::uint32_t keysVersion = ~0u;      // the set's, when the plan was made
};

// What sampling may rely on in one key list: times in order (no NaN), so that
// a search may start at a cursor (lists out of order keep the plain binary
// search); every value the same finite value, so that no search is needed.
struct KeyListShape {
  bool inOrder = true;
  bool constant = false;
};

class KeyframedAnimationSet : public RefCounted {
 public:
  // --- set properties
  const char* GetName() const { return m_name.c_str(); }
  double GetSourceTicksPerSecond() const { return m_ticksPerSecond; }
  PlaybackType GetPlaybackType() const { return m_playback; }
  // Length of one pass in seconds (see the file comment); 0 for a set without keys.
  double GetPeriod() const;
  // Maps a track position in seconds into the set: loop wraps into [0, period),
  // once clamps to [0, period], ping-pong reflects at both ends.
  double GetPeriodicPosition(double position) const;

  // --- animations
  // Number of animations registered so far (at most the capacity given at creation).
  std::uint32_t GetNumAnimations() const { return static_cast<std::uint32_t>(m_animations.size()); }
  std::uint32_t GetMaxNumAnimations() const { return m_maxAnimations; }
  HRESULT GetAnimationNameByIndex(std::uint32_t index, const char** name) const;
  // First animation with exactly this (case-sensitive) name.
  HRESULT GetAnimationIndexByName(const char* name, std::uint32_t* index) const;
  // Samples animation `animation` at a periodic position in seconds; null outputs are skipped.
  HRESULT GetSRT(double periodicPosition, std::uint32_t animation, Vector3* scale,
                 Quaternion* rotation, Vector3* translation) const;
  // The same sample as GetSRT, at a time in ticks (the periodic position times
  // the ticks per second, as a float), with the key searches starting at the
  // cursor and leaving it at the keys found. Every output must be given.
  HRESULT SampleSRT(float tick, std::uint32_t animation, KeyCursor* cursor, Vector3* scale,
                    Quaternion* rotation, Vector3* translation) const;
  // Plans sampling for count outputs, output o sampling animation
  // animations[o] (none when negative or not an animation of this set). The
  // plan holds while GetKeysVersion() stays what it was.
  void PlanSampling(const std::int32_t* animations, std::size_t count, SamplingPlan* plan) const;
  // For the controller's blend: the keys that SampleSRT would interpolate for
  // every output of the plan, handed to the blend as the current track's keys
  // with the given weight. Each time line is looked up once, from the plan's
  // cursor, and its keys copied column by column for all outputs at once.
  void GatherKeys(float tick, SamplingPlan& plan, float weight, anim::TrackBlend* blend) const;
  // Changes whenever an animation or a key changes.
  std::uint32_t GetKeysVersion() const { return m_keysVersion; }
  // How many distinct lists of key times the set's key lists of two or more
  // keys in order have: most motions key every frame at the same times, so
  // that a pose looks a time up once per list of times, not once per bone.
  std::uint32_t GetNumTimeLines() const { return static_cast<std::uint32_t>(m_timeLines.size()); }
  // Adds an animation named after its frame with copies of the keys (arrays may
  // be null when their count is 0); fails when the set is full or a count is
  // given without keys. The index of the new animation goes to *index when given.
  HRESULT RegisterAnimationSRTKeys(const char* name, std::uint32_t numScaleKeys,
                                   std::uint32_t numRotationKeys, std::uint32_t numTranslationKeys,
                                   const KeyVector3* scaleKeys, const KeyQuaternion* rotationKeys,
                                   const KeyVector3* translationKeys, std::uint32_t* index = nullptr);

  // --- keys; every index is checked, a bad one gives D3DERR_INVALIDCALL
  std::uint32_t GetNumScaleKeys(std::uint32_t animation) const;
  std::uint32_t GetNumRotationKeys(std::uint32_t animation) const;
  std::uint32_t GetNumTranslationKeys(std::uint32_t animation) const;
  // Copies all keys of that kind into the array (room for the count is the caller's).
  HRESULT GetScaleKeys(std::uint32_t animation, KeyVector3* keys) const;
  HRESULT GetRotationKeys(std::uint32_t animation, KeyQuaternion* keys) const;
  HRESULT GetTranslationKeys(std::uint32_t animation, KeyVector3* keys) const;
  HRESULT GetScaleKey(std::uint32_t animation, std::uint32_t key, KeyVector3* out) const;
  HRESULT GetRotationKey(std::uint32_t animation, std::uint32_t key, KeyQuaternion* out) const;
  HRESULT GetTranslationKey(std::uint32_t animation, std::uint32_t key, KeyVector3* out) const;
  HRESULT SetScaleKey(std::uint32_t animation, std::uint32_t key, const KeyVector3* in);
  HRESULT SetRotationKey(std::uint32_t animation, std::uint32_t key, const KeyQuaternion* in);
  HRESULT SetTranslationKey(std::uint32_t animation, std::uint32_t key, const KeyVector3* in);

  // --- callback keys (fixed count, given at creation)
  std::uint32_t GetNumCallbackKeys() const { return static_cast<std::uint32_t>(m_callbacks.size()); }
  HRESULT GetCallbackKeys(KeyCallback* keys) const;
  HRESULT GetCallbackKey(std::uint32_t key, KeyCallback* out) const;
  HRESULT SetCallbackKey(std::uint32_t key, const KeyCallback* in);

  // Changes whenever an animation is added or removed, so that controllers know
  // to re-bind their outputs.
  std::uint32_t GetLayoutVersion() const { return m_layoutVersion; }

 private:
  friend HRESULT CreateKeyframedAnimationSet(const char*, double, PlaybackType, std::uint32_t,
                                             std::uint32_t, const KeyCallback*,
                                             KeyframedAnimationSet**);
  KeyframedAnimationSet() = default;

  struct Animation {
    std::string name;
    std::vector<KeyVector3> scale;
    std::vector<KeyQuaternion> rotation;
    std::vector<KeyVector3> translation;
    KeyListShape scaleShape, rotationShape, translationShape;
    // The time line of each list, -1 for a list that searches its own keys
    // or needs no search (fewer than two keys, one value, out of order).
    std::int32_t scaleLine = -1, rotationLine = -1, translationLine = -1;
    // Their columns on those lines.
    std::uint32_t scaleSlot = 0, rotationSlot = 0, translationSlot = 0;
    void UpdateShapes();
  };
  // A distinct list of key times, with a hash of them to find it by, and the
  // values of every key list on it laid out in the order a pose reads them:
  // per kind of key, key by key and component by component, each component
  // of all the lists of that kind side by side (a list's column is its
  // slot). A pose then copies the keys either side of its time for every
  // bone from a few runs of memory, where the lists' own arrays lie apart.
  struct Columns {
    std::uint32_t slots = 0;    // columns in use
    std::uint32_t stride = 0;   // columns per component, grown by doubling
    std::vector<float> values;  // keys x components x stride
    // Component 0 of column `slot` at key k; component c lies c x stride further.
    const float* At(std::size_t k, int components, std::uint32_t slot) const {
      return values.data() + (k * static_cast<std::size_t>(components)) * stride + slot;
    }
  };
  struct TimeLine {
    std::vector<float> times;
    std::uint64_t hash = 0;
    Columns columns[3];  // 0 scale, 1 rotation, 2 translation
  };
  // Puts a list of two or more keys in order and of more than one value on
  // its line (a new one for new times), its values in a new column of its
  // kind; -1 for a list on no line.
  template <class Key>
  std::int32_t LineOf(const std::vector<Key>& keys, KeyListShape shape, int kind, std::uint32_t* slot);
  void AssignLines(Animation& a);
  void RebuildLines();
  const Animation* Find(std::uint32_t animation) const {
    return animation < m_animations.size() ? &m_animations[animation] : nullptr;
  }
  Animation* Find(std::uint32_t animation) {
    return animation < m_animations.size() ? &m_animations[animation] : nullptr;
  }
  void UpdatePeriod();

  std::string m_name;
  double m_ticksPerSecond = 4800;
  PlaybackType m_playback = PLAYBACK_LOOP;
  std::uint32_t m_maxAnimations = 0;
  std::vector<Animation> m_animations;
  std::vector<KeyCallback> m_callbacks;
  std::vector<TimeLine> m_timeLines;
  float m_lastKeyTime = 0;
  std::uint32_t m_layoutVersion = 0;
  std::uint32_t m_keysVersion = 0;
};

// Creates an empty set with room for `numAnimations` animations and
// `numCallbackKeys` callback keys, copied from `callbackKeys` (zero keys when it
// is null). Ticks per second must be positive and the playback type one of the
// three; *out receives the set with one reference for the caller.
HRESULT CreateKeyframedAnimationSet(const char* name, double ticksPerSecond, PlaybackType playback,
                                    std::uint32_t numAnimations, std::uint32_t numCallbackKeys,
                                    const KeyCallback* callbackKeys, KeyframedAnimationSet** out);

// The rotation, scale and translation of a local matrix, composed in the order
// the controller uses: Scaling(s) x RotationQuaternion(q) x Translation(t).
Matrix* MatrixFromSRT(Matrix* out, const Vector3* scale, const Quaternion* rotation,
                      const Vector3* translation);

}  // namespace d3dx
