#pragma once
// The settings window of a movie encoder: one field per option the encoder
// offers (a number box for a range, a list for choices), captioned with the
// encoder's name. OK hands the values back; Cancel leaves them as they were.
#include <QDialog>
#include <vector>

#include "platform/media/encoder_catalogue.h"
#include "platform/media/encoder_options.h"

class QComboBox;
class QSpinBox;

namespace korvel::movie_ui {

class EncoderOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  // Shows values (options not among them at their fallbacks).
  EncoderOptionsDialog(const media::EncoderEntry& entry, const media::EncoderOptionValues& values, QWidget* parent);

  // The values the fields show, one per option of the encoder.
  media::EncoderOptionValues Values() const;
  // The field of option i: a number box or a list (the other is null).
  QSpinBox* NumberField(size_t i) const { return m_numbers[i]; }
  QComboBox* ChoiceField(size_t i) const { return m_choices[i]; }

 private:
  const media::EncoderEntry& m_entry;
  std::vector<QSpinBox*> m_numbers;
  std::vector<QComboBox*> m_choices;
};

// Makes EncoderOptionsDialog the window that ShowVideoCompressorProperties and
// ShowAudioCompressorProperties open (modal, over the widget they are given).
void InstallEncoderOptionsWindow();

}  // namespace korvel::movie_ui
