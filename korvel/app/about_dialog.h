#pragma once
// The about box: the program icon, the version line, one more line and OK.
#include <QDialog>

namespace korvel::app {

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace korvel::app
