// Vector, matrix and quaternion math in the row-vector convention the engine
// was written for: a point is a row vector and is transformed as v x M, so a
// chain "first A, then B" is the product A x B and the translation lives in
// the fourth row. Everything is single precision, like the numbers stored in
// the engine's files and uploaded to shaders (a Matrix uploads as its raw 16
// floats; a shader computing M * v on that upload equals v x M here).
//
// The functions follow the pointer style of the code that calls them: they
// write into `out` and return it, and `out` may be the same object as any
// input. Value-returning operators sit beside them for new code.
#pragma once

#include <cstddef>
#include <type_traits>

namespace d3dx {

// Pi as a float, and the degree/radian conversions that use it.
inline constexpr float kPi = 3.141592654f;
constexpr float ToRadian(float degrees) { return degrees * (kPi / 180.0f); }
constexpr float ToDegree(float radians) { return radians * (180.0f / kPi); }

struct Vector2 {
  float x = 0, y = 0;
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
};

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
};

// A rotation quaternion: (x, y, z) the vector part, w the scalar part.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 0;
};

struct Color {
  float r = 0, g = 0, b = 0, a = 0;
};

// A 4x4 matrix stored row by row; _RC names row R, column C (both from 1),
// m[r][c] the same element counted from 0. A default Matrix is all zeros.
struct Matrix {
  union {
    struct {
      float _11, _12, _13, _14;
      float _21, _22, _23, _24;
      float _31, _32, _33, _34;
      float _41, _42, _43, _44;
    };
    float m[4][4];
  };

  Matrix() : m{} {}
  Matrix(float a11, float a12, float a13, float a14,
         float a21, float a22, float a23, float a24,
         float a31, float a32, float a33, float a34,
         float a41, float a42, float a43, float a44)
      : m{{a11, a12, a13, a14}, {a21, a22, a23, a24},
          {a31, a32, a33, a34}, {a41, a42, a43, a44}} {}

  // Element at row r, column c, both from 0.
  float& operator()(int r, int c) { return m[r][c]; }
  float operator()(int r, int c) const { return m[r][c]; }
};

static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(Vector4) == 16);
static_assert(sizeof(Quaternion) == 16 && sizeof(Color) == 16 && sizeof(Matrix) == 64);
static_assert(std::is_trivially_copyable_v<Matrix> && std::is_standard_layout_v<Matrix>);
static_assert(std::is_trivially_copyable_v<Vector3> && std::is_trivially_copyable_v<Quaternion>);

// ---------------------------------------------------------------- vectors

// Length of a 2D vector.
float Vec2Length(const Vector2* v);
// out = v / |v|; the zero vector gives the zero vector.
Vector2* Vec2Normalize(Vector2* out, const Vector2* v);

// Dot product a . b.
float Vec3Dot(const Vector3* a, const Vector3* b);
// out = a x b (right-handed component formula), each component computed in
// double precision and rounded once.
Vector3* Vec3Cross(Vector3* out, const Vector3* a, const Vector3* b);
// Euclidean length.
float Vec3Length(const Vector3* v);
// Squared length.
float Vec3LengthSq(const Vector3* v);
// out = v / |v|; the zero vector gives the zero vector.
Vector3* Vec3Normalize(Vector3* out, const Vector3* v);
// out = a + b.
Vector3* Vec3Add(Vector3* out, const Vector3* a, const Vector3* b);
// out = a - b.
Vector3* Vec3Subtract(Vector3* out, const Vector3* a, const Vector3* b);
// out = v * s.
Vector3* Vec3Scale(Vector3* out, const Vector3* v, float s);
// Component-wise minimum.
Vector3* Vec3Minimize(Vector3* out, const Vector3* a, const Vector3* b);
// Component-wise maximum.
Vector3* Vec3Maximize(Vector3* out, const Vector3* a, const Vector3* b);
// out = (v.x, v.y, v.z, 1) x m, without dividing by w.
Vector4* Vec3Transform(Vector4* out, const Vector3* v, const Matrix* m);
// (v.x, v.y, v.z, 1) x m divided by its w; a w of 0 gives infinities, as the
// projection it stands for is undefined there.
Vector3* Vec3TransformCoord(Vector3* out, const Vector3* v, const Matrix* m);
// out = (v.x, v.y, v.z, 0) x m: a direction, unaffected by translation.
Vector3* Vec3TransformNormal(Vector3* out, const Vector3* v, const Matrix* m);

// Dot product of four components.
float Vec4Dot(const Vector4* a, const Vector4* b);
// Euclidean length of four components.
float Vec4Length(const Vector4* v);
// out = v / |v|; the zero vector gives the zero vector.
Vector4* Vec4Normalize(Vector4* out, const Vector4* v);
// out = v x m.
Vector4* Vec4Transform(Vector4* out, const Vector4* v, const Matrix* m);

// --------------------------------------------------------------- matrices

// out = identity.
Matrix* MatrixIdentity(Matrix* out);
// True when m is exactly the identity.
bool MatrixIsIdentity(const Matrix* m);
// out = a x b (apply a, then b).
Matrix* MatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b);
// out = transpose of m.
Matrix* MatrixTranspose(Matrix* out, const Matrix* m);
// out = inverse of the general 4x4 matrix m and, when determinant is given,
// *determinant = det(m); returns nullptr (out untouched) when det(m) is 0.
Matrix* MatrixInverse(Matrix* out, float* determinant, const Matrix* m);
// Translation by (x, y, z): the fourth row.
Matrix* MatrixTranslation(Matrix* out, float x, float y, float z);
// Scaling by (sx, sy, sz) on the diagonal.
Matrix* MatrixScaling(Matrix* out, float sx, float sy, float sz);
// Rotation about the x axis: rows (1,0,0), (0,c,s), (0,-s,c).
Matrix* MatrixRotationX(Matrix* out, float angle);
// Rotation about the y axis: rows (c,0,-s), (0,1,0), (s,0,c); +90 degrees
// turns (0,0,1) into (1,0,0).
Matrix* MatrixRotationY(Matrix* out, float angle);
// Rotation about the z axis: rows (c,s,0), (-s,c,0), (0,0,1).
Matrix* MatrixRotationZ(Matrix* out, float angle);
// Roll about z, then pitch about x, then yaw about y: Rz x Rx x Ry.
Matrix* MatrixRotationYawPitchRoll(Matrix* out, float yaw, float pitch, float roll);
// Rotation by angle about axis (normalised here; a zero axis gives identity
// in the upper 3x3).
Matrix* MatrixRotationAxis(Matrix* out, const Vector3* axis, float angle);
// The rotation matrix of a unit quaternion.
Matrix* MatrixRotationQuaternion(Matrix* out, const Quaternion* q);
// Right-handed view: z = norm(eye - at), x = norm(up x z), y = z x x.
Matrix* MatrixLookAtRH(Matrix* out, const Vector3* eye, const Vector3* at, const Vector3* up);
// Right-handed perspective with vertical field of view fovy (radians) and
// aspect = width / height; depth maps zn..zf to 0..1.
Matrix* MatrixPerspectiveFovRH(Matrix* out, float fovy, float aspect, float zn, float zf);
// Left-handed perspective, otherwise as MatrixPerspectiveFovRH.
Matrix* MatrixPerspectiveFovLH(Matrix* out, float fovy, float aspect, float zn, float zf);
// Splits m = S x R x T: scale = lengths of rows 1..3, rotation from the rows
// divided by those lengths, translation = row 4. Any output may be null.
// Returns false (outputs untouched) when a scale is 0.
bool MatrixDecompose(Vector3* scale, Quaternion* rotation, Vector3* translation, const Matrix* m);

// ------------------------------------------------------------ quaternions

// out = (0, 0, 0, 1).
Quaternion* QuaternionIdentity(Quaternion* out);
// Four-component dot product.
float QuaternionDot(const Quaternion* a, const Quaternion* b);
// Length of the four components.
float QuaternionLength(const Quaternion* q);
// out = q / |q|; the zero quaternion stays zero.
Quaternion* QuaternionNormalize(Quaternion* out, const Quaternion* q);
// out = (-x, -y, -z, w).
Quaternion* QuaternionConjugate(Quaternion* out, const Quaternion* q);
// Rotation a followed by rotation b, so that the matrix of the result is
// matrix(a) x matrix(b) (the Hamilton product b * a).
Quaternion* QuaternionMultiply(Quaternion* out, const Quaternion* a, const Quaternion* b);
// Rotation by angle about axis (normalised here).
Quaternion* QuaternionRotationAxis(Quaternion* out, const Vector3* axis, float angle);
// The rotation held in the upper 3x3 of m (which must be a pure rotation).
Quaternion* QuaternionRotationMatrix(Quaternion* out, const Matrix* m);
// Spherical interpolation from a (t = 0) to b (t = 1) along the shorter arc;
// nearly equal rotations are interpolated linearly.
Quaternion* QuaternionSlerp(Quaternion* out, const Quaternion* a, const Quaternion* b, float t);

// --------------------------------------------------------------- colours

// out = a + (b - a) * s for all four channels.
Color* ColorLerp(Color* out, const Color* a, const Color* b, float s);

// -------------------------------------------------------------- operators

inline Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
inline Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
inline Vector2 operator*(float s, Vector2 a) { return a * s; }
inline Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
inline bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

inline Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
inline Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector3 operator*(float s, Vector3 a) { return a * s; }
inline Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
inline Vector3& operator+=(Vector3& a, Vector3 b) { return a = a + b; }
inline Vector3& operator-=(Vector3& a, Vector3 b) { return a = a - b; }
inline Vector3& operator*=(Vector3& a, float s) { return a = a * s; }
inline Vector3& operator/=(Vector3& a, float s) { return a = a / s; }
inline bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

inline Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
inline Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
inline Vector4 operator*(float s, Vector4 a) { return a * s; }
inline Vector4 operator/(Vector4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
inline bool operator==(Vector4 a, Vector4 b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

inline Quaternion operator+(Quaternion a, Quaternion b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline Quaternion operator-(Quaternion a, Quaternion b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline Quaternion operator*(Quaternion a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
inline Quaternion operator*(float s, Quaternion a) { return a * s; }
// a * b = QuaternionMultiply(a, b): rotation a followed by rotation b.
inline Quaternion operator*(const Quaternion& a, const Quaternion& b) {
  Quaternion r;
  QuaternionMultiply(&r, &a, &b);
  return r;
}
inline bool operator==(Quaternion a, Quaternion b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

inline Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Color operator-(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline Color operator*(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
inline Color operator*(float s, Color a) { return a * s; }
inline bool operator==(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// a * b = MatrixMultiply(a, b): apply a, then b.
inline Matrix operator*(const Matrix& a, const Matrix& b) {
  Matrix r;
  MatrixMultiply(&r, &a, &b);
  return r;
}
inline Matrix& operator*=(Matrix& a, const Matrix& b) { return a = a * b; }
bool operator==(const Matrix& a, const Matrix& b);

// v x m as a point (w = 1, no divide), the value form of Vec3Transform.
inline Vector4 operator*(const Vector3& v, const Matrix& m) {
  Vector4 r;
  Vec3Transform(&r, &v, &m);
  return r;
}
// v x m.
inline Vector4 operator*(const Vector4& v, const Matrix& m) {
  Vector4 r;
  Vec4Transform(&r, &v, &m);
  return r;
}

}  // namespace d3dx
