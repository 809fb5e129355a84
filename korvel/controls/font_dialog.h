#pragma once
// The font dialog of the text tab: the standard font dialog without a colour
// choice. Qt's own font dialog is used (never the desktop's), whose effects
// group holds only strike-out and underline, so no colour control has to be
// hidden and no group box shrunk.
#include <QFontDatabase>
#include <QFontDialog>

class CCusFontDialog : public QFontDialog {
  Q_OBJECT

 public:
  explicit CCusFontDialog(const QFont& initial, QWidget* parent = nullptr);

  // The family list offers only the fonts of one writing system, as the
  // dialog's own writing-system choice would.
  void ShowOnlyWritingSystem(QFontDatabase::WritingSystem system);
};
