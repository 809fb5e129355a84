// The about box, the font dialog and the project paths the file dialogs give.
#include <gtest/gtest.h>

#include <QLabel>

#include "korvel/app/about_dialog.h"
#include "korvel/app/project_file_dialogs.h"
#include "korvel/controls/font_dialog.h"
#include "platform/os/cp932.h"
#include "tests/support/message_box_script.h"

namespace {

TEST(AboutBox, ShowsTheProgramNameAndVersion) {
  korvel::app::CAboutDlg about;
  EXPECT_EQ(about.windowTitle(), QString::fromUtf8("Tevora -コルヴェル-"));
  auto* version = about.findChild<QLabel*>(QStringLiteral("aboutVersion"));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->text(), QString::fromUtf8("Tevora -コルヴェル-Version 1.0.0.0"));
}

TEST(FontDialog, IsTheProgramsOwnFontDialogStartingAtTheGivenFont) {
  QFont initial(QStringLiteral("IPAPGothic"), 14);
  CCusFontDialog dialog(initial);
  EXPECT_TRUE(dialog.testOption(QFontDialog::DontUseNativeDialog));
  EXPECT_EQ(dialog.currentFont().pointSize(), 14);
}

TEST(ProjectFileDialogs, AChosenPathNamesTheChosenFileWhateverItsCharacters) {
  testsupport::MessageBoxScript boxes;
  for (const char* path : {"/home/u/ダンス.edf", "/home/u/Téléchargements/a.edf", "/home/u/😀.edf"}) {
    EXPECT_EQ(os::Cp932ToUtf8(korvel::app::ProjectPathCp932(QString::fromUtf8(path))), path);
  }
  // What CP932 holds stays plain CP932, as project files and the recent list store it.
  EXPECT_EQ(korvel::app::ProjectPathCp932(QString::fromUtf8("/home/u/ダンス.edf")), os::Utf8ToCp932("/home/u/ダンス.edf"));
  EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace
