#pragma once
// Writes text X models ("xof 0303txt 0032"): a "Scene_Root" frame holding the
// dancer's bone frames that the meshes need (each bone with its parents) and
// one frame per mesh with its Mesh, normals, texture coordinates, materials
// and skin weights, then the model's animation set when it has one. The text
// is the subset our X reader takes, in the layout the DirectX text format
// defines; numbers are printed with fixed precision so that the same model
// always gives the same bytes.
#include <string>
#include <utility>
#include <vector>

#include "tools/mkdata/shapes/skinned_mesh.h"

namespace mkdata {

// Keys of one frame of a model's own animation: rotations and translations
// at ticks of 1/4800 s (the X files' default rate).
struct FrameKeys {
  std::string frame;
  std::vector<std::pair<int, d3dx::Quaternion>> rotation;
  std::vector<std::pair<int, d3dx::Vector3>> translation;
};

// A model: its meshes and any extra bones to keep as frames even when no
// mesh is weighted to them (for example the head frames the engine looks up).
struct XModel {
  std::vector<SkinnedMesh> meshes;
  std::vector<int> extraBones;
  // A rigid model (the stage) has no skeleton: its mesh frames sit directly
  // under "Scene_Root" and no skin weights are written.
  bool skinned = true;
  // Positions and frame translations are written multiplied by this (the
  // dancer's design units to scene units).
  float scale = 1;
  // Bones that the model's own animation set holds at their bind pose (none:
  // the model has no animation). A model that dances carries one: the loaded
  // model's controller, which every placed copy clones, has outputs for the
  // frames its set animates, and those are the frames a motion can move.
  std::vector<int> restPoseBones;
  // A rigid model that moves by itself (an effect) animates its mesh frames
  // with these, in a set named "Loop".
  std::vector<FrameKeys> frameAnimation;
};

// The whole file text.
std::string WriteXText(const XModel& model);

// The bones a model's frames hold: every weighted and extra bone with all its
// parents, in rig order.
std::vector<int> ModelBones(const XModel& model);

}  // namespace mkdata
