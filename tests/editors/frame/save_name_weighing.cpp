/*
 * Types names one after another into a single live save dialog, then a folder's name, and checks
 * after each what the dialog shows and does. All checks run in the callback given to ActOnModal,
 * while the dialog is up. The cases share one name field, so each replaces the text of the one
 * before.
 */
#include "tests/editors/frame/save_name_weighing.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include <QApplication>
#include <QFileDialog>
#include <QTest>

#include "tests/support/gui/modal_act.h"
#include "tests/support/gui/save_dialog_parts.h"
#include "tests/support/gui/typing.h"

namespace testsupport {

bool ExpectSaveAsWeighsNamesWithTheViewsSuffix(const std::function<void()>& press, const std::string& suffix) {
  const std::string dotted = "." + suffix;
  std::string upper = dotted;
  // The cast to unsigned char matters: toupper is undefined for negative char values.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // A file name holds 255 bytes.
  const struct {
    std::string name;
    bool tooLong;
  } cases[] = {
      {std::string(252, 'a'), true},                            // 256 bytes with the suffix
      {std::string(251, 'a'), false},                           // 255 bytes with it
      {std::string(248, 'a') + ".bak", true},                   // another suffix: the view adds its own
      {std::string(247, 'a') + ".bak", false},
      {std::string(248, 'a') + upper, true},                    // the view's test is exact
      {std::string(251, 'a') + dotted, false},                  // the suffix typed: nothing added
      {std::string(252, 'a') + dotted, true},
  };
  // A failed ASSERT leaves just this callback; the result still comes from ActOnModal.
  return ActOnModal<QFileDialog>(press, [&](QFileDialog& dialog) {
    const SaveDialogParts parts = SaveDialogPartsOf(dialog);
    ASSERT_TRUE(parts.Found()) << "the save dialog has no name field, too-long note or Save button";
    for (const auto& c : cases) {
      // The shortest name has 251 bytes, so the cut at 240 is in range and the trace shows the
      // tail, where the cases differ.
      SCOPED_TRACE(c.name.substr(240));
      parts.name->setFocus();
      parts.name->selectAll();
      TypeText(parts.name, QString::fromStdString(c.name));
      EXPECT_EQ(parts.name->text().toStdString(), c.name);
      EXPECT_EQ(parts.tooLongNote->isVisible(), c.tooLong);
      EXPECT_EQ(parts.save->isEnabled(), !c.tooLong);
      // Enter is pressed on refused names alone, as a name that fits would be saved and end the
      // run of cases.
      if (c.tooLong) {
        QTest::keyClick(parts.name, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible()) << "Enter saved the name";
      }
    }
    // A folder's name typed goes into the folder, the suffix notwithstanding.
    const std::filesystem::path shown = dialog.directory().absolutePath().toStdString();
    const std::filesystem::path folder = shown / "作品";
    std::filesystem::create_directory(folder);
    parts.name->selectAll();
    TypeText(parts.name, QString::fromUtf8("作品"));
    const std::vector<std::string> told = QtBoxesOfPress([&] { QTest::keyClick(parts.name, Qt::Key_Return); });
    // told.front() is evaluated just on failure, when told has an element.
    EXPECT_TRUE(told.empty()) << told.front();
    EXPECT_TRUE(dialog.isVisible()) << "the folder's name was taken for a file's";
    EXPECT_EQ(dialog.directory().absolutePath().toStdString(), folder.string());
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_FALSE(std::filesystem::exists(shown / ("作品." + suffix)));
    std::filesystem::remove_all(folder);
  });
}

}  // namespace testsupport
