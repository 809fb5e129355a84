// Small vector, angle and curve functions the engine and the editors share,
// and the natural cubic spline through equally spaced samples with which the
// editors describe smooth weight, fade and speed curves.
//
// Vectors are d3dx::Vector3 (three floats). Angles are radians unless a name
// says degrees. The 2D functions work in screen coordinates, y growing down.
#pragma once

#include <cstdint>

#include "engine/limits.h"
#include "platform/math/math.h"

// The natural cubic spline through n + 1 samples at x = 0, 1, .., n: on
// interval i the value is y[i] + t (b[i] + t (c[i] + t d[i])), t = x - i.
// Built on the caller's stack for each evaluation.
struct CubicSpline {
  int32_t n = 0;  // number of intervals (samples - 1)
  double y[kCubicSplineMaxSamples] = {};
  double b[kCubicSplineMaxSamples] = {};
  double c[kCubicSplineMaxSamples] = {};
  double d[kCubicSplineMaxSamples] = {};
};

// Fits the natural spline (second derivative 0 at both ends) through the
// count samples into spline; false (spline untouched) unless 2 <= count <= 101.
bool BuildCubicSpline(CubicSpline* spline, const double* samples, int count);

// Evaluates a built spline at x; outside 0..n the first or last interval's
// polynomial is extended.
double EvaluateCubicSpline(const CubicSpline& spline, double x);

// The natural cubic spline through count samples at unit spacing, at x. One
// sample gives that sample; no samples give 0; more than 101 samples do not
// fit the spline and give the last sample.
double CubicSplineAt(const double* samples, int count, double x);

// Sets v to (x, y, z) and returns v.
d3dx::Vector3* Vec3Set(d3dx::Vector3* v, float x, float y, float z);

// a.x b.x + a.y b.y + a.z b.z, in single precision (the d3dx function itself).
using d3dx::Vec3Dot;

// out = a x b, each component computed in double precision; returns out (the
// d3dx function itself, so that calls on d3dx vectors are never ambiguous).
using d3dx::Vec3Cross;

// out = v / |v| (length taken in double precision) and returns 1; when the
// length is below 1e-6 returns 0 and leaves out unchanged.
int Vec3NormalizeSafe(d3dx::Vector3* out, const d3dx::Vector3* v);

// r cos a: the x offset of a point at radius r and screen angle a.
double PolarX(double r, double a);

// -r sin a: the y offset of that point (screen y grows downward).
double PolarY(double r, double a);

// atan2(y1 - y2, x2 - x1): the screen angle from (x1, y1) towards (x2, y2).
double AngleToPoint(double x1, double y1, double x2, double y2);

// degrees x 3.1415927 / 180, brought into 0..2pi by one subtraction of 2pi
// when above it and one addition when then below 0 (2pi itself stays).
double DegToRad(double degrees);

// radians x 180 / 3.1415927, brought into 0..360 by one subtraction of 360
// when 360 or more and one addition when below 0.
double RadToDeg(double radians);

// Subtracts 360 while above 360, then adds 360 while below -360, so the result
// lies in -360..360 (720 gives 360). A value that is not finite gives NaN.
double WrapDegrees(double degrees);

// Distance between two screen points.
double Distance2D(const d3dx::Vector2* a, const d3dx::Vector2* b);

// Distance between two points: the horizontal (x, z) distance in single
// precision, combined with the height difference in double precision.
double Distance3D(const d3dx::Vector3* a, const d3dx::Vector3* b);

// Normalises each of the four columns of m, as a 4-component vector, in place
// (a zero column stays zero).
void NormalizeMatrixColumns(d3dx::Matrix* m);

// out = (x, y, z) turned by degrees about the x, y or z axis, as the row
// vector times the rotation matrix of d3dx; returns out.
d3dx::Vector3* RotateVectorX(d3dx::Vector3* out, float x, float y, float z, float degrees);
d3dx::Vector3* RotateVectorY(d3dx::Vector3* out, float x, float y, float z, float degrees);
d3dx::Vector3* RotateVectorZ(d3dx::Vector3* out, float x, float y, float z, float degrees);

// The smallest power of two 2^0..2^30 that is at least n; 0 when n > 2^30.
int32_t NextPowerOfTwo(int32_t n);
