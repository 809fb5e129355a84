/*
 * Builds a modal form over a model that holds the texts and choices of one dance item and does the
 * final write. Typing in a number field or ticking the beats check goes to the model at once, and
 * ShowModel then copies the model's state back into the controls, so one edit can change several
 * fields. The radio buttons and the mirror and reverse checks take another path: SetItem fills
 * them once and OnOk reads them back just before Apply. SetItem must therefore run before the
 * dialog is shown.
 */
#include "korvel/tabs_ui/dance/dance_property_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "engine/scene/content_tables.h"

namespace korvel::tabs_ui {
namespace {

using tabs::DanceChoice;
using tabs::DanceField;

// A label's position is its button id and also the choice number held by the model: 等速 at position
// 1 stands for choice 1. Reordering a list or inserting a label would show another label for the
// same stored number.
const char* const kKindLabels[] = {"標準", "等速", "初速速い", "初速遅い", "中間速い", "しない"};
const char* const kAxisLabels[] = {"左足[固定]", "右足[固定]", "腰[固定]", "左足", "右足", "腰"};
const char* const kGripLabels[] = {"TYPE1", "TYPE2", "TYPE3", "通常"};

QString Utf8(const std::string& s) { return QString::fromUtf8(s.c_str()); }

// A box of radio buttons, one per label, ids 0.. in order, in rows of perRow.
QGroupBox* RadioBox(const QString& title, const char* const* labels, int count, int perRow, QButtonGroup* group,
                    QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  auto* grid = new QGridLayout(box);
  for (int i = 0; i < count; ++i) {
    auto* button = new QRadioButton(QString::fromUtf8(labels[i]), box);
    // The id is given outright because a QButtonGroup left to choose hands out negative ids, which
    // would match no choice and fail the checkedId() >= 0 test in OnOk.
    group->addButton(button, i);
    // With two buttons per row, button 3 goes to row 1, column 1.
    grid->addWidget(button, i / perRow, i % perRow);
  }
  return box;
}

}  // namespace

CDancePropertyDialog::CDancePropertyDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("プロパティ"));
  setObjectName(QStringLiteral("CDancePropertyDialog"));
  for (int f = 0; f < tabs::kDanceFieldCount; ++f) {
    auto* edit = new QLineEdit(this);
    edit->setAlignment(Qt::AlignRight);
    edit->setObjectName(QStringLiteral("DanceField%1").arg(f));
    // Loss of focus has no signal that covers every case here, so the dialog watches the field's
    // events and handles it in eventFilter.
    edit->installEventFilter(this);
    const auto field = static_cast<DanceField>(f);
    // textEdited fires for the user's edits but not for setText, so ShowModel can rewrite the
    // fields without coming back into OnEdited.
    connect(edit, &QLineEdit::textEdited, this, [this, field] { OnEdited(field); });
    m_fields[f] = edit;
  }
  // The groups draw nothing themselves; they must exist before the boxes below add their buttons
  // to them.
  for (int c = 0; c < tabs::kDanceChoiceCount; ++c) m_groups[c] = new QButtonGroup(this);

  auto* top = new QVBoxLayout(this);
  auto* times = new QGridLayout;
  times->addWidget(new QLabel(QStringLiteral("開始フレーム"), this), 0, 0);
  times->addWidget(m_fields[tabs::kFieldStart], 0, 1);
  times->addWidget(new QLabel(QStringLiteral("終了フレーム"), this), 1, 0);
  times->addWidget(m_fields[tabs::kFieldEnd], 1, 1);
  times->addWidget(new QLabel(QStringLiteral("拍数"), this), 2, 0);
  times->addWidget(m_fields[tabs::kFieldBeats], 2, 1);
  m_beats = new QCheckBox(QStringLiteral("長さを拍で指定する"), this);
  times->addWidget(m_beats, 3, 0, 1, 2);
  m_baseLength = new QLabel(QStringLiteral("基準値="), this);
  times->addWidget(m_baseLength, 4, 0, 1, 2);
  // The speed field is in the dialog but never shown nor applied.
  auto* speedLabel = new QLabel(QStringLiteral("再生速度"), this);
  speedLabel->hide();
  // The hidden field still fills its slot in m_fields, so the loops over all fields find a valid
  // widget there.
  m_fields[tabs::kFieldSpeed]->hide();
  top->addLayout(times);
  connect(m_beats, &QCheckBox::toggled, this, [this](bool on) {
    // Unlike textEdited, toggled also fires when ShowModel calls setChecked. The flag keeps that
    // from being taken for a click and sent back to the model.
    if (m_showing) return;
    m_model.SetBeatsMode(on);
    ShowModel();
  });

  // The two junctions.
  struct Junction {
    const char* title;
    DanceField earlier, later;
    DanceChoice kind, axis;
  };
  // The earlier dance's field comes first in each row: at the front junction that is the previous
  // dance, at the back junction it is this one.
  const Junction junctions[] = {
      {"補完（前方に対して）", tabs::kFieldFrontPrev, tabs::kFieldFrontThis, tabs::kChoiceFrontKind,
       tabs::kChoiceFrontAxis},
      {"補完（後方に対して）", tabs::kFieldBackThis, tabs::kFieldBackNext, tabs::kChoiceBackKind,
       tabs::kChoiceBackAxis},
  };
  auto* junctionRow = new QHBoxLayout;
  for (int j = 0; j < 2; ++j) {
    const Junction& junction = junctions[j];
    auto* box = new QGroupBox(QString::fromUtf8(junction.title), this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("前方"), box), 0, 0);
    // The layout makes the field a child of the box; its signal connection and event filter stay
    // in force.
    grid->addWidget(m_fields[junction.earlier], 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("後方"), box), 0, 2);
    grid->addWidget(m_fields[junction.later], 0, 3);
    QGroupBox* kinds = RadioBox(QStringLiteral("種類"), kKindLabels, 6, 2, m_groups[junction.kind], box);
    QGroupBox* axes = RadioBox(QStringLiteral("軸"), kAxisLabels, 6, 2, m_groups[junction.axis], box);
    grid->addWidget(kinds, 1, 0, 1, 4);
    grid->addWidget(axes, 2, 0, 1, 4);
    // j = 0 fills slots 0 and 1, j = 1 fills slots 2 and 3; ShowModel enables the first pair by
    // HasPrevious and the second by HasNext.
    m_junctionLists[j * 2] = kinds;
    m_junctionLists[j * 2 + 1] = axes;
    junctionRow->addWidget(box);
  }
  top->addLayout(junctionRow);

  auto* trims = new QGridLayout;
  trims->addWidget(new QLabel(QStringLiteral("トリミング（前方）"), this), 0, 0);
  trims->addWidget(m_fields[tabs::kFieldTrimIn], 0, 1);
  trims->addWidget(new QLabel(QStringLiteral("トリミング（後方）"), this), 1, 0);
  trims->addWidget(m_fields[tabs::kFieldTrimOut], 1, 1);
  top->addLayout(trims);

  // Mirror and reverse are checks: one button each, id 0.
  const char* const kChecks[][2] = {{"左右反転", "有効"}, {"逆再生", "有効"}};
  const DanceChoice checkChoices[] = {tabs::kChoiceMirror, tabs::kChoiceReverse};
  auto* checkRow = new QHBoxLayout;
  for (int i = 0; i < 2; ++i) {
    auto* box = new QGroupBox(QString::fromUtf8(kChecks[i][0]), this);
    auto* row = new QHBoxLayout(box);
    auto* check = new QCheckBox(QString::fromUtf8(kChecks[i][1]), box);
    // In an exclusive group a click cannot uncheck the checked button, so a lone check could be
    // set but never cleared.
    m_groups[checkChoices[i]]->setExclusive(false);
    m_groups[checkChoices[i]]->addButton(check, 0);
    row->addWidget(check);
    checkRow->addWidget(box);
  }
  top->addLayout(checkRow);
  auto* gripRow = new QHBoxLayout;
  gripRow->addWidget(RadioBox(QStringLiteral("左手の握り方"), kGripLabels, 4, 2, m_groups[tabs::kChoiceLeftGrip], this));
  gripRow->addWidget(RadioBox(QStringLiteral("右手の握り方"), kGripLabels, 4, 2, m_groups[tabs::kChoiceRightGrip], this));
  top->addLayout(gripRow);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  // OK goes to OnOk rather than straight to accept(), so the choices are collected and applied
  // before the dialog closes.
  connect(buttons, &QDialogButtonBox::accepted, this, &CDancePropertyDialog::OnOk);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  top->addWidget(buttons);
}

void CDancePropertyDialog::SetItem(const timeline::DanceItemSetup& setup) {
  // With no item, or no table entry for its content id, the native length is passed on as 0.
  const DanceTableEntry* entry = setup.item ? GetDanceTableEntry(setup.item->m_ContentId) : nullptr;
  SetItem(setup, entry ? entry->length : 0);
}

void CDancePropertyDialog::SetItem(const timeline::DanceItemSetup& setup, int baseLengthTicks) {
  m_model.SetItem(setup, baseLengthTicks);
  // The buttons have no handlers: they take the item's choices once and are
  // read back at OK.
  for (int c = 0; c < tabs::kDanceChoiceCount; ++c) {
    const int choice = m_model.Choice(static_cast<DanceChoice>(c));
    // These groups hold a single button with id 0, so the choice is its check state and not an id;
    // looking up button(1) would find nothing.
    if (c == tabs::kChoiceMirror || c == tabs::kChoiceReverse) {
      m_groups[c]->button(0)->setChecked(choice != 0);
    } else if (QAbstractButton* button = m_groups[c]->button(choice)) {
      // A choice that matches no button id checks nothing here, and OnOk then leaves the model's
      // value as it is.
      button->setChecked(true);
    }
  }
  ShowModel();
}

void CDancePropertyDialog::ShowModel() {
  m_showing = true;
  for (int f = 0; f < tabs::kDanceFieldCount; ++f) {
    const auto field = static_cast<DanceField>(f);
    const QString text = Utf8(m_model.Text(field));
    // setText moves the caret to the end and clears the undo history, so a field whose text
    // already matches is left alone.
    if (m_fields[f]->text() != text) m_fields[f]->setText(text);
  }
  m_fields[tabs::kFieldEnd]->setReadOnly(!m_model.Editable(tabs::kFieldEnd));
  m_fields[tabs::kFieldBeats]->setReadOnly(!m_model.Editable(tabs::kFieldBeats));
  for (DanceField f : {tabs::kFieldFrontPrev, tabs::kFieldFrontThis}) m_fields[f]->setEnabled(m_model.HasPrevious());
  for (DanceField f : {tabs::kFieldBackThis, tabs::kFieldBackNext}) m_fields[f]->setEnabled(m_model.HasNext());
  m_junctionLists[0]->setEnabled(m_model.HasPrevious());
  m_junctionLists[1]->setEnabled(m_model.HasPrevious());
  m_junctionLists[2]->setEnabled(m_model.HasNext());
  m_junctionLists[3]->setEnabled(m_model.HasNext());
  m_beats->setChecked(m_model.BeatsMode());
  m_baseLength->setText(Utf8(m_model.BaseLengthLabel()));
  m_showing = false;
}

void CDancePropertyDialog::OnEdited(DanceField field) {
  QLineEdit* edit = m_fields[field];
  // Taken before ShowModel, which may replace the text and so lose the caret's place.
  const int caret = edit->cursorPosition();
  const bool restored = m_model.ChangeText(field, edit->text().toStdString());
  ShowModel();
  // When the model puts the old text back, the caret steps back over the refused character: a
  // letter typed after "12" leaves it at 3, and it returns to 2. Otherwise it stays where it was,
  // or goes to the end if the new text is shorter.
  edit->setCursorPosition(restored ? std::max(0, caret - 1) : std::min(caret, static_cast<int>(edit->text().size())));
}

bool CDancePropertyDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    for (int f = 0; f < tabs::kDanceFieldCount; ++f) {
      if (watched != m_fields[f]) continue;
      m_model.LeaveField(static_cast<DanceField>(f));
      ShowModel();
      break;
    }
  }
  // The event is passed on in every case, so the field still does its own focus handling.
  return QDialog::eventFilter(watched, event);
}

void CDancePropertyDialog::OnOk() {
  for (int c = 0; c < tabs::kDanceChoiceCount; ++c) {
    if (c == tabs::kChoiceMirror || c == tabs::kChoiceReverse) {
      m_model.SetChoice(static_cast<DanceChoice>(c), m_groups[c]->button(0)->isChecked() ? 1 : 0);
    } else if (m_groups[c]->checkedId() >= 0) {
      // checkedId() is -1 when no button is checked; such a group is skipped.
      m_model.SetChoice(static_cast<DanceChoice>(c), m_groups[c]->checkedId());
    }
  }
  // The choices have to be in the model by now, since until this point the user's changes to them
  // exist only in the buttons.
  m_model.Apply();
  ShowModel();
  accept();
}

bool DialogDancePropertyEditor::EditDanceItem(const timeline::DanceItemSetup& setup) {
  CDancePropertyDialog dialog;
  dialog.SetItem(setup);
  // exec() blocks until the dialog closes. True means OK was pressed and OnOk has already applied
  // the values, so the caller has nothing left to write.
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace korvel::tabs_ui
