// Faces and mouths as the program shows them: items laid in a character's
// face and lip rows, the runtime tracks built from the rows, the scene built
// at a position (and played frame by frame), and the preview frame drawn
// through a camera close on the dancer's face. Each face item changes the
// face where its expression differs from the face with no item; a lip item
// moves the mouth and nothing else.
#include <gtest/gtest.h>

#include <vector>

#include "tests/korvel/timeline/scene/face_scene_fixture.h"
#include "tests/support/image_compare.h"

namespace korvel::timeline {
namespace {

using FacesOnTheTimeline = testing_records::FaceSceneTest;
using namespace testing_records;

TEST_F(FacesOnTheTimeline, EachFaceAndLipItemChangesTheFaceWhereItsExpressionDiffers) {
  ASSERT_TRUE(m_program.runtime.BuildPlayTracks());
  const gfx::Image plain = SceneAt(kInUserFace);
  LayFacesAndLips();
  const gfx::Image user = SceneAt(kInUserFace), closedEyes = SceneAt(kInClosedEyes),
                   held = SceneAt(kAfterClosedEyes), lip = SceneAt(kInLip), lipO = SceneAt(kInLipO);

  EXPECT_GT(IrisPixels(plain), 500u) << "with no face item the eyes are open";
  EXPECT_EQ(IrisPixels(user), 0u) << "the user face's eyes are closed";
  EXPECT_EQ(IrisPixels(closedEyes), 0u) << "the preset face's too";
  EXPECT_GT(Eyes(plain, user), 1000u) << "the user face closes the eyes and raises the brows";
  EXPECT_GT(Mouth(plain, user), 200u) << "and opens the mouth";
  EXPECT_GT(Eyes(plain, closedEyes), 1000u) << "the preset face closes the eyes";
  EXPECT_EQ(Mouth(plain, closedEyes), 0u) << "and leaves the mouth as it was";
  EXPECT_GT(Eyes(user, closedEyes), 300u) << "the brows of the two faces differ";
  EXPECT_EQ(testsupport::CompareImages(closedEyes, held, 0, true).differingPixels, 0u)
      << "an ended face stays until the next";
  EXPECT_EQ(Eyes(held, lip), 0u) << "the lip item leaves eyes and brows";
  EXPECT_GT(Mouth(held, lip), 200u) << "and opens the mouth";
  EXPECT_GT(Mouth(lip, lipO), 100u) << "each lip item opens it to its own shape";
  EXPECT_EQ(testsupport::CompareImages(closedEyes, SceneAt(kInClosedEyes), 0, true).differingPixels, 0u)
      << "the same position shows the same face";
}

// Played frame by frame under a fixed step (as movie output plays), each
// frame drawn after its step: at every probe the face is the one the scene
// at that position shows.
TEST_F(FacesOnTheTimeline, PlaybackShowsTheFacesTheSceneAtEachPositionShows) {
  LayFacesAndLips();
  const int probes[] = {kInUserFace, kInClosedEyes, kAfterClosedEyes, kInLip, kInLipO};
  std::vector<gfx::Image> sought;
  for (int frame : probes) sought.push_back(SceneAt(frame));

  SetFixedTimeStep(1.0 / 30.0);
  m_program.runtime.PoseSceneAtCurrentPosition(0);
  m_program.runtime.Transport().OnPlayPause();
  ASSERT_TRUE(m_program.runtime.Transport().IsPlaying());
  size_t next = 0;
  for (int frame = 0; next < std::size(probes); ++frame) {
    m_program.runtime.StepPlayback();
    const gfx::Image played = Face();
    if (frame != probes[next]) continue;
    SCOPED_TRACE(frame);
    EXPECT_LT(Eyes(sought[next], played), 30u);
    EXPECT_LT(Mouth(sought[next], played), 30u);
    ++next;
  }
  m_program.runtime.Transport().OnStop();
}

}  // namespace
}  // namespace korvel::timeline
