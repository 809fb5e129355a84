// The binary model format (".XB"): one flat stream holding what a model load
// builds — the frame tree with each frame's matrices, the mesh containers with
// their ready-converted meshes (vertices, indices, attribute table and ids),
// materials, skin information, bone combinations and vertex remap, and at
// most one keyframed animation set with the controller's track settings.
//
// The stream is a sequence of records, each after one tag byte: "F" (or "f")
// a frame record, "A" (or "a") the animation record, which ends the file;
// any other byte is skipped. Numbers are little-endian; a string is a u32
// length and that many bytes; a matrix is 16 f32 in row order.
//
// The reader takes the file as hostile: every field must be present in full
// (a cut field fails the read), every count and size is checked against the
// bytes left before anything is allocated for it, and every index (vertex,
// face, bone, attribute, remap, palette entry) is checked against what it
// indexes.
#pragma once

#include <cstddef>

#include "engine/model/mesh/frames/skin_frame.h"
#include "engine/model/mesh/xb/byte_buffer.h"
#include "platform/d3dx/anim_controller.h"

// Reads the binary model file at the data path into *root and *controller;
// 1 on success, 0 on failure. When *root already holds a tree, the file's
// frames are attached to it by their parent names. A frame whose parent is
// not in the tree is left out with its containers (not a failure). On
// failure whatever was built stays in the outputs for the caller to free.
int MeshBinRead(SkinFrame** root, d3dx::AnimationController** controller, const char* path);
// The same from a file image in memory.
int MeshBinReadImage(SkinFrame** root, d3dx::AnimationController** controller, const void* data,
                     std::size_t size);

// Writes the tree (root first, with its own name as parent name, then every
// frame before its children) and, when given, the controller's track-0 set
// (else its first set) with every track's description. Nonzero only when the
// whole image was built and the file written; the previous file stays on
// any failure.
int MeshBinWrite(SkinFrame* root, d3dx::AnimationController* controller, const char* path);
// Builds the file image into `out` (emptied first); 1 when every record was built.
int MeshBinBuildImage(SkinFrame* root, d3dx::AnimationController* controller, ByteBuffer* out);
