/*
 * Builds a text .x model in one string: chains of nested bone frames, a flat grid mesh skinned to
 * them, and an animation that bends the chains. The sections follow one another in a single pass,
 * so the counts written ahead of each list must match what the loops then emit. Bone names tie the
 * frames, weights and animation together, which is why all three take them from one helper.
 */
#include "bench/skinned_grid.h"

namespace {

std::string BoneName(int chain, int i) { return "Bone" + std::to_string(chain) + "_" + std::to_string(i); }

}  // namespace

std::string SkinnedGridX(int columns, int rows, float rowStep) {
  std::string x = "xof 0303txt 0032\nFrame Root {\n";
  for (int c = 0; c < kGridChains; ++c) {
    // Each frame is left open so that the next bone nests inside it; the loop below closes the
    // whole chain.
    for (int i = 0; i < kGridBonesPerChain; ++i)
      x += "Frame " + BoneName(c, i) + " { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0," +
           (i == 0 ? std::to_string(c - 1) : "0") + "," + (i == 0 ? "1" : "0.1") + ",0,1;; }\n";
    for (int i = 0; i < kGridBonesPerChain; ++i) x += "}\n";
  }
  x += "Frame Body {\nMesh Skin {\n" + std::to_string(columns * rows) + ";\n";
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      x += std::to_string(c * 0.03 - 1.5) + ";" + std::to_string(1 + r * rowStep) + ";0;" +
           (r == rows - 1 && c == columns - 1 ? ";\n" : ",\n");
  const int faces = (rows - 1) * (columns - 1) * 2;
  x += std::to_string(faces) + ";\n";
  int written = 0;
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c + 1 < columns; ++c) {
      // With 3 columns and 2 rows, the first cell has a=0, b=1, d=3, e=4, giving triangles 0,1,3
      // and 1,4,3.
      const int a = r * columns + c, b = a + 1, d = a + columns, e = d + 1;
      // Counter-clockwise seen from +z: the front faces of the engine's right-handed world.
      x += "3;" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(d) + ";,\n";
      x += "3;" + std::to_string(b) + "," + std::to_string(e) + "," + std::to_string(d) + ";" +
           (written + 2 == faces ? ";\n" : ",\n");
      written += 2;
    }
  x += "MeshMaterialList { 1; " + std::to_string(faces) + ";";
  for (int f = 0; f < faces; ++f) x += f + 1 == faces ? "0;;" : "0,";
  x += " Material { 0.8;0.6;0.5;1.0;; 10.0; 0.1;0.1;0.1;; 0;0;0;; } }\n";
  x += "XSkinMeshHeader { 2; 4; " + std::to_string(kGridChains * kGridBonesPerChain) + "; }\n";
  for (int chain = 0; chain < kGridChains; ++chain) {
    // Neighbouring chains share a bound, so no column is skipped or doubled: 10 columns over 3
    // chains split into 0-2, 3-5 and 6-9.
    const int c0 = chain * columns / kGridChains, c1 = (chain + 1) * columns / kGridChains;
    for (int i = 0; i < kGridBonesPerChain; ++i) {
      std::string indices, weights;
      int n = 0;
      for (int r = 0; r < rows; ++r) {
        // The row's position along the chain, measured in bones; needs at least two rows. With 5
        // bones and 9 rows, row 3 lies at 1.5, so bones 1 and 2 each weigh 0.5.
        const float at = r * float(kGridBonesPerChain - 1) / (rows - 1);
        const int low = static_cast<int>(at);
        float w = 0;
        if (low == i) w = 1 - (at - low);
        else if (low + 1 == i) w = at - low;
        if (w <= 0) continue;
        for (int c = c0; c < c1; ++c) {
          indices += (n ? "," : "") + std::to_string(r * columns + c);
          weights += (n ? "," : "") + std::to_string(w);
          ++n;
        }
      }
      x += "SkinWeights { \"" + BoneName(chain, i) + "\"; " + std::to_string(n) + "; " + indices + "; " + weights +
           "; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n";
    }
  }
  x += "}\n}\n}\nAnimationSet Sway {\n";
  // Turns are relative to the parent, so 0.2 radians about z per bone adds up to 0.6 at a chain's
  // third bone.
  for (int c = 0; c < kGridChains; ++c)
    for (int i = 0; i < kGridBonesPerChain; ++i)
      x += "Animation { {" + BoneName(c, i) + "} AnimationKey { 0; 2; 0;4;1,0,0,0;;, 4800;4;0.995,0,0,0.0998;;; } }\n";
  return x + "}\n";
}
