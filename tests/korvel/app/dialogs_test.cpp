// The about box and the font dialog.
#include <gtest/gtest.h>

#include <QLabel>

#include "korvel/app/about_dialog.h"
#include "korvel/controls/font_dialog.h"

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

}  // namespace
