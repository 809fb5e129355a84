/*
 * Puts the open form on screen as a modal Qt dialog. The form holds the state: a handler passes
 * the user's change to it, and ShowForm then copies the selection, paths and enabled states back
 * into the widgets. Text crosses between Qt strings and the form's CP932 through two helpers. OK
 * and cancel both go through the form, which writes the outcome into the caller's request.
 */
#include "editors/open_dialog_ui/character_open_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <string>

#include "platform/os/cp932.h"
#include "platform/ui/font_map.h"
#include "platform/ui/open_file_dialog.h"

namespace editors {
namespace {

QString FromCp932(const std::string& cp932) { return QString::fromStdString(os::Cp932ToUtf8(cp932)); }
// A typed or pasted path in the lossless form file names take, so that a
// letter CP932 lacks reaches the file system as the user wrote it.
std::string PathToCp932(const QString& text) { return os::Utf8ToCp932Path(text.toStdString()); }

}  // namespace

CFileOpenDlg::CFileOpenDlg(CharacterLoadRequest& request, int32_t* costumeFromCharacter,
                           const CharacterOpenOptions& options, QWidget* parent)
    : QDialog(parent), m_form(request, costumeFromCharacter, options) {
  setFont(ui::DialogFont());
  setWindowTitle(QString::fromUtf8("読み込み"));
  // Must run before the list below is filled, as the form has no entry names until then.
  m_form.Init();

  m_source = new QComboBox(this);
  // Added in the form's order, so a combo box index is also the form's entry number.
  for (const std::string& name : m_form.EntryNames()) m_source->addItem(FromCp932(name));
  m_characterEdit = new QLineEdit(this);
  m_characterBrowse = new QPushButton(QString::fromUtf8("参照"), this);
  auto* hint = new QLabel(QString::fromUtf8(options.costumeEditor ? "キャラクターを読み込まない場合デフォルトのものが選ばれます"
                                                                  : "キャラを読み込まない場合デフォルトのものが選ばれます"),
                          this);
  m_costumeEdit = new QLineEdit(this);
  m_costumeBrowse = new QPushButton(QString::fromUtf8("参照"), this);
  m_followCostume = new QCheckBox(QString::fromUtf8("衣装作成時のキャラクターデータを参照する"), this);
  m_ok = new QPushButton(QString::fromUtf8("OK"), this);
  m_ok->setDefault(true);
  auto* cancel = new QPushButton(QString::fromUtf8("キャンセル"), this);
  m_characterEdit->setMinimumWidth(320);

  // The activated signal comes only from a user's choice, so setCurrentIndex in ShowForm does not
  // run this again.
  connect(m_source, &QComboBox::activated, this, [this](int entry) {
    m_form.Select(entry);
    ShowForm();
  });
  // Unlike textChanged, textEdited stays silent on setText. No ShowForm is needed, since a typed
  // character path changes no other control.
  connect(m_characterEdit, &QLineEdit::textEdited, this,
          [this](const QString& text) { m_form.SetCharacterPath(PathToCp932(text)); });
  connect(m_costumeEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
    m_form.SetCostumePath(PathToCp932(text));
    // The costume peek may have changed the selection and the character path as well.
    ShowForm();
  });
  connect(m_followCostume, &QCheckBox::clicked, this, [this](bool on) {
    m_form.SetFollowsCostumeCharacter(on);
    ShowForm();
  });
  const auto chooser = [this](const char* filter, std::string* out) {
    return ui::ShowOpenFileDialog("", filter, out, this);
  };
  connect(m_characterBrowse, &QPushButton::clicked, this, [this, chooser] {
    // False means a cancel or a path too long for the request; the form is then unchanged.
    if (m_form.BrowseCharacter(chooser)) ShowForm();
  });
  connect(m_costumeBrowse, &QPushButton::clicked, this, [this, chooser] {
    if (m_form.BrowseCostume(chooser)) ShowForm();
  });
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QString::fromUtf8("キャラクター"), this), 0, 0);
  grid->addWidget(m_source, 0, 1, 1, 2);
  grid->addWidget(m_characterEdit, 1, 1);
  grid->addWidget(m_characterBrowse, 1, 2);
  grid->addWidget(hint, 2, 1, 1, 2);
  grid->addWidget(new QLabel(QString::fromUtf8("衣装"), this), 3, 0);
  grid->addWidget(m_costumeEdit, 3, 1);
  grid->addWidget(m_costumeBrowse, 3, 2);
  grid->addWidget(m_followCostume, 4, 1, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  ShowForm();
}

void CFileOpenDlg::ShowForm() {
  const QSignalBlocker blockSource(m_source);
  m_source->setCurrentIndex(m_form.Selection());
  const QString character = FromCp932(m_form.CharacterPath());
  // Written only when different, because setText moves the cursor to the end, which would disturb
  // typing in the middle of a path.
  if (m_characterEdit->text() != character) m_characterEdit->setText(character);
  const QString costume = FromCp932(m_form.CostumePath());
  if (m_costumeEdit->text() != costume) m_costumeEdit->setText(costume);
  m_characterEdit->setReadOnly(!m_form.CharacterFieldEditable());
  m_characterBrowse->setEnabled(m_form.CharacterBrowseEnabled());
  m_costumeEdit->setReadOnly(!m_form.CostumeFieldEditable());
  m_costumeBrowse->setEnabled(m_form.CostumeBrowseEnabled());
  m_followCostume->setChecked(m_form.FollowsCostumeCharacter());
}

void CFileOpenDlg::accept() {
  // A typed path too long to keep is told, and the dialog stays to correct it.
  if (!m_form.PathsFit()) return;
  // Loads into the slot while the dialog is still open. It closes even after a failed load, which
  // the result flags report to the caller.
  m_form.Accept();
  QDialog::accept();
}

// Escape and the window's close button also arrive here through QDialog, so they count as a
// cancel.
void CFileOpenDlg::reject() {
  m_form.Cancel();
  QDialog::reject();
}

uint32_t RunCharacterOpenDialog(CharacterLoadRequest& request, int32_t* costumeFromCharacter,
                                const CharacterOpenOptions& options, QWidget* parent) {
  CFileOpenDlg dialog(request, costumeFromCharacter, options, parent);
  dialog.exec();
  // The flags, not exec's return value, tell the outcome: a character file and a costume file both
  // loaded give 1 + 4 + 0x1000000 = 0x1000005.
  return request.resultFlags;
}

}  // namespace editors
