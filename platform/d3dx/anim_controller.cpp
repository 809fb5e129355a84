// The animation controller: registration, tracks, time and the blend onto
// the registered outputs.
#include "platform/d3dx/anim_controller.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/d3dx/limits.h"

namespace d3dx {

// Keeps a set of tracks, each playing one animation set at its own position, speed and weight, and
// writes their blend through pointers registered by output name. AdvanceTime drives it: it moves
// the enabled tracks, reports the callback keys they passed, then has WriteOutputs gather every
// contributing track's keys into the shared m_blend and store the result. Setters only change
// track state, so their effect reaches the outputs at the next AdvanceTime. Output names are
// matched to a set's animations lazily in Bind, and version numbers tell when that match is stale.
// Registered sets and track assignments hold separate references.
HRESULT CreateAnimationController(std::uint32_t maxOutputs, std::uint32_t maxSets,
                                  std::uint32_t maxTracks, std::uint32_t maxEvents,
                                  AnimationController** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (maxOutputs > kMaxControllerOutputs || maxSets > kMaxControllerSets ||
      maxTracks > kMaxControllerTracks || maxEvents > kMaxControllerEvents)
    return D3DERR_INVALIDCALL;
  auto* c = new (std::nothrow) AnimationController();
  if (!c) return E_OUTOFMEMORY;
  c->m_maxOutputs = maxOutputs;
  c->m_maxSets = maxSets;
  c->m_maxEvents = maxEvents;
  // The track count is fixed here; FindTrack and the index checks elsewhere work against this
  // size.
  c->m_tracks.resize(maxTracks);
  // Only the up-front reservation is capped at 1024 entries. A larger maxOutputs still holds, and
  // the vector grows as outputs are registered.
  c->m_outputs.reserve(std::min<std::uint32_t>(maxOutputs, 1024));
  *out = c;
  return S_OK;
}

AnimationController::~AnimationController() {
  // A set that is registered and also sits on two tracks carries three references from this
  // controller, so both loops are needed.
  for (Track& t : m_tracks) SafeRelease(t.set);
  for (KeyframedAnimationSet* s : m_sets) s->Release();
}

// A name that is already registered gets its four destinations replaced, null ones included, and
// this works even when the table is full. The output keeps its index, so the tracks' bindings stay
// valid and m_outputsVersion is left alone.
HRESULT AnimationController::RegisterAnimationOutput(const char* name, Matrix* matrix,
                                                     Vector3* scale, Quaternion* rotation,
                                                     Vector3* translation) {
  if (!name) return D3DERR_INVALIDCALL;
  for (Output& o : m_outputs) {
    if (o.name == name) {
      o.matrix = matrix;
      o.scale = scale;
      o.rotation = rotation;
      o.translation = translation;
      return S_OK;
    }
  }
  if (m_outputs.size() >= m_maxOutputs) return D3DERR_INVALIDCALL;
  m_outputs.push_back(Output{name, matrix, scale, rotation, translation});
  // A new output lengthens the table, so every track's binding must be rebuilt before its next
  // use; Bind sees this by the changed number.
  ++m_outputsVersion;
  return S_OK;
}

HRESULT AnimationController::RegisterAnimationSet(KeyframedAnimationSet* set) {
  if (!set || m_sets.size() >= m_maxSets) return D3DERR_INVALIDCALL;
  // Each set is listed at most once, so that UnregisterAnimationSet can remove one entry and give
  // back one reference.
  if (std::find(m_sets.begin(), m_sets.end(), set) != m_sets.end()) return D3DERR_INVALIDCALL;
  set->AddRef();
  m_sets.push_back(set);
  return S_OK;
}

HRESULT AnimationController::UnregisterAnimationSet(KeyframedAnimationSet* set) {
  auto it = std::find(m_sets.begin(), m_sets.end(), set);
  if (!set || it == m_sets.end()) return D3DERR_INVALIDCALL;
  // Tracks playing the set lose it too, each returning its own reference. The list's reference is
  // released last, after the comparisons with set are done.
  for (Track& t : m_tracks)
    if (t.set == set) SafeRelease(t.set);
  m_sets.erase(it);
  set->Release();
  return S_OK;
}

HRESULT AnimationController::GetAnimationSet(std::uint32_t index, KeyframedAnimationSet** out) const {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (index >= m_sets.size()) return D3DERR_INVALIDCALL;
  *out = m_sets[index];
  (*out)->AddRef();
  return S_OK;
}

// Returns the first match in registration order, with a reference added that the caller must
// release.
HRESULT AnimationController::GetAnimationSetByName(const char* name,
                                                   KeyframedAnimationSet** out) const {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (!name) return D3DERR_INVALIDCALL;
  for (KeyframedAnimationSet* s : m_sets) {
    if (std::string_view(s->GetName()) == name) {
      *out = s;
      s->AddRef();
      return S_OK;
    }
  }
  return D3DERR_NOTFOUND;
}

HRESULT AnimationController::SetTrackAnimationSet(std::uint32_t track, KeyframedAnimationSet* set) {
  Track* t = FindTrack(track);
  if (!t) return D3DERR_INVALIDCALL;
  // The new reference is taken before the old one is dropped, so assigning the set a track already
  // holds can't destroy it in between.
  if (set) set->AddRef();
  SafeRelease(t->set);
  t->set = set;
  // Two sets may have equal layout versions, so the number alone would not reveal the swap. The
  // reset value makes Bind match the names again.
  t->boundLayout = ~0u;
  return S_OK;
}

HRESULT AnimationController::GetTrackAnimationSet(std::uint32_t track,
                                                  KeyframedAnimationSet** out) const {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (track >= m_tracks.size()) return D3DERR_INVALIDCALL;
  // A valid track without a set answers D3DERR_NOTFOUND, which tells it apart from a bad index.
  if (!m_tracks[track].set) return D3DERR_NOTFOUND;
  *out = m_tracks[track].set;
  (*out)->AddRef();
  return S_OK;
}

HRESULT AnimationController::SetTrackDesc(std::uint32_t track, const TrackDesc* desc) {
  Track* t = FindTrack(track);
  if (!t || !desc) return D3DERR_INVALIDCALL;
  t->desc = *desc;
  return S_OK;
}

HRESULT AnimationController::GetTrackDesc(std::uint32_t track, TrackDesc* desc) const {
  if (track >= m_tracks.size() || !desc) return D3DERR_INVALIDCALL;
  *desc = m_tracks[track].desc;
  return S_OK;
}

HRESULT AnimationController::SetTrackEnable(std::uint32_t track, bool enable) {
  Track* t = FindTrack(track);
  if (!t) return D3DERR_INVALIDCALL;
  t->desc.Enable = enable ? 1 : 0;
  return S_OK;
}

HRESULT AnimationController::SetTrackWeight(std::uint32_t track, float weight) {
  Track* t = FindTrack(track);
  if (!t) return D3DERR_INVALIDCALL;
  t->desc.Weight = weight;
  return S_OK;
}

HRESULT AnimationController::SetTrackSpeed(std::uint32_t track, float speed) {
  Track* t = FindTrack(track);
  if (!t) return D3DERR_INVALIDCALL;
  t->desc.Speed = speed;
  return S_OK;
}

// A jump, not playback: callback keys between the old and new position are not fired.
HRESULT AnimationController::SetTrackPosition(std::uint32_t track, double position) {
  Track* t = FindTrack(track);
  if (!t) return D3DERR_INVALIDCALL;
  t->desc.Position = position;
  return S_OK;
}

HRESULT AnimationController::SetTrackPriority(std::uint32_t track, TrackPriority priority) {
  Track* t = FindTrack(track);
  if (!t) return D3DERR_INVALIDCALL;
  t->desc.Priority = priority;
  return S_OK;
}

// Only the controller's own clock returns to 0; the tracks keep their positions.
HRESULT AnimationController::ResetTime() {
  m_time = 0.0;
  return S_OK;
}

namespace {

// True when some occurrence k + n x cycle (n any integer) lies in (from, to].
bool CrossesRepeating(double k, double cycle, double from, double to) {
  // Picks the first occurrence after from. With k = 0.5, cycle = 2 and the span (2.5, 4.5], n is
  // floor(2 / 2) + 1 = 2 and the occurrence is 4.5, which counts; the one at 2.5 does not. The
  // cycle must be above 0.
  const double n = std::floor((from - k) / cycle) + 1.0;
  const double at = k + n * cycle;
  return at > from && at <= to;
}

}  // namespace

// Calls the handler at most once per key for a step, however many cycles the step spans, and in
// key index order rather than by time.
void AnimationController::FireCallbacks(std::uint32_t index, const Track& track, double from,
                                        double to, AnimationCallbackHandler* handler) {
  KeyframedAnimationSet* set = track.set;
  const std::uint32_t count = set->GetNumCallbackKeys();
  if (count == 0 || from == to) return;
  // Backward play is tested as the same span with its ends exchanged, still open at the lower end.
  // Going from 3 to 1 therefore fires a key at 3 but not one at 1, which is left for the step that
  // continues down from 1.
  if (to < from) std::swap(from, to);
  if (!std::isfinite(from) || !std::isfinite(to)) return;
  const double period = set->GetPeriod();
  const double ticks = set->GetSourceTicksPerSecond();
  for (std::uint32_t i = 0; i < count; ++i) {
    KeyCallback key;
    if (Failed(set->GetCallbackKey(i, &key))) continue;
    const double k = key.Time / ticks;
    bool crossed;
    // Without repetition the position is compared directly. A period that is not above 0 also
    // comes here, which keeps it from being a divisor in CrossesRepeating.
    if (!(period > 0) || set->GetPlaybackType() == PLAYBACK_ONCE) {
      crossed = k > from && k <= to;
    } else if (set->GetPlaybackType() == PLAYBACK_PINGPONG) {
      // A full cycle is there and back, so a key is met twice in it. With a period of 2, a key at
      // 0.5 is passed at 0.5 and 3.5, then at 4.5 and 7.5.
      crossed = CrossesRepeating(k, 2 * period, from, to) ||
                CrossesRepeating(2 * period - k, 2 * period, from, to);
    } else {
      crossed = CrossesRepeating(k, period, from, to);
    }
    if (crossed) handler->HandleCallback(index, key.pCallbackData);
  }
}

// Brings the track's output-to-animation table and its sampling plan up to date, doing work only
// when a version differs. The track must have a set.
void AnimationController::Bind(Track& track) {
  if (track.boundLayout != track.set->GetLayoutVersion() || track.boundOutputs != m_outputsVersion) {
    // One entry per output, in output order; -1 stays where the set has no animation of that name.
    track.binding.assign(m_outputs.size(), -1);
    for (std::size_t o = 0; o < m_outputs.size(); ++o) {
      std::uint32_t index;
      if (Succeeded(track.set->GetAnimationIndexByName(m_outputs[o].name.c_str(), &index)))
        track.binding[o] = static_cast<std::int32_t>(index);
    }
    track.boundLayout = track.set->GetLayoutVersion();
    track.boundOutputs = m_outputsVersion;
    // The plan was made from the old binding, so it is invalidated to force the PlanSampling call
    // below.
    track.plan.keysVersion = ~0u;
  }
  // Changed keys may move lists between time lines and columns.
  if (track.plan.keysVersion != track.set->GetKeysVersion())
    track.set->PlanSampling(track.binding.data(), track.binding.size(), &track.plan);
}

void AnimationController::WriteOutputs() {
  // The tracks that take part, in track order, each with its keys gathered
  // for every output it animates.
  bool any = false;
  for (Track& t : m_tracks) {
    // Written as a negation so that a NaN weight is skipped as well. The blend needs weights above
    // 0, since it reads 0 as "not animated".
    if (!t.set || !t.desc.Enable || !(t.desc.Weight > 0)) continue;
    Bind(t);
    // The blend starts with the first contributing track. If there is none, the function returns
    // early and the destinations keep their last values.
    if (!any) m_blend.Begin(m_outputs.size());
    any = true;
    const float tick = static_cast<float>(t.set->GetPeriodicPosition(t.desc.Position) *
                                          t.set->GetSourceTicksPerSecond());
    m_blend.BeginTrack();
    // Weights are relative, because Finish divides by their sum: scales 2 and 6 at weights 1 and 3
    // give (2 + 18) / 4 = 5.
    t.set->GatherKeys(tick, t.plan, t.desc.Weight, &m_blend);
    m_blend.EndTrack();
  }
  if (!any) return;
  m_blend.Finish();

  for (std::size_t o = 0; o < m_outputs.size(); ++o) {
    // An output that no contributing track animates is left untouched instead of being reset.
    if (!m_blend.Written(o)) continue;
    const Vector3 s = m_blend.Scale(o), tr = m_blend.Translation(o);
    const Quaternion q = m_blend.Rotation(o);
    const Output& out = m_outputs[o];
    if (out.matrix) m_blend.LocalMatrix(o, out.matrix);
    if (out.scale) *out.scale = s;
    if (out.rotation) *out.rotation = q;
    if (out.translation) *out.translation = tr;
  }
}

HRESULT AnimationController::AdvanceTime(double dt, AnimationCallbackHandler* handler) {
  // An infinite or NaN step would stay in m_time and the track positions for good, so it is
  // refused before anything changes.
  if (!std::isfinite(dt)) return D3DERR_INVALIDCALL;
  m_time += dt;
  // A step of 0 moves nothing and fires nothing but still writes the outputs, which makes changed
  // weights or positions visible.
  if (dt != 0) {
    for (std::uint32_t i = 0; i < m_tracks.size(); ++i) {
      Track& t = m_tracks[i];
      if (!t.desc.Enable) continue;
      const double from = t.desc.Position;
      t.desc.Position = from + dt * t.desc.Speed;
      // Callbacks run before WriteOutputs, so track changes made by a handler already count in
      // this call's blend.
      if (handler && t.set) FireCallbacks(i, t, from, t.desc.Position, handler);
    }
  }
  WriteOutputs();
  return S_OK;
}

// The copy shares the animation sets, with references of its own, and writes to the same
// registered destinations. Outputs and sets must fit the new limits, while tracks beyond maxTracks
// are simply not copied.
HRESULT AnimationController::CloneAnimationController(std::uint32_t maxOutputs,
                                                      std::uint32_t maxSets,
                                                      std::uint32_t maxTracks,
                                                      std::uint32_t maxEvents,
                                                      AnimationController** out) const {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (m_outputs.size() > maxOutputs || m_sets.size() > maxSets) return D3DERR_INVALIDCALL;
  AnimationController* c = nullptr;
  HRESULT hr = CreateAnimationController(maxOutputs, maxSets, maxTracks, maxEvents, &c);
  if (Failed(hr)) return hr;
  c->m_outputs = m_outputs;
  c->m_outputsVersion = m_outputsVersion;
  for (KeyframedAnimationSet* s : m_sets) {
    s->AddRef();
    c->m_sets.push_back(s);
  }
  for (std::size_t i = 0; i < c->m_tracks.size() && i < m_tracks.size(); ++i) {
    c->m_tracks[i].desc = m_tracks[i].desc;
    // Going through the setter takes the track's reference and leaves the binding marked stale, so
    // the copy builds its own.
    c->SetTrackAnimationSet(static_cast<std::uint32_t>(i), m_tracks[i].set);
  }
  c->m_time = m_time;
  *out = c;
  return S_OK;
}

}  // namespace d3dx
