/*
 * Lays out the project page's time and tempo fields and keeps them in step with a
 * tabs::ProjectTimeModel. Typing passes through OnEdited, which checks and rewrites the one field
 * being typed in. Leaving a field, pressing Enter or choosing a frame rate makes the model
 * recalculate, and ShowModel then brings the whole block up to date. Control numbers link a widget
 * back to its TimeField, and m_edits links a TimeField to its widget. Connect must come first;
 * before it the handlers do nothing.
 */
#include "korvel/tabs_ui/project/project_time_block.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include "korvel/tabs/project/project_page_keys.h"
#include "platform/ui/message_event.h"

namespace korvel::tabs_ui {
namespace {

using tabs::TimeField;
namespace page = tabs::project_page;

constexpr int kRow = 24;
constexpr int kEditHeight = 20;
constexpr int kFrameRates[] = {24, 30, 60};

QLabel* MakeLabel(const char* textUtf8, QWidget* parent, int x, int y, int width) {
  auto* label = new QLabel(QString::fromUtf8(textUtf8), parent);
  label->setGeometry(x, y, width, kEditHeight);
  return label;
}

}  // namespace

ProjectTimeBlock::ProjectTimeBlock(QWidget* page, int x, int y) : QObject(page) {
  // The control number set here is what eventFilter and OnEnter later turn back into a field, so
  // an edit without it would not be recalculated. The textEdited signal comes from typing and not
  // from setText, which keeps OnEdited to the user's own input.
  auto makeEdit = [&](TimeField field, int ex, int ey, int width) {
    auto* edit = new QLineEdit(QStringLiteral("0"), page);
    edit->setAlignment(Qt::AlignCenter);
    edit->setGeometry(ex, ey, width, kEditHeight);
    ui::SetControlId(edit, page::ControlOfTimeField(field));
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this, field] { OnEdited(field); });
    m_edits[static_cast<std::size_t>(field)] = edit;
  };
  MakeLabel("BGM開始フレーム", page, x, y, 110);
  makeEdit(TimeField::kBgmStartFrame, x + 114, y, 70);
  // Rows are 24 apart. With y = 298 the start row is at 322, the end row at 346, BPM at 370, bars
  // at 394, the frame rate at 418 and the frame count at 442.
  const int timeY = y + kRow;
  MakeLabel("先頭", page, x, timeY, 34);
  makeEdit(TimeField::kStartMinutes, x + 36, timeY, 34);
  MakeLabel("分", page, x + 72, timeY, 16);
  makeEdit(TimeField::kStartSeconds, x + 90, timeY, 34);
  MakeLabel("秒", page, x + 126, timeY, 16);
  MakeLabel("終端", page, x, timeY + kRow, 34);
  makeEdit(TimeField::kEndMinutes, x + 36, timeY + kRow, 34);
  MakeLabel("分", page, x + 72, timeY + kRow, 16);
  makeEdit(TimeField::kEndSeconds, x + 90, timeY + kRow, 34);
  MakeLabel("秒", page, x + 126, timeY + kRow, 16);
  const int tempoY = timeY + 2 * kRow;
  MakeLabel("BPM", page, x, tempoY, 34);
  makeEdit(TimeField::kBpm, x + 36, tempoY, 48);
  MakeLabel("小節数", page, x, tempoY + kRow, 44);
  makeEdit(TimeField::kBars, x + 46, tempoY + kRow, 56);
  MakeLabel("拍子", page, x + 110, tempoY + kRow, 30);
  makeEdit(TimeField::kBeatsPerBar, x + 142, tempoY + kRow, 40);
  const int rateY = tempoY + 2 * kRow;
  MakeLabel("フレームレート", page, x, rateY, 86);
  m_frameRate = new QComboBox(page);
  // The rate is stored as item data too, so lookups go by number and not by list position.
  for (int fps : kFrameRates) m_frameRate->addItem(QString::number(fps), fps);
  m_frameRate->setCurrentIndex(1);
  m_frameRate->setGeometry(x + 88, rateY, 56, kEditHeight + 2);
  ui::SetControlId(m_frameRate, page::kFrameRate);
  // The activated signal comes from a user's choice and not from setCurrentIndex, so the write in
  // ShowModel does not come back here.
  connect(m_frameRate, &QComboBox::activated, this, [this](int index) {
    if (!m_model || index < 0) return;
    m_model->OnFrameRateSelected(m_frameRate->itemData(index).toInt());
    ShowModel();
  });
  MakeLabel("フレーム数", page, x, rateY + kRow, 70);
  makeEdit(TimeField::kFrameCount, x + 72, rateY + kRow, 72);
}

ProjectTimeBlock::~ProjectTimeBlock() = default;

// Replaces the model, so a pointer taken earlier from Model() is no longer valid. The reset comes
// before ShowModel so that the first display already has the project's values.
void ProjectTimeBlock::Connect(tabs::ProjectTimePorts ports) {
  m_model = std::make_unique<tabs::ProjectTimeModel>(std::move(ports));
  m_model->ResetFromProject();
  ShowModel();
}

void ProjectTimeBlock::ShowModel() {
  if (!m_model) return;
  for (int i = 0; i < tabs::kTimeFieldCount; ++i) {
    QLineEdit* edit = m_edits[std::size_t(i)];
    const QString text = QString::fromStdString(m_model->Text(static_cast<TimeField>(i)));
    // Only a field whose text differs is written, so a caret stays put.
    if (edit->text() == text) continue;
    const QSignalBlocker blocker(edit);
    edit->setText(text);
  }
  const QSignalBlocker blocker(m_frameRate);
  // findData gives -1 for a rate outside the list, such as 25; the list then keeps its former
  // selection while the model keeps its own value.
  const int index = m_frameRate->findData(m_model->FrameRate());
  if (index >= 0) m_frameRate->setCurrentIndex(index);
}

// Other fields are left alone while the user types; they follow when the field is left or Enter is
// pressed. The caret is read first because setText moves it to the end.
void ProjectTimeBlock::OnEdited(TimeField field) {
  if (!m_model) return;
  QLineEdit* edit = Edit(field);
  const int caret = edit->cursorPosition();
  const tabs::NumberEditCheck check = m_model->OnTextChanged(field, edit->text().toStdString());
  const QString shown = QString::fromStdString(check.text);
  if (edit->text() != shown) {
    const QSignalBlocker blocker(edit);
    edit->setText(shown);
    // The cap keeps the caret inside a shortened text: a caret of 5 in a text of 3 characters
    // becomes 3.
    edit->setCursorPosition(std::min(tabs::CaretAfterCheck(caret, check), int(shown.size())));
  }
}

// False means that the number belongs to none of these fields, or that there is no model yet.
// Enter on the frame-rate list applies the entry already selected.
bool ProjectTimeBlock::OnEnter(int control) {
  if (!m_model) return false;
  if (control == page::kFrameRate) {
    m_model->OnFrameRateSelected(m_frameRate->currentData().toInt());
  } else if (const auto field = page::TimeFieldOfControl(control)) {
    m_model->OnEnter(*field);
  } else {
    return false;
  }
  ShowModel();
  return true;
}

// The recalculation runs before the edit handles its own FocusOut. The base class result is
// returned, so the event still reaches the edit.
bool ProjectTimeBlock::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit && event->type() == QEvent::FocusOut && m_model) {
    if (const auto field = page::TimeFieldOfControl(ui::ControlIdOf(edit))) {
      m_model->OnFocusLost(*field);
      ShowModel();
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace korvel::tabs_ui
