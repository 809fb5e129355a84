/*
 * Stores the input as a model's physics file, builds a fixed tree of six frames and, if the file
 * is accepted and gives the model physics, simulates three steps on it. The tree is destroyed
 * whether or not the file was accepted.
 */
#include "tests/fuzz/physics/fuzz_entries.h"

#include "engine/model/mesh/frames/physics_frame_query.h"
#include "engine/model/mesh/frames/skin_frame.h"
#include "engine/model/physics/bone_physics.h"
#include "tests/fuzz/scratch_app_folder.h"
#include "tests/support/skin_model_builder.h"

namespace {

// A volatile write keeps the compiler from dropping the simulated results as unused.
volatile float g_sink;

const fuzzsupport::ScratchAppFolder& Scratch() {
  static const fuzzsupport::ScratchAppFolder folder("physics");
  return folder;
}

}  // namespace

void FuzzPhysicsFile(const uint8_t* data, size_t size) {
  using testsupport::AddChild;
  using testsupport::NewFrame;
  if (!Scratch().Put("data/m.phy", data, size)) return;
  SkinFrame* root = NewFrame(kPhysicsFuzzFrames[0]);
  SkinFrame* spine = AddChild(root, NewFrame(kPhysicsFuzzFrames[1], 0, 1, 0));
  AddChild(spine, NewFrame(kPhysicsFuzzFrames[2], 0, 1, 0));
  SkinFrame* hair = AddChild(spine, NewFrame(kPhysicsFuzzFrames[3], 0, 0.5f, -0.2f));
  hair = AddChild(hair, NewFrame(kPhysicsFuzzFrames[4], 0, -0.5f, 0));
  AddChild(hair, NewFrame(kPhysicsFuzzFrames[5], 0, -0.5f, 0));
  // The call names the model, data/m.x, although only data/m.phy was stored.
  if (ReadPhysicsFile("data/m.x", root) == 0 && ModelHasPhysics(root)) {
    SkinFrame* colliders[] = {root, nullptr};
    for (int step = 0; step < 3; ++step) {
      // Step 0 runs from the loaded state, step 1 from a reset one, and step 2 carries on with 2.5
      // as the last argument instead of 1.
      if (step == 1) ResetPhysicsState(root);
      StepFramePhysics(root, 1.0f / 60, colliders, 2, step == 2 ? 2.5f : 1.0f);
      ApplyPhysicsRestPose(root);
    }
    g_sink = root->TransformationMatrix._41 + hair->TransformationMatrix._42;
  }
  testsupport::DestroyTree(root);
}
