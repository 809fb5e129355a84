#pragma once
// The dialog "読み込み" that chooses what one character slot shows: the
// character source combo (a character file or a database character), the
// character and costume file fields with their browse buttons, and the box
// that takes the character from the costume file. The form behind it holds
// the rules and does the loading.
#include <QDialog>

#include "editors/open_dialog/character_open_dialog_logic.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace editors {

class CFileOpenDlg : public QDialog {
  Q_OBJECT

 public:
  // request and costumeFromCharacter (may be null) must outlive the dialog.
  CFileOpenDlg(CharacterLoadRequest& request, int32_t* costumeFromCharacter, const CharacterOpenOptions& options,
               QWidget* parent);

  CharacterOpenForm& Form() { return m_form; }
  QComboBox* SourceCombo() const { return m_source; }
  QLineEdit* CharacterEdit() const { return m_characterEdit; }
  QLineEdit* CostumeEdit() const { return m_costumeEdit; }
  QPushButton* CharacterBrowseButton() const { return m_characterBrowse; }
  QPushButton* CostumeBrowseButton() const { return m_costumeBrowse; }
  QCheckBox* CostumeCharacterBox() const { return m_followCostume; }
  QPushButton* OkButton() const { return m_ok; }

 public slots:
  void accept() override;
  void reject() override;

 private:
  // Shows the form's fields, selection and enabled states.
  void ShowForm();

  CharacterOpenForm m_form;
  QComboBox* m_source = nullptr;
  QLineEdit* m_characterEdit = nullptr;
  QLineEdit* m_costumeEdit = nullptr;
  QPushButton* m_characterBrowse = nullptr;
  QPushButton* m_costumeBrowse = nullptr;
  QCheckBox* m_followCostume = nullptr;
  QPushButton* m_ok = nullptr;
};

// Runs the dialog modally; the request's result flags.
uint32_t RunCharacterOpenDialog(CharacterLoadRequest& request, int32_t* costumeFromCharacter,
                                const CharacterOpenOptions& options, QWidget* parent);

}  // namespace editors
