// The about box, the font dialog and the message-box mapping.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>

#include "korvel/app/about_dialog.h"
#include "korvel/app/qt_message_box.h"
#include "korvel/controls/font_dialog.h"
#include "platform/os/message_box.h"

namespace {

TEST(MessageBoxes, EachButtonSetOffersItsButtonsAndAnswersWithTheirIds) {
  const struct {
    unsigned flags;
    QMessageBox::StandardButtons buttons;
  } cases[] = {
      {os::MB_OK, QMessageBox::Ok},
      {os::MB_OKCANCEL | os::MB_ICONWARNING, QMessageBox::Ok | QMessageBox::Cancel},
      {os::MB_YESNOCANCEL, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel},
      {os::MB_YESNO | os::MB_ICONQUESTION, QMessageBox::Yes | QMessageBox::No},
      {os::MB_RETRYCANCEL, QMessageBox::Retry | QMessageBox::Cancel},
      {os::MB_ABORTRETRYIGNORE, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore},
  };
  for (const auto& c : cases) EXPECT_EQ(korvel::app::ButtonsOf(c.flags), c.buttons) << c.flags;
  EXPECT_EQ(korvel::app::IconOf(os::MB_OKCANCEL | os::MB_ICONWARNING), QMessageBox::Warning);
  EXPECT_EQ(korvel::app::IconOf(os::MB_OK), QMessageBox::NoIcon);
  EXPECT_EQ(korvel::app::IdOfButton(QMessageBox::Ok), os::IDOK);
  EXPECT_EQ(korvel::app::IdOfButton(QMessageBox::Cancel), os::IDCANCEL);
  EXPECT_EQ(korvel::app::IdOfButton(QMessageBox::Yes), os::IDYES);
  EXPECT_EQ(korvel::app::IdOfButton(QMessageBox::No), os::IDNO);
}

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
