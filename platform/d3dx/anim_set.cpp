// Keyframed animation sets: storage, key access and sampling.
#include "platform/d3dx/anim_set.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/d3dx/anim_blend.h"
#include "platform/d3dx/anim_interpolate.h"
#include "platform/d3dx/limits.h"

namespace d3dx {

namespace {

// Index of the last key whose time is <= t, for keys sorted by time; keys are
// stored as given, so a binary search is only exact for sorted input, which is
// what every builder supplies.
template <class Key>
std::size_t SegmentStart(const std::vector<Key>& keys, float t) {
  auto it = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float v, const Key& k) { return v < k.Time; });
  return it == keys.begin() ? 0 : static_cast<std::size_t>(it - keys.begin()) - 1;
}

// The same index for keys in order with front().Time < t < back().Time,
// searched from *cursor: a few steps forward (the usual case while playing),
// otherwise a binary search of the side of the cursor the time lies on. The
// answer is then below keys.size() - 1 and goes back to *cursor.
template <class Key>
std::size_t SegmentStartFrom(const std::vector<Key>& keys, float t, std::uint32_t* cursor) {
  auto later = [](float v, const Key& k) { return v < k.Time; };
  std::size_t i = std::min<std::size_t>(*cursor, keys.size() - 1);
  if (keys[i].Time <= t) {
    // keys[i].Time <= t < back().Time: i + 1 is always a key. The first step
    // is taken without a branch, as playback takes it about every other call.
    i += keys[i + 1].Time <= t ? 1 : 0;
    constexpr int kSteps = 3;
    int step = 0;
    while (step < kSteps && keys[i + 1].Time <= t) {
      ++i;
      ++step;
    }
    if (step == kSteps && keys[i + 1].Time <= t)
      i = static_cast<std::size_t>(std::upper_bound(keys.begin() + i + 1, keys.end(), t, later) -
                                   keys.begin()) - 1;
  } else {
    // front().Time < t < keys[i].Time: the answer lies below i.
    i = static_cast<std::size_t>(std::upper_bound(keys.begin(), keys.begin() + i, t, later) -
                                 keys.begin()) - 1;
  }
  *cursor = static_cast<std::uint32_t>(i);
  return i;
}

// The keys either side of t and the fraction between them: the sample is
// span[0] where the fraction is 0 (on a key, before the first, after the last,
// a single key or one repeated value) and otherwise lies that fraction of the
// way to span[1]. A list without keys gives the identity. The search starts at
// *cursor when one is given and the keys are in order.
template <class Key, class Value>
[[gnu::always_inline]] inline float Span(const std::vector<Key>& keys, float t, Value identity,
                                         KeyListShape shape, std::uint32_t* cursor,
                                         Value span[2]) {
  if (keys.empty()) {
    span[0] = span[1] = identity;
    return 0;
  }
  // The same value whichever keys the time falls between.
  if (shape.constant || t <= keys.front().Time) {
    span[0] = span[1] = keys.front().Value;
    return 0;
  }
  if (t >= keys.back().Time) {
    span[0] = span[1] = keys.back().Value;
    return 0;
  }
  const std::size_t i =
      cursor && shape.inOrder ? SegmentStartFrom(keys, t, cursor) : SegmentStart(keys, t);
  const Key& a = keys[i];
  span[0] = span[1] = a.Value;
  if (i + 1 >= keys.size()) return 0;
  const Key& b = keys[i + 1];
  span[1] = b.Value;
  const float length = b.Time - a.Time;
  return length > 0 ? (t - a.Time) / length : 0.0f;
}

bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

template <class Key>
KeyListShape ShapeOf(const std::vector<Key>& keys) {
  KeyListShape shape;
  // A NaN time is out of order, also as the only key.
  shape.inOrder = keys.empty() || keys.front().Time == keys.front().Time;
  shape.constant = !keys.empty() && Finite(keys.front().Value);
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (!(keys[i - 1].Time <= keys[i].Time)) shape.inOrder = false;
    if (std::memcmp(&keys[i].Value, &keys.front().Value, sizeof keys[i].Value) != 0)
      shape.constant = false;
  }
  return shape;
}

template <class Key>
HRESULT GetKey(const std::vector<Key>* keys, std::uint32_t key, Key* out) {
  if (!keys || !out || key >= keys->size()) return D3DERR_INVALIDCALL;
  *out = (*keys)[key];
  return S_OK;
}

}  // namespace

HRESULT CreateKeyframedAnimationSet(const char* name, double ticksPerSecond, PlaybackType playback,
                                    std::uint32_t numAnimations, std::uint32_t numCallbackKeys,
                                    const KeyCallback* callbackKeys, KeyframedAnimationSet** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (!(ticksPerSecond > 0) || !std::isfinite(ticksPerSecond) || playback > PLAYBACK_PINGPONG ||
      numCallbackKeys > kMaxCallbackKeys)
    return D3DERR_INVALIDCALL;
  auto* set = new (std::nothrow) KeyframedAnimationSet();
  if (!set) return E_OUTOFMEMORY;
  set->m_name = name ? name : "";
  set->m_ticksPerSecond = ticksPerSecond;
  set->m_playback = playback;
  set->m_maxAnimations = numAnimations;
  set->m_callbacks.resize(numCallbackKeys);
  if (callbackKeys)
    std::copy(callbackKeys, callbackKeys + numCallbackKeys, set->m_callbacks.begin());
  *out = set;
  return S_OK;
}

double KeyframedAnimationSet::GetPeriod() const { return m_lastKeyTime / m_ticksPerSecond; }

double KeyframedAnimationSet::GetPeriodicPosition(double position) const {
  const double period = GetPeriod();
  if (!(period > 0) || !std::isfinite(position)) return 0.0;
  switch (m_playback) {
    case PLAYBACK_ONCE:
      return std::clamp(position, 0.0, period);
    case PLAYBACK_PINGPONG: {
      double m = std::fmod(std::fabs(position), 2.0 * period);
      return m > period ? 2.0 * period - m : m;
    }
    case PLAYBACK_LOOP:
    default: {
      double m = std::fmod(position, period);
      if (m < 0) m += period;
      return m >= period ? 0.0 : m;
    }
  }
}

HRESULT KeyframedAnimationSet::GetAnimationNameByIndex(std::uint32_t index, const char** name) const {
  const Animation* a = Find(index);
  if (!a || !name) return D3DERR_INVALIDCALL;
  *name = a->name.c_str();
  return S_OK;
}

HRESULT KeyframedAnimationSet::GetAnimationIndexByName(const char* name, std::uint32_t* index) const {
  if (!name || !index) return D3DERR_INVALIDCALL;
  for (std::uint32_t i = 0; i < m_animations.size(); ++i) {
    if (m_animations[i].name == name) {
      *index = i;
      return S_OK;
    }
  }
  return D3DERR_NOTFOUND;
}

HRESULT KeyframedAnimationSet::GetSRT(double periodicPosition, std::uint32_t animation,
                                      Vector3* scale, Quaternion* rotation,
                                      Vector3* translation) const {
  const Animation* a = Find(animation);
  if (!a) return D3DERR_INVALIDCALL;
  const float t = static_cast<float>(periodicPosition * m_ticksPerSecond);
  if (scale) {
    Vector3 span[2];
    const float f = Span(a->scale, t, Vector3{1, 1, 1}, a->scaleShape, nullptr, span);
    *scale = anim::LerpKeys(span[0], span[1], f);
  }
  if (rotation) {
    Quaternion span[2];
    const float f = Span(a->rotation, t, Quaternion{0, 0, 0, 1}, a->rotationShape, nullptr, span);
    *rotation = anim::SlerpKeys(span[0], span[1], f);
  }
  if (translation) {
    Vector3 span[2];
    const float f = Span(a->translation, t, Vector3{0, 0, 0}, a->translationShape, nullptr, span);
    *translation = anim::LerpKeys(span[0], span[1], f);
  }
  return S_OK;
}

HRESULT KeyframedAnimationSet::SampleSRT(float tick, std::uint32_t animation, KeyCursor* cursor,
                                         Vector3* scale, Quaternion* rotation,
                                         Vector3* translation) const {
  const Animation* a = Find(animation);
  if (!a || !cursor || !scale || !rotation || !translation) return D3DERR_INVALIDCALL;
  Vector3 s[2], t[2];
  Quaternion r[2];
  const float sf = Span(a->scale, tick, Vector3{1, 1, 1}, a->scaleShape, &cursor->scale, s);
  const float rf =
      Span(a->rotation, tick, Quaternion{0, 0, 0, 1}, a->rotationShape, &cursor->rotation, r);
  const float tf =
      Span(a->translation, tick, Vector3{0, 0, 0}, a->translationShape, &cursor->translation, t);
  *scale = anim::LerpKeys(s[0], s[1], sf);
  *rotation = anim::SlerpKeys(r[0], r[1], rf);
  *translation = anim::LerpKeys(t[0], t[1], tf);
  return S_OK;
}

void KeyframedAnimationSet::GatherKeys(float tick, const std::int32_t* animations,
                                       KeyCursor* cursors, std::size_t count, float weight,
                                       anim::TrackBlend* blend) const {
  for (std::size_t o = 0; o < count; ++o) {
    const std::int32_t index = animations[o];
    if (index < 0 || static_cast<std::size_t>(index) >= m_animations.size()) continue;
    const Animation& a = m_animations[static_cast<std::size_t>(index)];
    KeyCursor& cursor = cursors[o];
    Vector3 s[2], t[2];
    Quaternion r[2];
    const float sf = Span(a.scale, tick, Vector3{1, 1, 1}, a.scaleShape, &cursor.scale, s);
    const float rf =
        Span(a.rotation, tick, Quaternion{0, 0, 0, 1}, a.rotationShape, &cursor.rotation, r);
    const float tf =
        Span(a.translation, tick, Vector3{0, 0, 0}, a.translationShape, &cursor.translation, t);
    blend->SetKeys(o, weight, s, sf, r, rf, t, tf);
  }
}

void KeyframedAnimationSet::Animation::UpdateShapes() {
  scaleShape = ShapeOf(scale);
  rotationShape = ShapeOf(rotation);
  translationShape = ShapeOf(translation);
}

HRESULT KeyframedAnimationSet::RegisterAnimationSRTKeys(
    const char* name, std::uint32_t numScaleKeys, std::uint32_t numRotationKeys,
    std::uint32_t numTranslationKeys, const KeyVector3* scaleKeys, const KeyQuaternion* rotationKeys,
    const KeyVector3* translationKeys, std::uint32_t* index) {
  if (!name || m_animations.size() >= m_maxAnimations) return D3DERR_INVALIDCALL;
  if ((numScaleKeys && !scaleKeys) || (numRotationKeys && !rotationKeys) ||
      (numTranslationKeys && !translationKeys))
    return D3DERR_INVALIDCALL;
  try {
    Animation a;
    a.name = name;
    a.scale.assign(scaleKeys, scaleKeys + numScaleKeys);
    a.rotation.assign(rotationKeys, rotationKeys + numRotationKeys);
    a.translation.assign(translationKeys, translationKeys + numTranslationKeys);
    a.UpdateShapes();
    m_animations.push_back(std::move(a));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  if (index) *index = static_cast<std::uint32_t>(m_animations.size() - 1);
  ++m_layoutVersion;
  UpdatePeriod();
  return S_OK;
}

HRESULT KeyframedAnimationSet::UnregisterAnimation(std::uint32_t index) {
  if (index >= m_animations.size()) return D3DERR_INVALIDCALL;
  m_animations.erase(m_animations.begin() + index);
  ++m_layoutVersion;
  UpdatePeriod();
  return S_OK;
}

void KeyframedAnimationSet::UpdatePeriod() {
  float last = 0;
  for (const Animation& a : m_animations) {
    for (const auto& k : a.scale) last = std::max(last, k.Time);
    for (const auto& k : a.rotation) last = std::max(last, k.Time);
    for (const auto& k : a.translation) last = std::max(last, k.Time);
  }
  m_lastKeyTime = std::isfinite(last) ? last : 0.0f;
}

std::uint32_t KeyframedAnimationSet::GetNumScaleKeys(std::uint32_t animation) const {
  const Animation* a = Find(animation);
  return a ? static_cast<std::uint32_t>(a->scale.size()) : 0;
}
std::uint32_t KeyframedAnimationSet::GetNumRotationKeys(std::uint32_t animation) const {
  const Animation* a = Find(animation);
  return a ? static_cast<std::uint32_t>(a->rotation.size()) : 0;
}
std::uint32_t KeyframedAnimationSet::GetNumTranslationKeys(std::uint32_t animation) const {
  const Animation* a = Find(animation);
  return a ? static_cast<std::uint32_t>(a->translation.size()) : 0;
}

HRESULT KeyframedAnimationSet::GetScaleKeys(std::uint32_t animation, KeyVector3* keys) const {
  const Animation* a = Find(animation);
  if (!a || !keys) return D3DERR_INVALIDCALL;
  std::copy(a->scale.begin(), a->scale.end(), keys);
  return S_OK;
}
HRESULT KeyframedAnimationSet::GetRotationKeys(std::uint32_t animation, KeyQuaternion* keys) const {
  const Animation* a = Find(animation);
  if (!a || !keys) return D3DERR_INVALIDCALL;
  std::copy(a->rotation.begin(), a->rotation.end(), keys);
  return S_OK;
}
HRESULT KeyframedAnimationSet::GetTranslationKeys(std::uint32_t animation, KeyVector3* keys) const {
  const Animation* a = Find(animation);
  if (!a || !keys) return D3DERR_INVALIDCALL;
  std::copy(a->translation.begin(), a->translation.end(), keys);
  return S_OK;
}

HRESULT KeyframedAnimationSet::GetScaleKey(std::uint32_t animation, std::uint32_t key,
                                           KeyVector3* out) const {
  const Animation* a = Find(animation);
  return GetKey(a ? &a->scale : nullptr, key, out);
}
HRESULT KeyframedAnimationSet::GetRotationKey(std::uint32_t animation, std::uint32_t key,
                                              KeyQuaternion* out) const {
  const Animation* a = Find(animation);
  return GetKey(a ? &a->rotation : nullptr, key, out);
}
HRESULT KeyframedAnimationSet::GetTranslationKey(std::uint32_t animation, std::uint32_t key,
                                                 KeyVector3* out) const {
  const Animation* a = Find(animation);
  return GetKey(a ? &a->translation : nullptr, key, out);
}

HRESULT KeyframedAnimationSet::SetScaleKey(std::uint32_t animation, std::uint32_t key,
                                           const KeyVector3* in) {
  Animation* a = Find(animation);
  if (!a || !in || key >= a->scale.size()) return D3DERR_INVALIDCALL;
  a->scale[key] = *in;
  a->UpdateShapes();
  UpdatePeriod();
  return S_OK;
}
HRESULT KeyframedAnimationSet::SetRotationKey(std::uint32_t animation, std::uint32_t key,
                                              const KeyQuaternion* in) {
  Animation* a = Find(animation);
  if (!a || !in || key >= a->rotation.size()) return D3DERR_INVALIDCALL;
  a->rotation[key] = *in;
  a->UpdateShapes();
  UpdatePeriod();
  return S_OK;
}
HRESULT KeyframedAnimationSet::SetTranslationKey(std::uint32_t animation, std::uint32_t key,
                                                 const KeyVector3* in) {
  Animation* a = Find(animation);
  if (!a || !in || key >= a->translation.size()) return D3DERR_INVALIDCALL;
  a->translation[key] = *in;
  a->UpdateShapes();
  UpdatePeriod();
  return S_OK;
}

HRESULT KeyframedAnimationSet::GetCallbackKeys(KeyCallback* keys) const {
  if (!keys) return D3DERR_INVALIDCALL;
  std::copy(m_callbacks.begin(), m_callbacks.end(), keys);
  return S_OK;
}
HRESULT KeyframedAnimationSet::GetCallbackKey(std::uint32_t key, KeyCallback* out) const {
  return GetKey(&m_callbacks, key, out);
}
HRESULT KeyframedAnimationSet::SetCallbackKey(std::uint32_t key, const KeyCallback* in) {
  if (!in || key >= m_callbacks.size()) return D3DERR_INVALIDCALL;
  m_callbacks[key] = *in;
  return S_OK;
}

Matrix* MatrixFromSRT(Matrix* out, const Vector3* scale, const Quaternion* rotation,
                      const Vector3* translation) {
  // Scaling x Rotation x Translation, written out: the rows of the rotation
  // matrix (as MatrixRotationQuaternion makes them) scaled per row by s, then
  // the translation in the fourth row. Every input is read before `out` is
  // written, as it may hold any of them.
  const float x = rotation->x, y = rotation->y, z = rotation->z, w = rotation->w;
  const float sx = scale->x, sy = scale->y, sz = scale->z;
  const float tx = translation->x, ty = translation->y, tz = translation->z;
  out->_11 = (1 - 2 * (y * y + z * z)) * sx;
  out->_12 = 2 * (x * y + z * w) * sx;
  out->_13 = 2 * (x * z - y * w) * sx;
  out->_14 = 0;
  out->_21 = 2 * (x * y - z * w) * sy;
  out->_22 = (1 - 2 * (x * x + z * z)) * sy;
  out->_23 = 2 * (y * z + x * w) * sy;
  out->_24 = 0;
  out->_31 = 2 * (x * z + y * w) * sz;
  out->_32 = 2 * (y * z - x * w) * sz;
  out->_33 = (1 - 2 * (x * x + y * y)) * sz;
  out->_34 = 0;
  out->_41 = tx;
  out->_42 = ty;
  out->_43 = tz;
  out->_44 = 1;
  return out;
}

}  // namespace d3dx
