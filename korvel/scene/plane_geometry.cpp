/*
 * Works out circles and angles for points on a plane, held as pairs of doubles. The circle through
 * three points is the crossing of two perpendicular bisectors; points on one line have no such
 * crossing and get a circle around a side instead.
 */
#include "korvel/scene/plane_geometry.h"

#include <cmath>

namespace korvel {

namespace {

// The single-precision pi, taken as a double: the editor's angles are scaled
// by it, which is why a point straight above the centre lies at 90.000005.
constexpr double kPi = static_cast<double>(3.1415927f);

PlanePoint Midpoint(PlanePoint a, PlanePoint b) {
  return {(a.first + b.first) / 2.0, (a.second + b.second) / 2.0};
}

}  // namespace

// Halves move away from zero: 2.5 gives 3 and -2.5 gives -3.
double RoundHalfAway(double x) { return std::trunc(x < 0.0 ? x - 0.5 : x + 0.5); }

double PlaneDistance(PlanePoint a, PlanePoint b) {
  const double d1 = a.first - b.first;
  const double d2 = a.second - b.second;
  return std::sqrt(d1 * d1 + d2 * d2);
}

// For points on one line the longest side spans all three: at 0, 4 and 10 the radius is 5 and the
// centre lies at 5.
PlanePoint LongestSideCircle(PlanePoint p1, PlanePoint p2, PlanePoint p3, double* radius) {
  const double d12 = PlaneDistance(p1, p2);
  const double d23 = PlaneDistance(p2, p3);
  const double d31 = PlaneDistance(p3, p1);
  if (d12 > d23 && d12 > d31) {
    *radius = d12 / 2.0;
    return Midpoint(p1, p2);
  }
  if (d23 > d12 && d23 > d31) {
    *radius = d23 / 2.0;
    return Midpoint(p2, p3);
  }
  *radius = d31 / 2.0;
  return Midpoint(p3, p1);
}

// The slope is the negative reciprocal of the line's own: (0, 0) and (4, 2) give midpoint (2, 1)
// and slope -2. On false the outputs stay untouched.
bool PerpendicularBisector(PlanePoint a, PlanePoint b, PlanePoint* midpoint, double* slope) {
  if (a.second == b.second) return false;
  *midpoint = Midpoint(a, b);
  *slope = (a.first - b.first) / (b.second - a.second);
  return true;
}

// Kind is written only when the points lie on one line, so the caller sets its value for a true
// circle beforehand.
PlanePoint CircleThroughPoints(PlanePoint p1, PlanePoint p2, PlanePoint p3, double* radius, int* kind) {
  if (p2.second == p1.second && p3.second == p1.second) {
    *kind = kCircleCollinear;
    if (p2.first == p1.first && p3.first == p1.first) *kind = kCircleSamePoint;
    return LongestSideCircle(p1, p2, p3, radius);
  }
  // Two bisectors that have a slope: a pair of points that shares the second
  // coordinate would give a vertical one, so that pair is left out.
  PlanePoint m1, m2;
  double s1 = 0.0, s2 = 0.0;
  if (p1.second == p2.second) {
    PerpendicularBisector(p2, p3, &m1, &s1);
    PerpendicularBisector(p3, p1, &m2, &s2);
  } else if (p2.second == p3.second) {
    PerpendicularBisector(p1, p2, &m1, &s1);
    PerpendicularBisector(p3, p1, &m2, &s2);
  } else {
    PerpendicularBisector(p1, p2, &m1, &s1);
    PerpendicularBisector(p2, p3, &m2, &s2);
  }
  // Equal slopes mean parallel bisectors, and the divisions below would be by zero.
  if (s1 == s2) {
    *kind = kCircleCollinear;
    return LongestSideCircle(p1, p2, p3, radius);
  }
  // For (0, 0), (4, 2) and (0, 4) the slopes are -2 and 2 and the crossing is (1.5, 2). The
  // distance 2.5 is taken before rounding, so the result is radius 3 and centre (2, 2).
  const double x = (s1 * m1.first - s2 * m2.first - m1.second + m2.second) / (s1 - s2);
  const double y = (s1 * s2 * (m1.first - m2.first) - s2 * m1.second + s1 * m2.second) / (s1 - s2);
  *radius = PlaneDistance(p1, {x, y}) + 0.5;
  return {RoundHalfAway(x), RoundHalfAway(y)};
}

double PlaneAngle(PlanePoint c, PlanePoint q) {
  const double dx = c.first - q.first;
  const double dy = c.second - q.second;
  // With dx as the first argument, phi is measured from the second axis; the cases below turn it
  // to start at the first. Around a centre at the origin, (1, 1) gives about 45, (-1, 1) 135, (-1,
  // -1) 225 and (1, -1) -45, not 315.
  const double phi = std::atan2(dx, dy) * 180.0 / kPi;
  if (c.first < q.first && c.second <= q.second) return -(phi + 90.0);
  if (phi > 90.0 && phi < 180.0) return 270.0 - phi;
  if (c.first > q.first && c.second >= q.second) return 270.0 - phi;
  if (phi > -90.0 && phi < 0.0) return -90.0 - phi;
  return phi;
}

}  // namespace korvel
