// CSkinMesh9: track set-up on the mesh's own controller and access to the
// keys of its sets.
#include <cstring>
#include <memory>

#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/util/trace.h"

namespace {

// A set taken from the controller, released again at the end of the scope.
class HeldSet {
 public:
  // A null controller is allowed and leaves the holder empty, so callers can test the set alone
  // instead of checking the controller first.
  HeldSet(d3dx::AnimationController* c, std::uint32_t index) {
    if (c && d3dx::Failed(c->GetAnimationSet(index, &m_set))) {
      EngineTrace("Error GetAnimationSet\n");
      // Clears whatever the failed call may have left in the pointer, so that the bool test fails
      // and the destructor releases nothing.
      m_set = nullptr;
    }
  }
  ~HeldSet() { d3dx::SafeRelease(m_set); }
  // Copying is ruled out because two holders of one pointer would release the same reference
  // twice.
  HeldSet(const HeldSet&) = delete;
  HeldSet& operator=(const HeldSet&) = delete;
  d3dx::KeyframedAnimationSet* operator->() const { return m_set; }
  explicit operator bool() const { return m_set != nullptr; }
  d3dx::KeyframedAnimationSet* get() const { return m_set; }

 private:
  d3dx::KeyframedAnimationSet* m_set = nullptr;
};

}  // namespace

// Switches at once, without a blend: track 0 gets the set at full speed and weight, starting at
// its beginning. Returns 1 when switched, 0 when nothing was changed.
int CSkinMesh9::ChangeAnimation(std::uint32_t setIndex) {
  CCritSecLock lock(m_lock);
  if (!m_controller) return 0;
  // Declared after the lock, so the set is released before the lock is given up.
  HeldSet set(m_controller, setIndex);
  if (!set) return 0;  // no such set: nothing changes
  m_controller->SetTrackAnimationSet(0, set.get());
  m_controller->SetTrackSpeed(0, 1.0f);
  m_controller->SetTrackEnable(0, true);
  m_controller->SetTrackWeight(0, 1.0f);
  // ResetTime handles the controller's global clock, while the track keeps a position of its own,
  // so both are put to zero. Advancing by 0 then writes the starting pose to the outputs without
  // moving time on.
  m_controller->ResetTime();
  m_controller->SetTrackPosition(0, 0.0);
  m_controller->AdvanceTime(0, nullptr);
  CurrentMeshSetIndex = static_cast<std::int32_t>(setIndex);
  return 1;
}

// Moves the playing set to track 1 and puts the new one on track 0, so both tracks are enabled
// afterwards. Track weights are not set here: track 1 takes over the weight track 0 had, and track
// 0 keeps its own.
int CSkinMesh9::ChangeAnimationSet(std::uint32_t setIndex) {
  CCritSecLock lock(m_lock);
  if (!m_controller) return 0;
  if (setIndex >= m_controller->GetNumAnimationSets()) return 0;
  d3dx::TrackDesc desc;
  // Must be read before track 0 is changed below: the copy carries the old set's position, speed
  // and weight over to track 1, so it goes on from where it was.
  m_controller->GetTrackDesc(0, &desc);
  {
    HeldSet previous(m_controller, static_cast<std::uint32_t>(CurrentMeshSetIndex));
    m_controller->SetTrackAnimationSet(1, previous.get());
    m_controller->SetTrackDesc(1, &desc);
  }
  HeldSet next(m_controller, setIndex);
  m_controller->SetTrackAnimationSet(0, next.get());
  m_controller->SetTrackSpeed(0, 1.0f);
  m_controller->SetTrackEnable(0, true);
  m_controller->SetTrackEnable(1, true);
  CurrentMeshSetIndex = static_cast<std::int32_t>(setIndex);
  return 1;
}

// Only the flag changes; the controller's clock and track position stay where they are.
int CSkinMesh9::PauseMeshAnimation() {
  if (!m_controller) return 0;
  MeshRunning = false;
  return 1;
}

int CSkinMesh9::PlayMeshAnimation() {
  if (!m_controller) return 0;
  MeshRunning = true;
  return 1;
}

// Keeps the current set and its track speed, but also starts a paused mesh running again.
int CSkinMesh9::RewindMeshAnimation() {
  CCritSecLock lock(m_lock);
  if (!m_controller) return 0;
  m_controller->ResetTime();
  m_controller->SetTrackPosition(0, 0.0);
  m_controller->AdvanceTime(0, nullptr);
  MeshRunning = true;
  return 1;
}

// Maps a running time into the set's own period: for a looping set 2 seconds long, time 5.0 gives
// 1.0. Without a controller or set the result is 0.0.
double CSkinMesh9::GetAnimationLocalTime(std::uint32_t setIndex, double time) {
  CCritSecLock lock(m_lock);
  HeldSet set(m_controller, setIndex);
  return set ? set->GetPeriodicPosition(time) : 0.0;
}

// Samples the interpolated pose of one bone at a position. A missing set returns 0, which counts
// as success, and leaves the outputs untouched; each output pointer may be null.
d3dx::HRESULT CSkinMesh9::GetBonePose(std::uint32_t setIndex, std::uint32_t animation,
                                      double position, d3dx::Vector3* scale,
                                      d3dx::Quaternion* rotation, d3dx::Vector3* translation) {
  CCritSecLock lock(m_lock);
  HeldSet set(m_controller, setIndex);
  if (!set) return 0;
  d3dx::Vector3 s, t;
  d3dx::Quaternion q;
  const d3dx::HRESULT hr = set->GetSRT(position, animation, &s, &q, &t);
  if (d3dx::Failed(hr)) {
    EngineTrace("Error GetSRT\n");
    return hr;
  }
  if (scale) *scale = s;
  // Negating x, y and z gives the conjugate, the opposite rotation for a unit quaternion: (0, 0,
  // 0.6, 0.8) becomes (0, 0, -0.6, 0.8). GetKeyValues hands out the stored value without this
  // change.
  if (rotation) *rotation = d3dx::Quaternion{-q.x, -q.y, -q.z, q.w};
  if (translation) *translation = t;
  return hr;
}

// The same key index is used for all three kinds, so it must exist in each. Outputs are written
// only after all three reads succeed, so a failure leaves them as they were.
d3dx::HRESULT CSkinMesh9::GetKeyValues(std::uint32_t setIndex, std::uint32_t animation,
                                       std::uint32_t key, float* scale, float* rotation,
                                       float* translation) {
  CCritSecLock lock(m_lock);
  HeldSet set(m_controller, setIndex);
  if (!set) return 0;
  d3dx::KeyVector3 s, t;
  d3dx::KeyQuaternion r;
  d3dx::HRESULT hr = set->GetScaleKey(animation, key, &s);
  if (d3dx::Failed(hr)) return EngineTrace("Error GetScaleKey\n"), hr;
  hr = set->GetRotationKey(animation, key, &r);
  if (d3dx::Failed(hr)) return EngineTrace("Error GetRotationKey\n"), hr;
  hr = set->GetTranslationKey(animation, key, &t);
  if (d3dx::Failed(hr)) return EngineTrace("Error GetTranslationKey\n"), hr;
  // 12 bytes are the three floats of a vector, 16 the four of a quaternion; key times are not
  // returned.
  if (scale) std::memcpy(scale, &s.Value, 12);
  if (rotation) std::memcpy(rotation, &r.Value, 16);
  if (translation) std::memcpy(translation, &t.Value, 12);
  return hr;
}

d3dx::HRESULT CSkinMesh9::GetKeyRecord(std::uint32_t setIndex, std::uint32_t animation,
                                       std::uint32_t key, KeyRecord* out) {
  if (!out) return d3dx::D3DERR_INVALIDCALL;
  return GetKeyValues(setIndex, animation, key, out->scale, out->rotation, out->translation);
}

// Overwrites the values of an existing key in all three kinds; it adds no keys. Scale, rotation
// and translation are done in turn, and the first failure skips the rest while kinds already
// written keep their new values.
d3dx::HRESULT CSkinMesh9::SetKeyRecord(std::uint32_t setIndex, std::uint32_t animation,
                                       std::uint32_t key, const KeyRecord* record) {
  CCritSecLock lock(m_lock);
  HeldSet set(m_controller, setIndex);
  if (!set) return 0;
  if (!record) return d3dx::D3DERR_INVALIDCALL;
  d3dx::KeyVector3 s, t;
  d3dx::KeyQuaternion r;
  // Each key is read first because only its Value is replaced: the Time it was read with goes back
  // unchanged.
  d3dx::HRESULT hr = set->GetScaleKey(animation, key, &s);
  if (d3dx::Succeeded(hr)) {
    std::memcpy(&s.Value, record->scale, 12);
    hr = set->SetScaleKey(animation, key, &s);
  }
  if (d3dx::Succeeded(hr)) hr = set->GetRotationKey(animation, key, &r);
  if (d3dx::Succeeded(hr)) {
    std::memcpy(&r.Value, record->rotation, 16);
    hr = set->SetRotationKey(animation, key, &r);
  }
  if (d3dx::Succeeded(hr)) hr = set->GetTranslationKey(animation, key, &t);
  if (d3dx::Succeeded(hr)) {
    std::memcpy(&t.Value, record->translation, 12);
    hr = set->SetTranslationKey(animation, key, &t);
  }
  if (d3dx::Failed(hr)) EngineTrace("Error その番号のアニメーション（ボーン）はありません\n");
  return hr;
}

// Here and in the key counts below, 0 also stands for a missing controller or set.
std::uint32_t CSkinMesh9::GetNumAnimations(std::uint32_t setIndex) {
  CCritSecLock lock(m_lock);
  HeldSet set(m_controller, setIndex);
  return set ? set->GetNumAnimations() : 0;
}

std::uint32_t CSkinMesh9::GetNumScaleKeys(std::uint32_t setIndex, std::uint32_t animation) {
  CCritSecLock lock(m_lock);
  HeldSet set(m_controller, setIndex);
  return set ? set->GetNumScaleKeys(animation) : 0;
}

std::uint32_t CSkinMesh9::GetNumRotationKeys(std::uint32_t setIndex, std::uint32_t animation) {
  CCritSecLock lock(m_lock);
  HeldSet set(m_controller, setIndex);
  return set ? set->GetNumRotationKeys(animation) : 0;
}

std::uint32_t CSkinMesh9::GetNumTranslationKeys(std::uint32_t setIndex, std::uint32_t animation) {
  CCritSecLock lock(m_lock);
  HeldSet set(m_controller, setIndex);
  return set ? set->GetNumTranslationKeys(animation) : 0;
}

// Unlike the HeldSet users, this passes the reference on: the caller must release the returned
// set. Null means no controller or no such set.
d3dx::KeyframedAnimationSet* CSkinMesh9::GetAnimationSet(std::uint32_t setIndex) {
  CCritSecLock lock(m_lock);
  d3dx::KeyframedAnimationSet* set = nullptr;
  if (m_controller && d3dx::Failed(m_controller->GetAnimationSet(setIndex, &set))) set = nullptr;
  return set;
}

// Replaces all registered sets with the given ones. Without a controller it returns 1; otherwise
// the result is that of SetTrackAnimationSet, where 0 is success.
int CSkinMesh9::SetupAnimationSets(std::uint32_t count, d3dx::KeyframedAnimationSet* const* sets) {
  CCritSecLock lock(m_lock);
  if (!m_controller) return 1;
  // Index 0 is asked for each time because the remaining sets move down after a removal. The loop
  // runs to the capacity, not the number registered, so passes after the last set find nothing and
  // do nothing.
  for (std::uint32_t i = m_controller->GetMaxNumAnimationSets(); i > 0; --i) {
    d3dx::KeyframedAnimationSet* set = nullptr;
    if (d3dx::Succeeded(m_controller->GetAnimationSet(0, &set))) {
      m_controller->UnregisterAnimationSet(set);
      // Gives back the reference GetAnimationSet added, which is separate from the controller's
      // own.
      set->Release();
    }
  }
  for (std::uint32_t i = 0; i < count && sets; ++i)
    if (d3dx::Failed(m_controller->RegisterAnimationSet(sets[i])))
      EngineTrace("D3DERR_INVALIDCALL[SetupAnimetionSets::RegisterAnimationSet]\n");
  // Track 0 starts with the first given set, or is emptied when there is none.
  return m_controller->SetTrackAnimationSet(0, count && sets ? sets[0] : nullptr);
}
