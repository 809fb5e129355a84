// Where the file dialogs open, and Qt's own texts in the programs' language.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <filesystem>

#include "platform/os/paths.h"
#include "platform/ui/file_dialog_folder.h"
#include "platform/ui/qt_translations.h"
#include "tests/support/temp_home.h"

namespace {

QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

TEST(FileDialogFolder, dialogs_open_in_the_user_data_folder_then_where_the_last_file_was_chosen) {
  testsupport::TempHome home;
  ui::ForgetFileDialogChoice();
  const std::filesystem::path data = os::UserDataHome();
  ASSERT_FALSE(std::filesystem::exists(data));
  // Never the working folder: the data folder, made on first use.
  EXPECT_EQ(ui::FileDialogStartFolder(), Q(data));
  EXPECT_TRUE(std::filesystem::is_directory(data));

  const std::filesystem::path projects = home.Path() / "projects";
  std::filesystem::create_directories(projects);
  ui::RememberFileDialogChoice(Q(projects / "dance.edf"));
  EXPECT_EQ(ui::FileDialogStartFolder(), Q(projects));

  QFileDialog dialog;
  ui::PrepareFileDialog(dialog, QStringLiteral("new.edf"));
  EXPECT_EQ(dialog.directory().absolutePath(), Q(projects));
  EXPECT_EQ(ui::FileDialogInitialPath(QStringLiteral("new.chf")), Q(projects / "new.chf"));
  EXPECT_EQ(ui::FileDialogInitialPath(QStringLiteral("/elsewhere/a.chf")), QStringLiteral("/elsewhere/a.chf"));
  EXPECT_EQ(ui::FileDialogInitialPath(), Q(projects));

  // A remembered folder that has gone sends the next dialog back to the data folder.
  std::filesystem::remove_all(projects);
  EXPECT_EQ(ui::FileDialogStartFolder(), Q(data));
  ui::ForgetFileDialogChoice();
}

TEST(QtTranslations, qt_s_own_buttons_speak_japanese) {
  ASSERT_TRUE(ui::InstallQtTranslations(*QCoreApplication::instance()))
      << "Qt's translations (qt6-translations-l10n) are not installed";
  QDialogButtonBox buttons(QDialogButtonBox::Cancel);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("キャンセル"));
}

}  // namespace
