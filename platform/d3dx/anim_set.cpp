// Keyframed animation sets: storage, key access and sampling.
#include "platform/d3dx/anim_set.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/d3dx/anim_blend.h"
#include "platform/d3dx/anim_interpolate.h"
#include "platform/d3dx/limits.h"
#include "platform/os/fnv1a.h"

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

// The same index for times in order with times[0] < t < times[size - 1],
// searched from *cursor: the cursor's key or the next (the usual case while
// playing), otherwise a binary search of the side of the cursor the time lies
// on. The answer is then below size - 1 and goes back to *cursor.
std::size_t SegmentStartFrom(const float* times, std::size_t size, float t, std::uint32_t* cursor) {
  const std::size_t last = size - 1;
  std::size_t i = std::min<std::size_t>(*cursor, last);
  if (times[i] <= t) {
    // times[i] <= t < times[last]: i + 1 is always a key. The next two times
    // are read together and the step to the next key is taken without a
    // branch, as playback takes it about every other pose; only a time past
    // both searches.
    const bool step = times[i + 1] <= t;
    const bool beyond = i + 2 <= last && times[i + 2] <= t;
    i += step ? 1 : 0;
    if (beyond) i = static_cast<std::size_t>(std::upper_bound(times + i + 1, times + size, t) - times) - 1;
  } else {
    // times[0] < t < times[i]: the answer lies below i.
    i = static_cast<std::size_t>(std::upper_bound(times, times + i, t) - times) - 1;
  }
  *cursor = static_cast<std::uint32_t>(i);
  return i;
}

// Where a time lies in a span of keys: the time less the first key's and the
// span's length (see anim::KeyFraction); both 0 where the sample is the first
// key itself.
struct SpanOffset {
  float offset = 0;
  float length = 0;
};

// The keys either side of t and where t lies between them: the sample is
// span[0] where the fraction is 0 (on a key, before the first, after the last,
// a single key or one repeated value) and otherwise lies that fraction of the
// way to span[1]. A list without keys gives the identity.
template <class Key, class Value>
[[gnu::always_inline]] inline SpanOffset Span(const std::vector<Key>& keys, float t, Value identity,
                                              KeyListShape shape, Value span[2]) {
  if (keys.empty()) {
    span[0] = span[1] = identity;
    return {};
  }
  // The same value whichever keys the time falls between.
  if (shape.constant || t <= keys.front().Time) {
    span[0] = span[1] = keys.front().Value;
    return {};
  }
  if (t >= keys.back().Time) {
    span[0] = span[1] = keys.back().Value;
    return {};
  }
  const std::size_t i = SegmentStart(keys, t);
  const Key& a = keys[i];
  span[0] = span[1] = a.Value;
  if (i + 1 >= keys.size()) return {};
  const Key& b = keys[i + 1];
  span[1] = b.Value;
  return {t - a.Time, b.Time - a.Time};
}

// The number of components of each kind of key, by its number in a plan.
constexpr int kComponents[3] = {3, 4, 3};

// A value from its components `stride` floats apart, and into them.
[[gnu::always_inline]] inline void Unpack(const float* v, std::size_t stride, Vector3* out) {
  *out = {v[0], v[stride], v[2 * stride]};
}
[[gnu::always_inline]] inline void Unpack(const float* v, std::size_t stride, Quaternion* out) {
  *out = {v[0], v[stride], v[2 * stride], v[3 * stride]};
}
void Pack(const Vector3& value, std::size_t stride, float* v) {
  v[0] = value.x, v[stride] = value.y, v[2 * stride] = value.z;
}
void Pack(const Quaternion& value, std::size_t stride, float* v) {
  v[0] = value.x, v[stride] = value.y, v[2 * stride] = value.z, v[3 * stride] = value.w;
}

// Where a time lies on a line of two or more times in order, searched from
// *cursor: the same answer Span finds in a key list with those times.
TimeLineSample FindOnLine(const std::vector<float>& times, float t, std::uint32_t* cursor) {
  TimeLineSample sample;
  if (t <= times.front()) {
    sample.where = TimeLineSample::kFirst;
  } else if (t >= times.back()) {
    sample.where = TimeLineSample::kLast;
  } else {
    const std::size_t i = SegmentStartFrom(times.data(), times.size(), t, cursor);
    sample.where = TimeLineSample::kBetween;
    sample.index = static_cast<std::uint32_t>(i);
    sample.offset = t - times[i];
    sample.length = times[i + 1] - times[i];
  }
  return sample;
}

// Span for a list on time line `line` (Span's own search when it is on none),
// the line found from *cursor the first time a pose asks for it (or always,
// without the pose's samples) and taken as found for every further list on it.
// The list's values are read from its column of the line's packed keys,
// which hold the same values bit for bit.
template <int kind, class Key, class Value, class Lines>
[[gnu::always_inline]] inline SpanOffset SpanOnLine(const std::vector<Key>& keys, float t, Value identity,
                                                    KeyListShape shape, std::int32_t line, std::uint32_t slot,
                                                    const Lines& lines, TimeLineSample* samples,
                                                    std::uint32_t* cursor, Value span[2]) {
  if (line < 0) return Span(keys, t, identity, shape, span);
  const auto& on = lines[static_cast<std::size_t>(line)];
  TimeLineSample found;
  TimeLineSample& sample = samples ? samples[line] : found;
  if (sample.where == TimeLineSample::kUnfound) {
    sample = FindOnLine(on.times, t, cursor);
  } else if (sample.where == TimeLineSample::kBetween) {
    *cursor = sample.index;
  }
  const auto& columns = on.columns[kind];
  constexpr int n = kComponents[kind];
  switch (sample.where) {
    case TimeLineSample::kBetween:
      Unpack(columns.At(sample.index, n, slot), columns.stride, &span[0]);
      Unpack(columns.At(sample.index + 1, n, slot), columns.stride, &span[1]);
      return {sample.offset, sample.length};
    case TimeLineSample::kLast:
      Unpack(columns.At(on.times.size() - 1, n, slot), columns.stride, &span[0]);
      span[1] = span[0];
      return {};
    default:
      Unpack(columns.At(0, n, slot), columns.stride, &span[0]);
      span[1] = span[0];
      return {};
  }
}

// The three kinds' spans of one animation at a tick, as GatherKeys hands them
// to the blend and SampleSRT interpolates them.
struct KeySpans {
  Vector3 scale[2], translation[2];
  Quaternion rotation[2];
  SpanOffset scaleAt, rotationAt, translationAt;
};

template <class Animation, class Lines>
[[gnu::always_inline]] inline void SampleKeys(const Animation& a, const Lines& lines, float tick,
                                              KeyCursor& cursor, TimeLineSample* samples,
                                              KeySpans& out) {
  out.scaleAt = SpanOnLine<0>(a.scale, tick, Vector3{1, 1, 1}, a.scaleShape, a.scaleLine, a.scaleSlot, lines,
                           samples, &cursor.scale, out.scale);
  out.rotationAt = SpanOnLine<1>(a.rotation, tick, Quaternion{0, 0, 0, 1}, a.rotationShape, a.rotationLine,
                              a.rotationSlot, lines, samples, &cursor.rotation, out.rotation);
  out.translationAt = SpanOnLine<2>(a.translation, tick, Vector3{0, 0, 0}, a.translationShape,
                                 a.translationLine, a.translationSlot, lines, samples, &cursor.translation,
                                 out.translation);
}

// The fraction of a span, for sampling one value at a time.
float FractionOf(SpanOffset span) { return anim::KeyFraction(span.offset, span.length); }

std::uint64_t HashOfTimes(const std::vector<float>& times) {
  std::uint64_t hash = os::kFnv1aBasis;  // FNV-1a over the times' bits
  for (float time : times) {
    std::uint32_t bits;
    std::memcpy(&bits, &time, sizeof bits);
    hash = os::Fnv1aStep(hash, bits);
  }
  return hash;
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
    const float f = FractionOf(Span(a->scale, t, Vector3{1, 1, 1}, a->scaleShape, span));
    *scale = anim::LerpKeys(span[0], span[1], f);
  }
  if (rotation) {
    Quaternion span[2];
    const float f =
        FractionOf(Span(a->rotation, t, Quaternion{0, 0, 0, 1}, a->rotationShape, span));
    *rotation = anim::SlerpKeys(span[0], span[1], f);
  }
  if (translation) {
    Vector3 span[2];
    const float f =
        FractionOf(Span(a->translation, t, Vector3{0, 0, 0}, a->translationShape, span));
    *translation = anim::LerpKeys(span[0], span[1], f);
  }
  return S_OK;
}

HRESULT KeyframedAnimationSet::SampleSRT(float tick, std::uint32_t animation, KeyCursor* cursor,
                                         Vector3* scale, Quaternion* rotation,
                                         Vector3* translation) const {
  const Animation* a = Find(animation);
  if (!a || !cursor || !scale || !rotation || !translation) return D3DERR_INVALIDCALL;
  KeySpans k;
  SampleKeys(*a, m_timeLines, tick, *cursor, nullptr, k);
  *scale = anim::LerpKeys(k.scale[0], k.scale[1], FractionOf(k.scaleAt));
  *rotation = anim::SlerpKeys(k.rotation[0], k.rotation[1], FractionOf(k.rotationAt));
  *translation = anim::LerpKeys(k.translation[0], k.translation[1], FractionOf(k.translationAt));
  return S_OK;
}

namespace {

// One kind's lists of an animation, by the kind's number in a plan.
template <class Animation, class Visit>
void WithList(const Animation& a, int kind, Visit&& visit) {
  if (kind == 0) visit(a.scale, Vector3{1, 1, 1}, a.scaleShape, a.scaleLine, a.scaleSlot);
  else if (kind == 1) visit(a.rotation, Quaternion{0, 0, 0, 1}, a.rotationShape, a.rotationLine, a.rotationSlot);
  else visit(a.translation, Vector3{0, 0, 0}, a.translationShape, a.translationLine, a.translationSlot);
}

void SetFixed(std::vector<float>& values, const Vector3& v) { values.insert(values.end(), {v.x, v.y, v.z, 0.0f}); }
void SetFixed(std::vector<float>& values, const Quaternion& q) {
  values.insert(values.end(), {q.x, q.y, q.z, q.w});
}


}  // namespace

void KeyframedAnimationSet::PlanSampling(const std::int32_t* animations, std::size_t count,
                                         SamplingPlan* plan) const {
  *plan = SamplingPlan{};
  std::vector<std::int32_t> readsOfLine(m_timeLines.size(), -1);
  for (std::size_t o = 0; o < count; ++o) {
    const std::int32_t index = animations[o];
    if (index < 0 || static_cast<std::size_t>(index) >= m_animations.size()) continue;
    const std::uint32_t output = static_cast<std::uint32_t>(o);
    plan->animated.push_back(output);
    const Animation& a = m_animations[static_cast<std::size_t>(index)];
    for (int kind = 0; kind < 3; ++kind) {
      WithList(a, kind, [&](const auto& keys, auto identity, KeyListShape shape, std::int32_t line,
                            std::uint32_t slot) {
        if (line >= 0) {
          std::int32_t& reads = readsOfLine[static_cast<std::size_t>(line)];
          if (reads < 0) {
            reads = static_cast<std::int32_t>(plan->lines.size());
            plan->lines.emplace_back().line = static_cast<std::uint32_t>(line);
          }
          // Outputs in order usually read columns in order: one run for them all.
          std::vector<SamplingPlan::Run>& runs = plan->lines[static_cast<std::size_t>(reads)].runs[kind];
          if (!runs.empty() && runs.back().output + runs.back().count == output &&
              runs.back().slot + runs.back().count == slot)
            ++runs.back().count;
          else
            runs.push_back({output, slot, 1});
        } else if (keys.empty() || keys.size() == 1 || shape.constant) {
          // No keys, one key or one value: the same sample at every time.
          plan->fixedOutputs[kind].push_back(output);
          SetFixed(plan->fixedValues[kind], keys.empty() ? identity : keys.front().Value);
        } else {
          plan->searchOutputs[kind].push_back(output);
          plan->searchAnimations[kind].push_back(static_cast<std::uint32_t>(index));
        }
      });
    }
  }
  plan->keysVersion = m_keysVersion;
}

void KeyframedAnimationSet::GatherKeys(float tick, SamplingPlan& plan, float weight,
                                       anim::TrackBlend* blend) const {
  float* weights = blend->Weights();
  for (std::uint32_t o : plan.animated) weights[o] = weight;
  for (SamplingPlan::LineReads& r : plan.lines) {
    const TimeLine& line = m_timeLines[r.line];
    const TimeLineSample sample = FindOnLine(line.times, tick, &r.cursor);
    // The keys either side, and where the time lies between them; on the
    // first or the last key both are that key, at offset and length 0.
    std::size_t first = 0, second = 0;
    float offset = 0, length = 0;
    if (sample.where == TimeLineSample::kBetween) {
      first = sample.index;
      second = first + 1;
      offset = sample.offset;
      length = sample.length;
    } else if (sample.where == TimeLineSample::kLast) {
      first = second = line.times.size() - 1;
    }
    for (int kind = 0; kind < 3; ++kind) {
      if (r.runs[kind].empty()) continue;
      const anim::TrackBlend::KindKeys to = blend->Keys(kind);
      const Columns& columns = line.columns[kind];
      const int n = kComponents[kind];
      const float* keys[2] = {columns.At(first, n, 0), columns.At(second, n, 0)};
      for (const SamplingPlan::Run& run : r.runs[kind]) {
        for (int c = 0; c < n; ++c) {
          const std::size_t component = static_cast<std::size_t>(c) * columns.stride + run.slot;
          std::copy_n(keys[0] + component, run.count, to.first[c] + run.output);
          std::copy_n(keys[1] + component, run.count, to.second[c] + run.output);
        }
        std::fill_n(to.offset + run.output, run.count, offset);
        std::fill_n(to.length + run.output, run.count, length);
      }
    }
  }
  for (int kind = 0; kind < 3; ++kind) {
    const anim::TrackBlend::KindKeys to = blend->Keys(kind);
    const std::vector<std::uint32_t>& fixed = plan.fixedOutputs[kind];
    for (std::size_t i = 0; i < fixed.size(); ++i) {
      const std::uint32_t o = fixed[i];
      for (int c = 0; c < kComponents[kind]; ++c)
        to.first[c][o] = to.second[c][o] = plan.fixedValues[kind][4 * i + static_cast<std::size_t>(c)];
      to.offset[o] = to.length[o] = 0;
    }
    const std::vector<std::uint32_t>& search = plan.searchOutputs[kind];
    for (std::size_t i = 0; i < search.size(); ++i) {
      const std::uint32_t o = search[i];
      WithList(m_animations[plan.searchAnimations[kind][i]], kind,
               [&](const auto& keys, auto identity, KeyListShape shape, std::int32_t, std::uint32_t) {
                 decltype(identity) span[2];
                 const SpanOffset at = Span(keys, tick, identity, shape, span);
                 float values[2][4] = {};
                 std::memcpy(values[0], &span[0], sizeof span[0]);
                 std::memcpy(values[1], &span[1], sizeof span[1]);
                 for (int c = 0; c < kComponents[kind]; ++c) {
                   to.first[c][o] = values[0][c];
                   to.second[c][o] = values[1][c];
                 }
                 to.offset[o] = at.offset;
                 to.length[o] = at.length;
               });
    }
  }
}

void KeyframedAnimationSet::Animation::UpdateShapes() {
  scaleShape = ShapeOf(scale);
  rotationShape = ShapeOf(rotation);
  translationShape = ShapeOf(translation);
}

template <class Key>
std::int32_t KeyframedAnimationSet::LineOf(const std::vector<Key>& keys, KeyListShape shape, int kind,
                                           std::uint32_t* slot) {
  // Fewer than two keys or one value need no search; keys out of order keep
  // the plain binary search of their own.
  if (keys.size() < 2 || shape.constant || !shape.inOrder) return -1;
  TimeLine line;
  line.times.reserve(keys.size());
  for (const Key& k : keys) line.times.push_back(k.Time);
  line.hash = HashOfTimes(line.times);
  std::size_t at = 0;
  while (at < m_timeLines.size()) {
    const TimeLine& other = m_timeLines[at];
    if (other.hash == line.hash && other.times.size() == line.times.size() &&
        std::memcmp(other.times.data(), line.times.data(), line.times.size() * sizeof(float)) == 0)
      break;
    ++at;
  }
  TimeLine& on = at < m_timeLines.size() ? m_timeLines[at] : m_timeLines.emplace_back(std::move(line));
  // A full line is laid out again with twice the columns, into new storage
  // so that a failed allocation leaves it as it was.
  Columns& columns = on.columns[kind];
  const std::size_t components = static_cast<std::size_t>(kComponents[kind]);
  const std::size_t rows = on.times.size() * components;
  if (columns.slots == columns.stride) {
    const std::size_t stride = std::max<std::size_t>(8, 2 * std::size_t{columns.stride});
    std::vector<float> values(rows * stride);
    for (std::size_t row = 0; row < rows; ++row)
      std::copy_n(columns.values.data() + row * columns.stride, columns.slots, values.data() + row * stride);
    columns.values = std::move(values);
    columns.stride = static_cast<std::uint32_t>(stride);
  }
  *slot = columns.slots++;
  for (std::size_t k = 0; k < keys.size(); ++k)
    Pack(keys[k].Value, columns.stride, columns.values.data() + k * components * columns.stride + *slot);
  return static_cast<std::int32_t>(at);
}

void KeyframedAnimationSet::AssignLines(Animation& a) {
  a.scaleLine = LineOf(a.scale, a.scaleShape, 0, &a.scaleSlot);
  a.rotationLine = LineOf(a.rotation, a.rotationShape, 1, &a.rotationSlot);
  a.translationLine = LineOf(a.translation, a.translationShape, 2, &a.translationSlot);
}

void KeyframedAnimationSet::RebuildLines() {
  m_timeLines.clear();
  try {
    for (Animation& a : m_animations) AssignLines(a);
  } catch (const std::bad_alloc&) {
    // Without the lines every list searches its own keys, as exactly.
    m_timeLines.clear();
    for (Animation& a : m_animations) a.scaleLine = a.rotationLine = a.translationLine = -1;
  }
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
    AssignLines(a);
    m_animations.push_back(std::move(a));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  if (index) *index = static_cast<std::uint32_t>(m_animations.size() - 1);
  ++m_layoutVersion;
  ++m_keysVersion;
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
  RebuildLines();
  ++m_keysVersion;
  UpdatePeriod();
  return S_OK;
}
HRESULT KeyframedAnimationSet::SetRotationKey(std::uint32_t animation, std::uint32_t key,
                                              const KeyQuaternion* in) {
  Animation* a = Find(animation);
  if (!a || !in || key >= a->rotation.size()) return D3DERR_INVALIDCALL;
  a->rotation[key] = *in;
  a->UpdateShapes();
  RebuildLines();
  ++m_keysVersion;
  UpdatePeriod();
  return S_OK;
}
HRESULT KeyframedAnimationSet::SetTranslationKey(std::uint32_t animation, std::uint32_t key,
                                                 const KeyVector3* in) {
  Animation* a = Find(animation);
  if (!a || !in || key >= a->translation.size()) return D3DERR_INVALIDCALL;
  a->translation[key] = *in;
  a->UpdateShapes();
  RebuildLines();
  ++m_keysVersion;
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
