/*
 * Builds the editors' modal Qt dialogs and hands their outcome back as plain values. Each public
 * function makes its dialog on the stack, blocks in exec() and, where there is an answer, reads it
 * from the widgets before the dialog goes. The settings dialog edits a model made from the
 * engine's values, which is turned into the caller's block only after OK. The two file choosers
 * share the filter conversion and the step that remembers the chosen file.
 */
#include "editors/frame/editor_dialogs.h"

#include <array>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editors/startup/editor_texts.h"
#include "platform/os/cp932.h"
#include "platform/ui/file_dialog_folder.h"
#include "platform/ui/open_file_dialog.h"
#include "platform/ui/qt_message_box.h"

namespace pindle::app {

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// "Name (*.ext)|*.ext||" in Qt's form; the dialog shows its description whole.
QString QtFilter(const char* filterUtf8) { return ui::ToQtFileFilter(os::Utf8ToCp932(filterUtf8)); }

// The extension of the filter's first pattern ("chf" of "...|*.chf||"), or "".
QString FilterSuffix(const char* filterUtf8) {
  const QString filter = Q(filterUtf8);
  // "Name (*.chf;*.bak)|*.chf;*.bak||" gives "*.chf;*.bak" as the part after the first bar, then
  // "*.chf" as its first pattern.
  const QString pattern = filter.section(QLatin1Char('|'), 1, 1).section(QLatin1Char(';'), 0, 0);
  // A pattern that does not begin with "*." gives an empty string, and ChooseSaveFile then adds no
  // suffix.
  return pattern.startsWith(QStringLiteral("*.")) ? pattern.mid(2) : QString();
}

}  // namespace

void RunAboutDialog(QWidget* parent, const char* captionUtf8, const char* titleUtf8, const char* aboutUtf8) {
  QDialog dialog(parent);
  dialog.setWindowTitle(Q(captionUtf8));
  // Wide enough for the window manager to show the whole caption.
  dialog.setMinimumWidth(ui::BoxWidthForTitle(dialog.windowTitle()));
  // Widgets added to this layout become children of the dialog and are deleted with it, so none is
  // freed by hand.
  auto* layout = new QVBoxLayout(&dialog);
  // The title and the version run together, as they always have.
  layout->addWidget(new QLabel(Q(titleUtf8) + Q(kVersionText)));
  layout->addWidget(new QLabel(Q(aboutUtf8)));
  auto* ok = new QPushButton(QStringLiteral("OK"));
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignRight);
  dialog.exec();
}

// [SECTION] Settings

namespace {

// Works on its own copy of the model. The combo box and the radio groups hold the user's choices
// until Result collects them, and the description label follows the height of the pointer.
class SettingsDialog : public QDialog {
 public:
  // The parameter has been moved from once the body runs, so everything below reads m_model.
  SettingsDialog(QWidget* parent, SettingsDialogModel model) : QDialog(parent), m_model(std::move(model)) {
    setWindowTitle(QStringLiteral("設定"));
    auto* layout = new QVBoxLayout(this);
    auto* aaBox = new QGroupBox(QStringLiteral("アンチエイリアス"));
    auto* aaLayout = new QVBoxLayout(aaBox);
    m_combo = new QComboBox;
    for (int mode : m_model.itemModes) m_combo->addItem(Q(AntiAliasMode(mode).text), mode);
    // selectedItem is a position in itemModes, which is also the position in the combo box, as the
    // items are added in that order. Result returns the position too, not the mode kept as item
    // data.
    m_combo->setCurrentIndex(m_model.selectedItem);
    aaLayout->addWidget(m_combo);
    // Top to bottom as the dialog always showed them; the description order
    // below is another one.
    layout->addWidget(m_boxes[1] = aaBox);
    m_boxes[0] = AddRadios(layout, "グローエフェクト", kRadioGlow);
    m_boxes[2] = AddRadios(layout, "ソフトフィルタ", kRadioSoftFilter);
    m_boxes[4] = AddRadios(layout, "セルフシャドウ", kRadioShadow);
    m_boxes[5] = AddRadios(layout, "ソフトシャドウ", kRadioSoftShadow);
    m_boxes[7] = AddRadios(layout, "物理演算の使用", kRadioPhysics);
    m_boxes[3] = AddRadios(layout, "アニメーション", kRadioAnimation);
    m_boxes[6] = AddRadios(layout, "目線追従", kRadioMorph);
    // Disabling the box greys out both buttons but leaves the checked one checked, so Result still
    // returns the stored choice.
    m_boxes[5]->setEnabled(m_model.softShadowEnabled);
    auto* descriptionBox = new QGroupBox(QStringLiteral("説明"));
    auto* descriptionLayout = new QVBoxLayout(descriptionBox);
    m_description = new QLabel;
    m_description->setWordWrap(true);
    m_description->setMinimumHeight(36);
    descriptionLayout->addWidget(m_description);
    layout->addWidget(descriptionBox);
    auto* buttons = new QDialogButtonBox;
    auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    // Enter never closes the dialog by itself.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMouseTracking(true);
    // A mouse move goes to the child under the pointer, and without a pressed button only if that
    // child has tracking on, so each child needs both the tracking and the filter. The loop has to
    // stay after the last widget is added: findChildren sees only what is already in the tree.
    for (QWidget* child : findChildren<QWidget*>()) {
      child->setMouseTracking(true);
      child->installEventFilter(this);
    }
  }

  SettingsDialogModel Result() {
    m_model.selectedItem = m_combo->currentIndex();
    // A radio number without a group keeps the value it had in the model.
    for (int r = 0; r < kRadioCount; ++r)
      if (m_groups[r]) m_model.radios[r] = m_groups[r]->checkedId();
    return m_model;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseMove) {
      auto* widget = static_cast<QWidget*>(watched);
      const auto* move = static_cast<QMouseEvent*>(event);
      // The event's position is in the child's coordinates, while the boxes are measured in the
      // dialog's. For a child whose top is at 200 in the dialog, a move at its own y = 5 becomes
      // 205.
      UpdateDescription(widget->mapTo(this, move->position().toPoint()).y());
    }
    return QDialog::eventFilter(watched, event);
  }
  // Moves over the bare parts of the dialog arrive here, already in its own coordinates.
  void mouseMoveEvent(QMouseEvent* event) override {
    UpdateDescription(event->position().toPoint().y());
    QDialog::mouseMoveEvent(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    // QDialog would press a default button on these keys. Other keys go on to it, so Escape still
    // cancels.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
  }

 private:
  // Makes one on/off pair and files its group under the radio number, where Result looks for it.
  // The caller puts the returned box in its place in m_boxes.
  QGroupBox* AddRadios(QVBoxLayout* layout, const char* title, int radio) {
    auto* box = new QGroupBox(Q(title));
    auto* row = new QHBoxLayout(box);
    auto* group = new QButtonGroup(box);
    auto* on = new QRadioButton(QStringLiteral("使用する"));
    auto* off = new QRadioButton(QStringLiteral("使用しない"));
    // The button ids are the model's own values, 0 for on and 1 for off, so checkedId goes back
    // into the model unconverted.
    group->addButton(on, 0);
    group->addButton(off, 1);
    (m_model.radios[radio] == 0 ? on : off)->setChecked(true);
    row->addWidget(on);
    row->addWidget(off);
    layout->addWidget(box);
    m_groups[radio] = group;
    return box;
  }
  // Only the height counts: a pointer in the margin beside a box picks the same text as one over
  // it.
  void UpdateDescription(int y) {
    int top[8], bottom[8];
    for (int i = 0; i < 8; ++i) {
      // The boxes lie directly in the dialog's layout, so their geometry is in the same
      // coordinates as y. QRect's bottom is the last row inside: top 100 and height 50 give 149.
      const QRect r = m_boxes[i]->geometry();
      top[i] = r.top();
      bottom[i] = r.bottom();
    }
    const int index = DescriptionIndexAt(top, bottom, y);
    // Moves that stay on the same description leave the label alone.
    if (index == m_shown) return;
    m_shown = index;
    m_description->setText(Q(SettingsDescription(index)));
  }

  SettingsDialogModel m_model;
  QComboBox* m_combo = nullptr;
  QLabel* m_description = nullptr;
  std::array<QGroupBox*, 8> m_boxes{};  // in description order
  // Indexed by the kRadio constants, not in the order of m_boxes.
  std::array<QButtonGroup*, kRadioCount> m_groups{};
  int m_shown = -1;
};

// Shows the warning with its check box. The check box is read after exec() returns, while the
// dialog still exists.
class OversizedWarning : public QDialog {
 public:
  explicit OversizedWarning(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Q(kCheckDialogCaption));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(Q(kCheckDialogMessage));
    text->setWordWrap(true);
    text->setMinimumWidth(320);
    layout->addWidget(text);
    m_check = new QCheckBox(Q(kCheckDialogDontShow));
    layout->addWidget(m_check);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // Set before the dialog is shown, as changing window flags hides a visible window.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
  }
  bool DontShowAgain() const { return m_check->isChecked(); }

 protected:
  // Escape and the window's close do nothing: OK is the only way out.
  void reject() override {}

 private:
  QCheckBox* m_check = nullptr;
};

}  // namespace

// The model is made before the dialog opens, so *switchOff can carry an answer even when the user
// cancels. The block is written only after OK.
bool RunSettingsDialog(QWidget* parent, const SettingsDialogInput& in, int block[11], bool* switchOff) {
  SettingsDialog dialog(parent, OpenSettingsDialog(in, switchOff));
  if (dialog.exec() != QDialog::Accepted) return false;
  FillSettingsBlock(dialog.Result(), block);
  return true;
}

bool RunOversizedWarning(QWidget* parent) {
  OversizedWarning dialog(parent);
  dialog.exec();
  return dialog.DontShowAgain();
}

namespace {

// The chosen file, remembered for the next dialog; "" when cancelled.
std::string RunFileDialog(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  const QString chosen = dialog.selectedFiles().front();
  // Reached only with an accepted file, so a cancelled dialog does not change what is remembered.
  ui::RememberFileDialogChoice(dialog);
  return chosen.toStdString();
}

}  // namespace

std::string ChooseOpenFile(QWidget* parent, const char* filter) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Lets through one file that exists, so the first selected entry is the whole choice.
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(QtFilter(filter));
  ui::PrepareFileDialog(dialog);
  return RunFileDialog(dialog);
}

std::string ChooseSaveFile(QWidget* parent, const char* filter, const std::string& initial) {
  ui::FileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A new name has to be accepted too, which ExistingFile would refuse.
  dialog.setFileMode(QFileDialog::AnyFile);
  // No overwrite question here: the view asks its own.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setNameFilter(QtFilter(filter));
  // The view adds the filter's extension to every name that does not end in
  // it: the dialog counts it so when it weighs a name's length.
  const QString suffix = FilterSuffix(filter);
  if (!suffix.isEmpty()) ui::AddSuffixToEveryName(dialog, suffix);
  // The initial name is read as UTF-8, the same encoding the chosen path is returned in.
  ui::PrepareFileDialog(dialog, QString::fromStdString(initial));
  return RunFileDialog(dialog);
}

}  // namespace pindle::app
