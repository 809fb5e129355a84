// The character and costume open dialog's widgets: the combo's rule on the
// fields, the browse button through the open-file dialog, OK and cancel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <cstdio>
#include <memory>

#include "engine/character/body_shape.h"
#include "engine/character/character_database.h"
#include "engine/character/character_files.h"
#include "engine/character/character_slots.h"
#include "engine/character/parts_database.h"
#include "editors/open_dialog_ui/character_open_dialog.h"
#include "platform/os/cp932.h"
#include "platform/ui/open_file_dialog.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/temp_home.h"

namespace {

using editors::CFileOpenDlg;
using editors::CharacterLoadRequest;
const editors::CharacterOpenOptions kOptions{"Tevora －コルヴェル－"};

class CharacterOpenDialogWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    m_app = std::make_unique<testsupport::ScopedAppFolder>(m_dir.Path());
    ClearCharacterDbList();
    ClearPartsDatabase();
    ResetCharacterSlots();
    auto r = std::make_unique<CharacterRecord>();
    ResetCharacterRecord(r.get());
    r->SetTextAt(chr::kName, chr::kNameBytes, "Mio");
    r->SetInt32At(chr::kDbNumber, 4);
    r->SetUint32At(chr::kFlags, 0x1);  // wears its own default costume
    char path[64];
    FormatCharacterDbPath(path, sizeof path, 4);
    testsupport::WriteFileBytes(m_dir.Path() / path,
                                std::string(reinterpret_cast<const char*>(r->Data()), chr::kRecordBytes));
    RegisterCharacterDbEntry(4);
    m_request = std::make_unique<CharacterLoadRequest>();
  }
  void TearDown() override {
    ui::SetOpenFileDialogHandler(nullptr);
    ClearCharacterDbList();
    ResetCharacterSlots();
  }
  testsupport::TempDir m_dir;
  std::unique_ptr<testsupport::ScopedAppFolder> m_app;
  std::unique_ptr<CharacterLoadRequest> m_request;
  testsupport::MessageBoxScript m_boxes;
};

TEST_F(CharacterOpenDialogWindow, a_database_character_locks_the_fields_it_decides) {
  CFileOpenDlg dialog(*m_request, nullptr, kOptions, nullptr);
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("読み込み"));
  ASSERT_EQ(dialog.SourceCombo()->count(), 2);
  EXPECT_EQ(dialog.SourceCombo()->itemText(0), QString::fromUtf8("ファイルから読み込む..."));
  EXPECT_EQ(dialog.SourceCombo()->itemText(1), QStringLiteral("Mio"));
  EXPECT_FALSE(dialog.CharacterEdit()->isReadOnly());
  EXPECT_TRUE(dialog.CostumeBrowseButton()->isEnabled());

  emit dialog.SourceCombo()->activated(1);
  EXPECT_TRUE(dialog.CharacterEdit()->isReadOnly());
  EXPECT_FALSE(dialog.CharacterBrowseButton()->isEnabled());
  EXPECT_TRUE(dialog.CostumeEdit()->isReadOnly());
  EXPECT_FALSE(dialog.CostumeBrowseButton()->isEnabled());

  emit dialog.SourceCombo()->activated(0);
  EXPECT_FALSE(dialog.CharacterEdit()->isReadOnly());
  EXPECT_TRUE(dialog.CostumeBrowseButton()->isEnabled());
}

// A database character replaces the file: its locked field shows no path
// (the file's path would read as the one to be loaded), as when the dialog
// opens on such a character.
TEST_F(CharacterOpenDialogWindow, choosing_a_database_character_clears_the_locked_file_field) {
  std::snprintf(m_request->characterPath, sizeof m_request->characterPath, "%s", "/home/u/dancer.chf");
  CFileOpenDlg dialog(*m_request, nullptr, kOptions, nullptr);
  ASSERT_EQ(dialog.CharacterEdit()->text(), QStringLiteral("/home/u/dancer.chf"));
  emit dialog.SourceCombo()->activated(1);
  EXPECT_TRUE(dialog.CharacterEdit()->isReadOnly());
  EXPECT_EQ(dialog.CharacterEdit()->text(), QString());
  EXPECT_EQ(dialog.Form().CharacterPath(), "");
}

TEST_F(CharacterOpenDialogWindow, browse_fills_the_field_and_ok_reports_the_load) {
  QString filterSeen;
  ui::SetOpenFileDialogHandler([&](const std::string&, const QString& filter) -> std::optional<std::string> {
    filterSeen = filter;
    return std::string("/nowhere/picked.chf");
  });
  int32_t costumeFlag = 0;
  CFileOpenDlg dialog(*m_request, &costumeFlag, kOptions, nullptr);
  dialog.CharacterBrowseButton()->click();
  EXPECT_TRUE(filterSeen.startsWith(QStringLiteral("Tevora Character Files (*.chf)"))) << filterSeen.toStdString();
  EXPECT_EQ(dialog.CharacterEdit()->text(), QStringLiteral("/nowhere/picked.chf"));

  // The file does not exist: the load fails and the dialog still closes.
  dialog.OkButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(m_request->resultFlags, 0x80000001u + 0x10 + 0x1000000);
  EXPECT_EQ(m_boxes.Count(), 1u);
}

// Types text into a widget as key presses carrying each letter (QTest's key
// clicks know Latin-1 keys only).
void TypeText(QWidget* widget, const QString& text) {
  for (const QChar letter : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
    QCoreApplication::sendEvent(widget, &press);
  }
}

// Letters CP932 lacks stay in the typed paths: in both fields while the
// other one is edited, and in the files the load reads, which load.
TEST_F(CharacterOpenDialogWindow, typed_paths_keep_letters_cp932_lacks_and_load) {
  const std::string character = (m_dir.Path() / "緑のエマ_Émilie_café.chf").string();
  const std::string costume = (m_dir.Path() / "드레스_Noël.drf").string();
  SetCharacterName(0, "Ema");
  ASSERT_EQ(WriteCharacterFile(0, kCharacterFileKind, nullptr, os::Utf8ToCp932Path(character).c_str()), S_OK);
  ASSERT_EQ(WriteCharacterFile(0, kCostumeFileKind, nullptr, os::Utf8ToCp932Path(costume).c_str()), S_OK);
  SetCharacterName(0, "Other");

  CFileOpenDlg dialog(*m_request, nullptr, kOptions, nullptr);
  TypeText(dialog.CharacterEdit(), QString::fromStdString(character));
  TypeText(dialog.CostumeEdit(), QString::fromStdString(costume));  // the form shows both fields again
  EXPECT_EQ(dialog.CharacterEdit()->text().toStdString(), character);
  EXPECT_EQ(dialog.CostumeEdit()->text().toStdString(), costume);
  dialog.OkButton()->click();
  EXPECT_EQ(m_boxes.Count(), 0u) << m_boxes.Last().TextUtf8();
  EXPECT_STREQ(GetCharacterName(0), "Ema");
  EXPECT_EQ(os::Cp932ToUtf8(m_request->characterPath), character);
}

TEST_F(CharacterOpenDialogWindow, cancel_reports_cancelled) {
  SetCharacterName(0, "Kept");
  CFileOpenDlg dialog(*m_request, nullptr, kOptions, nullptr);
  emit dialog.SourceCombo()->activated(1);
  dialog.reject();
  EXPECT_EQ(m_request->resultFlags, 0x10000000u);
  EXPECT_STREQ(GetCharacterName(0), "Kept");
}

}  // namespace
