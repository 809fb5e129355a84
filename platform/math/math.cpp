/*
 * Vector, matrix and quaternion arithmetic on plain float structs. Vectors are rows multiplied
 * from the left, so translation sits in a matrix's fourth row and MatrixMultiply(a, b) applies a
 * first. Results are computed in full before out is written, so out may be one of the inputs, and
 * out is returned so that calls can be nested. Angles are in radians. The larger operations build
 * on the smaller ones, such as normalising on lengths and MatrixDecompose on
 * QuaternionRotationMatrix.
 */
#include "platform/math/math.h"

#include <cmath>
#include <cstring>

namespace d3dx {

// ---------------------------------------------------------------- vectors

float Vec2Length(const Vector2* v) { return std::sqrt(v->x * v->x + v->y * v->y); }

// Length 0 is handled apart because the division would give NaN. {3, 4} has length 5 and becomes
// {0.6, 0.8}.
Vector2* Vec2Normalize(Vector2* out, const Vector2* v) {
  const float len = Vec2Length(v);
  *out = len == 0.0f ? Vector2{} : Vector2{v->x / len, v->y / len};
  return out;
}

float Vec3Dot(const Vector3* a, const Vector3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

Vector3* Vec3Cross(Vector3* out, const Vector3* a, const Vector3* b) {
  // A double holds the product of two floats exactly, so rounding is left to the subtraction and
  // the cast. That matters for nearly parallel vectors, whose products almost cancel.
  const double ax = a->x, ay = a->y, az = a->z, bx = b->x, by = b->y, bz = b->z;
  *out = {static_cast<float>(ay * bz - az * by), static_cast<float>(az * bx - ax * bz),
          static_cast<float>(ax * by - ay * bx)};
  return out;
}

float Vec3LengthSq(const Vector3* v) { return Vec3Dot(v, v); }

float Vec3Length(const Vector3* v) { return std::sqrt(Vec3LengthSq(v)); }

Vector3* Vec3Normalize(Vector3* out, const Vector3* v) {
  const float len = Vec3Length(v);
  *out = len == 0.0f ? Vector3{} : Vector3{v->x / len, v->y / len, v->z / len};
  return out;
}

Vector3* Vec3Add(Vector3* out, const Vector3* a, const Vector3* b) {
  *out = *a + *b;
  return out;
}

Vector3* Vec3Subtract(Vector3* out, const Vector3* a, const Vector3* b) {
  *out = *a - *b;
  return out;
}

Vector3* Vec3Scale(Vector3* out, const Vector3* v, float s) {
  *out = *v * s;
  return out;
}

// fmin passes over a NaN when the other operand is a number, so a NaN component gives way to the
// other vector's.
Vector3* Vec3Minimize(Vector3* out, const Vector3* a, const Vector3* b) {
  *out = {std::fmin(a->x, b->x), std::fmin(a->y, b->y), std::fmin(a->z, b->z)};
  return out;
}

Vector3* Vec3Maximize(Vector3* out, const Vector3* a, const Vector3* b) {
  *out = {std::fmax(a->x, b->x), std::fmax(a->y, b->y), std::fmax(a->z, b->z)};
  return out;
}

// Appending w = 1 makes the fourth row, the translation, count in full.
Vector4* Vec3Transform(Vector4* out, const Vector3* v, const Matrix* m) {
  const Vector4 p{v->x, v->y, v->z, 1.0f};
  return Vec4Transform(out, &p, m);
}

// Dividing by w completes a projection; with an affine matrix w stays 1 and nothing changes. The
// caller must keep w from coming out as 0.
Vector3* Vec3TransformCoord(Vector3* out, const Vector3* v, const Matrix* m) {
  Vector4 p;
  Vec3Transform(&p, v, m);
  *out = {p.x / p.w, p.y / p.w, p.z / p.w};
  return out;
}

// Uses the upper 3x3 part alone, so translation has no effect, and the result is not normalised
// again. For surface normals under uneven scaling, m has to be the inverse transpose.
Vector3* Vec3TransformNormal(Vector3* out, const Vector3* v, const Matrix* m) {
  const Vector3 n = *v;
  *out = {n.x * m->_11 + n.y * m->_21 + n.z * m->_31,
          n.x * m->_12 + n.y * m->_22 + n.z * m->_32,
          n.x * m->_13 + n.y * m->_23 + n.z * m->_33};
  return out;
}

float Vec4Dot(const Vector4* a, const Vector4* b) {
  return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

float Vec4Length(const Vector4* v) { return std::sqrt(Vec4Dot(v, v)); }

Vector4* Vec4Normalize(Vector4* out, const Vector4* v) {
  const float len = Vec4Length(v);
  *out = len == 0.0f ? Vector4{} : *v / len;
  return out;
}

Vector4* Vec4Transform(Vector4* out, const Vector4* v, const Matrix* m) {
  const Vector4 p = *v;
  float r[4];
  for (int c = 0; c < 4; ++c) {
    // Component c is the dot product of the row vector with column c. For a translation matrix and
    // w = 1, r[0] is p.x + m[3][0].
    r[c] = p.x * m->m[0][c] + p.y * m->m[1][c] + p.z * m->m[2][c] + p.w * m->m[3][c];
  }
  *out = {r[0], r[1], r[2], r[3]};
  return out;
}

// --------------------------------------------------------------- matrices

Matrix* MatrixIdentity(Matrix* out) {
  *out = Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return out;
}

// The comparison is exact: a rounding leftover of 1e-8 in one element already gives false.
bool MatrixIsIdentity(const Matrix* m) {
  Matrix id;
  MatrixIdentity(&id);
  return *m == id;
}

bool operator==(const Matrix& a, const Matrix& b) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      // Comparing as floats makes 0 equal to -0 and NaN unequal even to itself, which comparing
      // bytes would not.
      if (a.m[r][c] != b.m[r][c]) return false;
    }
  }
  return true;
}

Matrix* MatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b) {
  // Row i of the product is b's rows weighted by row i of a and summed in
  // the order a[i][0] b[0][j] + a[i][1] b[1][j] + a[i][2] b[2][j] +
  // a[i][3] b[3][j], four elements at once: every element gets the bits of
  // that sum written out one by one. Posing takes one product per bone.
  using Row = float __attribute__((vector_size(16)));
  Row b0, b1, b2, b3;
  // memcpy works at any address, whereas reading through a Row pointer would require 16-byte
  // alignment of the matrix.
  std::memcpy(&b0, b->m[0], sizeof b0);
  std::memcpy(&b1, b->m[1], sizeof b1);
  std::memcpy(&b2, b->m[2], sizeof b2);
  std::memcpy(&b3, b->m[3], sizeof b3);
  const auto row = [&](const float* r) { return r[0] * b0 + r[1] * b1 + r[2] * b2 + r[3] * b3; };
  // All four rows are read before out is written, as out may be a or b.
  const Row p0 = row(a->m[0]), p1 = row(a->m[1]), p2 = row(a->m[2]), p3 = row(a->m[3]);
  std::memcpy(out->m[0], &p0, sizeof p0);
  std::memcpy(out->m[1], &p1, sizeof p1);
  std::memcpy(out->m[2], &p2, sizeof p2);
  std::memcpy(out->m[3], &p3, sizeof p3);
  return out;
}

Matrix* MatrixTranspose(Matrix* out, const Matrix* m) {
  // Built aside, since with out equal to m the writes would replace elements still to be read.
  Matrix r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) r.m[i][j] = m->m[j][i];
  }
  *out = r;
  return out;
}

namespace {

// The sixteen cofactors of m (as the transposed adjugate, i.e. adj[i][j] is
// the cofactor of element (j, i)), built from the 2x2 minors of the lower and
// upper row pairs.
Matrix Adjugate(const Matrix& a) {
  // s0 to s5 and t0 to t5 take the column pairs 01, 02, 03, 12, 13, 23 in that order, and the sums
  // below rely on it.
  const float(*m)[4] = a.m;
  // 2x2 minors of rows 2 and 3 (0-based).
  const float s0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
  const float s1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
  const float s2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
  const float s3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
  const float s4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
  const float s5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
  // 2x2 minors of rows 0 and 1.
  const float t0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
  const float t1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
  const float t2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
  const float t3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
  const float t4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
  const float t5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];

  Matrix r;
  // Columns 0 and 1 of r use the s minors and columns 2 and 3 the t minors, with signs alternating
  // like a chessboard. For the identity s5 and t0 are 1 and the other minors 0, so r[0][0] is 1 *
  // s5 = 1 and r[2][2] is 1 * t0 = 1.
  r.m[0][0] = m[1][1] * s5 - m[1][2] * s4 + m[1][3] * s3;
  r.m[0][1] = -m[0][1] * s5 + m[0][2] * s4 - m[0][3] * s3;
  r.m[0][2] = m[3][1] * t5 - m[3][2] * t4 + m[3][3] * t3;
  r.m[0][3] = -m[2][1] * t5 + m[2][2] * t4 - m[2][3] * t3;

  r.m[1][0] = -m[1][0] * s5 + m[1][2] * s2 - m[1][3] * s1;
  r.m[1][1] = m[0][0] * s5 - m[0][2] * s2 + m[0][3] * s1;
  r.m[1][2] = -m[3][0] * t5 + m[3][2] * t2 - m[3][3] * t1;
  r.m[1][3] = m[2][0] * t5 - m[2][2] * t2 + m[2][3] * t1;

  r.m[2][0] = m[1][0] * s4 - m[1][1] * s2 + m[1][3] * s0;
  r.m[2][1] = -m[0][0] * s4 + m[0][1] * s2 - m[0][3] * s0;
  r.m[2][2] = m[3][0] * t4 - m[3][1] * t2 + m[3][3] * t0;
  r.m[2][3] = -m[2][0] * t4 + m[2][1] * t2 - m[2][3] * t0;

  r.m[3][0] = -m[1][0] * s3 + m[1][1] * s1 - m[1][2] * s0;
  r.m[3][1] = m[0][0] * s3 - m[0][1] * s1 + m[0][2] * s0;
  r.m[3][2] = -m[3][0] * t3 + m[3][1] * t1 - m[3][2] * t0;
  r.m[3][3] = m[2][0] * t3 - m[2][1] * t1 + m[2][2] * t0;
  return r;
}

// Determinant by expansion along the first row, with the adjugate's first
// column holding the cofactors of that row.
float DeterminantFrom(const Matrix& m, const Matrix& adj) {
  return m.m[0][0] * adj.m[0][0] + m.m[0][1] * adj.m[1][0] + m.m[0][2] * adj.m[2][0] +
         m.m[0][3] * adj.m[3][0];
}

}  // namespace

// Divides the adjugate by the determinant. For a scaling by 2 on three axes the determinant is 8
// and the first adjugate element 4, giving 0.5. An exact 0 returns nullptr and leaves out alone,
// though the determinant is still reported.
Matrix* MatrixInverse(Matrix* out, float* determinant, const Matrix* m) {
  const Matrix adj = Adjugate(*m);
  const float det = DeterminantFrom(*m, adj);
  if (determinant) *determinant = det;
  if (det == 0.0f) return nullptr;
  const float inv = 1.0f / det;
  Matrix r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) r.m[i][j] = adj.m[i][j] * inv;
  }
  *out = r;
  return out;
}

Matrix* MatrixTranslation(Matrix* out, float x, float y, float z) {
  *out = Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
  return out;
}

Matrix* MatrixScaling(Matrix* out, float sx, float sy, float sz) {
  *out = Matrix(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
  return out;
}

// A positive angle turns +Y towards +Z: a quarter turn takes {0, 1, 0} to {0, 0, 1}.
Matrix* MatrixRotationX(Matrix* out, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  *out = Matrix(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
  return out;
}

// A positive angle turns +Z towards +X, which is why the minus sign sits above the diagonal here
// and below it in the X and Z rotations.
Matrix* MatrixRotationY(Matrix* out, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  *out = Matrix(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
  return out;
}

Matrix* MatrixRotationZ(Matrix* out, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  *out = Matrix(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return out;
}

// Roll acts first, then pitch, then yaw, as the leftmost factor is the first to meet a row vector.
// Reordering the product gives another rotation.
Matrix* MatrixRotationYawPitchRoll(Matrix* out, float yaw, float pitch, float roll) {
  Matrix rz, rx, ry;
  MatrixRotationZ(&rz, roll);
  MatrixRotationX(&rx, pitch);
  MatrixRotationY(&ry, yaw);
  *out = rz * rx * ry;
  return out;
}

// The formula needs a unit axis, hence the normalising. With axis {0, 0, 1} the elements reduce to
// those of MatrixRotationZ.
Matrix* MatrixRotationAxis(Matrix* out, const Vector3* axis, float angle) {
  Vector3 n;
  Vec3Normalize(&n, axis);
  const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
  *out = Matrix(t * n.x * n.x + c, t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y, 0,
                t * n.y * n.x - s * n.z, t * n.y * n.y + c, t * n.y * n.z + s * n.x, 0,
                t * n.z * n.x + s * n.y, t * n.z * n.y - s * n.x, t * n.z * n.z + c, 0,
                0, 0, 0, 1);
  return out;
}

// q must have unit length, as the diagonal relies on the squares adding up to 1 and nothing here
// normalises. A quarter turn about Z has z = w = 0.707, so z * z and z * w are 0.5 and the first
// row becomes 0, 1, 0, which takes +X to +Y.
Matrix* MatrixRotationQuaternion(Matrix* out, const Quaternion* q) {
  const float x = q->x, y = q->y, z = q->z, w = q->w;
  *out = Matrix(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,
                2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,
                2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,
                0, 0, 0, 1);
  return out;
}

namespace {

// A view matrix whose columns are the camera axes and whose last row moves
// the eye to the origin.
Matrix ViewFromAxes(const Vector3& x, const Vector3& y, const Vector3& z, const Vector3& eye) {
  // The inverse of a rotation is its transpose, so the axes stand in columns; this needs them to
  // be perpendicular unit vectors. The last row is the eye's position measured along each axis,
  // negated.
  return Matrix(x.x, y.x, z.x, 0,
                x.y, y.y, z.y, 0,
                x.z, y.z, z.z, 0,
                -Vec3Dot(&x, &eye), -Vec3Dot(&y, &eye), -Vec3Dot(&z, &eye), 1);
}

// forward fixes z, and up only chooses the roll around it: x is up cross z, and y is rebuilt as z
// cross x so that it is exactly perpendicular. y needs no normalising because z and x are
// perpendicular unit vectors. up must not be parallel to forward, or the first cross product is
// zero and x has no direction.
Matrix* LookAlong(Matrix* out, const Vector3& eye, const Vector3& forward, const Vector3& up) {
  Vector3 z, x, y, upCrossZ;
  Vec3Normalize(&z, &forward);
  Vec3Cross(&upCrossZ, &up, &z);
  Vec3Normalize(&x, &upCrossZ);
  Vec3Cross(&y, &z, &x);
  *out = ViewFromAxes(x, y, z, eye);
  return out;
}

}  // namespace

Matrix* MatrixLookAtRH(Matrix* out, const Vector3* eye, const Vector3* at, const Vector3* up) {
  // z points from the target back to the eye, so the camera looks along -Z.
  return LookAlong(out, *eye, *eye - *at, *up);
}

// The -1 makes w equal to -z, and depth runs from 0 at zn to 1 at zf. With zn = 1 and zf = 11 both
// depth terms are -1.1: z = -1 gives (1.1 - 1.1) / 1 = 0, and z = -11 gives (12.1 - 1.1) / 11 = 1.
Matrix* MatrixPerspectiveFovRH(Matrix* out, float fovy, float aspect, float zn, float zf) {
  // fovy is the full vertical angle: 90 degrees gives h = 1, and an aspect of 2 then gives w =
  // 0.5.
  const float h = 1.0f / std::tan(fovy / 2.0f);
  const float w = h / aspect;
  *out = Matrix(w, 0, 0, 0, 0, h, 0, 0, 0, 0, zf / (zn - zf), -1, 0, 0, zn * zf / (zn - zf), 0);
  return out;
}

// Here positive z lies in front, so w is z itself and the depth terms for 1 and 11 are 1.1 and
// -1.1.
Matrix* MatrixPerspectiveFovLH(Matrix* out, float fovy, float aspect, float zn, float zf) {
  const float h = 1.0f / std::tan(fovy / 2.0f);
  const float w = h / aspect;
  *out = Matrix(w, 0, 0, 0, 0, h, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, -zn * zf / (zf - zn), 0);
  return out;
}

// Expects a scale, then a rotation, then a translation, without shear or mirroring: the row
// lengths are taken as the scale, and a length carries no sign. A first row {0, 2, 0} gives scale
// 2 and leaves {0, 1, 0}. Each output may be null; on false, when a row has length 0, none is
// written.
bool MatrixDecompose(Vector3* scale, Quaternion* rotation, Vector3* translation, const Matrix* m) {
  const Vector3 rows[3] = {{m->_11, m->_12, m->_13}, {m->_21, m->_22, m->_23}, {m->_31, m->_32, m->_33}};
  const Vector3 s{Vec3Length(&rows[0]), Vec3Length(&rows[1]), Vec3Length(&rows[2])};
  if (s.x == 0.0f || s.y == 0.0f || s.z == 0.0f) return false;
  const Vector3 r0 = rows[0] / s.x, r1 = rows[1] / s.y, r2 = rows[2] / s.z;
  const Matrix pure(r0.x, r0.y, r0.z, 0, r1.x, r1.y, r1.z, 0, r2.x, r2.y, r2.z, 0, 0, 0, 0, 1);
  if (scale) *scale = s;
  if (rotation) QuaternionRotationMatrix(rotation, &pure);
  if (translation) *translation = {m->_41, m->_42, m->_43};
  return true;
}

// ------------------------------------------------------------ quaternions

Quaternion* QuaternionIdentity(Quaternion* out) {
  *out = {0, 0, 0, 1};
  return out;
}

float QuaternionDot(const Quaternion* a, const Quaternion* b) {
  return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

float QuaternionLength(const Quaternion* q) { return std::sqrt(QuaternionDot(q, q)); }

Quaternion* QuaternionNormalize(Quaternion* out, const Quaternion* q) {
  const float len = QuaternionLength(q);
  *out = len == 0.0f ? Quaternion{} : *q * (1.0f / len);
  return out;
}

// For a unit quaternion this is the inverse rotation.
Quaternion* QuaternionConjugate(Quaternion* out, const Quaternion* q) {
  *out = {-q->x, -q->y, -q->z, q->w};
  return out;
}

// The result rotates by a first and then by b, matching the order of MatrixMultiply(a, b).
Quaternion* QuaternionMultiply(Quaternion* out, const Quaternion* a, const Quaternion* b) {
  // Hamilton product b * a: scalar b.w a.w - b.v.a.v, vector b.w a.v + a.w b.v + b.v x a.v.
  const Quaternion p = *b, q = *a;
  *out = {p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
          p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
          p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w,
          p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z};
  return out;
}

// Half the angle goes in because a quaternion acts on a vector from both sides. A quarter turn
// about Z gives {0, 0, 0.707, 0.707}.
Quaternion* QuaternionRotationAxis(Quaternion* out, const Vector3* axis, float angle) {
  Vector3 n;
  Vec3Normalize(&n, axis);
  const float s = std::sin(angle / 2.0f);
  *out = {n.x * s, n.y * s, n.z * s, std::cos(angle / 2.0f)};
  return out;
}

// m must be a pure rotation with scale already removed; the fourth row and column are not read.
Quaternion* QuaternionRotationMatrix(Quaternion* out, const Matrix* m) {
  // Pick the largest of w, x, y, z to divide by, for accuracy.
  const float trace = m->_11 + m->_22 + m->_33;
  Quaternion q;
  if (trace > 0.0f) {
    // For a unit quaternion the trace is 4w² - 1, so s is 4w, and the difference _12 - _21 is 4zw,
    // which divided by s leaves z. The identity has trace 3, so s = 4 and w = 1.
    const float s = 2.0f * std::sqrt(trace + 1.0f);
    q = {(m->_23 - m->_32) / s, (m->_31 - m->_13) / s, (m->_12 - m->_21) / s, s / 4.0f};
  } else if (m->_11 >= m->_22 && m->_11 >= m->_33) {
    // Here s is 4x, and the branches below do the same for y and z. A half turn about X has the
    // diagonal 1, -1, -1, where w is 0 and could not be divided by; s is 4 and x is 1.
    const float s = 2.0f * std::sqrt(1.0f + m->_11 - m->_22 - m->_33);
    q = {s / 4.0f, (m->_12 + m->_21) / s, (m->_13 + m->_31) / s, (m->_23 - m->_32) / s};
  } else if (m->_22 >= m->_33) {
    const float s = 2.0f * std::sqrt(1.0f + m->_22 - m->_11 - m->_33);
    q = {(m->_12 + m->_21) / s, s / 4.0f, (m->_23 + m->_32) / s, (m->_31 - m->_13) / s};
  } else {
    const float s = 2.0f * std::sqrt(1.0f + m->_33 - m->_11 - m->_22);
    q = {(m->_13 + m->_31) / s, (m->_23 + m->_32) / s, s / 4.0f, (m->_12 - m->_21) / s};
  }
  *out = q;
  return out;
}

// Both inputs must have unit length, since their dot product is taken as the cosine of the angle
// between them.
Quaternion* QuaternionSlerp(Quaternion* out, const Quaternion* a, const Quaternion* b, float t) {
  float cosTheta = QuaternionDot(a, b);
  // q and -q are the same rotation; go the short way round.
  float sign = 1.0f;
  if (cosTheta < 0.0f) {
    // With b = -a the dot product -1 becomes 1 and b's weight is negated, so the result stays at a
    // for every t.
    sign = -1.0f;
    cosTheta = -cosTheta;
  }
  float wa = 1.0f - t, wb = t;
  // Nearly equal inputs keep the linear weights, because sinTheta approaches 0 and would be
  // divided by. The test also keeps acos from an argument that rounding has pushed above 1.
  if (1.0f - cosTheta > 0.001f) {
    const float theta = std::acos(cosTheta);
    const float sinTheta = std::sin(theta);
    // The right-hand sides still read the linear weights. Half way through 90 degrees both become
    // 0.707, which keeps the result at unit length, where 0.5 each would shorten it.
    wa = std::sin(wa * theta) / sinTheta;
    wb = std::sin(wb * theta) / sinTheta;
  }
  *out = *a * wa + *b * (sign * wb);
  return out;
}

// --------------------------------------------------------------- colours

Color* ColorLerp(Color* out, const Color* a, const Color* b, float s) {
  *out = *a + (*b - *a) * s;
  return out;
}

}  // namespace d3dx
