// Vertex morphs: the positions and normals of named mesh containers of the
// model in a mesh slot are blended in place between morph targets (face
// expressions, eye and mouth shapes, body-shape morphs), and the bone offset
// morph scales, turns and moves one bone's bind pose in every skinned
// container.
//
// A morph target is a part record with a payload of 28-byte elements
// (position, normal, target vertex index). The layout record's ten container
// names and eleven element starts say which elements belong to which
// container: those of name k are elements start[k] .. start[k + 1] - 1. Each
// element moves the vertex it names in the container's mesh as drawn.
//
// Every morph does nothing when the slot holds no model or the model has no
// frames, or when the weights or payloads fail the checks below. Element
// ranges are cut at the payload's end and at the container's vertex count;
// an element naming a vertex outside the mesh writes nothing. Only the span
// of vertices written goes to the GPU again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/limits.h"
#include "platform/d3dx/mesh.h"

class PartRecord;
class CSkinMesh9;

// A view of one mesh's vertex buffer while a morph writes into it.
struct VertexAccess {
  std::uint32_t stride = 0;
  std::uint32_t size = 0;
  std::uint8_t* data = nullptr;
  d3dx::Mesh* mesh = nullptr;
  std::uint32_t positionOffset = 0;
  std::uint32_t normalOffset = ~0u;

  // Locks the vertex buffer for in-place writes; data stays null when the
  // lock fails or the mesh has no vertex format.
  void Open(d3dx::Mesh* target);
  // Writes the position (and the normal, when the vertices have one) of a
  // vertex 0 .. vertex count - 1; other indices write nothing.
  void WritePositionNormal(const float position[3], const float normal[3], std::int32_t vertex);
  // Unlocks, marking the written span for upload.
  void Close();

 private:
  std::uint32_t m_first = ~0u;
  std::uint32_t m_last = 0;
};

// The bone offset morph's entry (228 bytes): the bone name and the scale,
// rotation (radians about x, y, z) and translation amounts at full weight.
struct BoneMorphEntry {
  std::uint8_t unused[64];
  char boneName[128];
  float scale[3];
  float rotation[3];
  float translation[3];
};
static_assert(sizeof(BoneMorphEntry) == 228);
static_assert(offsetof(BoneMorphEntry, scale) == 192 && offsetof(BoneMorphEntry, translation) == 216);

// A + w (B - A) with w the character's morph weight; A is layout and first target.
void ApplyCharacterVertexMorph(const PartRecord* a, const PartRecord* b, int meshSlot, int character);
// B + w (C - B) for 0 <= w <= 1, with A's layout.
void ApplyVertexMorph(const PartRecord* a, const PartRecord* b, const PartRecord* c, float w, int meshSlot);
// lerp(lerp(R1, R2, w1), lerp(R3, R4, w2), w3) for 0 <= w1 <= 1.
void ApplyVertexMorph4(const PartRecord* a, const PartRecord* r1, const PartRecord* r2, const PartRecord* r3,
                       const PartRecord* r4, float w1, float w2, float w3, int meshSlot);
// U = lerp(lerp(R1, R2, w1), lerp(R1, R3, w2), 0.5), V the same of R4, R5, R6,
// result lerp(U, V, w3), for 0 <= w1 <= 1 and 0 <= w2 <= 1.
void ApplyVertexMorph6(const PartRecord* a, const PartRecord* r1, const PartRecord* r2, const PartRecord* r3,
                       const PartRecord* r4, const PartRecord* r5, const PartRecord* r6, float w1, float w2,
                       float w3, int meshSlot);
// Every skinned container's offset matrix of the named bone becomes the skin's
// own x Scaling(1 + s w) x RotationX/Y/Z(r w) x Translation(t w), w the
// character's morph weight: each call starts from the skin's matrix again.
void ApplyBoneOffsetMorph(const BoneMorphEntry& entry, int meshSlot, int character);

// The character's morph weight (0 for a character outside 0..2).
float CharacterMorphWeight(int character);
