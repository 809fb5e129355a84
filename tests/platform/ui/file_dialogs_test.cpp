// Where the file dialogs open, and Qt's own texts in the programs' language.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>

#include "platform/os/cp932.h"
#include "platform/os/paths.h"
#include "platform/ui/file_dialog_folder.h"
#include "platform/ui/open_file_dialog.h"
#include "platform/ui/qt_settings_home.h"
#include "platform/ui/qt_translations.h"
#include "platform/os/registry.h"
#include "tests/support/gui/modal_act.h"
#include "tests/support/gui/save_dialog_parts.h"
#include "tests/support/gui/typing.h"
#include "tests/support/temp_home.h"

namespace {

QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// The user's documents folder for the test: XDG's user-dirs file names it.
class DocumentsFolder {
 public:
  explicit DocumentsFolder(const std::filesystem::path& home)
      : m_folder(home / "ドキュメント"), m_previous(qgetenv("XDG_CONFIG_HOME")) {
    std::filesystem::create_directories(m_folder);
    const std::filesystem::path config = home / "xdg-config";
    std::filesystem::create_directories(config);
    testsupport::WriteFileBytes(config / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + m_folder.string() + "\"\n");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.string()));
  }
  ~DocumentsFolder() { qputenv("XDG_CONFIG_HOME", m_previous); }
  QString Path() const { return Q(m_folder); }

 private:
  std::filesystem::path m_folder;
  QByteArray m_previous;
};

TEST(FileDialogFolder, a_dialogs_kind_follows_from_its_filters) {
  const struct {
    const char* filter;  // in the programs' form
    ui::FileKind kind;
  } cases[] = {
      {"EditData(*.edf)|*.edf|", ui::FileKind::kProject},
      {"\tオーディオ ファイル(*.wav;*.wma;*.ogg;*.mp3)|*.wav;*.wma;*.ogg;*.mp3|", ui::FileKind::kMusic},
      {"\tオーディオ ファイル(*.wav;*.wma)|*.wav;*.wma|\tvsq ファイル(*.vsq)|*.vsq|", ui::FileKind::kVoice},
      {"画像ファイル(*.JPG,*.BMP,*.PNG,*.TGA)|*.JPG;*.BMP;*.PNG;*.TGA|メディアファイル(*.avi)|*.avi||",
       ui::FileKind::kPicture},
      {"AviFile(*.avi)|*.avi||", ui::FileKind::kMovie},
      {"Tevora Character Files (*.chf)|*.chf||", ui::FileKind::kCharacter},
      {"Tevora Dress Files (*.drf)|*.drf||", ui::FileKind::kCostume},
      {"Motions (*.dxanm)|*.dxanm;*.x|All files|*.*||", ui::FileKind::kOther},
  };
  for (const auto& c : cases) {
    const QString qtFilter = ui::ToQtFileFilter(os::Utf8ToCp932(c.filter));
    EXPECT_EQ(ui::FileKindOfFilters(qtFilter.split(QStringLiteral(";;"))), c.kind) << c.filter;
  }
}

// A new user's dialogs open in the documents folder; then each kind of file
// opens where a file of its kind was last chosen, kept in the settings, and
// a kind whose folder has gone opens in the documents folder again.
TEST(FileDialogFolder, each_kind_opens_where_its_last_file_was_chosen_and_first_in_the_documents_folder) {
  testsupport::TempHome home;
  const DocumentsFolder documents(home.Path());
  for (ui::FileKind kind : {ui::FileKind::kProject, ui::FileKind::kMusic, ui::FileKind::kOther})
    EXPECT_EQ(ui::FileDialogStartFolder(kind), documents.Path());

  const std::filesystem::path projects = home.Path() / "作品", voices = home.Path() / "voices";
  std::filesystem::create_directories(projects);
  std::filesystem::create_directories(voices);
  ui::RememberFileDialogChoice(ui::FileKind::kProject, Q(projects / "dance.edf"));
  // A voice chosen in a dialog made ready for the voice filter.
  QFileDialog voiceDialog;
  voiceDialog.setNameFilter(ui::ToQtFileFilter(os::Utf8ToCp932("\tvsq ファイル(*.vsq)|*.vsq|")));
  ui::PrepareFileDialog(voiceDialog);
  EXPECT_EQ(voiceDialog.directory().absolutePath(), documents.Path());
  voiceDialog.selectFile(Q(voices / "song.vsq"));
  ui::RememberFileDialogChoice(voiceDialog);

  EXPECT_EQ(ui::FileDialogStartFolder(ui::FileKind::kProject), Q(projects));
  EXPECT_EQ(ui::FileDialogStartFolder(ui::FileKind::kVoice), Q(voices));
  EXPECT_EQ(ui::FileDialogStartFolder(ui::FileKind::kMusic), documents.Path()) << "music keeps its own folder";
  const std::optional<os::RegValue> stored =
      os::RegistryQueryValue(os::kHkeyCurrentUser, "Software\\Tevora\\FileDialogs", "Projects");
  ASSERT_TRUE(stored.has_value()) << "the folder outlives the run in the settings";

  QFileDialog saveAs;
  saveAs.setNameFilter(ui::ToQtFileFilter(os::Utf8ToCp932("EditData(*.edf)|*.edf||")));
  ui::PrepareFileDialog(saveAs, QStringLiteral("new.edf"));
  EXPECT_EQ(saveAs.directory().absolutePath(), Q(projects));

  std::filesystem::remove_all(projects);
  EXPECT_EQ(ui::FileDialogStartFolder(ui::FileKind::kProject), documents.Path());
}

// A project opened from the bundled samples: the next open starts beside it,
// but Save As starts in the documents folder with the project's name, so that
// the user's files never land among the programs' own.
TEST(FileDialogFolder, a_save_never_starts_inside_the_programs_folder) {
  testsupport::TempHome home;
  const DocumentsFolder documents(home.Path());
  const std::filesystem::path program = home.Path() / "bin", samples = program / "data" / "database";
  std::filesystem::create_directories(samples);
  os::SetAppFolderForTesting(program);
  ui::RememberFileDialogChoice(ui::FileKind::kProject, Q(samples / "sample_01.edf"));
  const QString filter = ui::ToQtFileFilter(os::Utf8ToCp932("EditData(*.edf)|*.edf||"));

  QFileDialog open;
  open.setNameFilter(filter);
  ui::PrepareFileDialog(open);
  EXPECT_EQ(open.directory().absolutePath(), Q(samples));

  for (const QString& initial : {Q(samples / "sample_01.edf"), QStringLiteral("sample_01.edf")}) {
    QFileDialog saveAs;
    saveAs.setAcceptMode(QFileDialog::AcceptSave);
    saveAs.setNameFilter(filter);
    ui::PrepareFileDialog(saveAs, initial);
    EXPECT_EQ(saveAs.directory().absolutePath(), documents.Path()) << initial.toStdString();
    ASSERT_FALSE(saveAs.selectedFiles().isEmpty());
    EXPECT_EQ(saveAs.selectedFiles().front(), QDir(documents.Path()).filePath(QStringLiteral("sample_01.edf")))
        << initial.toStdString();
  }
  os::SetAppFolderForTesting({});
}

// The filter list shows a program's filter as its text gives it, once, and the
// type column names the suite's files by their extension rather than "unknown".
TEST(FileDialogFolder, a_prepared_dialog_shows_each_filter_once_and_names_file_types) {
  testsupport::TempHome home;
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

// A folder's name typed in a dialog with a default suffix, then Enter (or
// the save dialog's Save button; an open dialog greys Open for a name that
// is no file's), goes into that folder, as in a dialog without one, where
// Open asked for "name.edf" and Save wrote "name.chf"; the type box keeps its
// filter. A file's name without its suffix is still taken with it.
TEST(FileDialogFolder, a_typed_folders_name_goes_into_the_folder_whatever_the_default_suffix) {
  testsupport::TempHome home;
  const std::filesystem::path inner = home.Path() / "作品";
  std::filesystem::create_directories(inner);
  testsupport::WriteFileBytes(home.Path() / "dance.edf", "EDT");
  const struct {
    QFileDialog::AcceptMode mode;
    const char* suffix;
    const char* filter;
    QDialogButtonBox::StandardButton button;
  } dialogs[] = {{QFileDialog::AcceptOpen, "edf", "EditData(*.edf) (*.edf *.EDF)", QDialogButtonBox::Open},
                 {QFileDialog::AcceptSave, "chf", "Tevora Character Files (*.chf)", QDialogButtonBox::Save}};
  for (const auto& d : dialogs) {
    for (const bool byEnter : {true, false}) {
      if (!byEnter && d.mode == QFileDialog::AcceptOpen) continue;
      SCOPED_TRACE(testing::Message() << d.suffix << (byEnter ? ", Enter" : ", the button"));
      ui::FileDialog dialog;
      dialog.setAcceptMode(d.mode);
      dialog.setFileMode(d.mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
      dialog.setNameFilter(QString::fromUtf8(d.filter));
      dialog.setDefaultSuffix(QString::fromUtf8(d.suffix));
      ui::PrepareFileDialog(dialog);
      dialog.setDirectory(Q(home.Path()));
      dialog.show();
      auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      ASSERT_TRUE(types && name && buttons && buttons->button(d.button));
      const QString shown = types->currentText();
      name->setFocus();
      testsupport::TypeText(name, QString::fromUtf8("作品"));
      const std::vector<std::string> told = testsupport::QtBoxesOfPress([&] {
        if (byEnter)
          QTest::keyClick(name, Qt::Key_Return);
        else
          QTest::mouseClick(buttons->button(d.button), Qt::LeftButton);
      });
      EXPECT_TRUE(told.empty()) << told.front();
      EXPECT_TRUE(dialog.isVisible()) << "the folder's name was taken for a file's";
      EXPECT_EQ(dialog.directory().absolutePath(), Q(inner));
      EXPECT_TRUE(name->text().isEmpty());
      EXPECT_EQ(types->currentText(), shown);
      EXPECT_TRUE(std::filesystem::is_empty(inner)) << "nothing written";
    }
  }
  // A file's name typed without its suffix opens the file.
  ui::FileDialog open;
  open.setFileMode(QFileDialog::ExistingFile);
  open.setNameFilter(QString::fromUtf8("EditData(*.edf) (*.edf *.EDF)"));
  open.setDefaultSuffix(QStringLiteral("edf"));
  ui::PrepareFileDialog(open);
  open.setDirectory(Q(home.Path()));
  open.show();
  auto* name = open.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  name->setFocus();
  testsupport::TypeText(name, QStringLiteral("dance"));
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_EQ(open.result(), QDialog::Accepted);
  ASSERT_FALSE(open.selectedFiles().isEmpty());
  EXPECT_EQ(open.selectedFiles().front(), Q(home.Path() / "dance.edf"));
}

// A name longer than a file's may be, in the bytes the file system counts,
// greys Save and shows why below the fields, and Enter in the name field
// saves nothing then; a name that fits, or a path whose every part fits,
// hides it again. The dialog's default suffix counts with a name that has
// none. An open dialog has no such line.
TEST(FileDialogFolder, a_save_dialog_greys_save_and_says_why_for_a_name_of_too_many_bytes) {
  testsupport::TempHome home;
  QFileDialog dialog;
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(QStringLiteral("Tevora Character Files (*.chf)"));
  dialog.setDefaultSuffix(QStringLiteral("chf"));
  dialog.setDirectory(Q(home.Path()));
  ui::PrepareFileDialog(dialog, QStringLiteral("新規ファイル.chf"));
  dialog.show();
  const testsupport::SaveDialogParts parts = testsupport::SaveDialogPartsOf(dialog);
  ASSERT_TRUE(parts.Found());
  QLineEdit* edit = parts.name;
  QLabel* note = parts.tooLongNote;
  QPushButton* save = parts.save;
  EXPECT_TRUE(note->isHidden());
  const auto repeated = [](const char* piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
  };
  const struct {
    std::string name;
    bool tooLong;
  } cases[] = {
      {std::string(296, 'a') + ".chf", true},                  // too many letters too
      {std::string(251, 'a') + ".chf", false},                 // 255 bytes
      {repeated("キャラ", 30) + ".chf", true},                 // 274 bytes in 94 letters
      {repeated("あ", 80) + repeated("い", 10), true},         // 270 bytes, 274 with the suffix
      {repeated("あ", 80) + "0123456789", false},              // 250 bytes, 254 with the suffix
      {std::string(252, 'a'), true},                           // 256 bytes with the suffix
      {std::string(251, 'a'), false},                          // 255 bytes with the suffix
      {std::string(256, 'a') + "/name.chf", true},             // a folder's name too long
      {"folder/" + std::string(200, 'a') + "/" + std::string(40, 'b') + ".chf", false},
      {"キャラ.chf", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    edit->setFocus();
    edit->selectAll();
    testsupport::TypeText(edit, QString::fromStdString(c.name));
    ASSERT_EQ(edit->text().toStdString(), c.name);
    EXPECT_EQ(note->isVisible(), c.tooLong);
    if (c.tooLong) {
      EXPECT_FALSE(save->isEnabled()) << "Save stays while the note shows";
      QTest::keyClick(edit, Qt::Key_Return);
      EXPECT_TRUE(dialog.isVisible()) << "Enter saved the name";
    }
  }
  edit->setText(QString::fromStdString(std::string(300, 'a')));
  EXPECT_EQ(note->text(), QString::fromUtf8("ファイルの名前が長すぎます。"));
  EXPECT_LE(dialog.width(), 1024) << "the line wraps within the dialog";
  edit->setText(QStringLiteral("キャラ.chf"));
  EXPECT_TRUE(save->isEnabled()) << "a name that fits again can be saved";

  QFileDialog open;
  open.setAcceptMode(QFileDialog::AcceptOpen);
  ui::PrepareFileDialog(open);
  EXPECT_EQ(open.findChild<QLabel*>(QStringLiteral("nameTooLongNote")), nullptr);
}

TEST(FileDialogFolder, qt_s_own_dialog_history_stays_in_the_suites_settings_folder) {
  testsupport::TempHome home;
  DocumentsFolder documents(home.Path());  // XDG_CONFIG_HOME inside the test's home, outside TEVORA_HOME's config
  const std::filesystem::path xdgConfig = home.Path() / "xdg-config";
  ui::KeepQtSettingsInUserConfig();
  {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    ui::PrepareFileDialog(dialog, documents.Path());
    dialog.show();
    dialog.reject();
  }  // a widget dialog writes its history as it goes
  EXPECT_TRUE(std::filesystem::exists(os::UserConfigFolder() / "QtProject.conf"));
  EXPECT_FALSE(std::filesystem::exists(xdgConfig / "QtProject.conf"));
}

// The filter the user picks in the type list is known by its place, though
// the list shows descriptions alone.
TEST(FileDialogFolder, the_chosen_filter_is_known_by_its_place_in_the_list) {
  testsupport::TempHome home;
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilters({QString::fromUtf8("画像ファイル(*.PNG) (*.PNG *.png)"),
                         QString::fromUtf8("メディアファイル(*.avi) (*.avi *.AVI)")});
  ui::PrepareFileDialog(dialog);
  auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_NE(types, nullptr);
  EXPECT_EQ(ui::SelectedNameFilterIndex(dialog), 0);
  types->setCurrentIndex(1);
  emit types->activated(1);
  EXPECT_EQ(ui::SelectedNameFilterIndex(dialog), 1);
  dialog.selectNameFilter(dialog.nameFilters()[0]);
  EXPECT_EQ(ui::SelectedNameFilterIndex(dialog), 0);
}

TEST(QtTranslations, qt_s_own_buttons_speak_japanese) {
  ASSERT_TRUE(ui::InstallQtTranslations(*QCoreApplication::instance()))
      << "Qt's translations (qt6-translations-l10n) are not installed";
  QDialogButtonBox buttons(QDialogButtonBox::Cancel);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("キャンセル"));
}

}  // namespace
