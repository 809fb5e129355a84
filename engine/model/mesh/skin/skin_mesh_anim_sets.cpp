// CSkinMesh9: the callback key, set rebuilds (playback type, leading keys),
// sets from key arrays, key sorting, and new or rebuilt controllers.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/model/mesh/anim/anim_set_keys.h"
#include "engine/model/mesh/frames/physics_frame_query.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/util/trace.h"

// Changes D3DX animation of a skinned mesh by building replacement sets and controllers, because a
// keyframed set takes its playback type and callback keys when it is created. The rebuild methods
// read set 0 of the current controller, copy its keys into a new set, hook each animation name to
// its frame and then swap the result in. The end callback key is shared state: it must be filled
// before a set is built with it, and sets that already exist do not pick it up. The key sorters
// serve the rebuild that adds leading keys.
void CSkinMesh9::SetCallbackFunction(CBHandler::Function function) {
  if (m_callbackHandler) m_callbackHandler->SetFunction(function);
}

void CSkinMesh9::SetEndCallbackKey(std::int32_t value) {
  CCritSecLock lock(m_lock);
  if (!m_controller) return;
  m_callbackKeyCount = 1;
  d3dx::KeyframedAnimationSet* set = nullptr;
  if (d3dx::Succeeded(m_controller->GetAnimationSet(0, &set))) {
    // Key times are in ticks while the period is in seconds, hence the multiplication. The key
    // sits one tick before the end: 2 seconds at 4800 ticks per second gives 9599. If set 0 can't
    // be fetched, the previous time stays.
    m_endCallbackKey.Time =
        static_cast<float>(set->GetPeriod() * set->GetSourceTicksPerSecond()) - 1.0f;
    set->Release();
  }
  m_callbackValue = value;
  // The key carries the address of the member, not the number, so this object must stay in place
  // while a set may still hand out that pointer.
  m_endCallbackKey.pCallbackData = &m_callbackValue;
}

// Replaces set 0 with a copy that differs in playback type and takes the end callback key instead
// of the old set's callback keys. Without a controller there is nothing to do and it returns 0,
// which counts as success.
d3dx::HRESULT CSkinMesh9::SetAnimationPlayback(std::uint32_t playback) {
  CCritSecLock lock(m_lock);
  if (!m_controller) return 0;
  d3dx::KeyframedAnimationSet* old = nullptr;
  d3dx::HRESULT hr = m_controller->GetAnimationSet(0, &old);
  if (d3dx::Failed(hr)) return hr;
  d3dx::KeyframedAnimationSet* set = nullptr;
  hr = d3dx::CreateKeyframedAnimationSet(old->GetName(), old->GetSourceTicksPerSecond(),
                                         static_cast<d3dx::PlaybackType>(playback),
                                         old->GetNumAnimations(), CallbackKeysFor(1),
                                         &m_endCallbackKey, &set);
  if (d3dx::Failed(hr)) {
    EngineTrace("E_OUTOFMEMORY\n");
    old->Release();
    return hr;
  }
  for (std::uint32_t a = 0; a < old->GetNumAnimations(); ++a) {
    AnimationKeys keys;
    // An animation whose keys can't be read or registered is left out, and the rest still carry
    // over.
    if (!keys.Read(old, a)) continue;
    hr = keys.RegisterIn(set);
    if (d3dx::Failed(hr)) {
      EngineTrace("RegisterAnimationSRTKeys Error\n");
      continue;
    }
    RegisterFrameOutput(m_controller, m_frameRoot, keys.name.c_str());
  }
  // Nothing in the controller's set list changes before this point, so a failed creation above
  // leaves the old set playing. Unregistering first also frees a slot for a controller that is at
  // its set limit.
  m_controller->UnregisterAnimationSet(old);
  old->Release();
  hr = m_controller->RegisterAnimationSet(set);
  set->Release();
  // The local reference is already gone here; the one the controller took at registration keeps
  // the set alive, which is why the track is set only if registration succeeded.
  if (d3dx::Succeeded(hr)) hr = m_controller->SetTrackAnimationSet(0, set);
  return hr;
}

int CSkinMesh9::ExtendAnimationStart(std::uint32_t n, std::uint32_t startTime,
                                     std::uint32_t maxOutputs, std::uint32_t maxSets) {
  CCritSecLock lock(m_lock);
  return ReplaceController(n, startTime, maxOutputs, maxSets, nullptr);
}

// Returns 0 on success and 1 on failure, also when there is no controller. It takes no lock
// itself; ExtendAnimationStart holds m_lock around the call. Zero for either limit means keeping
// the current controller's limit. Only set 0 moves to the new controller.
int CSkinMesh9::ReplaceController(std::uint32_t n, std::uint32_t startTime,
                                  std::uint32_t maxOutputs, std::uint32_t maxSets,
                                  const AnimationKeys* extra) {
  if (!m_controller) return 1;
  d3dx::AnimationController* fresh = nullptr;
  d3dx::HRESULT hr = d3dx::CreateAnimationController(
      maxOutputs ? maxOutputs : m_controller->GetMaxNumAnimationOutputs(),
      maxSets ? maxSets : m_controller->GetMaxNumAnimationSets(), m_controller->GetMaxNumTracks(),
      m_controller->GetMaxNumEvents(), &fresh);
  if (d3dx::Failed(hr)) return 1;
  d3dx::TrackDesc desc;
  m_controller->GetTrackDesc(0, &desc);
  d3dx::KeyframedAnimationSet* old = nullptr;
  if (d3dx::Failed(m_controller->GetAnimationSet(0, &old))) {
    fresh->Release();
    return 1;
  }
  // The old set's callback keys are kept as they are.
  std::vector<d3dx::KeyCallback> callbacks(old->GetNumCallbackKeys());
  if (!callbacks.empty()) old->GetCallbackKeys(callbacks.data());
  d3dx::KeyframedAnimationSet* set = nullptr;
  // One more animation slot is reserved when extra is given, since the set's capacity is fixed
  // here.
  hr = d3dx::CreateKeyframedAnimationSet(old->GetName(), old->GetSourceTicksPerSecond(),
                                         old->GetPlaybackType(),
                                         old->GetNumAnimations() + (extra ? 1 : 0),
                                         static_cast<std::uint32_t>(callbacks.size()),
                                         callbacks.data(), &set);
  if (d3dx::Failed(hr)) {
    old->Release();
    fresh->Release();
    return 1;
  }
  const float start = static_cast<float>(startTime);
  for (std::uint32_t a = 0; a < old->GetNumAnimations(); ++a) {
    AnimationKeys keys;
    if (!keys.Read(old, a)) continue;
    // Appends n copies of the first key, all at the start time, and leaves the original in place.
    // With n = 2 and start 0, times 10, 20 become 10, 20, 0, 0, and the sort below turns them into
    // 0, 0, 10, 20. Empty lists stay empty. The key is copied out first because the insert may
    // reallocate the list.
    auto lead = [&](auto& list) {
      if (n == 0 || list.empty()) return;
      auto first = list.front();
      first.Time = start;
      list.insert(list.end(), n, first);
    };
    lead(keys.scale);
    lead(keys.rotation);
    lead(keys.translation);
    if (n) {
      // An empty list passes -1 as the last index, which the sorters ignore.
      SortVectorKeys(keys.scale.data(), static_cast<int>(keys.scale.size()) - 1);
      SortRotationKeys(keys.rotation.data(), static_cast<int>(keys.rotation.size()) - 1);
      SortVectorKeys(keys.translation.data(), static_cast<int>(keys.translation.size()) - 1);
    }
    hr = keys.RegisterIn(set);
    if (d3dx::Failed(hr)) continue;
    RegisterFrameOutput(fresh, m_frameRoot, keys.name.c_str());
  }
  // The extra animation is registered as supplied, without leading keys or sorting.
  if (extra && d3dx::Succeeded(extra->RegisterIn(set)))
    RegisterFrameOutput(fresh, m_frameRoot, extra->name.c_str());
  m_controller->UnregisterAnimationSet(old);
  old->Release();
  fresh->RegisterAnimationSet(set);
  fresh->SetTrackAnimationSet(0, set);
  set->Release();
  // The description saved from the old track 0 restores its speed, weight, position and enabled
  // state, which a new controller would not have.
  fresh->SetTrackDesc(0, &desc);
  m_controller->Release();
  m_controller = fresh;
  return 0;
}

// The caller owns the returned set and must release it; it is not registered with the controller
// here. An animation that fails to register is skipped, so the set can hold fewer than count. A
// zero count gives an empty set, even with null arrays.
d3dx::KeyframedAnimationSet* CSkinMesh9::CreateSetFromKeyArrays(const char* setName,
                                                                double ticksPerSecond,
                                                                std::uint32_t count,
                                                                std::uint32_t callbackKeyCount,
                                                                const AnimationKeyArrays* arrays) {
  CCritSecLock lock(m_lock);
  if (count && !arrays) return nullptr;
  d3dx::KeyframedAnimationSet* set = nullptr;
  // There is only one end key to pass, so the requested count is capped at 1: 5 becomes 1 and 0
  // stays 0.
  if (d3dx::Failed(d3dx::CreateKeyframedAnimationSet(
          setName, ticksPerSecond, d3dx::PLAYBACK_ONCE, count,
          CallbackKeysFor(static_cast<std::int32_t>(std::min<std::uint32_t>(callbackKeyCount, 1))),
          &m_endCallbackKey, &set)))
    return nullptr;
  for (std::uint32_t i = 0; i < count; ++i) {
    const AnimationKeyArrays& a = arrays[i];
    if (d3dx::Failed(set->RegisterAnimationSRTKeys(a.frameName, a.numScaleKeys, a.numRotationKeys,
                                                   a.numTranslationKeys, a.scaleKeys,
                                                   a.rotationKeys, a.translationKeys))) {
      EngineTrace("RegisterAnimationSRTKeys Error\n");
      continue;
    }
    if (m_controller) RegisterFrameOutput(m_controller, m_frameRoot, a.frameName);
  }
  return set;
}

namespace {

// Quicksort by key time: middle pivot, two indices moving towards each other.
// It recurses into the smaller part only, so hostile key lists cannot exhaust
// the stack.
template <class Key>
void QuickSortByTime(Key* keys, int lo, int hi) {
  while (lo < hi) {
    const float pivot = keys[lo + (hi - lo) / 2].Time;
    int i = lo, j = hi;
    // Both scans stop on keys equal to the pivot, which keeps them inside the range and splits
    // long runs of equal times evenly. Such runs are normal here, as the leading keys share one
    // time.
    while (i <= j) {
      while (keys[i].Time < pivot) ++i;
      while (keys[j].Time > pivot) --j;
      if (i <= j) {
        std::swap(keys[i], keys[j]);
        ++i;
        --j;
      }
    }
    // The smaller part has at most half the keys, so a million keys need only about 20 nested
    // calls. The loop carries on with the larger part. A key left between j and i equals the pivot
    // and is already in place.
    if (j - lo < hi - i) {
      QuickSortByTime(keys, lo, j);
      lo = i;
    } else {
      QuickSortByTime(keys, i, hi);
      hi = j;
    }
  }
}

}  // namespace

// Here last is the index of the final key, not the count. Null arrays and lists of one key or none
// are left alone.
void CSkinMesh9::SortVectorKeys(d3dx::KeyVector3* keys, int last) {
  if (keys && last > 0) QuickSortByTime(keys, 0, last);
}

void CSkinMesh9::SortRotationKeys(d3dx::KeyQuaternion* keys, int last) {
  if (keys && last > 0) QuickSortByTime(keys, 0, last);
}

// ---------------------------------------------------------------- controllers

d3dx::HRESULT CSkinMesh9::CreateAnimationController(std::uint32_t maxOutputs, std::uint32_t maxSets,
                                                    std::uint32_t maxTracks, std::uint32_t maxEvents) {
  d3dx::AnimationController* controller = nullptr;
  const d3dx::HRESULT hr = d3dx::CreateAnimationController(maxOutputs, maxSets, maxTracks, maxEvents, &controller);
  if (d3dx::Failed(hr)) return hr;
  // The old controller is released only once the new one exists, so a failure keeps it usable. The
  // new one starts without sets or outputs.
  d3dx::SafeRelease(m_controller);
  m_controller = controller;
  return hr;
}

// Moves the sets of source into a new controller and leaves out the outputs of excluded,
// physics-driven or unknown frames. On success source is released and the caller owns the result;
// if creation fails it returns null and source stays untouched. m_controller is not changed here.
d3dx::AnimationController* CSkinMesh9::RebuildAnimationController(SkinFrame* root,
                                                                  d3dx::AnimationController* source,
                                                                  const char* const* excludedNames,
                                                                  std::uint32_t nameCount) {
  if (!source) return nullptr;
  d3dx::AnimationController* rebuilt = nullptr;
  if (d3dx::Failed(d3dx::CreateAnimationController(source->GetMaxNumAnimationOutputs(),
                                                   source->GetMaxNumAnimationSets(), source->GetMaxNumTracks(),
                                                   source->GetMaxNumEvents(), &rebuilt)))
    return nullptr;

  // Taking set 0 each time keeps the sets in their order.
  std::vector<d3dx::KeyframedAnimationSet*> sets;
  const std::uint32_t n = source->GetNumAnimationSets();
  for (std::uint32_t i = 0; i < n; ++i) {
    d3dx::KeyframedAnimationSet* set = nullptr;
    if (d3dx::Failed(source->GetAnimationSet(0, &set)) || !set) break;
    // The reference from GetAnimationSet keeps the set alive once it is unregistered; the loop
    // near the end gives it back.
    source->UnregisterAnimationSet(set);
    sets.push_back(set);
  }
  auto excluded = [&](const char* name) {
    // Names must match exactly, including case. A null array excludes nothing, and null entries
    // are passed over.
    for (std::uint32_t k = 0; k < nameCount && excludedNames; ++k)
      if (excludedNames[k] && std::strcmp(excludedNames[k], name) == 0) return true;
    return false;
  };
  bool stopped = false;
  for (d3dx::KeyframedAnimationSet* set : sets) {
    if (stopped || d3dx::Failed(rebuilt->RegisterAnimationSet(set))) continue;
    for (std::uint32_t a = 0; a < set->GetNumAnimations() && !stopped; ++a) {
      const char* name = nullptr;
      if (d3dx::Failed(set->GetAnimationNameByIndex(a, &name)) || !name) continue;
      if (excluded(name) || !root || IsPhysicsDrivenFrame(name, m_meshSlot)) continue;
      d3dx::Frame* frame = d3dx::FrameFind(root, name);
      if (!frame) continue;
      // The controller writes straight into the frame's matrix, so the frames must outlive it. A
      // failure here, such as a full output table, ends all further registration, including that
      // of later sets.
      if (d3dx::Failed(rebuilt->RegisterAnimationOutput(name, &frame->TransformationMatrix))) stopped = true;
    }
  }
  for (d3dx::KeyframedAnimationSet* set : sets) set->Release();
  source->Release();
  return rebuilt;
}
