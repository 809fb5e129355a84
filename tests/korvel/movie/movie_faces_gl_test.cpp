// The faces and mouths of a movie: the face and lip items of the timeline
// tests, filmed by a custom camera close on the dancer's face, written as an
// uncompressed movie by the movie output run and read back frame by frame.
// Each face shows in the frames of its item, as the preview shows it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "korvel/catalog/custom_cameras.h"
#include "korvel/movie/compressor_catalogue.h"
#include "korvel/movie/movie_dialog_model.h"
#include "korvel/movie/movie_frame_writer.h"
#include "korvel/movie/movie_output_run.h"
#include "korvel/movie/movie_render.h"
#include "korvel/movie/movie_writer_state.h"
#include "korvel/movie/timeline_movie_run_host.h"
#include "korvel/preview/camera_set.h"
#include "korvel/scene/custom_camera_motion.h"
#include "platform/os/paths.h"
#include "tests/korvel/movie/movie_fixtures.h"
#include "tests/korvel/timeline/scene/face_scene_fixture.h"

namespace korvel::movie {
namespace {

namespace fs = std::filesystem;
using namespace korvel::timeline;
using namespace korvel::timeline::testing_records;

// Adds the movie writer and a custom camera to the face scene. SetUp installs the camera motion
// generator after the base has started; TearDown takes down the writer, the graph and the camera
// set first and calls the base last.
class MovieFaces : public FaceSceneTest {
 protected:
  void SetUp() override {
    FaceSceneTest::SetUp();
    SetCustomCameraMotionGenerator(static_cast<CustomCameraMotionGenerator>(&korvel::GenerateCustomCameraMotion));
  }
  void TearDown() override {
    FinishMovieFrames(1);
    ReleaseMovieGraph();
    SelectVideoCompressor("");
    SharedMovieWriterState() = MovieWriterState{};
    SetCustomCameraMotionGenerator(nullptr);
    UnloadCameraSet();
    FaceSceneTest::TearDown();
  }

  // A custom camera standing still where FaceCamera stands, as camera 10000,
  // on the camera row for frames 0 to 240.
  void FilmTheFace() {
    // Posed before FaceCamera is asked, so that the view belongs to this frame's pose.
    m_program.runtime.PoseSceneAtCurrentPosition(kTicksPerFrame * kInUserFace);
    const FaceView view = FaceCamera();
    CustomCameraFile camera{};
    camera.middleTime = kTicksPerFrame * 120;
    camera.endTime = kTicksPerFrame * 240;
    // The same eye and target at the start, middle and end keep the camera from moving, so a
    // difference between two frames does not come from the camera.
    for (double* eye : {camera.startEye, camera.middleEye, camera.endEye}) {
      eye[0] = view.eye.x, eye[1] = view.eye.y, eye[2] = view.eye.z;
    }
    for (double* target : {camera.startTarget, camera.middleTarget, camera.endTarget}) {
      target[0] = view.target.x, target[1] = view.target.y, target[2] = view.target.z;
    }
    camera.fieldOfView = kFaceFov;
    const fs::path folder = os::ToFileSystemPath(GetUserDataFolder()) / "cameradat";
    fs::create_directories(folder);
    // The file has to exist before the cameras are loaded below; the count of 1 then shows that it
    // was found and that no other camera takes its number.
    ASSERT_TRUE(WriteCustomCameraFile(folder / "face.ccf", camera));
    LoadStageCameraSet();
    LoadCustomCameras(m_catalog.customCameras, true);
    ASSERT_EQ(m_catalog.customCameras.cameras.size(), 1u);
    // The row gets a line before the item is placed on it, and the play tracks are built only once
    // the item is there.
    m_program.model.Camera().AddLine();
    PlaceItem(*m_program.model.GetTimelineLine(panel::kCamera, 0), kFirstCustomCameraNumber, 0,
              kTicksPerFrame * 240);
    ASSERT_TRUE(m_program.runtime.BuildPlayTracks());
    host.cameraTracks = m_program.runtime.CameraTrackList();  // as the program's host answers
  }
};

// The frames of an uncompressed movie, top-down, as images.
std::vector<gfx::Image> Pictures(const fs::path& movie, uint32_t width, uint32_t height) {
  const std::vector<std::vector<uint8_t>> frames = movietest::DecodedRgbFrames(movie, int(width), int(height));
  std::vector<gfx::Image> pictures;
  for (const std::vector<uint8_t>& rgb : frames) {
    gfx::Image image(width, height);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        // Opaque alpha on top, then red, green and blue from the three bytes of the pixel.
        image.SetPixel(x, y, 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
      }
    pictures.push_back(std::move(image));
  }
  return pictures;
}

TEST_F(MovieFaces, EachFaceAndLipItemShowsInTheMovieFramesOfItsItem) {
  testsupport::TempDir dir;
  LayFacesAndLips();
  FilmTheFace();

  MovieTimelineLinks links;
  // Both the test's stored position and the pose follow the ticks the run asks for.
  links.setCurrentPosition = [&](int32_t ticks) {
    m_position = ticks;
    m_program.runtime.PoseSceneAtCurrentPosition(ticks);
  };
  links.restorePreviewViewSlot = [&] { RegisterPreviewWindowCallbacks(&m_main); };
  TimelineMovieRunHost movieHost(m_project, m_program.model, m_program.runtime, links);
  // The on-screen picture has its own size, apart from that of the 480 wide movie.
  devicetest::SinkWindow picture(256, 144);
  movieHost.SetMoviePicture(&picture);
  MovieDialogModel dialog(movieHost);
  MovieOutputRun run(dialog, movieHost);
  // The folder is new and holds no settings file, so the dialog opens on its defaults; the values
  // that matter are set below, each followed by its handler.
  dialog.OnInitDialog(dir.Path() / "mr.dat");
  MovieDialogControls& c = dialog.Controls();
  c.outputPath = (dir.Path() / "faces.avi").string();
  dialog.CommitOutputPath();
  c.frameRate = 1;  // 30 fps
  dialog.OnFrameRateChange();
  // 480 / 16 x 9 gives a height of 270, read back from the control later.
  c.width = "480";
  dialog.ApplySizeEdit(true);
  c.rangeStart = "0";
  // The end frame counts too: 0 to kInLipO + 5 makes kInLipO + 6 pictures, the number checked
  // after reading the file.
  c.rangeEnd = std::to_string(kInLipO + 5);
  dialog.UpdateMovieEstimate();
  c.videoCompressor = 0;  // uncompressed
  dialog.OnVideoCompressorChange();

  run.StartMovieOutput();
  ASSERT_EQ(dialog.RunState(), kRunStateFrames) << m_boxes.Last().TextUtf8();
  // The step limit turns a run that never becomes idle into a failed check and not a hang.
  for (int i = 0; i < 20000 && dialog.RunState() != kRunStateIdle; ++i) run.StepMovieOutput();
  ASSERT_EQ(m_boxes.Last().TextUtf8(), "ムービー出力が完了しました。");
  const uint32_t width = 480, height = uint32_t(std::stoi(c.height));
  const std::vector<gfx::Image> frames = Pictures(dir.Path() / "faces.avi", width, height);
  ASSERT_EQ(frames.size(), size_t(kInLipO + 6));

  const gfx::Image& plain = frames[15];
  // The movie starts at frame 0, so a picture's index is its timeline frame.
  const gfx::Image &user = frames[kInUserFace], &closedEyes = frames[kInClosedEyes],
                   &held = frames[kAfterClosedEyes], &lip = frames[kInLip], &lipO = frames[kInLipO];
  EXPECT_GT(IrisPixels(plain), 400u) << "before the first face item the eyes are open";
  EXPECT_EQ(IrisPixels(user), 0u) << "the user face's eyes are closed";
  EXPECT_EQ(IrisPixels(closedEyes), 0u) << "the preset face's too";
  EXPECT_GT(Mouth(plain, user), 300u) << "the user face opens the mouth";
  EXPECT_GT(Eyes(user, closedEyes), 500u) << "the brows of the two faces differ";
  // Zero can be demanded because the movie is uncompressed: no coding noise alters unchanged
  // pixels.
  EXPECT_EQ(Mouth(plain, closedEyes), 0u) << "the preset face leaves the mouth";
  EXPECT_EQ(Eyes(held, lip), 0u) << "the lip item leaves eyes and brows";
  EXPECT_GT(Mouth(held, lip), 300u) << "and opens the mouth";
  EXPECT_GT(Mouth(lip, lipO), 150u) << "each lip item to its own shape";
  // The run is idle again, so the dialog may close.
  EXPECT_TRUE(run.OnCancelCommand());
}

}  // namespace
}  // namespace korvel::movie
