/*
 * Asks for a save name in a modal dialog. The constructor builds the widgets and fills the list
 * with the names of the kind's existing files; choosing one copies it into the field. OK, or Enter
 * as the default button, goes through accept(), which closes the dialog only once ValidateName()
 * has stored a name in m_name. GetName() and GetFullPath() read that member, so they are meant for
 * after Accepted.
 */
#include "korvel/tabs_ui/shared/face_save_dialog.h"

#include <cerrno>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/os/cp932.h"
#include "platform/os/file_io.h"
#include "platform/os/message_box.h"
#include "platform/os/message_text.h"
#include "platform/ui/message_event.h"

namespace korvel::tabs_ui {
namespace {

constexpr int kListId = 1256;
constexpr int kStatusId = 1257;
constexpr int kFieldId = 1258;

unsigned Ask(const std::string& textUtf8, const QString& title, unsigned flags) {
  return os::ShowMessageBoxUtf8(textUtf8, title.toStdString(), flags);
}

}  // namespace

CCusCtrlFaceSaveDialog::CCusCtrlFaceSaveDialog(tabs::SaveNameKind kind, const QString& title, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_title(title) {
  setObjectName(QStringLiteral("FaceSaveDialog"));
  setWindowTitle(title);
  setFixedSize(300, 250);
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("SaveNameList"));
  ui::SetControlId(m_list, kListId);
  m_list->setSortingEnabled(true);
  m_list->setGeometry(10, 10, 280, 150);
  m_status = new QLabel(this);
  ui::SetControlId(m_status, kStatusId);
  m_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_status->setGeometry(10, 162, 280, 16);
  auto* label = new QLabel(QString::fromUtf8("ファイル名"), this);
  label->setGeometry(10, 184, 70, 22);
  m_field = new QLineEdit(this);
  m_field->setObjectName(QStringLiteral("SaveNameField"));
  ui::SetControlId(m_field, kFieldId);
  m_field->setMaxLength(tabs::kSaveNameMaxLength);
  m_field->setGeometry(82, 184, 208, 22);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("SaveNameOk"));
  ok->setDefault(true);
  ok->setGeometry(110, 216, 86, 24);
  auto* cancel = new QPushButton(QString::fromUtf8("キャンセル"), this);
  cancel->setObjectName(QStringLiteral("SaveNameCancel"));
  // Push buttons in a dialog are auto-default, so without this a focused Cancel would take Enter
  // over from OK.
  cancel->setAutoDefault(false);
  cancel->setGeometry(204, 216, 86, 24);
  connect(ok, &QPushButton::clicked, this, &CCusCtrlFaceSaveDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &CCusCtrlFaceSaveDialog::reject);
  connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    // The item is null when no row is current, for example after the list is cleared; the field
    // then keeps its text.
    if (item) m_field->setText(item->text());
  });
  FillFileList();
  m_field->setFocus();
}

// m_existing is also what ValidateName() checks against, so both see the folder as it was at
// construction. The widget sorts its rows itself, so a row number is not an index into m_existing.
void CCusCtrlFaceSaveDialog::FillFileList() {
  m_existing = tabs::ExistingSaveNames(m_kind);
  m_status->clear();
  m_list->clear();
  for (const std::string& name : m_existing) m_list->addItem(QString::fromStdString(name));
}

std::string CCusCtrlFaceSaveDialog::GetFullPath() const { return tabs::SaveNameFullPath(m_kind, m_name); }

void CCusCtrlFaceSaveDialog::accept() {
  if (ValidateName()) QDialog::accept();
}

// Only the two cases that break reach the assignment of m_name; a refused name leaves the earlier
// value in place.
bool CCusCtrlFaceSaveDialog::ValidateName() {
  const std::string text = m_field->text().toStdString();
  const tabs::SaveNameResult result = tabs::CheckSaveName(m_kind, text, m_existing);
  switch (result.check) {
    case tabs::SaveNameCheck::kTooLong:
    // Both cases share one box. Only a name too long adds the system's reason and has its field
    // text replaced; an unsafe one stays as typed for the user to correct.
    case tabs::SaveNameCheck::kUnsafe: {
      // A name too long says so and is cut to the longest one kept.
      const bool tooLong = result.check == tabs::SaveNameCheck::kTooLong;
      Ask(os::InvalidNameText(text, tooLong ? os::SaveErrorText(ENAMETOOLONG) : std::string()), m_title,
          os::MB_OK | os::MB_ICONERROR);
      if (tooLong) m_field->setText(QString::fromStdString(result.name));
      return false;
    }
    case tabs::SaveNameCheck::kEmpty:
      Ask("ファイル名は無効です。", m_title, os::MB_OK | os::MB_ICONERROR);
      return false;
    case tabs::SaveNameCheck::kAskOverwrite:
      tabs::MakeSaveNameFolder(m_kind);
      // Any answer but Yes returns to the open dialog with the typed text kept.
      if (Ask("[ " + result.name + " ] へ上書きしますか？", m_title, os::MB_YESNO | os::MB_ICONQUESTION) != os::IDYES)
        return false;
      break;
    case tabs::SaveNameCheck::kAccepted:
      tabs::MakeSaveNameFolder(m_kind);
      break;
  }
  m_name = result.name;
  return true;
}

}  // namespace korvel::tabs_ui
