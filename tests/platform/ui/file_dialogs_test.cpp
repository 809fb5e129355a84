// Where the file dialogs open, and Qt's own texts in the programs' language.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <filesystem>

#include "platform/os/cp932.h"
#include "platform/os/paths.h"
#include "platform/ui/file_dialog_folder.h"
#include "platform/ui/open_file_dialog.h"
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

// The filter list shows a program's filter as its text gives it, once, and the
// type column names the suite's files by their extension rather than "unknown".
TEST(FileDialogFolder, a_prepared_dialog_shows_each_filter_once_and_names_file_types) {
  testsupport::TempHome home;
  ui::ForgetFileDialogChoice();
  const struct {
    const char* filter;
    const char* shown;
  } cases[] = {
      {"Tevora Character Files (*.chf)|*.chf||", "Tevora Character Files (*.chf)"},
      {"\tオーディオ ファイル(*.wav;*.wma)|*.wav;*.wma|", "\tオーディオ ファイル(*.wav;*.wma)"},
      {"Text|*.txt", "Text"},
  };
  for (const auto& c : cases) {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(ui::ToQtFileFilter(os::Utf8ToCp932(c.filter)));  // the programs' texts are CP932
    ui::PrepareFileDialog(dialog);
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->itemText(0).trimmed(), QString::fromUtf8(c.shown).trimmed()) << c.filter;
  }
  EXPECT_EQ(ui::FileTypeName(QFileInfo(QStringLiteral("/x/キャラ.chf"))), QString::fromUtf8("CHF ファイル"));
  EXPECT_EQ(ui::FileTypeName(QFileInfo(QStringLiteral("/x/README"))), QString::fromUtf8("ファイル"));
  EXPECT_EQ(ui::FileTypeName(QFileInfo(Q(home.Path()))), QString::fromUtf8("ファイル フォルダー"));
}

TEST(QtTranslations, qt_s_own_buttons_speak_japanese) {
  ASSERT_TRUE(ui::InstallQtTranslations(*QCoreApplication::instance()))
      << "Qt's translations (qt6-translations-l10n) are not installed";
  QDialogButtonBox buttons(QDialogButtonBox::Cancel);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("キャンセル"));
}

}  // namespace
