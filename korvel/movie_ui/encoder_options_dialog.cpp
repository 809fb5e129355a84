/*
 * Builds a form from an encoder's option list and turns the filled form back into key and value
 * pairs. The constructor makes one field per option, Values reads them in the same order, and
 * InstallEncoderOptionsWindow registers a callback that runs the dialog and stores the result.
 */
#include "korvel/movie_ui/encoder_options_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>
#include <string>

#include "korvel/movie/compressor_catalogue.h"
#include "platform/ui/qt_message_box.h"

namespace korvel::movie_ui {
namespace {

// Option limits are 64-bit while a spin box takes int: 5000000000 becomes 2147483647 here, where a
// plain cast would wrap to 705032704.
int ClampToInt(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

}  // namespace

EncoderOptionsDialog::EncoderOptionsDialog(const media::EncoderEntry& entry, const media::EncoderOptionValues& values,
                                           QWidget* parent)
    : QDialog(parent), m_entry(entry) {
  setWindowTitle(QString::fromUtf8(entry.displayName));
  // As wide as the window manager needs to show the encoder's whole name.
  setMinimumWidth(ui::BoxWidthForTitle(windowTitle()));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  layout->addLayout(form);
  for (const media::EncoderOption& option : entry.options) {
    const QString current = QString::fromStdString(media::EncoderOptionValue(values, option));
    QSpinBox* number = nullptr;
    QComboBox* choice = nullptr;
    if (option.choices) {
      choice = new QComboBox(this);
      choice->addItems(QString::fromUtf8(option.choices).split('|'));
      // A value that matches no entry leaves the first one selected.
      choice->setCurrentText(current);
      form->addRow(QString::fromUtf8(option.label), choice);
    } else {
      number = new QSpinBox(this);
      // The range must come before the value: a new spin box stops at 99 and would cut 5000 down
      // to that. Text that is no number reads as 0 and is then moved into the range.
      number->setRange(ClampToInt(option.minimum), ClampToInt(option.maximum));
      number->setValue(current.toInt());
      form->addRow(QString::fromUtf8(option.label), number);
    }
    // Both lists grow for each option, one of them with null, so index i means the same option in
    // m_entry.options, m_numbers and m_choices.
    m_numbers.push_back(number);
    m_choices.push_back(choice);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("キャンセル"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

media::EncoderOptionValues EncoderOptionsDialog::Values() const {
  media::EncoderOptionValues out;
  for (size_t i = 0; i < m_entry.options.size(); ++i) {
    const std::string value = m_choices[i] ? m_choices[i]->currentText().toStdString()
                                           : std::to_string(m_numbers[i]->value());
    out.emplace_back(m_entry.options[i].key, value);
  }
  return out;
}

void InstallEncoderOptionsWindow() {
  movie::SetCompressorSettingsWindow(
      [](void* parent, const media::EncoderEntry& entry, media::EncoderOptionValues* values) {
        EncoderOptionsDialog dialog(entry, *values, static_cast<QWidget*>(parent));
        if (dialog.exec() == QDialog::Accepted) *values = dialog.Values();
      });
}

}  // namespace korvel::movie_ui
