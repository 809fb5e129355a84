/*
 * Prints a model as X text by appending to one string that the Write helpers share. WriteXText
 * opens the root frame, nests the bone frames that ModelBones picks when the model is skinned,
 * adds the meshes, closes the root and then appends the animation sets. WriteMesh calls the list,
 * material and skin writers for the parts of one mesh. depth counts nesting levels of two spaces
 * and affects layout alone, while the punctuation after list items is part of the format. Bone
 * numbers are indices into the dancer's rig throughout.
 */
#include "tools/mkdata/files/xtext_writer.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "tools/mkdata/dancers/dancer_rig.h"

namespace mkdata {

namespace {

std::string Num(float v) {
  char buf[32];
  // Six decimals, and never "-0.000000".
  if (v > -0.0000005f && v < 0.0000005f) v = 0;
  std::snprintf(buf, sizeof buf, "%.6f", double(v));
  return buf;
}

void Indent(std::string& out, int depth) { out.append(size_t(depth) * 2, ' '); }

// Goes row by row, with the translation in elements 12 to 14. Commas part the numbers; the first
// closing semicolon ends the array and the second the matrix.
void WriteMatrixBody(std::string& out, const float m[16], int depth) {
  Indent(out, depth);
  for (int i = 0; i < 16; ++i) {
    out += Num(m[i]);
    out += i == 15 ? ";;\n" : ",";
  }
}

void WriteTranslationFrameMatrix(std::string& out, d3dx::Vector3 t, int depth) {
  const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t.x, t.y, t.z, 1};
  Indent(out, depth);
  out += "FrameTransformMatrix {\n";
  WriteMatrixBody(out, m, depth + 1);
  Indent(out, depth);
  out += "}\n";
}

// Writes a bone and, nested in it, those of its children that keep holds. Children are found by
// scanning the rig for entries whose parent is this bone, so keep has to hold every ancestor of a
// wanted bone: where a bone is missing, its whole branch is left out.
void WriteBoneFrames(std::string& out, int bone, const std::set<int>& keep, float scale, int depth) {
  const auto& rig = DancerRig();
  Indent(out, depth);
  out += "Frame " + rig[size_t(bone)].name + " {\n";
  WriteTranslationFrameMatrix(out, RigLocalOffset(bone) * scale, depth + 1);
  for (size_t c = 0; c < rig.size(); ++c)
    if (rig[c].parent == bone && keep.count(int(c))) WriteBoneFrames(out, int(c), keep, scale, depth + 1);
  Indent(out, depth);
  out += "}\n";
}

void WriteVectorList(std::string& out, const std::vector<d3dx::Vector3>& v, int depth) {
  Indent(out, depth);
  out += std::to_string(v.size()) + ";\n";
  for (size_t i = 0; i < v.size(); ++i) {
    Indent(out, depth);
    // Each vector closes with its own semicolon before the separator, so a list whose last vector
    // is 1, 2, 3 ends in "3.000000;;".
    out += Num(v[i].x) + ";" + Num(v[i].y) + ";" + Num(v[i].z) + ";";
    out += i + 1 == v.size() ? ";\n" : ",\n";
  }
}

// Used for the mesh and again for its normals: the same indices serve both, so m.normals has to
// run parallel to m.positions.
void WriteFaceList(std::string& out, const SkinnedMesh& m, int depth) {
  Indent(out, depth);
  out += std::to_string(m.triangles.size()) + ";\n";
  for (size_t i = 0; i < m.triangles.size(); ++i) {
    const auto& t = m.triangles[i];
    Indent(out, depth);
    out += "3;" + std::to_string(t[0]) + "," + std::to_string(t[1]) + "," + std::to_string(t[2]) + ";";
    out += i + 1 == m.triangles.size() ? ";\n" : ",\n";
  }
}

void WriteMaterial(std::string& out, const MeshMaterial& mat, size_t index, int depth) {
  Indent(out, depth);
  out += "Material material" + std::to_string(index) + " {\n";
  Indent(out, depth + 1);
  out += Num(mat.diffuse.r) + ";" + Num(mat.diffuse.g) + ";" + Num(mat.diffuse.b) + ";" + Num(mat.diffuse.a) + ";;\n";
  Indent(out, depth + 1);
  out += Num(mat.power) + ";\n";
  Indent(out, depth + 1);
  out += Num(mat.specular.r) + ";" + Num(mat.specular.g) + ";" + Num(mat.specular.b) + ";;\n";
  Indent(out, depth + 1);
  out += Num(mat.emissive.r) + ";" + Num(mat.emissive.g) + ";" + Num(mat.emissive.b) + ";;\n";
  if (!mat.texture.empty()) {
    Indent(out, depth + 1);
    out += "TextureFilename {\n";
    Indent(out, depth + 2);
    out += "\"" + mat.texture + "\";\n";
    Indent(out, depth + 1);
    out += "}\n";
  }
  Indent(out, depth);
  out += "}\n";
}

// Writes a header with three counts, then one SkinWeights block per bone used. The first pass
// collects the bones and the most weights on one vertex, the second the most bones on one
// triangle; the counts come before the blocks, so both passes have to finish first.
void WriteSkin(std::string& out, const SkinnedMesh& m, float scale, int depth) {
  const auto& rig = DancerRig();
  std::vector<int> bones;
  size_t perVertex = 0;
  for (const Weights& w : m.weights) {
    perVertex = std::max(perVertex, w.size());
    for (const auto& [b, weight] : w)
      if (std::find(bones.begin(), bones.end(), b) == bones.end()) bones.push_back(b);
  }
  // Ascending rig order, so the order of the blocks does not depend on which vertex names a bone
  // first.
  std::sort(bones.begin(), bones.end());
  size_t perFace = 0;
  for (const auto& t : m.triangles) {
    // The set counts a shared bone once: corners weighted to bones {1, 2}, {2, 3} and {3} give 3,
    // not 5.
    std::set<int> used;
    for (std::uint32_t v : t)
      for (const auto& [b, weight] : m.weights[v]) used.insert(b);
    perFace = std::max(perFace, used.size());
  }
  Indent(out, depth);
  out += "XSkinMeshHeader {\n";
  Indent(out, depth + 1);
  out += std::to_string(perVertex) + ";\n";
  Indent(out, depth + 1);
  out += std::to_string(perFace) + ";\n";
  Indent(out, depth + 1);
  out += std::to_string(bones.size()) + ";\n";
  Indent(out, depth);
  out += "}\n";
  for (int b : bones) {
    std::vector<size_t> vertices;
    std::vector<float> weights;
    for (size_t v = 0; v < m.weights.size(); ++v)
      for (const auto& [bone, weight] : m.weights[v])
        if (bone == b) {
          vertices.push_back(v);
          weights.push_back(weight);
        }
    Indent(out, depth);
    out += "SkinWeights {\n";
    Indent(out, depth + 1);
    out += "\"" + rig[size_t(b)].name + "\";\n";
    Indent(out, depth + 1);
    out += std::to_string(vertices.size()) + ";\n";
    for (size_t i = 0; i < vertices.size(); ++i) {
      Indent(out, depth + 1);
      out += std::to_string(vertices[i]) + (i + 1 == vertices.size() ? ";\n" : ",\n");
    }
    for (size_t i = 0; i < weights.size(); ++i) {
      Indent(out, depth + 1);
      out += Num(weights[i]) + (i + 1 == weights.size() ? ";\n" : ",\n");
    }
    // The offset matrix takes model space to the bone's space in the bind
    // pose: the inverse of the bone's bind matrix, a pure translation here.
    const d3dx::Vector3 p = rig[size_t(b)].position * scale;
    // The position is scaled first, as the mesh's positions are: a bone at y = 10 with scale 0.5
    // gives -5 in element 13.
    const float offset[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -p.x, -p.y, -p.z, 1};
    WriteMatrixBody(out, offset, depth + 1);
    Indent(out, depth);
    out += "}\n";
  }
}

void WriteMesh(std::string& out, const SkinnedMesh& m, bool skinned, float scale, int depth) {
  Indent(out, depth);
  out += "Frame " + m.name + " {\n";
  WriteTranslationFrameMatrix(out, {0, 0, 0}, depth + 1);
  Indent(out, depth + 1);
  out += "Mesh " + m.name + " {\n";
  std::vector<d3dx::Vector3> positions = m.positions;
  // Works on a copy, since the model is const; the normals are directions and are written without
  // the scale.
  for (d3dx::Vector3& p : positions) p = p * scale;
  WriteVectorList(out, positions, depth + 2);
  WriteFaceList(out, m, depth + 2);
  Indent(out, depth + 2);
  out += "MeshNormals {\n";
  WriteVectorList(out, m.normals, depth + 3);
  WriteFaceList(out, m, depth + 3);
  Indent(out, depth + 2);
  out += "}\n";
  if (!m.uvs.empty()) {
    Indent(out, depth + 2);
    out += "MeshTextureCoords {\n";
    Indent(out, depth + 3);
    out += std::to_string(m.uvs.size()) + ";\n";
    for (size_t i = 0; i < m.uvs.size(); ++i) {
      Indent(out, depth + 3);
      out += Num(m.uvs[i].x) + ";" + Num(m.uvs[i].y) + ";" + (i + 1 == m.uvs.size() ? ";\n" : ",\n");
    }
    Indent(out, depth + 2);
    out += "}\n";
  }
  Indent(out, depth + 2);
  out += "MeshMaterialList {\n";
  Indent(out, depth + 3);
  out += std::to_string(m.materials.size()) + ";\n";
  Indent(out, depth + 3);
  out += std::to_string(m.faceMaterial.size()) + ";\n";
  for (size_t i = 0; i < m.faceMaterial.size(); ++i) {
    Indent(out, depth + 3);
    out += std::to_string(m.faceMaterial[i]) + (i + 1 == m.faceMaterial.size() ? ";\n" : ",\n");
  }
  for (size_t i = 0; i < m.materials.size(); ++i) WriteMaterial(out, m.materials[i], i, depth + 3);
  Indent(out, depth + 2);
  out += "}\n";
  if (skinned) WriteSkin(out, m, scale, depth + 2);
  Indent(out, depth + 1);
  out += "}\n";
  Indent(out, depth);
  out += "}\n";
}

// One key at time 0 per channel: no scale, no turn (rotations are stored w
// first), the bind translation, so the set gives the frames their own
// matrices.
void WriteRestPose(std::string& out, const std::vector<int>& bones, float scale) {
  const auto& rig = DancerRig();
  out += "AnimationSet RestPose {\n";
  for (int b : bones) {
    // The same offset and scale as in WriteBoneFrames; if one changed alone, playing the set would
    // move the bones off their bind pose.
    const d3dx::Vector3 t = RigLocalOffset(b) * scale;
    out += "  Animation {\n";
    out += "    {" + rig[size_t(b)].name + "}\n";
    out += "    AnimationKey { 0; 1; 0;4;1.000000,0.000000,0.000000,0.000000;;; }\n";
    out += "    AnimationKey { 1; 1; 0;3;1.000000,1.000000,1.000000;;; }\n";
    out += "    AnimationKey { 2; 1; 0;3;" + Num(t.x) + "," + Num(t.y) + "," + Num(t.z) + ";;; }\n";
    out += "  }\n";
  }
  out += "}\n";
}

// Writes one Animation per frame, with a key block for each channel that has keys; an empty
// channel gets no block. Unlike in the rest pose, translations go out as given, without the
// model's scale, so the caller supplies them in the file's units.
void WriteFrameAnimation(std::string& out, const std::vector<FrameKeys>& frames) {
  out += "AnimationSet Loop {\n";
  for (const FrameKeys& f : frames) {
    out += "  Animation {\n    {" + f.frame + "}\n";
    if (!f.rotation.empty()) {
      // X files keep quaternions as w, x, y, z.
      out += "    AnimationKey { 0; " + std::to_string(f.rotation.size()) + ";\n";
      for (size_t i = 0; i < f.rotation.size(); ++i) {
        const auto& [tick, q] = f.rotation[i];
        out += "      " + std::to_string(tick) + ";4;" + Num(q.w) + "," + Num(q.x) + "," + Num(q.y) + "," + Num(q.z) +
               (i + 1 < f.rotation.size() ? ";;,\n" : ";;;\n");
      }
      out += "    }\n";
    }
    if (!f.translation.empty()) {
      out += "    AnimationKey { 2; " + std::to_string(f.translation.size()) + ";\n";
      for (size_t i = 0; i < f.translation.size(); ++i) {
        const auto& [tick, t] = f.translation[i];
        out += "      " + std::to_string(tick) + ";3;" + Num(t.x) + "," + Num(t.y) + "," + Num(t.z) +
               (i + 1 < f.translation.size() ? ";;,\n" : ";;;\n");
      }
      out += "    }\n";
    }
    out += "  }\n";
  }
  out += "}\n";
}

}  // namespace

std::vector<int> ModelBones(const XModel& model) {
  const auto& rig = DancerRig();
  std::set<int> keep;
  auto keepWithParents = [&](int b) {
    // Stops at the first bone already kept, because its parents went in with it. If 3 hangs under
    // 2, 2 under 1 and 1 under 0, keeping 3 adds all four; a later bone 4 under 2 adds only
    // itself.
    for (; b >= 0 && !keep.count(b); b = rig[size_t(b)].parent) keep.insert(b);
  };
  for (const SkinnedMesh& m : model.meshes)
    for (const Weights& w : m.weights)
      for (const auto& [b, weight] : w) keepWithParents(b);
  for (int b : model.extraBones) keepWithParents(b);
  return {keep.begin(), keep.end()};
}

std::string WriteXText(const XModel& model) {
  std::string out = "xof 0303txt 0032\n\n";
  out += "Frame Scene_Root {\n";
  WriteTranslationFrameMatrix(out, {0, 0, 0}, 1);
  if (model.skinned) {
    const std::vector<int> bones = ModelBones(model);
    const std::set<int> keep(bones.begin(), bones.end());
    // The walk starts at bone 0, so only kept bones that descend from it are written. A model with
    // no weights and no extra bones gets no skeleton.
    if (!bones.empty()) WriteBoneFrames(out, 0, keep, model.scale, 1);
  }
  for (const SkinnedMesh& m : model.meshes) WriteMesh(out, m, model.skinned, model.scale, 1);
  out += "}\n";
  if (!model.restPoseBones.empty()) WriteRestPose(out, model.restPoseBones, model.scale);
  if (!model.frameAnimation.empty()) WriteFrameAnimation(out, model.frameAnimation);
  return out;
}

}  // namespace mkdata
