/*
 * Supplies the loader tests with one X file held as a string, so they need no file on disk. The
 * expected numbers in those tests come straight from this text, so a change to a key, weight or
 * index here must be matched there.
 */
#pragma once
// A small hand-written text X model: three frames, one mesh with two materials
// (one by reference), skin weights on two bones and one animation set with
// rotation, scale, translation and matrix keys.
#include <string>

namespace testanim {

inline std::string ModelX(bool withTicks = true) {
  std::string x =
      "xof 0303txt 0032\n"
      "template Frame {\n <3D82AB46-62DA-11cf-AB39-0020AF71E433>\n [...]\n}\n"
      "// a comment\n";
  // With this line the keys at tick 160 fall at 1 s. Without it the default of 4800 ticks a second
  // applies and the same keys fall at 1/30 s.
  if (withTicks) x += "AnimTicksPerSecond { 160; }\n";
  // Rotation keys are written w first, so 0.7071068,0,0.7071068,0 is 90 degrees about y. The mesh
  // has a quad and a triangle, and vertices 1 and 2 are weighted to both bones.
  x +=
      "Material Red {\n 1.0;0.0;0.0;1.0;; 8.0; 0.5;0.5;0.5;; 0.1;0.1;0.1;;\n"
      " TextureFilename { \"tex/red.png\"; }\n}\n"
      "Frame Root {\n"
      " FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
      " Frame Hip {\n"
      "  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,1,0,1;; }\n"
      "  Frame Leg {\n"
      "   FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-0.5,0,1;; }\n"
      "  }\n"
      " }\n"
      " Mesh Body {\n"
      "  5;\n  0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;, 0.5;2;0;;\n"
      "  2;\n  4;0,1,2,3;,\n  3;3,2,4;;\n"
      "  MeshNormals { 1; 0;0;1;; 2; 4;0,0,0,0;, 3;0,0,0;; }\n"
      "  MeshTextureCoords { 5; 0;0;, 1;0;, 1;1;, 0;1;, 0.5;1;; }\n"
      "  MeshMaterialList { 2; 2; 0, 1;;\n   {Red}\n"
      "   Material Blue { 0;0;1;1;; 4; 0;0;0;; 0;0;0;; }\n  }\n"
      "  XSkinMeshHeader { 2; 2; 2; }\n"
      "  SkinWeights { \"Hip\"; 3; 0,1,2; 1.0,0.5,0.25;\n"
      "   1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-1,0,1;; }\n"
      "  SkinWeights { \"Leg\"; 2; 1,2; 0.5,0.75;\n"
      "   1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-0.5,0,1;; }\n"
      " }\n"
      "}\n"
      "AnimationSet Dance {\n"
      " Animation {\n  {Hip}\n"
      "  AnimationKey { 0; 2; 0;4;1,0,0,0;;, 160;4;0.7071068,0,0.7071068,0;;; }\n"
      "  AnimationKey { 1; 1; 0;3;1,2,1;;; }\n"
      "  AnimationKey { 2; 2; 0;3;0,1,0;;, 160;3;0,3,0;;; }\n"
      " }\n"
      " Animation {\n  {Leg}\n"
      "  AnimationKey { 4; 1; 80;16;1,0,0,0, 0,1,0,0, 0,0,1,0, 2,0,0,1;;; }\n"
      "  AnimationOptions { 1; 0; }\n"
      " }\n"
      "}\n";
  return x;
}

}  // namespace testanim
