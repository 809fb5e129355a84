// The character thumbnail's render against a recording port: whichever step
// fails, the preview option, the preview camera, the character's view and the
// render slot's registration come back, and a failed render leaves the old
// picture and reports that nothing was made.
#include "korvel/tabs/project/character_thumbnail.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvel::tabs {
namespace {

// Replaces the engine behind the character thumbnail's render with a port that logs calls and
// keeps flags, so the tests see both what the render leaves behind and what held while it drew.
// The frames step takes a snapshot of the flags, because the render puts them back before it
// returns. One test drives the failing and the succeeding ways out and checks the flags
// afterwards; the other checks the snapshot and the order of the logged calls.
class RecordingThumbnailPort final : public ThumbnailRenderPort {
 public:
  bool BeginThumbnailView(int slot) override {
    calls.push_back("begin " + std::to_string(slot));
    // Set even when the begin goes on to report failure, so the "no swap chain" case passes only
    // if the render also calls the end after a failed begin.
    registered = true;
    return beginWorks;
  }
  void EndThumbnailView() override {
    calls.push_back("end");
    registered = false;
  }
  bool IsPreviewCameraSet() override { return previewCamera; }
  void SetPreviewCamera(bool on) override { previewCamera = on; }
  void SaveCamera() override { cameraSaved = true; }
  void RestoreCamera() override {
    calls.push_back("camera back");
    cameraSaved = false;
  }
  void ShowInThumbnailView(int, bool on) override { inView = on; }
  void RenderThumbnailFrames() override {
    calls.push_back("frames");
    // The null check is for the first test, which never sets the project and does not look at this
    // snapshot.
    framesWithPreview = project && project->IsPreviewEnabled() != 0;
    framesWithoutPreviewCamera = !previewCamera;
    framesInView = inView;
  }
  bool CopyThumbnail(gfx::Image* out) override {
    calls.push_back("copy");
    // The image is written only on success, so a picture that changes in the failing case was
    // changed by the render itself.
    if (copyWorks) *out = gfx::Image(kCharacterThumbnailWidth, kCharacterThumbnailHeight, 0xFF112233);
    return copyWorks;
  }
  void RefreshCurrentPositionKeepFocus() override { calls.push_back("refresh"); }

  bool beginWorks = true;
  bool copyWorks = true;
  bool registered = false;
  bool previewCamera = true;
  bool cameraSaved = false;
  bool inView = false;
  const korvel::timeline::CEditData* project = nullptr;
  bool framesWithPreview = false;
  bool framesWithoutPreviewCamera = false;
  bool framesInView = false;
  std::vector<std::string> calls;
};

TEST(CharacterThumbnail, EveryWayOutPutsTheBorrowedStateBack) {
  testsupport::TempHome home;
  struct Case {
    const char* name;
    bool beginWorks, copyWorks, previewOn, made;
  };
  const std::vector<Case> cases = {
      {"no swap chain", false, true, false, false},
      {"no back buffer after the frames", true, false, false, false},
      {"made", true, true, false, true},
      {"made with the preview on", true, true, true, true},
  };
  for (const Case& c : cases) {
    korvel::timeline::CEditData project;
    project.SetPreviewOption(c.previewOn ? 1 : 0);
    RecordingThumbnailPort port;
    port.beginWorks = c.beginWorks;
    port.copyWorks = c.copyWorks;
    gfx::Image picture(1, 1, 0xFFFFFFFF);
    const bool made = RenderCharacterThumbnail(1, project, port, &picture);
    EXPECT_EQ(made, c.made) << c.name;
    EXPECT_EQ(project.IsPreviewEnabled(), c.previewOn ? 1 : 0) << c.name;
    // The port starts with the preview camera on, so a render that switches it off for the frames
    // and forgets it fails here.
    EXPECT_TRUE(port.previewCamera) << c.name;
    EXPECT_FALSE(port.cameraSaved) << c.name;
    EXPECT_FALSE(port.inView) << c.name;
    EXPECT_FALSE(port.registered) << c.name;
    // A failed render keeps the old picture.
    EXPECT_EQ(picture.width, c.made ? uint32_t(kCharacterThumbnailWidth) : 1u) << c.name;
  }
}

TEST(CharacterThumbnail, TheFramesAreDrawnWithThePreviewOnTheCharacterInViewAndNoPreviewCamera) {
  testsupport::TempHome home;
  korvel::timeline::CEditData project;
  project.SetPreviewOption(0);
  RecordingThumbnailPort port;
  port.project = &project;
  gfx::Image picture;
  ASSERT_TRUE(RenderCharacterThumbnail(0, project, port, &picture));
  EXPECT_TRUE(port.framesWithPreview);
  EXPECT_TRUE(port.framesWithoutPreviewCamera);
  EXPECT_TRUE(port.framesInView);
  // The camera is back before the scene is refreshed and the picture copied.
  EXPECT_EQ(port.calls, (std::vector<std::string>{"begin 0", "frames", "camera back", "refresh", "copy", "end"}));
  // The colour is the one CopyThumbnail fills its image with, which shows that the copied image
  // reached the caller.
  EXPECT_EQ(picture.Pixel(5, 5), 0xFF112233u);
}

}  // namespace
}  // namespace korvel::tabs
