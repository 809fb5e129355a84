// The track blend's loops. Each loop body is the per-output arithmetic of
// anim_interpolate.h written over arrays, with selects instead of branches, so
// that each output gets exactly the result it would get alone.
#include "platform/d3dx/anim_blend.h"

#include <algorithm>
#include <utility>

#include "platform/d3dx/anim_interpolate.h"

namespace d3dx::anim {

namespace {

constexpr std::size_t kLanes = 8;  // outputs are padded to a multiple of this
// The running blend (11), the weights (1), the offsets and lengths (6), the
// scale and translation keys (12), the rotation keys (8) and the spare
// rotations (4).
constexpr std::size_t kArrays = 11 + 1 + 6 + 12 + 8 + 4;

}  // namespace

void TrackBlend::Begin(std::size_t outputs) {
  const std::size_t count = (outputs + kLanes - 1) / kLanes * kLanes;
  if (count != m_count || m_storage.empty()) {
    if (m_storage.size() < kArrays * count) m_storage.resize(kArrays * count);
    m_count = count;
    float* p = m_storage.data();
    auto next = [&] {
      float* array = p;
      p += count;
      return array;
    };
    for (float** a : {&m_sx, &m_sy, &m_sz, &m_qx, &m_qy, &m_qz, &m_qw, &m_tx, &m_ty, &m_tz, &m_sum,
                      &m_weight, &m_sf, &m_qf, &m_tf, &m_sl, &m_ql, &m_tl})
      *a = next();
    for (int c = 0; c < 3; ++c) {
      m_s0[c] = next();
      m_s1[c] = next();
      m_t0[c] = next();
      m_t1[c] = next();
    }
    for (int c = 0; c < 4; ++c) {
      m_q0[c] = next();
      m_q1[c] = next();
      m_spare[c] = next();
    }
  }
  for (float* a : {m_sx, m_sy, m_sz, m_tx, m_ty, m_tz, m_qx, m_qy, m_qz, m_sum})
    std::fill(a, a + m_count, 0.0f);
  std::fill(m_qw, m_qw + m_count, 1.0f);
  m_tracks = 0;
}

void TrackBlend::BeginTrack() { std::fill(m_weight, m_weight + m_count, 0.0f); }

namespace {

// Each loop is also built for AVX2 (eight outputs a step where SSE2 takes
// four) and the processor's own is chosen when the program loads. Only the
// vector width differs: AVX2 without FMA does the same operations one by one,
// so both give the same bits.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define BLEND_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define BLEND_LOOP
#endif

// The loops, as functions of restrict pointers so that the compiler knows the
// arrays apart. An output that the track does not animate has weight 0 and
// keeps its values.

// One component of scale or translation: sum += key value x weight.
BLEND_LOOP
void AddLerped(std::size_t n, const float* __restrict weight, const float* __restrict f,
               const float* __restrict a, const float* __restrict b, float* __restrict sum) {
  for (std::size_t i = 0; i < n; ++i) {
    const float w = weight[i];
    const float value = LerpKeys(a[i], b[i], f[i]);
    sum[i] = w > 0 ? sum[i] + value * w : sum[i];
  }
}

// Rotation: the first track to animate an output sets it, each further one
// slerps it towards its own by its share of the weight so far; `total` is
// that weight. While no track has been added yet (`firstTrack`) every output
// takes the track's own rotation, and the slerp towards it is left out.
template <bool firstTrack>
BLEND_LOOP
void AddSlerped(std::size_t n, const float* __restrict weight, const float* __restrict f,
                const float* __restrict ax, const float* __restrict ay, const float* __restrict az,
                const float* __restrict aw, const float* __restrict bx, const float* __restrict by,
                const float* __restrict bz, const float* __restrict bw, const float* __restrict qx,
                const float* __restrict qy, const float* __restrict qz, const float* __restrict qw,
                float* __restrict nx, float* __restrict ny, float* __restrict nz,
                float* __restrict nw, float* __restrict total) {
  for (std::size_t i = 0; i < n; ++i) {
    const float w = weight[i];
    const bool animated = w > 0;
    const Quaternion sample =
        SlerpKeys({ax[i], ay[i], az[i], aw[i]}, {bx[i], by[i], bz[i], bw[i]}, f[i]);
    const Quaternion q{qx[i], qy[i], qz[i], qw[i]};
    const float sum = total[i];
    const Quaternion towards = firstTrack ? sample : Slerp(q, sample, w / (sum + w));
    const bool first = firstTrack || sum == 0;
    nx[i] = animated ? (first ? sample.x : towards.x) : q.x;
    ny[i] = animated ? (first ? sample.y : towards.y) : q.y;
    nz[i] = animated ? (first ? sample.z : towards.z) : q.z;
    nw[i] = animated ? (first ? sample.w : towards.w) : q.w;
    total[i] = sum + w;  // w is 0 where not animated, and the sum is never -0
  }
}

// The offsets into the spans become their fractions.
BLEND_LOOP
void Fractions(std::size_t n, float* __restrict offset, const float* __restrict length) {
  for (std::size_t i = 0; i < n; ++i) offset[i] = KeyFraction(offset[i], length[i]);
}

BLEND_LOOP
void DivideBy(std::size_t n, const float* __restrict total, float* __restrict v) {
  for (std::size_t i = 0; i < n; ++i) v[i] /= total[i];
}

// QuaternionNormalize, over arrays.
BLEND_LOOP
void Normalise(std::size_t n, float* __restrict qx, float* __restrict qy, float* __restrict qz,
               float* __restrict qw) {
  for (std::size_t i = 0; i < n; ++i) {
    const float length = std::sqrt(qx[i] * qx[i] + qy[i] * qy[i] + qz[i] * qz[i] + qw[i] * qw[i]);
    const float inverse = 1.0f / length;
    const bool zero = length == 0.0f;
    qx[i] = zero ? 0.0f : qx[i] * inverse;
    qy[i] = zero ? 0.0f : qy[i] * inverse;
    qz[i] = zero ? 0.0f : qz[i] * inverse;
    qw[i] = zero ? 0.0f : qw[i] * inverse;
  }
}

}  // namespace

void TrackBlend::EndTrack() {
  const std::size_t n = m_count;
  Fractions(n, m_sf, m_sl);
  Fractions(n, m_qf, m_ql);
  Fractions(n, m_tf, m_tl);
  float* const scale[3] = {m_sx, m_sy, m_sz};
  float* const translation[3] = {m_tx, m_ty, m_tz};
  for (int c = 0; c < 3; ++c) {
    AddLerped(n, m_weight, m_sf, m_s0[c], m_s1[c], scale[c]);
    AddLerped(n, m_weight, m_tf, m_t0[c], m_t1[c], translation[c]);
  }
  // The rotations go to the spare arrays, which then take the place of the old.
  const auto add = m_tracks == 0 ? AddSlerped<true> : AddSlerped<false>;
  ++m_tracks;
  add(n, m_weight, m_qf, m_q0[0], m_q0[1], m_q0[2], m_q0[3], m_q1[0], m_q1[1], m_q1[2], m_q1[3],
      m_qx, m_qy, m_qz, m_qw, m_spare[0], m_spare[1], m_spare[2], m_spare[3], m_sum);
  std::swap(m_qx, m_spare[0]);
  std::swap(m_qy, m_spare[1]);
  std::swap(m_qz, m_spare[2]);
  std::swap(m_qw, m_spare[3]);
}

namespace {

// The upper 3 x 3 of MatrixFromSRT, over arrays: the rotation matrix's rows
// scaled per row by s.
BLEND_LOOP
void RotationRows(std::size_t n, const float* __restrict qx, const float* __restrict qy,
                  const float* __restrict qz, const float* __restrict qw,
                  const float* __restrict sx, const float* __restrict sy,
                  const float* __restrict sz, float* __restrict m11, float* __restrict m12,
                  float* __restrict m13, float* __restrict m21, float* __restrict m22,
                  float* __restrict m23, float* __restrict m31, float* __restrict m32,
                  float* __restrict m33) {
  for (std::size_t i = 0; i < n; ++i) {
    const float x = qx[i], y = qy[i], z = qz[i], w = qw[i];
    m11[i] = (1 - 2 * (y * y + z * z)) * sx[i];
    m12[i] = 2 * (x * y + z * w) * sx[i];
    m13[i] = 2 * (x * z - y * w) * sx[i];
    m21[i] = 2 * (x * y - z * w) * sy[i];
    m22[i] = (1 - 2 * (x * x + z * z)) * sy[i];
    m23[i] = 2 * (y * z + x * w) * sy[i];
    m31[i] = 2 * (x * z + y * w) * sz[i];
    m32[i] = 2 * (y * z - x * w) * sz[i];
    m33[i] = (1 - 2 * (x * x + y * y)) * sz[i];
  }
}

}  // namespace

void TrackBlend::Finish() {
  // Outputs no track animated divide by 0 here; their values are never read.
  for (float* v : {m_sx, m_sy, m_sz, m_tx, m_ty, m_tz}) DivideBy(m_count, m_sum, v);
  Normalise(m_count, m_qx, m_qy, m_qz, m_qw);
  // The key arrays are free now; they take the matrix rows.
  float** rows = m_rows;
  rows[0] = m_s0[0], rows[1] = m_s0[1], rows[2] = m_s0[2];
  rows[3] = m_s1[0], rows[4] = m_s1[1], rows[5] = m_s1[2];
  rows[6] = m_t0[0], rows[7] = m_t0[1], rows[8] = m_t0[2];
  RotationRows(m_count, m_qx, m_qy, m_qz, m_qw, m_sx, m_sy, m_sz, rows[0], rows[1], rows[2],
               rows[3], rows[4], rows[5], rows[6], rows[7], rows[8]);
}

}  // namespace d3dx::anim
