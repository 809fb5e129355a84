#include "tests/editors/frame/save_name_weighing.h"

#include <gtest/gtest.h>

#include <cctype>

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
  return ActOnModal<QFileDialog>(press, [&](QFileDialog& dialog) {
    const SaveDialogParts parts = SaveDialogPartsOf(dialog);
    ASSERT_TRUE(parts.Found()) << "the save dialog has no name field, too-long note or Save button";
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name.substr(240));
      parts.name->setFocus();
      parts.name->selectAll();
      TypeText(parts.name, QString::fromStdString(c.name));
      EXPECT_EQ(parts.name->text().toStdString(), c.name);
      EXPECT_EQ(parts.tooLongNote->isVisible(), c.tooLong);
      EXPECT_EQ(parts.save->isEnabled(), !c.tooLong);
      if (c.tooLong) {
        QTest::keyClick(parts.name, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible()) << "Enter saved the name";
      }
    }
  });
}

}  // namespace testsupport
