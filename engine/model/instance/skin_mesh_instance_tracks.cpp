// CSkinMeshInstance: animation sets on tracks, track descriptions, time
// positions and the two-track cross-fade.
#include <algorithm>
#include <cmath>

#include "engine/limits.h"
#include "engine/model/instance/skin_mesh_instance.h"
#include "engine/model/mesh/anim/set_name.h"
#include "engine/util/math_functions.h"
#include "engine/util/trace.h"
#include "platform/os/crit_sec.h"

namespace {

// Track weights, speeds and the track operations that need a second track
// refuse a controller with fewer tracks than this.
constexpr std::uint32_t kCrossFadeTracks = 2;

// The cross-fade curves: spline knots at 0, 1, .., count - 1 (curve 2 is linear).
struct FadeCurveSamples {
  // Number of samples in use; 0 for the linear curve, which FadeWeight computes without samples.
  int count;
  double samples[16];
};
// Indexed by curve number, so the order of the rows matters. The samples run from the end of the
// fade (nothing remaining, weight 0) to its start (weight 1).
constexpr FadeCurveSamples kFadeCurves[kFadeCurveCount] = {
    {6, {0, 0.05, 0.2, 0.8, 0.95, 1}},
    {4, {0, 0.2, 0.8, 1}},
    {0, {}},
    {3, {0, 0.3, 1}},
    {3, {0, 0.7, 1}},
};
constexpr int kLinearCurve = 2;
// Curves 1, 3 and 4 measure the remaining time against a slightly longer fade.
constexpr double kFadeTotalPad = 0.35;

}  // namespace

// ---------------------------------------------------------------- helpers

d3dx::HRESULT CSkinMeshInstance::AdvanceZero(const char* trace) {
  // Advancing by zero makes the controller work out the pose again from the current track state
  // without moving time. A null trace keeps a failure silent. Takes no lock itself, so callers
  // must hold it.
  const d3dx::HRESULT hr = Controller->AdvanceTime(0, nullptr);
  if (d3dx::Failed(hr) && trace) EngineTrace("D3DERR_INVALIDCALL[%s::AdvanceTime]\n", trace);
  return hr;
}

// Starts a set from its beginning at the base speed. The track's weight is left as it was. The
// controller keeps its own reference, so the caller still releases the one it holds.
void CSkinMeshInstance::PlaceOnTrack(std::uint32_t track, d3dx::KeyframedAnimationSet* set) {
  Controller->SetTrackAnimationSet(track, set);
  Controller->SetTrackSpeed(track, BaseSpeed);
  Controller->SetTrackEnable(track, true);
  Controller->SetTrackPosition(track, 0.0);
}

// ---------------------------------------------------------------- sets on tracks

int CSkinMeshInstance::SetAnimationSet(std::uint32_t index) {
  // Returns 1 only when the index yields no set; in that case the track and CurrentSetIndex stay
  // unchanged.
  CCritSecLock lock(GetMeshLock());
  if (!Controller) return 0;
  d3dx::KeyframedAnimationSet* set = nullptr;
  if (d3dx::Failed(Controller->GetAnimationSet(index, &set))) return 1;
  PlaceOnTrack(0, set);
  set->Release();
  // Global time goes back to zero before the zero advance, so the pose is worked out for the start
  // of the set.
  if (d3dx::Failed(Controller->ResetTime()))
    EngineTrace("D3DERR_INVALIDCALL[SetAnimationSet::ResetTime]\n");
  AdvanceZero("SetAnimationSet");
  CurrentSetIndex = static_cast<std::int32_t>(index);
  return 0;
}

// Hands the current set over to track 1 and puts the new one on track 0. With set 2 current and
// index 5, track 1 goes on with set 2 at track 0's former position, speed and weight, track 0 gets
// set 5, and CurrentSetIndex becomes 5. The weights are left to StepCrossFade or SetTrackWeight.
bool CSkinMeshInstance::ChangeAnimationSet(std::uint32_t index) {
  CCritSecLock lock(GetMeshLock());
  if (!Controller || index >= Controller->GetNumAnimationSets()) return false;
  // Read before track 0 is changed, because track 1 has to continue from exactly this state.
  d3dx::TrackDesc former;
  Controller->GetTrackDesc(0, &former);
  // No current set (none chosen yet) leaves track 1 without a set.
  d3dx::KeyframedAnimationSet* current = nullptr;
  if (CurrentSetIndex >= 0)
    Controller->GetAnimationSet(static_cast<std::uint32_t>(CurrentSetIndex), &current);
  Controller->SetTrackAnimationSet(1, current);
  Controller->SetTrackDesc(1, &former);
  d3dx::SafeRelease(current);

  d3dx::KeyframedAnimationSet* next = nullptr;
  Controller->GetAnimationSet(index, &next);
  Controller->SetTrackAnimationSet(0, next);
  Controller->SetTrackSpeed(0, BaseSpeed);
  d3dx::SafeRelease(next);
  Controller->SetTrackEnable(0, true);
  Controller->SetTrackEnable(1, true);
  CurrentSetIndex = static_cast<std::int32_t>(index);
  return true;
}

// Swaps tracks 0 and 1, both sets and descriptions. Everything is read before the first write;
// otherwise the second track would get back its own values.
bool CSkinMeshInstance::ChangeAnimationFromInside() {
  CCritSecLock lock(GetMeshLock());
  if (!Controller) return false;
  d3dx::TrackDesc desc0, desc1;
  Controller->GetTrackDesc(0, &desc0);
  Controller->GetTrackDesc(1, &desc1);
  d3dx::KeyframedAnimationSet* set0 = nullptr;
  d3dx::KeyframedAnimationSet* set1 = nullptr;
  Controller->GetTrackAnimationSet(0, &set0);
  Controller->GetTrackAnimationSet(1, &set1);
  Controller->SetTrackAnimationSet(0, set1);
  Controller->SetTrackDesc(0, &desc1);
  Controller->SetTrackAnimationSet(1, set0);
  Controller->SetTrackDesc(1, &desc0);
  d3dx::SafeRelease(set0);
  d3dx::SafeRelease(set1);
  return true;
}

bool CSkinMeshInstance::SetTrackAnimationSetByIndex(std::uint32_t track, std::uint32_t index) {
  CCritSecLock lock(GetMeshLock());
  if (!Controller) return false;
  d3dx::KeyframedAnimationSet* set = nullptr;
  Controller->GetAnimationSet(index, &set);
  // A null set is passed on too, and SafeRelease below allows for it.
  PlaceOnTrack(track, set);
  d3dx::SafeRelease(set);
  return true;
}

bool CSkinMeshInstance::SetAnimationToTrack(std::uint32_t track, const char* path) {
  CCritSecLock lock(GetMeshLock());
  if (!Controller) return false;
  const std::string name = SetNameFromPath(path);
  d3dx::KeyframedAnimationSet* set = nullptr;
  // When no set has this name, the track number serves as a set index: track 1 falls back to set
  // 1.
  if (d3dx::Failed(Controller->GetAnimationSetByName(name.c_str(), &set)))
    Controller->GetAnimationSet(track, &set);
  PlaceOnTrack(track, set);
  // The pose is refreshed only if a set was really placed.
  if (set) {
    AdvanceZero("SetAnimationToTrack");
    set->Release();
  }
  return true;
}

// The caller receives the reference that the controller handed out and must release it.
d3dx::KeyframedAnimationSet* CSkinMeshInstance::GetAnimationSet(std::uint32_t index) {
  CCritSecLock lock(GetMeshLock());
  if (!Controller) return nullptr;
  d3dx::KeyframedAnimationSet* set = nullptr;
  Controller->GetAnimationSet(index, &set);
  return set;
}

// ---------------------------------------------------------------- track descriptions

bool CSkinMeshInstance::SetTrackEnable(std::uint32_t track, bool enable) {
  CCritSecLock lock(GetMeshLock());
  if (!Controller) return false;
  Controller->SetTrackEnable(track, enable);
  return true;
}

bool CSkinMeshInstance::SetTrackWeight(std::uint32_t track, double weight) {
  CCritSecLock lock(GetMeshLock());
  if (!Controller || Controller->GetMaxNumTracks() < kCrossFadeTracks) return false;
  Controller->SetTrackWeight(track, static_cast<float>(weight));
  return true;
}

// The factor is relative to BaseSpeed: with a base of 2, factor 1.5 gives the track speed 3, and
// GetTrackSpeed returns 3 / 2 = 1.5. TrackSpeedFactor keeps the last factor set, whichever track
// it was for.
bool CSkinMeshInstance::SetTrackSpeed(std::uint32_t track, double factor) {
  CCritSecLock lock(GetMeshLock());
  if (!Controller || Controller->GetMaxNumTracks() < kCrossFadeTracks) return false;
  Controller->SetTrackSpeed(track, static_cast<float>(BaseSpeed * factor));
  TrackSpeedFactor = factor;
  return true;
}

double CSkinMeshInstance::GetTrackSpeed(std::uint32_t track) {
  CCritSecLock lock(GetMeshLock());
  // A base speed of 0 would divide into infinity; the factor is unknowable then.
  if (!Controller || Controller->GetMaxNumTracks() < kCrossFadeTracks || BaseSpeed == 0.0f) return 0.0;
  d3dx::TrackDesc desc;
  Controller->GetTrackDesc(track, &desc);
  return desc.Speed / BaseSpeed;
}

// Only stores the value; running tracks keep their speed until PlaceOnTrack, ChangeAnimationSet or
// SetTrackSpeed writes it again. GetTrackSpeed divides by the new base at once, so a track at
// speed 1 reads 0.5 after the base goes from 1 to 2.
void CSkinMeshInstance::SetBaseSpeed(double speed) { BaseSpeed = static_cast<float>(speed); }

// Play and Pause just switch the Running flag; the controller and its tracks are not touched.
bool CSkinMeshInstance::Play() {
  if (!Controller) return false;
  Running = true;
  return true;
}

bool CSkinMeshInstance::Pause() {
  if (!Controller) return false;
  Running = false;
  return true;
}

// Copies position, speed, weight and enable state, but not the animation set. The zero advance
// then brings the pose in line with the changed track.
int CSkinMeshInstance::CopyTrackDesc(std::uint32_t source, std::uint32_t target) {
  CCritSecLock lock(GetMeshLock());
  if (!Controller) return 1;
  d3dx::TrackDesc desc;
  Controller->GetTrackDesc(source, &desc);
  Controller->SetTrackDesc(target, &desc);
  return d3dx::Failed(AdvanceZero("CopyTrackDesc")) ? 1 : 0;
}

double CSkinMeshInstance::GetTrackPosition(std::uint32_t track) {
  CCritSecLock lock(GetMeshLock());
  if (!Controller) return 0.0;
  d3dx::TrackDesc desc;
  Controller->GetTrackDesc(track, &desc);
  return desc.Position;
}

// ---------------------------------------------------------------- time positions

void CSkinMeshInstance::SetAnimetionOffs(double t) { SetAnimetionOffsNative(0, t * kEditorToTrackTime); }

// Takes t in track time, already converted. Setting the position alone would leave the old pose
// standing, hence the zero advance at the end.
void CSkinMeshInstance::SetAnimetionOffsNative(std::uint32_t track, double t) {
  CCritSecLock lock(GetMeshLock());
  if (!Controller) return;
  if (d3dx::Failed(Controller->ResetTime()))
    EngineTrace("D3DERR_INVALIDCALL[SetAnimetionOffs::ResetTime]\n");
  Controller->SetTrackPosition(track, t);
  AdvanceZero("SetAnimetionOffs");
}

// Gets to t by playing from zero instead of jumping, so the other enabled tracks move along by the
// same amount. No callback handler is passed, so callback keys on the way call nothing.
void CSkinMeshInstance::SetAnimetionOffsByAdvance(double t) {
  CCritSecLock lock(GetMeshLock());
  if (!Controller) return;
  if (d3dx::Failed(Controller->ResetTime()))
    EngineTrace("D3DERR_INVALIDCALL[SetAnimetionOffsByAdvance::ResetTime]\n");
  Controller->SetTrackPosition(0, 0.0);
  if (d3dx::Failed(Controller->AdvanceTime(t * kEditorToTrackTime, nullptr)))
    EngineTrace("D3DERR_INVALIDCALL[SetAnimetionOffsByAdvance::AdvanceTime]\n");
}

// Refreshes the pose after changes that do not do so themselves, such as SetTrackWeight.
void CSkinMeshInstance::UpdateAnimetion() {
  CCritSecLock lock(GetMeshLock());
  if (Controller) AdvanceZero("UpdateAnimetion");
}

// The first two steps only trace their failures; the result is that of the final zero advance.
d3dx::HRESULT CSkinMeshInstance::Rewind() {
  CCritSecLock lock(GetMeshLock());
  if (!Controller) return d3dx::E_FAIL;
  d3dx::HRESULT hr = Controller->ResetTime();
  if (d3dx::Failed(hr)) EngineTrace("D3DERR_INVALIDCALL[Rewind::ResetTime]\n");
  hr = Controller->SetTrackPosition(0, 0.0);
  if (d3dx::Failed(hr)) EngineTrace("D3DERR_INVALIDCALL[Rewind::SetTrackPosition]\n");
  return AdvanceZero("Rewind");
}

// The inverse of SetTrackTime: the position is divided by the factor that method multiplies by.
// GetTrackPosition returns the same position unconverted.
double CSkinMeshInstance::GetTrackTime(std::uint32_t track) {
  CCritSecLock lock(GetMeshLock());
  if (!Controller) return 0.0;
  d3dx::TrackDesc desc;
  Controller->GetTrackDesc(track, &desc);
  if (d3dx::Failed(AdvanceZero("GetTrackTime"))) return 0.0;
  return desc.Position / kEditorToTrackTime;
}

bool CSkinMeshInstance::SetTrackTime(std::uint32_t track, double t) {
  return SetTrackTimeNative(track, t * kEditorToTrackTime);
}

// Moves one track and leaves the global time alone, unlike SetAnimetionOffsNative, which resets
// it.
bool CSkinMeshInstance::SetTrackTimeNative(std::uint32_t track, double t) {
  CCritSecLock lock(GetMeshLock());
  if (!Controller) return false;
  Controller->SetTrackPosition(track, t);
  return d3dx::Succeeded(AdvanceZero("SetTrackTime"));
}

// ---------------------------------------------------------------- cross-fade

int CSkinMeshInstance::SetCrossFade(double remaining, double total, double delay, int curve) {
  // Only stores the fade; the weights first change in StepCrossFade, once the delay has run out.
  FadeRemaining = remaining;
  FadeTotal = total;
  FadeDelay = delay;
  FadeCurve = curve;
  return 1;
}

// Counts down: 1 when the fade starts, 0 when it is over or has no length.
double CSkinMeshInstance::GetCrossFadeProgress() const {
  return FadeTotal > 0 ? FadeRemaining / FadeTotal : 0.0;
}

double CSkinMeshInstance::FadeWeight(int curve, double remaining, double total) {
  // A fade without length is over as soon as it steps; dividing by it would
  // give NaN weights.
  if (!(total > 0)) return 0.0;
  // An unknown curve kind fades linearly.
  if (curve < 0 || curve >= kFadeCurveCount) curve = kLinearCurve;
  const FadeCurveSamples& c = kFadeCurves[curve];
  double s;
  if (curve == kLinearCurve) {
    s = remaining / total;
  } else {
    // Scales the remaining time to knot positions. Curve 1 with total 1 and remaining 0.675 gives
    // 0.675 / 1.35 * 4 = 2, which is knot 2, so the weight is 0.8.
    const double span = curve == 0 ? total : total + kFadeTotalPad;
    s = CubicSplineAt(c.samples, c.count, remaining / span * c.count);
  }
  // A spline can swing past its samples, and StepCrossFade uses 1 - s as the other weight, so both
  // have to stay within 0..1.
  return std::clamp(s, 0.0, 1.0);
}

void CSkinMeshInstance::StepCrossFade(double dt) {
  // Once a fade is over, the weights are no longer written, and values set by hand stay.
  if (!(FadeRemaining > 0)) return;
  // The step that uses up the delay does not fade yet. With delay 0.02 and dt 0.05 the delay
  // becomes -0.03; the next step takes those 0.03 off the remaining time, then its own dt.
  if (FadeDelay > 0) {
    FadeDelay -= dt;
    return;
  }
  if (FadeDelay < 0) {  // the delay ran out inside the last step: take the overshoot
    FadeRemaining += FadeDelay;
    FadeDelay = 0;
  }
  FadeRemaining -= dt;
  // A fade without length ends on its first step, with weight 0 on track 0 and 1 on track 1.
  if (FadeRemaining < 0 || !(FadeTotal > 0)) FadeRemaining = 0;
  const double s = FadeWeight(FadeCurve, FadeRemaining, FadeTotal);
  SetTrackWeight(0, s);
  SetTrackWeight(1, 1.0 - s);
}
