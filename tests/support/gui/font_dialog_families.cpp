/*
 * Collects the families by walking each list view inside the dialog and keeping the rows whose
 * text is an installed family.
 */
#include "tests/support/gui/font_dialog_families.h"

#include <QAbstractItemModel>
#include <QFontDatabase>
#include <QListView>

namespace testsupport {

QStringList FamiliesListed(const QFontDialog& dialog) {
  QStringList families;
  const QStringList installed = QFontDatabase::families();
  for (const QListView* list : dialog.findChildren<QListView*>()) {
    const QAbstractItemModel* model = list->model();
    for (int r = 0; model && r < model->rowCount(); ++r) {
      const QString family = model->index(r, 0).data().toString();
      // The dialog's other lists, such as styles and sizes, are dropped by this test, so no
      // internal widget name is needed.
      if (installed.contains(family)) families << family;
    }
  }
  return families;
}

}  // namespace testsupport
