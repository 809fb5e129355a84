#pragma once
// A project with one picture event, opened as the editor opens a project: a
// solid red picture file (or a video), an event row item of type 6 that shows it moving
// from x 100 to x 400 of the 720 x 406 picture space (200 wide and 100 high
// at y 50) with its fades, the project saved and opened again by the project
// state, which loads the picture, and the play tracks built from the rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "korvel/preview/picture_overlay.h"
#include "korvel/timeline/controller/timeline_scene_runtime.h"
#include "korvel/timeline/items/drag_item_attachments.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/project/edit_data.h"
#include "platform/gfx/image.h"
#include "platform/os/cp932.h"
#include "tests/korvel/timeline/scene/motion_records.h"

namespace korvel::timeline::testing_records {

inline constexpr gfx::Color32 kPictureRed = 0xFFFF0000u;

struct PictureEventPlan {
  int startFrame = 30;
  int lengthFrames = 30;
  int fadeFrames = 10;  // in and out
  // A video for the event to show instead of the red picture (empty: none).
  std::filesystem::path video = {};
};

// Fails the test (ASSERT) when a step does not hold; the project's frame rate
// is its default, 30 fps.
inline void OpenProjectWithPictureEvent(CEditData& project, TimelineModel& model, TimelineSceneRuntime& runtime,
                                        const std::filesystem::path& folder, const PictureEventPlan& plan = {}) {
  const int ticksPerFrame = project.GetTimeBase().TicksPerFrame();
  std::filesystem::path picture = plan.video;
  if (picture.empty()) {
    picture = folder / "red.png";
    ASSERT_TRUE(gfx::SaveImagePng(gfx::Image(64, 64, kPictureRed), picture));
  }
  project.SetBackupOption(0);
  project.SetTimelineModel(&model);
  DragItem* item = PlaceItem(*model.Event().GetLine(0), 0, plan.startFrame * ticksPerFrame,
                             plan.lengthFrames * ticksPerFrame);
  item->m_Event = std::make_unique<DragItemEventData>();
  item->m_Event->m_Type = 6;
  EventImageRecord image;
  image.path = os::Utf8ToCp932Path(picture.string());
  image.length = plan.lengthFrames * ticksPerFrame;
  image.fadeIn = 1;
  image.fadeInFrames = plan.fadeFrames;
  image.fadeOut = 1;
  image.fadeOutFrames = plan.fadeFrames;
  image.startState = {0, 0, 0, 0, 100, 50, 200, 100, 0};
  image.endState = {0, 0, 0, 0, 400, 50, 200, 100, 0};
  item->m_Event->m_Image = image;
  const std::string file = os::Utf8ToCp932Path((folder / "picture.edf").string());
  ASSERT_TRUE(project.SaveProject(file));
  ASSERT_EQ(project.OpenProjectFile(file), 0);
  ASSERT_EQ(korvel::Pictures().size(), 1u);
  ASSERT_EQ(korvel::PictureSources().size(), 1u);
  ASSERT_GE(korvel::PictureSources()[0].textureSlot, 0) << "the picture is loaded as a texture";
  if (!plan.video.empty()) {
    const DragItem* opened = model.Event().GetLine(0)->TimelineItemAt(0);
    ASSERT_TRUE(opened && opened->m_Event && opened->m_Event->m_Image);
    ASSERT_GE(opened->m_Event->m_Image->movieNumber, 0) << "the event's video is opened";
  }
  project.SetPreviewOption(1);
  ASSERT_TRUE(runtime.BuildPlayTracks());
  ASSERT_EQ(runtime.Tables().List(kEventList).size(), 1u);
}

}  // namespace korvel::timeline::testing_records
