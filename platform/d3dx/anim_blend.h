// The controller's blend of its tracks onto its outputs, output by output as
// the controller defines it (weight-normalised sums of scale and translation,
// the rotation slerped towards each further track by its share of the weight
// so far) but with every output of one track processed together: the key
// spans of a track are gathered into one array per component, then
// interpolated and added to the running blend in loops the compiler turns into
// vector instructions.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/math/math.h"

namespace d3dx::anim {

class TrackBlend {
 public:
  TrackBlend() = default;
  // The arrays point into the workspace's own storage.
  TrackBlend(const TrackBlend&) = delete;
  TrackBlend& operator=(const TrackBlend&) = delete;

  // Starts a blend onto `outputs` outputs, none written yet. Allocates only
  // when the number of outputs grows.
  void Begin(std::size_t outputs);
  // Starts a track: it animates no output until SetKeys says so.
  void BeginTrack();
  // The keys either side of the current track's time for one output, per kind,
  // with where the time lies between them as KeyFraction takes it (offset and
  // length; the first key alone at a length of 0), and the track's weight (> 0).
  void SetKeys(std::size_t o, float weight, const Vector3 scale[2], float scaleOffset,
               float scaleLength, const Quaternion rotation[2], float rotationOffset,
               float rotationLength, const Vector3 translation[2], float translationOffset,
               float translationLength) {
    m_weight[o] = weight;
    m_s0[0][o] = scale[0].x;
    m_s0[1][o] = scale[0].y;
    m_s0[2][o] = scale[0].z;
    m_s1[0][o] = scale[1].x;
    m_s1[1][o] = scale[1].y;
    m_s1[2][o] = scale[1].z;
    m_sf[o] = scaleOffset;
    m_sl[o] = scaleLength;
    m_q0[0][o] = rotation[0].x;
    m_q0[1][o] = rotation[0].y;
    m_q0[2][o] = rotation[0].z;
    m_q0[3][o] = rotation[0].w;
    m_q1[0][o] = rotation[1].x;
    m_q1[1][o] = rotation[1].y;
    m_q1[2][o] = rotation[1].z;
    m_q1[3][o] = rotation[1].w;
    m_qf[o] = rotationOffset;
    m_ql[o] = rotationLength;
    m_t0[0][o] = translation[0].x;
    m_t0[1][o] = translation[0].y;
    m_t0[2][o] = translation[0].z;
    m_t1[0][o] = translation[1].x;
    m_t1[1][o] = translation[1].y;
    m_t1[2][o] = translation[1].z;
    m_tf[o] = translationOffset;
    m_tl[o] = translationLength;
  }
  // The current track's keys as arrays indexed by output, for setting many
  // outputs of one kind at once (0 scale, 1 rotation, 2 translation): each
  // component of the first and of the second key, and the offsets and
  // lengths, as SetKeys takes them; and the weights, 0 until set.
  struct KindKeys {
    float* first[4];
    float* second[4];
    float* offset;
    float* length;
  };
  KindKeys Keys(int kind) const {
    if (kind == 0) return {{m_s0[0], m_s0[1], m_s0[2], nullptr}, {m_s1[0], m_s1[1], m_s1[2], nullptr}, m_sf, m_sl};
    if (kind == 1) return {{m_q0[0], m_q0[1], m_q0[2], m_q0[3]}, {m_q1[0], m_q1[1], m_q1[2], m_q1[3]}, m_qf, m_ql};
    return {{m_t0[0], m_t0[1], m_t0[2], nullptr}, {m_t1[0], m_t1[1], m_t1[2], nullptr}, m_tf, m_tl};
  }
  float* Weights() const { return m_weight; }
  // Interpolates the current track's keys and blends them in.
  void EndTrack();
  // Divides the sums by the weights and normalises the rotations.
  void Finish();

  // After Finish: whether some track animated the output, and its values.
  bool Written(std::size_t output) const { return m_sum[output] != 0; }
  Vector3 Scale(std::size_t o) const { return {m_sx[o], m_sy[o], m_sz[o]}; }
  Quaternion Rotation(std::size_t o) const { return {m_qx[o], m_qy[o], m_qz[o], m_qw[o]}; }
  Vector3 Translation(std::size_t o) const { return {m_tx[o], m_ty[o], m_tz[o]}; }
  // The same as MatrixFromSRT of the three.
  void LocalMatrix(std::size_t o, Matrix* out) const {
    const float* const* r = m_rows;
    *out = Matrix(r[0][o], r[1][o], r[2][o], 0,
                  r[3][o], r[4][o], r[5][o], 0,
                  r[6][o], r[7][o], r[8][o], 0,
                  m_tx[o], m_ty[o], m_tz[o], 1);
  }

 private:
  std::size_t m_count = 0;  // outputs rounded up to whole vectors; the rest weigh 0
  int m_tracks = 0;         // tracks added since Begin
  std::vector<float> m_storage;
  // The running blend.
  float *m_sx, *m_sy, *m_sz, *m_qx, *m_qy, *m_qz, *m_qw, *m_tx, *m_ty, *m_tz, *m_sum;
  // The current track: its weight per output (0 where it animates nothing)
  // and the two keys per kind and component, with the offset into the span
  // and its length per kind (the offsets become the fractions in EndTrack).
  float* m_weight;
  float *m_s0[3], *m_s1[3], *m_sf, *m_sl;
  float *m_q0[4], *m_q1[4], *m_qf, *m_ql;
  // Where a track writes the blended rotations (reading the last ones).
  float* m_spare[4];
  // After Finish, the upper 3 x 3 of the local matrices, row by row.
  float* m_rows[9] = {};
  float *m_t0[3], *m_t1[3], *m_tf, *m_tl;
};

}  // namespace d3dx::anim
