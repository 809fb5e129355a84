/*
 * Tests the window in which a user edits one encoder's options, both built directly and opened
 * through the compressor catalogue. A dialog takes an encoder entry and the values chosen so far,
 * shows a number field or a choice list at each option's index, and gives the result back through
 * Values. The last test changes the process-wide settings window and video compressor, and puts
 * both back at its end.
 */
#include "korvel/movie_ui/encoder_options_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "korvel/media/media_graph_slots.h"
#include "korvel/movie/compressor_catalogue.h"
#include "platform/media/encoder_options.h"

namespace {

using korvel::movie_ui::EncoderOptionsDialog;

// Returns a reference to the entry that FindEncoder points at, not a copy. Meant for encoders the
// tests count on; x264 may be absent, so the test below looks it up with FindEncoder itself.
const media::EncoderEntry& Entry(media::EncoderKind kind, const char* name) {
  const media::EncoderEntry* e = media::FindEncoder(kind, name);
  EXPECT_NE(e, nullptr) << name;
  return *e;
}

TEST(EncoderOptionsDialog, FieldsShowTheValuesOrFallbacksAndGiveBackWhatTheUserSet) {
  const media::EncoderEntry& mpeg4 = Entry(media::EncoderKind::kVideo, "MPEG-4 Visual");
  // Only g is given, so qscale has to show its fallback. Field indexes follow the order of the
  // entry's options: 0 is qscale, 1 is g.
  EncoderOptionsDialog dialog(mpeg4, {{"g", "48"}}, nullptr);
  EXPECT_EQ(dialog.windowTitle(), "MPEG-4 Visual");
  ASSERT_NE(dialog.NumberField(0), nullptr);
  EXPECT_EQ(dialog.NumberField(0)->value(), 3);   // qscale at its fallback
  EXPECT_EQ(dialog.NumberField(1)->value(), 48);  // g as given
  dialog.NumberField(0)->setValue(99);            // beyond the range: held at 31
  // Both options come out, the untouched g too, one name=value line each in option order.
  EXPECT_EQ(media::FormatEncoderOptions(dialog.Values()), "qscale=31\ng=48\n");

  const media::EncoderEntry& mp3 = Entry(media::EncoderKind::kAudio, "MPEG Layer-3 (LAME)");
  EncoderOptionsDialog audio(mp3, {}, nullptr);
  ASSERT_NE(audio.ChoiceField(0), nullptr);
  EXPECT_EQ(audio.ChoiceField(0)->currentText(), "192000");
  // In a list that cannot be edited, setCurrentText changes nothing unless an entry has exactly
  // this text, so the next check also proves that 320000 is offered.
  audio.ChoiceField(0)->setCurrentText("320000");
  EXPECT_EQ(media::FormatEncoderOptions(audio.Values()), "b=320000\n");
}

// Every encoder's settings window is wide enough for the window manager to
// show its whole name in the title (a bold face half as large again as the
// window's text, beside the icon and the close button: "MPEG Layer-3
// (LAME)" in full, not cut to "MPEG L... (LAME)"); every list of numbers
// runs from the lowest up, the presets from the fastest to the slowest, and
// a setting never chosen still shows its usual choice.
TEST(EncoderOptionsDialog, EachWindowShowsItsWholeNameAndItsListsInOrder) {
  QFont title = QApplication::font();
  title.setBold(true);
  title.setPointSizeF(title.pointSizeF() * 1.5);
  // The title bar's height is taken as the width of the icon and of the close button, hence twice
  // this value in the check below.
  const int buttons = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  int lists = 0;
  for (media::EncoderKind kind : {media::EncoderKind::kVideo, media::EncoderKind::kAudio})
    for (const media::EncoderEntry* entry : media::AvailableEncoders(kind)) {
      SCOPED_TRACE(entry->displayName);
      EncoderOptionsDialog dialog(*entry, {}, nullptr);
      // Showing the dialog lays it out, so width() below is the size the window really gets.
      dialog.show();
      EXPECT_GE(dialog.width(), QFontMetrics(title).horizontalAdvance(dialog.windowTitle()) + 2 * buttons);
      for (size_t i = 0; i < entry->options.size(); ++i) {
        QComboBox* choice = dialog.ChoiceField(i);
        // An option without a choice list gives null here and has no order to check.
        if (!choice) continue;
        ++lists;
        QStringList shown;
        for (int k = 0; k < choice->count(); ++k) shown << choice->itemText(k);
        bool numbers = true;
        std::vector<long long> values;
        for (const QString& text : shown) values.push_back(text.toLongLong(&numbers));
        // Named entries have no numeric order to test; the x264 presets are compared with their
        // full expected sequence further down.
        if (numbers) {
          EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << shown.join(' ').toStdString();
        }
        // With an empty set of values, EncoderOptionValue gives the option's usual choice, which
        // the list must have selected.
        EXPECT_EQ(choice->currentText().toStdString(), media::EncoderOptionValue({}, entry->options[i]));
      }
    }
  // Without this the loop would pass even if no encoder had offered a list.
  EXPECT_GE(lists, 1);
  const media::EncoderEntry& mp3 = Entry(media::EncoderKind::kAudio, "MPEG Layer-3 (LAME)");
  EncoderOptionsDialog audio(mp3, {}, nullptr);
  EXPECT_EQ(audio.ChoiceField(0)->currentText(), "192000");
  EXPECT_EQ(audio.ChoiceField(0)->itemText(0), "64000");
  // The preset checks run only where this encoder is found; elsewhere the test passes without
  // them.
  if (const media::EncoderEntry* x264 = media::FindEncoder(media::EncoderKind::kVideo, "H.264 (x264)")) {
    EncoderOptionsDialog video(*x264, {}, nullptr);
    QStringList presets;
    for (int k = 0; k < video.ChoiceField(0)->count(); ++k) presets << video.ChoiceField(0)->itemText(k);
    EXPECT_EQ(presets.join(' '), "ultrafast superfast veryfast faster fast medium slow slower veryslow");
    EXPECT_EQ(video.ChoiceField(0)->currentText(), "medium");
  }
}

TEST(EncoderOptionsDialog, TheInstalledWindowSavesWhatOkLeavesAndCancelKeeps) {
  korvel::movie_ui::InstallEncoderOptionsWindow();
  korvel::movie::SelectVideoCompressor("Motion JPEG");
  korvel::movie::CompressorDialogState state;
  // Queued before the call that opens the window, because that call does not return until the
  // window closes. The timer fires inside the window's own event loop, when it is the active modal
  // widget, and plays the user.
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
  // Cancel also returns S_OK, so the result does not tell it from OK; the unchanged state.data
  // does. The 20 typed before the cancel is dropped and the earlier 10 stays.
  ASSERT_EQ(korvel::movie::ShowVideoCompressorProperties(nullptr, &state), S_OK);
  EXPECT_EQ(state.data, "qscale=10\n");
  // The window and the selected compressor outlive this test, so they are reset here to keep later
  // tests from starting with them.
  korvel::movie::SetCompressorSettingsWindow(nullptr);
  korvel::movie::SelectVideoCompressor("");
}

}  // namespace
