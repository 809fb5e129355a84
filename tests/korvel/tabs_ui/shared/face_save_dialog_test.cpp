// The save-name dialog on screen: it lists the kind's files, a click copies a
// name into the field, an empty or unsafe name is refused with its message,
// and an existing name asks before it is taken.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "engine/util/folders.h"
#include "korvel/tabs_ui/shared/face_save_dialog.h"
#include "platform/os/paths.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs_ui {
namespace {

namespace fs = std::filesystem;

void PressOk(CCusCtrlFaceSaveDialog& dialog) {
  QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("SaveNameOk")), Qt::LeftButton);
}

TEST(FaceSaveDialog, ANameIsRefusedWhenEmptyOrUnsafeAndAnExistingOneIsTakenOnlyOnYes) {
  testsupport::TempHome home;
  const fs::path faces = os::ToFileSystemPath(GetUserDataFolder() + "/facedat");
  fs::create_directories(faces);
  std::ofstream(faces / "Old.fc") << "x";
  testsupport::MessageBoxScript boxes;
  CCusCtrlFaceSaveDialog dialog(tabs::SaveNameKind::kFace, QString::fromUtf8("表情カスタムセーブ"));
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("表情カスタムセーブ"));
  ASSERT_EQ(dialog.NameList()->count(), 1);
  EXPECT_EQ(dialog.NameField()->maxLength(), 50);
  bool checked = false;
  QTimer::singleShot(0, &dialog, [&] {
    PressOk(dialog);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().TextUtf8(), "ファイル名は無効です。");
    EXPECT_EQ(boxes.Last().TitleUtf8(), "表情カスタムセーブ");
    dialog.NameField()->setText(QStringLiteral("../up"));
    PressOk(dialog);
    EXPECT_EQ(boxes.Last().TextUtf8(), "../up\n上記のファイル名は無効です。");
    // The listed name: the overwrite question, No keeps the dialog open.
    dialog.NameList()->setCurrentRow(0);
    EXPECT_EQ(dialog.NameField()->text(), QStringLiteral("Old.fc"));
    boxes.Answer(os::IDNO);
    PressOk(dialog);
    EXPECT_EQ(boxes.Last().TextUtf8(), "[ Old.fc ] へ上書きしますか？");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.NameField()->text(), QStringLiteral("Old.fc"));
    // The same name in other letters asks too; Yes takes it.
    dialog.NameField()->setText(QStringLiteral("OLD"));
    boxes.Answer(os::IDYES);
    PressOk(dialog);
    EXPECT_EQ(boxes.Last().TextUtf8(), "[ OLD.fc ] へ上書きしますか？");
    checked = true;
  });
  EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
  EXPECT_TRUE(checked);
  EXPECT_EQ(dialog.GetName(), "OLD.fc");
  // The path finds the file it overwrites whatever its letters.
  EXPECT_EQ(os::ToFileSystemPath(dialog.GetFullPath()), faces / "Old.fc");
}

TEST(FaceSaveDialog, TheFirstCameraNameMakesTheFolder) {
  testsupport::TempHome home;
  testsupport::MessageBoxScript boxes;
  CCusCtrlFaceSaveDialog dialog(tabs::SaveNameKind::kCustomCamera, QString::fromUtf8("カメラカスタムセ－ブ"));
  EXPECT_EQ(dialog.NameList()->count(), 0);
  QTimer::singleShot(0, &dialog, [&] {
    dialog.NameField()->setText(QString::fromUtf8("回転"));
    PressOk(dialog);
  });
  EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(dialog.GetName(), "回転.ccf");
  EXPECT_TRUE(fs::is_directory(os::ToFileSystemPath(GetUserDataFolder() + "/cameradat")));
  EXPECT_EQ(os::ToFileSystemPath(dialog.GetFullPath()).filename(), fs::path("回転.ccf"));
}

}  // namespace
}  // namespace korvel::tabs_ui
