/*
 * Builds the whole about box in its constructor: the icon on the left, two text lines stacked in
 * the middle and OK on the right. The widgets are children of the dialog, so Qt deletes them with
 * it.
 */
#include "korvel/app/about_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QStyle>

#include "korvel/app/app_layout.h"
#include "platform/ui/font_map.h"

namespace korvel::app {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8(kAboutCaptionUtf8));
  setFont(ui::DialogFont());
  auto* icon = new QLabel(this);
  // A dialog with no window icon of its own or inherited falls back to the style's desktop icon.
  const QIcon programIcon = windowIcon().isNull() ? style()->standardIcon(QStyle::SP_DesktopIcon) : windowIcon();
  icon->setPixmap(programIcon.pixmap(32, 32));
  auto* version = new QLabel(QString::fromUtf8(kAboutVersionUtf8), this);
  version->setObjectName(QStringLiteral("aboutVersion"));
  auto* second = new QLabel(QString::fromUtf8(kAboutSecondLineUtf8), this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* grid = new QGridLayout(this);
  // Spans both text rows, so the icon does not stretch the first one.
  grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
  grid->addWidget(version, 0, 1);
  grid->addWidget(second, 1, 1);
  grid->addWidget(buttons, 0, 2, 2, 1, Qt::AlignTop);
}

}  // namespace korvel::app
