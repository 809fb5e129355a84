#pragma once
// The parts of a save dialog made ready by ui::PrepareFileDialog that a test
// types into and looks at: the name field, the too-long note below the
// fields, the Save button.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace testsupport {

struct SaveDialogParts {
  QLineEdit* name = nullptr;
  QLabel* tooLongNote = nullptr;
  QPushButton* save = nullptr;
  bool Found() const { return name && tooLongNote && save; }
};

inline SaveDialogParts SaveDialogPartsOf(QFileDialog& dialog) {
  SaveDialogParts parts;
  parts.name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  parts.tooLongNote = dialog.findChild<QLabel*>(QStringLiteral("nameTooLongNote"));
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
    parts.save = buttons->button(QDialogButtonBox::Save);
  return parts;
}

}  // namespace testsupport
