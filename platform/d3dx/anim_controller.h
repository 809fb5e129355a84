// The animation controller: a set of registered keyframed animation sets, a
// number of tracks that each play one set at its own position, speed and
// weight, and the outputs (frame matrices) that the blend of the tracks writes.
//
// Blending, as this layer defines it:
// - Each output is written from the enabled tracks whose set has an animation
//   of the output's name and whose weight is above 0. Scale and translation
//   are the weight-normalised sums; the rotation is the normalised weighted
//   slerp (track by track, q = slerp(q, q_i, w_i / (sum of weights so far))),
//   so two tracks at weight 1 average and weights .25/.75 give a 75 % slerp.
//   Track priorities are kept in the description but do not change the blend.
// - An output that no such track animates keeps the value it has.
// - Matrices are composed as Scaling(s) x RotationQuaternion(q) x Translation(t).
// - Callback keys: a key of a track's set is crossed when the track position
//   moves past one of its occurrences (loop: every period; ping-pong: on the
//   way out and back; once: a single time) in an AdvanceTime with dt != 0; the
//   handler, when one is given, is called once per crossed key per call.
// Events (the key-framed track changes of the original controller) are not
// scheduled; their maximum is kept for the queries and clones only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx/anim_blend.h"
#include "platform/d3dx/anim_set.h"
#include "platform/math/math.h"
#include "platform/d3dx/ref_counted.h"
#include "platform/d3dx/result.h"

namespace d3dx {

enum TrackPriority : std::uint32_t {
  PRIORITY_LOW = 0,
  PRIORITY_HIGH = 1,
};

// One track's state; 32 bytes in this layout, which the binary model file stores.
struct TrackDesc {
  TrackPriority Priority = PRIORITY_LOW;
  float Weight = 1.0f;
  float Speed = 1.0f;
  double Position = 0.0;
  std::int32_t Enable = 0;
};
static_assert(sizeof(TrackDesc) == 32);

// Receives the callback keys that a track crosses during AdvanceTime.
class AnimationCallbackHandler {
 public:
  virtual ~AnimationCallbackHandler() = default;
  virtual HRESULT HandleCallback(std::uint32_t track, void* callbackData) = 0;
};

class AnimationController : public RefCounted {
 public:
  // --- capacities
  std::uint32_t GetMaxNumAnimationOutputs() const { return m_maxOutputs; }
  std::uint32_t GetMaxNumAnimationSets() const { return m_maxSets; }
  std::uint32_t GetMaxNumTracks() const { return static_cast<std::uint32_t>(m_tracks.size()); }
  std::uint32_t GetMaxNumEvents() const { return m_maxEvents; }

  // --- outputs
  // Binds the animations named `name` to the given targets (any may be null);
  // registering a name again replaces its targets. Fails when the outputs are full.
  HRESULT RegisterAnimationOutput(const char* name, Matrix* matrix, Vector3* scale = nullptr,
                                  Quaternion* rotation = nullptr, Vector3* translation = nullptr);
  std::uint32_t GetNumAnimationOutputs() const { return static_cast<std::uint32_t>(m_outputs.size()); }

  // --- sets
  // Adds a set (the controller takes a reference); a null, already registered
  // set or a full controller gives D3DERR_INVALIDCALL.
  HRESULT RegisterAnimationSet(KeyframedAnimationSet* set);
  // Removes a registered set, takes it off every track and drops the references.
  HRESULT UnregisterAnimationSet(KeyframedAnimationSet* set);
  std::uint32_t GetNumAnimationSets() const { return static_cast<std::uint32_t>(m_sets.size()); }
  // The set with that registration index, with a reference for the caller.
  HRESULT GetAnimationSet(std::uint32_t index, KeyframedAnimationSet** out) const;
  HRESULT GetAnimationSetByName(const char* name, KeyframedAnimationSet** out) const;

  // --- tracks (a bad track number gives D3DERR_INVALIDCALL)
  // Puts a set on a track (null clears it); the track holds its own reference.
  HRESULT SetTrackAnimationSet(std::uint32_t track, KeyframedAnimationSet* set);
  // The set on a track with a reference for the caller; null and D3DERR_NOTFOUND on an empty track.
  HRESULT GetTrackAnimationSet(std::uint32_t track, KeyframedAnimationSet** out) const;
  HRESULT SetTrackDesc(std::uint32_t track, const TrackDesc* desc);
  HRESULT GetTrackDesc(std::uint32_t track, TrackDesc* desc) const;
  HRESULT SetTrackEnable(std::uint32_t track, bool enable);
  HRESULT SetTrackWeight(std::uint32_t track, float weight);
  HRESULT SetTrackSpeed(std::uint32_t track, float speed);
  HRESULT SetTrackPosition(std::uint32_t track, double position);
  HRESULT SetTrackPriority(std::uint32_t track, TrackPriority priority);

  // --- time
  // Sets the global time to 0; track positions are left as they are.
  HRESULT ResetTime();
  double GetTime() const { return m_time; }
  // Advances the global time and every enabled track (position += dt x speed),
  // calls the handler for crossed callback keys, then writes every output.
  // dt = 0 only re-evaluates the pose.
  HRESULT AdvanceTime(double dt, AnimationCallbackHandler* handler);

  // A new controller with the given capacities holding the same outputs (the
  // same target pointers), the same sets (shared, with references) and copies of
  // the track states and time. Fails when the outputs or sets do not fit.
  HRESULT CloneAnimationController(std::uint32_t maxOutputs, std::uint32_t maxSets,
                                   std::uint32_t maxTracks, std::uint32_t maxEvents,
                                   AnimationController** out) const;

 private:
  friend HRESULT CreateAnimationController(std::uint32_t, std::uint32_t, std::uint32_t,
                                           std::uint32_t, AnimationController**);
  AnimationController() = default;
  ~AnimationController() override;

  struct Output {
    std::string name;
    Matrix* matrix = nullptr;
    Vector3* scale = nullptr;
    Quaternion* rotation = nullptr;
    Vector3* translation = nullptr;
  };
  struct Track {
    KeyframedAnimationSet* set = nullptr;
    TrackDesc desc;
    // Animation index of the set per output (-1: not animated), valid while the
    // set's layout and the output list are unchanged.
    std::vector<std::int32_t> binding;
    // How the track samples its set onto the outputs, with its cursors.
    SamplingPlan plan;
    std::uint32_t boundLayout = ~0u;
    std::uint32_t boundOutputs = ~0u;
  };
  Track* FindTrack(std::uint32_t track) {
    return track < m_tracks.size() ? &m_tracks[track] : nullptr;
  }
  void Bind(Track& track);
  void FireCallbacks(std::uint32_t index, const Track& track, double from, double to,
                     AnimationCallbackHandler* handler);
  void WriteOutputs();

  std::uint32_t m_maxOutputs = 0;
  std::uint32_t m_maxSets = 0;
  std::uint32_t m_maxEvents = 0;
  std::vector<Output> m_outputs;
  std::uint32_t m_outputsVersion = 0;
  std::vector<KeyframedAnimationSet*> m_sets;
  std::vector<Track> m_tracks;
  double m_time = 0.0;
  anim::TrackBlend m_blend;  // the blend's working arrays, kept from pose to pose
};

// Creates an empty controller; every track starts without a set, disabled,
// weight 1, speed 1, position 0. Capacities above the layer's limits fail.
HRESULT CreateAnimationController(std::uint32_t maxOutputs, std::uint32_t maxSets,
                                  std::uint32_t maxTracks, std::uint32_t maxEvents,
                                  AnimationController** out);

}  // namespace d3dx
