#include "korvel/controls/font_dialog.h"

CCusFontDialog::CCusFontDialog(const QFont& initial, QWidget* parent) : QFontDialog(initial, parent) {
  setOption(QFontDialog::DontUseNativeDialog, true);
}
