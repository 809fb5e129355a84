// Plane geometry of the custom camera's arc path: circles through three points
// and the direction of a point seen from a centre, in one coordinate plane
// (first, second) such as (x, y), (x, z) or (y, z).
#pragma once

namespace korvel {

struct PlanePoint {
  double first = 0.0;
  double second = 0.0;
};

// How CircleThroughPoints found its circle.
enum PlaneCircleKind : int {
  kCircleThroughAll = 0,   // a true circle through the three points
  kCircleCollinear = 1,    // the points lie on one line: the longest side's circle
  kCircleSamePoint = 2,    // the three points are one point
};

// Nearest integer, halves away from zero: x + 0.5 (x - 0.5 below 0), truncated.
double RoundHalfAway(double x);

// Euclidean distance of two points.
double PlaneDistance(PlanePoint a, PlanePoint b);

// The circle over the longest side of the triangle: its midpoint and half its
// length in *radius. Ties fall through to the side P3-P1 (strict comparisons).
PlanePoint LongestSideCircle(PlanePoint p1, PlanePoint p2, PlanePoint p3, double* radius);

// The perpendicular bisector of A and B: false when they share the second
// coordinate (a vertical bisector has no slope); else its midpoint and slope
// (A.first - B.first) / (B.second - A.second).
bool PerpendicularBisector(PlanePoint a, PlanePoint b, PlanePoint* midpoint, double* slope);

// The centre of the circle through three points, its radius and how it was
// found. *kind is only raised (to 1 or 2), so callers start it at 0. A true
// circle's centre is rounded to integers and its radius is the distance to
// P1 plus 0.5; the degenerate cases return the longest side's circle.
PlanePoint CircleThroughPoints(PlanePoint p1, PlanePoint p2, PlanePoint p3, double* radius, int* kind);

// Direction of Q seen from C in degrees, counted from the first axis toward
// the second, in -90..270. Q straight below C and Q equal to C give 0.
double PlaneAngle(PlanePoint c, PlanePoint q);

}  // namespace korvel
