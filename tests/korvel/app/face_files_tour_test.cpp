// The user's face files in the real program over the sample content, with
// the program's own preview device: a damaged file in the face folder when
// Korvel starts, and the face list read again when a face is saved in the
// face editor.
#include <gtest/gtest.h>

// Before Qt's headers, whose "slots" keyword would rename a member of it.
#include "korvel/timeline/files/project_file.h"

#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/util/folders.h"
#include "korvel/controls/color_button.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/tabs_ui/face/face_custom_dialog.h"
#include "korvel/tabs_ui/face/face_tab.h"
#include "korvel/tabs_ui/shared/thumbnail_grid_page.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "platform/os/paths.h"
#include "tests/korvel/app/window_tour_fixture.h"

namespace {

const std::filesystem::path FaceFolder() { return os::ToFileSystemPath(GetUserDataFolder() + "/facedat"); }

// A face file cut short inside its record, as a broken copy leaves one.
void PutDamagedFaceFile() {
  std::filesystem::create_directories(FaceFolder());
  std::ofstream(FaceFolder() / "broken.fc", std::ios::binary) << std::string("DEV_DAT\0r\0\0\0", 12) << "cut";
}

class FaceFilesTour : public korvel::app::testing::KorvelWindowTour {
 public:
  FaceFilesTour() : KorvelWindowTour(WithPreviewDevice{}, PutDamagedFaceFile) {}

  // The boxes shown so far that name the damaged file.
  int BoxesNamingTheFile() const {
    const std::vector<testsupport::MessageBoxRequest> all = boxes.Requests();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [](const testsupport::MessageBoxRequest& r) {
      return r.TextUtf8().find("broken.fc") != std::string::npos;
    }));
  }
};

// The start reads the face list twice (the catalogue, then the faces into
// the engine) and a saved face reads it again: the damaged file is told
// once, at the start, and left out of the list each time.
TEST_F(FaceFilesTour, ADamagedFaceFileIsToldOnceAndNotAtEveryReadingOfTheFaces) {
  EXPECT_EQ(BoxesNamingTheFile(), 1) << "the start tells the damaged file";
  korvel::tabs_ui::CPropertyDialog* panel = korvel::app::testing::ShowSidePanelPage(Main(), korvel::tabs::kPageFace);
  ASSERT_NE(panel, nullptr);
  korvel::tabs_ui::CFaceTab& faces = *panel->GetFaceTab();
  const int before = faces.GetFaceList()->FaceCount();
  const std::vector<std::string> listed = korvel::app::testing::SaveInEditorOfPress<korvel::tabs_ui::CFaceCustomDialog>(
      [&faces] { QTest::mouseClick(faces.EditorButton(), Qt::LeftButton); }, "NewSaveButton", "CloseButton",
      QStringLiteral("saved"));
  EXPECT_EQ(listed, (std::vector<std::string>{"broken.fc", "saved.fc"})) << "the editor lists the folder's files";
  EXPECT_EQ(faces.GetFaceList()->FaceCount(), before + 1) << "the saved face is listed, the damaged one not";
  EXPECT_EQ(BoxesNamingTheFile(), 1) << "the reading after the save tells it no more";
}

}  // namespace
