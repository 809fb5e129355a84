// The text X model reader. It accepts the text form ("xof 0303txt 0032" or
// "0064") with this subset: templates (skipped), Frame (nested, named),
// FrameTransformMatrix (16 floats, row by row), Mesh (vertices and faces given
// as index lists; faces of more than three corners become triangle fans),
// MeshNormals, MeshTextureCoords, MeshMaterialList with inline or referenced
// Material objects (faceColor, power, specular, emissive, TextureFilename),
// XSkinMeshHeader, SkinWeights, AnimTicksPerSecond (4800 when absent) and
// AnimationSet / Animation / AnimationKey (types 0 rotation, 1 scale,
// 2 translation, 4 matrix) with AnimationOptions (ignored). Objects of other
// types are skipped. Binary and compressed X files are refused.
//
// Rotation keys are stored in the file as (w, x, y, z); they are read into the
// quaternion (x, y, z, w) unchanged, and the controller builds the local
// matrix with RotationQuaternion(q) of that quaternion. Matrix keys are split
// into scale, rotation and translation keys at the same time.
//
// Every count in the file is checked against the data present; a truncated or
// malformed file fails with D3DXFERR_BADFILE and a message, and whatever the
// allocator built is destroyed through it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/d3dx/anim_controller.h"
#include "platform/d3dx/frame.h"
#include "platform/d3dx/result.h"

namespace d3dx {

// Reads a text X image. Frames and mesh containers come from the allocator, in
// file order; `options` are the mesh options of the created meshes. *root gets
// the first top-level frame (later ones are its siblings; meshes outside any
// frame get a frame named ""). *controller (when asked for) gets a controller
// holding the file's animation sets, set 0 on track 0, enabled, or null when
// the file has none. `userDataLoader` is not used. `error`, when given,
// receives a message for a failure.
HRESULT LoadMeshHierarchyFromXInMemory(const void* data, std::size_t size, std::uint32_t options,
                                       AllocateHierarchy* allocator, void* userDataLoader,
                                       Frame** root, AnimationController** controller,
                                       std::string* error = nullptr);

// The same for a file on disk.
HRESULT LoadMeshHierarchyFromX(const std::filesystem::path& path, std::uint32_t options,
                               AllocateHierarchy* allocator, void* userDataLoader, Frame** root,
                               AnimationController** controller, std::string* error = nullptr);

}  // namespace d3dx
