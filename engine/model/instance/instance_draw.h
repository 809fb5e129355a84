// Drawing a group of instances in one window view: the camera and projection,
// the shadow light's view, the per-view time step, each instance's world
// matrix (plain, attached or billboard) and the hand-over to the instance's
// update-and-draw; the pose copy from a group's leader to its followers, the
// group pose fix after a time jump, and an instance's own lighting.
//
// A group is the instance in `first` and every later instance of the range
// that shows the same view id, kind and owner: a character body sits in the
// first slot of its range and its parts follow it, taking its pose each frame.
// The per-view frame timers and the fixed time step are in view_frame_timer.h.
#pragma once

#include <cstdint>

#include "engine/model/instance/skin_mesh_instance.h"

// Draws the group led by `first` among the slots first..end-1 in the view.
// Nothing happens when `first` or its mesh is empty or end is 0. With the
// shadow-view flag the light's view replaces the camera's; with the advance
// flag the instances advance by the view's time step (the fixed step when
// set); the kind-2-light flag lights the group as the stage. A and B reach the
// mesh as its glow and sorted flags; C and the weight change nothing.
void DrawMeshInstances(int view, int first, int end, std::uint8_t shadowView,
                       std::uint8_t advance, std::uint8_t passA, std::uint8_t passB,
                       std::uint8_t kind2Light, std::uint8_t passC, float weight);
// Draws one visible instance with the given view, projection, time step and
// light view: builds its world matrix, runs its update and keeps the matrix
// and the mesh's drawn position.
void DrawMeshInstance(int slot, const d3dx::Matrix* view, const d3dx::Matrix* projection,
                      double dt, const d3dx::Matrix* lightView, std::uint8_t shadowView,
                      std::uint8_t passA, std::uint8_t passB, std::uint8_t passC, float weight);
// The world matrix DrawMeshInstance uses: by billboard mode (1 turned about
// the vertical axis toward the camera, 2 facing it), else BuildWorldMatrix.
d3dx::Matrix InstanceDrawWorldMatrix(const CSkinMeshInstance& instance);
// Copies the local matrix of every frame of `from`'s model that `to`'s model
// also has, then `to`'s position, placed position, scale and rotation.
void CopyInstancePose(int from, int to);
// Runs FrameFixed on every instance of the group (followers take the leader's
// pose first); running ones step by the view's time step with their mesh's
// callback handler, the others by 0 without one.
void FixInstanceGroupFrames(int view, int first, int end);
// FrameFixed of one instance with the time step, without callback handler.
void InstanceFrameFixed(int slot, double dt);
// With the instance's lighting override on: lights 0 and 1 become directional
// lights along its two directions, and light 0 takes its diffuse, specular and
// ambient colours. Nothing for a null instance or without the override.
void ApplyInstanceLighting(const CSkinMeshInstance* instance);
