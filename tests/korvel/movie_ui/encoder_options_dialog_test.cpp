#include "korvel/movie_ui/encoder_options_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "korvel/media/media_graph_slots.h"
#include "korvel/movie/compressor_catalogue.h"

namespace {

using korvel::movie_ui::EncoderOptionsDialog;

const media::EncoderEntry& Entry(media::EncoderKind kind, const char* name) {
  const media::EncoderEntry* e = media::FindEncoder(kind, name);
  EXPECT_NE(e, nullptr) << name;
  return *e;
}

TEST(EncoderOptionsDialog, FieldsShowTheValuesOrFallbacksAndGiveBackWhatTheUserSet) {
  const media::EncoderEntry& mpeg4 = Entry(media::EncoderKind::kVideo, "MPEG-4 Visual");
  EncoderOptionsDialog dialog(mpeg4, {{"g", "48"}}, nullptr);
  EXPECT_EQ(dialog.windowTitle(), "MPEG-4 Visual");
  ASSERT_NE(dialog.NumberField(0), nullptr);
  EXPECT_EQ(dialog.NumberField(0)->value(), 3);   // qscale at its fallback
  EXPECT_EQ(dialog.NumberField(1)->value(), 48);  // g as given
  dialog.NumberField(0)->setValue(99);            // beyond the range: held at 31
  EXPECT_EQ(media::FormatEncoderOptions(dialog.Values()), "qscale=31\ng=48\n");

  const media::EncoderEntry& mp3 = Entry(media::EncoderKind::kAudio, "MPEG Layer-3 (LAME)");
  EncoderOptionsDialog audio(mp3, {}, nullptr);
  ASSERT_NE(audio.ChoiceField(0), nullptr);
  EXPECT_EQ(audio.ChoiceField(0)->currentText(), "192000");
  audio.ChoiceField(0)->setCurrentText("320000");
  EXPECT_EQ(media::FormatEncoderOptions(audio.Values()), "b=320000\n");
}

TEST(EncoderOptionsDialog, TheInstalledWindowSavesWhatOkLeavesAndCancelKeeps) {
  korvel::movie_ui::InstallEncoderOptionsWindow();
  korvel::movie::SelectVideoCompressor("Motion JPEG");
  korvel::movie::CompressorDialogState state;
  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<EncoderOptionsDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->NumberField(0)->setValue(10);
    d->accept();
  });
  ASSERT_EQ(korvel::movie::ShowVideoCompressorProperties(nullptr, &state), S_OK);
  EXPECT_EQ(state.data, "qscale=10\n");
  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<EncoderOptionsDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->NumberField(0)->setValue(20);
    d->reject();
  });
  ASSERT_EQ(korvel::movie::ShowVideoCompressorProperties(nullptr, &state), S_OK);
  EXPECT_EQ(state.data, "qscale=10\n");
  korvel::movie::SetCompressorSettingsWindow(nullptr);
  korvel::movie::SelectVideoCompressor("");
}

}  // namespace
