#include "korvel/controls/font_dialog.h"

#include <QComboBox>

CCusFontDialog::CCusFontDialog(const QFont& initial, QWidget* parent) : QFontDialog(initial, parent) {
  setOption(QFontDialog::DontUseNativeDialog, true);
}

void CCusFontDialog::ShowOnlyWritingSystem(QFontDatabase::WritingSystem system) {
  // The dialog has no call for it: its writing-system box is picked as a
  // user would pick it, which filters the family list.
  const QString name = QFontDatabase::writingSystemName(system);
  for (QComboBox* box : findChildren<QComboBox*>()) {
    const int index = box->findText(name);
    if (index < 0) continue;
    box->setCurrentIndex(index);
    emit box->activated(index);
    return;
  }
}
