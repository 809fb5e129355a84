/*
 * Feeds X file text to the loader and checks the frame tree, meshes, skin and animation controller
 * that come out, then the frame helpers that work on such trees. Most tests go through Loaded,
 * which runs the load in its constructor and frees the results in its destructor. Failure tests
 * look at the allocator's counters while Loaded is still alive, so they measure what the loader
 * itself cleaned up. Two of the frame tests build their trees by hand through the same allocator.
 */
#include "platform/d3dx/xfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/d3dx/mesh.h"
#include "platform/d3dx/skin_info.h"
#include "test_allocator.h"
#include "xfile_fixture.h"

using namespace d3dx;
using testanim::ModelX;
using testanim::TestAllocator;

namespace {

// Holds one load and everything it returned. The destructor body runs before any member is
// destroyed, so the allocator is still there when FrameDestroy calls back into it. After a refused
// load root and controller are null and both cleanup calls have nothing to free.
struct Loaded {
  TestAllocator allocator;
  Frame* root = nullptr;
  AnimationController* controller = nullptr;
  std::string error;
  HRESULT hr = E_FAIL;

  explicit Loaded(const std::string& text) {
    hr = LoadMeshHierarchyFromXInMemory(text.data(), text.size(), MESH_MANAGED, &allocator, nullptr,
                                        &root, &controller, &error);
  }
  ~Loaded() {
    FrameDestroy(root, &allocator);
    SafeRelease(controller);
  }
};

}  // namespace

TEST(XFileReader, builds_frames_mesh_materials_skin_and_animation_through_the_allocator) {
  Loaded x(ModelX());
  ASSERT_EQ(x.hr, S_OK) << x.error;
  // A parent is created before its children, in file order.
  EXPECT_EQ(x.allocator.createdFrames, (std::vector<std::string>{"Root", "Hip", "Leg"}));

  Frame* root = x.root;
  ASSERT_STREQ(root->Name, "Root");
  EXPECT_EQ(root->pFrameSibling, nullptr);
  Frame* hip = root->pFrameFirstChild;
  ASSERT_STREQ(hip->Name, "Hip");
  // The translation sits in the fourth row of the matrix, so _42 is the y offset.
  EXPECT_EQ(hip->TransformationMatrix._42, 1.0f);
  ASSERT_STREQ(hip->pFrameFirstChild->Name, "Leg");
  EXPECT_EQ(hip->pFrameFirstChild->TransformationMatrix._42, -0.5f);

  MeshContainer* body = root->pMeshContainer;
  ASSERT_NE(body, nullptr);
  EXPECT_STREQ(body->Name, "Body");
  EXPECT_EQ(body->pNextMeshContainer, nullptr);
  Mesh* mesh = body->MeshData.pMesh;
  EXPECT_EQ(mesh->GetFVF(), FVF_XYZ | FVF_NORMAL | FVF_TEX1);
  EXPECT_EQ(mesh->GetNumVertices(), 5u);
  ASSERT_EQ(mesh->GetNumFaces(), 3u);  // the quad becomes a fan of two
  // The quad 0,1,2,3 is fanned from its first corner into 0,1,2 and 0,2,3. The file's triangle
  // 3,2,4 follows unchanged.
  const std::uint32_t expectedIndices[9] = {0, 1, 2, 0, 2, 3, 3, 2, 4};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(mesh->GetIndex(i / 3, i % 3), expectedIndices[i]);
  std::uint32_t* attributes = nullptr;
  mesh->LockAttributeBuffer(0, &attributes);
  // Both halves of the quad take its material 0, so the file's two face entries become three.
  EXPECT_EQ(attributes[0], 0u);
  EXPECT_EQ(attributes[1], 0u);
  EXPECT_EQ(attributes[2], 1u);
  EXPECT_EQ(body->pAdjacency[2], 1u);  // edge 2-0 of triangle 0 is shared with triangle 1
  EXPECT_EQ(body->pAdjacency[3], 0u);
  // Edge 0-1 lies on the outline, and an edge without a neighbour is marked with all bits set.
  // Entries are found at 3 * triangle + edge, so entry 3 above is the first edge of triangle 1.
  EXPECT_EQ(body->pAdjacency[0], 0xFFFFFFFFu);

  ASSERT_EQ(body->NumMaterials, 2u);
  const Material& red = body->pMaterials[0];
  EXPECT_EQ(red.MatD3D.Diffuse.r, 1.0f);
  EXPECT_EQ(red.MatD3D.Diffuse.g, 0.0f);
  EXPECT_EQ(red.MatD3D.Power, 8.0f);
  EXPECT_EQ(red.MatD3D.Specular.g, 0.5f);
  EXPECT_FLOAT_EQ(red.MatD3D.Emissive.b, 0.1f);
  // The material block in the file has no ambient colour, so it is expected to stay 0.
  EXPECT_EQ(red.MatD3D.Ambient.r, 0.0f);
  EXPECT_STREQ(red.pTextureFilename, "tex/red.png");
  EXPECT_EQ(body->pMaterials[1].MatD3D.Diffuse.b, 1.0f);
  EXPECT_EQ(body->pMaterials[1].pTextureFilename, nullptr);

  SkinInfo* skin = body->pSkinInfo;
  ASSERT_NE(skin, nullptr);
  ASSERT_EQ(skin->GetNumBones(), 2u);
  EXPECT_STREQ(skin->GetBoneName(0), "Hip");
  EXPECT_STREQ(skin->GetBoneName(1), "Leg");
  ASSERT_EQ(skin->GetNumBoneInfluences(0), 3u);
  std::uint32_t vertices[3];
  float weights[3];
  skin->GetBoneInfluence(0, vertices, weights);
  EXPECT_EQ(vertices[2], 2u);
  EXPECT_EQ(weights[2], 0.25f);
  EXPECT_EQ(skin->GetBoneOffsetMatrix(0)->_42, -1.0f);
  std::uint32_t most = 0;
  skin->GetMaxVertexInfluences(&most);
  // Vertices 1 and 2 are listed by both Hip and Leg, vertex 0 by Hip alone, so the maximum is 2.
  EXPECT_EQ(most, 2u);

  // Animation: one set on track 0 driving the frames' local matrices.
  AnimationController* c = x.controller;
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->GetNumAnimationSets(), 1u);
  KeyframedAnimationSet* set = nullptr;
  ASSERT_EQ(c->GetTrackAnimationSet(0, &set), S_OK);
  EXPECT_STREQ(set->GetName(), "Dance");
  EXPECT_EQ(set->GetSourceTicksPerSecond(), 160.0);
  // The last key is at tick 160, and 160 ticks a second make that 1 s.
  EXPECT_DOUBLE_EQ(set->GetPeriod(), 1.0);
  KeyQuaternion r;
  ASSERT_EQ(set->GetRotationKey(0, 1, &r), S_OK);  // file order w, x, y, z
  EXPECT_FLOAT_EQ(r.Value.y, 0.7071068f);
  EXPECT_FLOAT_EQ(r.Value.w, 0.7071068f);
  EXPECT_EQ(r.Value.x, 0.0f);
  EXPECT_EQ(set->GetNumScaleKeys(1), 1u);  // the matrix key, split
  // GetTrackAnimationSet handed out a reference of its own, which must be given back.
  set->Release();

  // 0.5 s is tick 80, midway between Hip's keys. Its y translation runs from 1 to 3 and so gives
  // 2, and its rotation from 0 to 90 degrees gives 45. The results are written straight into the
  // frames' matrices.
  ASSERT_EQ(c->AdvanceTime(0.5, nullptr), S_OK);
  EXPECT_NEAR(hip->TransformationMatrix._42, 2.0f, 1e-5);
  EXPECT_NEAR(hip->TransformationMatrix._22, 2.0f, 1e-5);  // scale y 2, rotation about y
  const float a = kPi / 4;
  EXPECT_NEAR(hip->TransformationMatrix._11, std::cos(a), 1e-5);
  // Leg has one matrix key at tick 80 with an x translation of 2, which holds at any time.
  EXPECT_NEAR(hip->pFrameFirstChild->TransformationMatrix._41, 2.0f, 1e-5);
}

TEST(XFileReader, ticks_default_to_4800_without_AnimTicksPerSecond) {
  Loaded x(ModelX(false));
  ASSERT_EQ(x.hr, S_OK) << x.error;
  KeyframedAnimationSet* set = nullptr;
  ASSERT_EQ(x.controller->GetAnimationSet(0, &set), S_OK);
  EXPECT_EQ(set->GetSourceTicksPerSecond(), 4800.0);
  set->Release();
}

TEST(XFileReader, mesh_without_normals_reaches_the_allocator_without_them) {
  // The mesh stands outside any frame, so the loader has to make an unnamed one to carry it.
  Loaded x(
      "xof 0303txt 0032\n"
      "Mesh Tri { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n");
  ASSERT_EQ(x.hr, S_OK) << x.error;
  EXPECT_EQ(x.controller, nullptr);
  ASSERT_STREQ(x.root->Name, "");  // a frame of its own
  Mesh* mesh = x.root->pMeshContainer->MeshData.pMesh;
  ASSERT_EQ(mesh->GetFVF(), FVF_XYZ | FVF_NORMAL);  // added by the allocator
  // Each vertex is laid out as three position floats followed by three normal floats, so v[5] is
  // the normal's z. Only its size is checked, which leaves the sign open.
  const float* v = mesh->GetPosition(1);
  EXPECT_NEAR(std::fabs(v[5]), 1.0f, 1e-6);  // computed normal along z
  EXPECT_EQ(x.root->pMeshContainer->NumMaterials, 1u);
}

TEST(XFileReader, corners_with_different_normals_split_their_vertex_and_keep_its_weights) {
  // Two triangles lie back to back on the same three positions with opposite normals. A vertex can
  // hold one normal, so each of the three is split and the mesh ends with six. The single weight
  // on vertex 2 must then apply to both of its copies.
  Loaded x(
      "xof 0303txt 0032\n"
      "Frame F { Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 2; 3;0,1,2;, 3;0,2,1;;\n"
      " MeshNormals { 2; 0;0;1;, 0;0;-1;; 2; 3;0,0,0;, 3;1,1,1;; }\n"
      " SkinWeights { \"F\"; 1; 2; 0.5; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } } }\n");
  ASSERT_EQ(x.hr, S_OK) << x.error;
  const MeshContainer* c = x.root->pMeshContainer;
  EXPECT_EQ(c->MeshData.pMesh->GetNumVertices(), 6u);
  EXPECT_EQ(c->pSkinInfo->GetNumBoneInfluences(0), 2u);  // vertex 2 and its copy
}

TEST(XFileReader, refuses_binary_compressed_and_foreign_headers) {
  // The header is judged in parts: signature and format give a file type error, the float size
  // after them a version error, and a header cut short a plain bad file error.
  struct Case {
    const char* text;
    HRESULT hr;
  } cases[] = {
      {"xof 0303bin 0032 rest", D3DXFERR_BADFILETYPE},
      {"xof 0303tzip0032 rest", D3DXFERR_BADFILETYPE},
      {"xof 0303bzip0032 rest", D3DXFERR_BADFILETYPE},
      {"abc 0303txt 0032 Frame A {}", D3DXFERR_BADFILETYPE},
      {"xof 0303txt 0016 Frame A {}", D3DXFERR_BADFILEVERSION},
      {"xof 0303", D3DXFERR_BADFILE},
  };
  for (const Case& c : cases) {
    Loaded x(c.text);
    EXPECT_EQ(x.hr, c.hr) << c.text;
    EXPECT_FALSE(x.error.empty());
    EXPECT_EQ(x.root, nullptr);
  }
  Loaded binary("xof 0303bin 0032 rest");
  EXPECT_NE(binary.error.find("binary"), std::string::npos);
}

TEST(XFileReader, malformed_data_fails_cleanly_and_frees_what_was_built) {
  // Each body breaks one rule, such as a count that doesn't match its data, an index out of range,
  // a number too large for a float, a missing brace or a reference to an unknown material. The
  // empty body shows that a bare header is refused as well.
  const char* cases[] = {
      "Frame A { Mesh M { 1000000; 0;0;0;; 1; 3;0,0,0;; } }",   // count beyond the data
      "Frame A { Mesh M { 3; 0;0;0;,1;0;0;,0;1;0;; 1; 3;0,1,7;; } }",  // index out of range
      "Frame A { Mesh M { -3; 0;0;0;; } }",                     // negative count
      "Frame A { Mesh M { 3; 0;0;0;,1;0;0;,0;1;0;; 1; 2;0,1;; } }",  // a face of two corners
      "Frame A { Mesh M { 3; 0;0;0;,1;0;0;,0;1;0;; 1; 3;0,1,2;;"
      " MeshMaterialList { 2; 1; 5;; Material { 1;1;1;1;;1;0;0;0;;0;0;0;; } } } }",
      "Frame A { Mesh M { 3; 0;0;0;,1;0;0;,0;1;0;; 1; 3;0,1,2;;"
      " SkinWeights { \"A\"; 2; 0,9; 1,1; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } } }",
      "Frame A { FrameTransformMatrix { 1,0,0; } }",
      "Frame A { FrameTransformMatrix { 1e999,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } }",
      "Frame A { Frame B { }",
      "Frame A { } AnimationSet S { Animation { {A} AnimationKey { 0; 2; 0;4;1,0,0,0;;; } } }",
      "Frame A { } AnimationSet S { Animation { {A} AnimationKey { 3; 1; 0;3;1,0,0;;; } } }",
      "Frame A { } AnimationSet S { Animation { {A} AnimationKey { 2; 1; 0;4;1,0,0,0;;; } } }",
      "Frame A { } AnimTicksPerSecond { -5; }",
      "Frame A { Mesh M { 3; 0;0;0;,1;0;0;,0;1;0;; 1; 3;0,1,2;; MeshTextureCoords { 2; 0;0;,1;1;; } } }",
      "Frame A { Mesh M { 3; 0;0;0;,1;0;0;,0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 0;; {Nope} } } }",
      "Frame A { \"unterminated }",
      "Frame A { $ }",
      "",
  };
  for (const char* body : cases) {
    Loaded x(std::string("xof 0303txt 0032\n") + body);
    // Failing HRESULT values have the top bit set and are therefore negative.
    EXPECT_LT(x.hr, 0) << body;
    EXPECT_FALSE(x.error.empty()) << body;
    EXPECT_EQ(x.root, nullptr);
    EXPECT_EQ(x.controller, nullptr);
    // The destructor of x has not run yet, so a count of 0 proves that the loader freed the partly
    // built tree itself.
    EXPECT_EQ(x.allocator.liveFrames, 0) << body;
    EXPECT_EQ(x.allocator.liveContainers, 0) << body;
  }

  // Deep nesting is refused, not recursed into without end.
  std::string deep = "xof 0303txt 0032\n";
  // Without a depth limit, 100000 open frames could exhaust the call stack before the missing
  // braces are noticed.
  for (int i = 0; i < 100000; ++i) deep += "Frame {";
  Loaded x(deep);
  EXPECT_EQ(x.hr, D3DXFERR_BADFILE);
}

TEST(XFileReader, every_cut_of_the_model_fails_cleanly_or_loads) {
  const std::string full = ModelX();
  for (std::size_t n = 0; n < full.size(); ++n) {
    Loaded x(full.substr(0, n));
    // Some cuts may fall where the text still forms a complete file, so success is allowed. The
    // counters are checked only after a failure, since a loaded tree stays alive until x goes out
    // of scope.
    if (Failed(x.hr)) {
      EXPECT_EQ(x.allocator.liveFrames, 0) << "cut at " << n;
      EXPECT_EQ(x.allocator.liveContainers, 0) << "cut at " << n;
    }
  }
}

TEST(FrameHierarchy, find_is_depth_first_exact_and_destroy_frees_everything) {
  TestAllocator alloc;
  auto make = [&](const char* name) {
    Frame* f = nullptr;
    alloc.CreateFrame(name, &f);
    return f;
  };
  // a { b { c "x" } } d "x"
  Frame* a = make("a");
  Frame* b = make("b");
  Frame* c = make("x");
  Frame* d = make("x");
  a->pFrameFirstChild = b;
  b->pFrameFirstChild = c;
  a->pFrameSibling = d;
  // Both c and d are named "x". Children are searched before siblings, so c is found first,
  // although d is nearer the root.
  EXPECT_EQ(FrameFind(a, "x"), c);
  // "d" is only the variable's name here; no frame is called that.
  EXPECT_EQ(FrameFind(a, "d"), nullptr);
  EXPECT_EQ(FrameFind(a, "B"), nullptr);
  EXPECT_EQ(FrameFind(a, "b"), b);
  EXPECT_EQ(FrameCount(a), 4u);
  // The root's sibling d must be freed too, or the counter would stay at 1.
  EXPECT_EQ(FrameDestroy(a, &alloc), S_OK);
  EXPECT_EQ(alloc.liveFrames, 0);
}

TEST(FrameHierarchy, find_keeps_its_order_in_a_tree_deeper_than_its_stack_holds_in_place) {
  TestAllocator alloc;
  // 200 levels, each frame with a sibling pending while its children are searched.
  Frame* root = nullptr;
  Frame* level = nullptr;
  std::vector<Frame*> siblings;
  for (int i = 0; i < 200; ++i) {
    Frame* f = nullptr;
    Frame* s = nullptr;
    alloc.CreateFrame("f", &f);
    // Only the outermost sibling is called "first". It is reached last, after everything below its
    // neighbour has been searched.
    alloc.CreateFrame(i == 0 ? "first" : "s", &s);
    f->pFrameSibling = s;
    siblings.push_back(s);
    if (level) {
      level->pFrameFirstChild = f;
    } else {
      root = f;
    }
    level = f;
  }
  Frame* bottom = nullptr;
  alloc.CreateFrame("x", &bottom);
  level->pFrameFirstChild = bottom;
  EXPECT_EQ(FrameFind(root, "x"), bottom);
  EXPECT_EQ(FrameFind(root, "s"), siblings.back()) << "the deepest pending sibling comes first";
  EXPECT_EQ(FrameFind(root, "first"), siblings.front());
  EXPECT_EQ(FrameFind(root, "none"), nullptr);
  // 200 levels of two frames plus the bottom one make 401 to free.
  EXPECT_EQ(FrameDestroy(root, &alloc), S_OK);
  EXPECT_EQ(alloc.liveFrames, 0);
}

TEST(FrameHierarchy, bounding_sphere_places_vertices_by_the_frame_chain) {
  // P moves by 10 in x and C by 5 in y, so the vertices at x -1 and 1 end up at (9, 5, 0) and (11,
  // 5, 0). Their sphere has its centre at (10, 5, 0) and radius 1, which fails if either frame's
  // matrix is skipped.
  Loaded x(
      "xof 0303txt 0032\n"
      "Frame P { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,10,0,0,1;; }\n"
      " Frame C { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,5,0,1;; }\n"
      "  Mesh { 2; -1;0;0;, 1;0;0;; 1; 3;0,1,1;; } } }\n");
  ASSERT_EQ(x.hr, S_OK) << x.error;
  Vector3 centre;
  float radius = 0;
  ASSERT_EQ(FrameCalculateBoundingSphere(x.root, &centre, &radius), S_OK);
  EXPECT_NEAR(centre.x, 10, 1e-5);
  EXPECT_NEAR(centre.y, 5, 1e-5);
  EXPECT_NEAR(radius, 1, 1e-5);
}
