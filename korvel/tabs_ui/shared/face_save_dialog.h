#pragma once
// CCusCtrlFaceSaveDialog: asks for the name a user face or custom camera is
// saved under. It lists the names already in the kind's folder (a click
// copies one into the field), checks the typed name, makes the folder,
// completes the extension and asks before an existing file is overwritten.
#include <QDialog>
#include <string>
#include <vector>

#include "korvel/tabs/shared/save_name.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace korvel::tabs_ui {

class CCusCtrlFaceSaveDialog : public QDialog {
  Q_OBJECT

 public:
  CCusCtrlFaceSaveDialog(tabs::SaveNameKind kind, const QString& title, QWidget* parent = nullptr);

  int DoModal() { return exec(); }
  // After Accepted: the name with its extension (UTF-8), and the full path of
  // the file to write (CP932, the file system's escapes kept).
  const std::string& GetName() const { return m_name; }
  std::string GetFullPath() const;

  QListWidget* NameList() const { return m_list; }
  QLineEdit* NameField() const { return m_field; }

 public slots:
  void accept() override;

 private:
  void FillFileList();
  // False when the dialog stays open.
  bool ValidateName();

  tabs::SaveNameKind m_kind;
  QString m_title;
  std::vector<std::string> m_existing;
  std::string m_name;
  QListWidget* m_list = nullptr;
  QLabel* m_status = nullptr;
  QLineEdit* m_field = nullptr;
};

}  // namespace korvel::tabs_ui
