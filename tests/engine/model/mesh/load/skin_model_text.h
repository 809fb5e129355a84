#pragma once
// Small text X models for the loading tests: a frame "Root" holding bone
// frames B0..Bn-1 side by side (bone i translated to x = i) and a frame "Body"
// with one mesh, a strip of quads along x whose vertex pair i is moved by
// bones i and i + 1 (weights 0.7 / 0.3; the last pair by its bone alone).
#include <cstdio>
#include <string>
#include <vector>

namespace testload {

struct StripModel {
  int bones = 20;                    // 0: a rigid strip of 6 pairs (no skin weights)
  std::string meshName = "body";
  bool normals = true;
  // Material i's texture file name ("" none); no entries: no material list.
  std::vector<std::string> textures = {""};
  // A second, rigid mesh "prop" in a frame "Prop" below B1 (with a child frame "PropTip").
  bool rigidProp = false;
  // An animation set "Idle" moving B0.
  bool animation = false;
};

inline std::string Num(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.4f", double(v));
  return b;
}

inline std::string Translation(float x, float y, float z) {
  return "FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0," + Num(x) + "," + Num(y) + "," + Num(z) + ",1;; }\n";
}

// A quad strip mesh of `pairs` vertex pairs; `skin` writes the weights text.
inline std::string StripMesh(const StripModel& m, const std::string& name, int pairs, bool skinned) {
  const int vertices = pairs * 2, quads = pairs - 1;
  std::string s = "Mesh " + name + " {\n" + std::to_string(vertices) + ";\n";
  for (int v = 0; v < vertices; ++v)
    s += Num(float(v / 2)) + ";" + Num(float(v % 2)) + ";" + Num(0.1f * float(v % 3)) + ";" +
         (v + 1 == vertices ? ";\n" : ",\n");
  s += std::to_string(quads * 2) + ";\n";
  for (int q = 0; q < quads; ++q) {
    const int a = 2 * q, b = a + 1, c = a + 2, d = a + 3;
    s += "3;" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + ";,\n";
    s += "3;" + std::to_string(b) + "," + std::to_string(d) + "," + std::to_string(c) + ";" +
         (q + 1 == quads ? ";\n" : ",\n");
  }
  if (m.normals) {
    s += "MeshNormals { 1; 0;0;-1;;\n" + std::to_string(quads * 2) + ";\n";
    for (int f = 0; f < quads * 2; ++f) s += std::string("3;0,0,0;") + (f + 1 == quads * 2 ? ";\n" : ",\n");
    s += "}\n";
  }
  s += "MeshTextureCoords { " + std::to_string(vertices) + ";\n";
  for (int v = 0; v < vertices; ++v)
    s += Num(float(v / 2) / float(pairs)) + ";" + Num(float(v % 2)) + ";" + (v + 1 == vertices ? ";\n" : ",\n");
  s += "}\n";
  if (!m.textures.empty()) {
    const int n = int(m.textures.size());
    s += "MeshMaterialList { " + std::to_string(n) + "; " + std::to_string(quads * 2) + ";\n";
    for (int f = 0; f < quads * 2; ++f)
      s += std::to_string((f / 2) % n) + (f + 1 == quads * 2 ? ";;\n" : ",\n");
    for (int i = 0; i < n; ++i) {
      s += "Material m" + std::to_string(i) + " { 0.8;0.7;0.6;1.0;; 20.0; 0.1;0.1;0.1;; 0;0;0;;\n";
      if (!m.textures[i].empty()) s += "TextureFilename { \"" + m.textures[i] + "\"; }\n";
      s += "}\n";
    }
    s += "}\n";
  }
  if (skinned) {
    s += "XSkinMeshHeader { 2; 4; " + std::to_string(m.bones) + "; }\n";
    for (int b = 0; b < m.bones; ++b) {
      // Pair b at 0.7 (the last bone takes its pair at 1), pair b - 1 at 0.3.
      std::vector<std::pair<int, float>> all;
      const float own = b + 1 == m.bones ? 1.0f : 0.7f;
      for (int v : {2 * b, 2 * b + 1}) all.push_back({v, own});
      if (b >= 1)
        for (int v : {2 * (b - 1), 2 * (b - 1) + 1}) all.push_back({v, 0.3f});
      std::string verts, weights;
      for (size_t i = 0; i < all.size(); ++i) {
        verts += std::to_string(all[i].first) + (i + 1 == all.size() ? ";\n" : ",");
        weights += Num(all[i].second) + (i + 1 == all.size() ? ";\n" : ",");
      }
      s += "SkinWeights { \"B" + std::to_string(b) + "\"; " + std::to_string(all.size()) + ";\n" + verts +
           weights + "1,0,0,0,0,1,0,0,0,0,1,0," + Num(-float(b)) + ",0,0,1;; }\n";
    }
  }
  s += "}\n";
  return s;
}

inline std::string StripModelText(const StripModel& m) {
  const int bones = m.bones > 0 ? m.bones : 1;
  std::string s = "xof 0303txt 0032\nFrame Root {\n" + Translation(0, 0, 0);
  for (int b = 0; b < bones; ++b) {
    s += "Frame B" + std::to_string(b) + " {\n" + Translation(float(b), 0, 0);
    if (b == 1 && m.rigidProp) {
      StripModel prop;
      prop.textures = {};
      s += "Frame Prop {\n" + Translation(0, 1, 0) + StripMesh(prop, "prop", 2, false) + "Frame PropTip {\n" +
           Translation(0, 1, 0) + "}\n}\n";
    }
    s += "}\n";
  }
  s += "Frame Body {\n" + Translation(0, 0, 0) + StripMesh(m, m.meshName, m.bones > 0 ? m.bones : 6, m.bones > 0) + "}\n";
  s += "}\n";
  if (m.animation)
    s += "AnimationSet Idle { Animation { {B0} AnimationKey { 2; 2; 0;3;0,0,0;;, 4800;3;1,0,0;;; } } }\n";
  return s;
}

}  // namespace testload
