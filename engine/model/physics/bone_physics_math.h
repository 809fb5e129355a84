// The geometry the bone physics step is built from: angles between
// directions, a direction held within a swing limit, the search for the
// rotation that brings a frame nearest a target point, and the turn that
// pushes a frame out of a collision sphere. Matrices follow the row-vector
// convention (translation in the fourth row; a x b applies a, then b).
#pragma once

#include "platform/math/math.h"

// The angle in radians between u and v; 0 when they are equal component by
// component, when either has zero length, or when their normalised dot
// product is exactly 0 (so that a right angle also reads as "no angle").
float AngleBetween(const d3dx::Vector3& u, const d3dx::Vector3& v);

// A unit direction between a and b whose angle to c comes within 0.001 of
// limit, found by halving steps of the turn from a towards b; normalise(b)
// when b is already a's direction or reaches c; a (normalised) when ten
// halvings do not settle.
d3dx::Vector3 ClampDirection(const d3dx::Vector3& a, const d3dx::Vector3& b, const d3dx::Vector3& c, float limit);

// Turns the local matrix m (under the parent world matrix p) about its local
// X, Y and Z axes so that the frame's world position, as the same turn made at
// the parent would carry it, comes nearest the target. Axes are solved in
// order of how much turning about them changes the distance, and only when
// one axis clearly leads; m stays when the frame is already at the target.
void SolveBoneRotation(const d3dx::Vector3& target, const d3dx::Matrix& p, d3dx::Matrix* m);

// The turn that carries a frame at pos towards the pushed-out point n, with
// its axis taken into the parent's frame (the rotation part of p inverted).
// Both points are measured from the origin of the simulation's space, which
// is the character's own root, so the turn depends on where the frame stands
// in it. False (no turn) when the angle is 0.
bool CollisionTurn(const d3dx::Vector3& pos, const d3dx::Vector3& n, const d3dx::Matrix& p, d3dx::Vector3* axis,
                   float* angle);
