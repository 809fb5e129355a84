// The message boxes of os::ShowMessageBox as Qt dialogs: buttons, icons,
// answers, and the Japanese labels the programs' boxes carry.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QStyle>
#include <string>
#include <thread>

#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/ui/qt_message_box.h"

namespace {

TEST(MessageBoxes, each_button_set_offers_its_buttons_and_answers_with_their_ids) {
  const struct {
    unsigned flags;
    QMessageBox::StandardButtons buttons;
  } cases[] = {
      {os::MB_OK, QMessageBox::Ok},
      {os::MB_OKCANCEL | os::MB_ICONWARNING, QMessageBox::Ok | QMessageBox::Cancel},
      {os::MB_YESNOCANCEL, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel},
      {os::MB_YESNO | os::MB_ICONQUESTION, QMessageBox::Yes | QMessageBox::No},
      {os::MB_RETRYCANCEL, QMessageBox::Retry | QMessageBox::Cancel},
      {os::MB_ABORTRETRYIGNORE, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::ButtonsOf(c.flags), c.buttons) << c.flags;
  EXPECT_EQ(ui::IconOf(os::MB_OKCANCEL | os::MB_ICONWARNING), QMessageBox::Warning);
  EXPECT_EQ(ui::IconOf(os::MB_OK), QMessageBox::NoIcon);
  EXPECT_EQ(ui::IdOfButton(QMessageBox::Ok), os::IDOK);
  EXPECT_EQ(ui::IdOfButton(QMessageBox::Cancel), os::IDCANCEL);
  EXPECT_EQ(ui::IdOfButton(QMessageBox::Yes), os::IDYES);
  EXPECT_EQ(ui::IdOfButton(QMessageBox::No), os::IDNO);
}

// Shows a box through the installed handler and, once it is up, records its
// button labels and clicks the button whose label is `click`.
struct ShownBox {
  int answer = 0;
  QStringList labels;
  QString text;
};

ShownBox ShowAndClick(unsigned flags, const QString& click) {
  ShownBox shown;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    shown.text = box->text();
    for (QAbstractButton* b : box->buttons()) shown.labels << b->text();
    for (QAbstractButton* b : box->buttons()) {
      if (b->text() == click) b->click();
    }
  });
  shown.answer = os::ShowMessageBox(os::Utf8ToCp932("変更を保存しますか？"), "Tevora", flags);
  return shown;
}

TEST(MessageBoxes, the_installed_handler_shows_japanese_labels_and_answers_with_the_clicked_button) {
  ui::InstallMessageBoxHandler();
  const ShownBox yesNoCancel = ShowAndClick(os::MB_YESNOCANCEL, QString::fromUtf8("いいえ(&N)"));
  EXPECT_EQ(yesNoCancel.text, QString::fromUtf8("変更を保存しますか？"));
  EXPECT_TRUE(yesNoCancel.labels.contains(QString::fromUtf8("はい(&Y)")));
  EXPECT_TRUE(yesNoCancel.labels.contains(QString::fromUtf8("キャンセル")));
  EXPECT_EQ(yesNoCancel.labels.size(), 3);
  EXPECT_EQ(yesNoCancel.answer, os::IDNO);

  const ShownBox retry = ShowAndClick(os::MB_ABORTRETRYIGNORE, QString::fromUtf8("再試行(&R)"));
  EXPECT_TRUE(retry.labels.contains(QString::fromUtf8("中止(&A)")));
  EXPECT_TRUE(retry.labels.contains(QString::fromUtf8("無視(&I)")));
  EXPECT_EQ(retry.answer, os::IDRETRY);

  EXPECT_EQ(ShowAndClick(os::MB_OK, QStringLiteral("OK")).answer, os::IDOK);
}

// A worker that asks for a box gets its first button at once; the box then
// shows on the GUI thread.
TEST(MessageBoxes, a_box_asked_for_off_the_gui_thread_is_queued_and_never_waited_for) {
  ui::InstallMessageBoxHandler();
  int answer = -1;
  std::thread([&] {
    answer = os::ShowMessageBox(os::Utf8ToCp932("読み込みに失敗しました。"), "Tevora", os::MB_YESNO);
  }).join();
  EXPECT_EQ(answer, os::IDYES);
  QString shown;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->done(QMessageBox::No);
    }
  });
  QCoreApplication::processEvents();
  EXPECT_EQ(shown, QString::fromUtf8("読み込みに失敗しました。"));
}

// A short question under the program's name is as wide as its whole title
// needs, where Qt sized the box to the question and the window manager cut
// the title to "Tevora... エルー".
TEST(MessageBoxes, a_short_question_gets_a_box_wide_enough_for_its_whole_title) {
  ui::InstallMessageBoxHandler();
  const QString title = QString::fromUtf8("Tevora －コルヴェル－");
  int width = 0;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      width = box->width();
      box->done(QMessageBox::No);
    }
  });
  os::ShowMessageBox(os::Utf8ToCp932("終了しますか？"), os::Utf8ToCp932("Tevora －コルヴェル－"),
                     os::MB_YESNO | os::MB_ICONQUESTION);
  EXPECT_GE(width, ui::BoxWidthForTitle(title));
  EXPECT_GT(ui::BoxWidthForTitle(title), QFontMetrics(QApplication::font()).horizontalAdvance(title));
}

// A short question under a title the window manager draws in a larger face
// (bold, half as large again as the box's text) is as wide as that title
// beside the icon and the close button: the face editor's delete
// confirmation read "フェイスカス…".
TEST(MessageBoxes, a_short_question_is_as_wide_as_its_title_in_the_title_bars_face) {
  ui::InstallMessageBoxHandler();
  QFont face = QApplication::font();
  face.setBold(true);
  face.setPointSizeF(face.pointSizeF() * 1.5);
  const int buttons = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  const struct {
    const char* text;
    const char* title;
  } boxes[] = {{"[ angry.fc ] を削除しますか？", "フェイスカスタムデータの削除"},
               {"[ b.fc ] へ上書きしますか？", "フェイスカスタムデータの上書き"},
               {"終了しますか？", "Tevora －コルヴェル－"}};
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.title);
    int width = 0;
    QString shownTitle;
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        width = box->width();
        shownTitle = box->windowTitle();
        box->done(QMessageBox::No);
      }
    });
    os::ShowMessageBox(os::Utf8ToCp932(b.text), os::Utf8ToCp932(b.title), os::MB_YESNO | os::MB_ICONQUESTION);
    EXPECT_EQ(shownTitle.toStdString(), b.title);
    EXPECT_GE(width, QFontMetrics(face).horizontalAdvance(QString::fromUtf8(b.title)) + 2 * buttons);
  }
}

// A failed save's box names a long path in its caption: the box stays about
// as wide as its text (the path is wrapped there) instead of about 990 pixels.
TEST(MessageBoxes, a_long_title_does_not_widen_the_box_past_its_text) {
  ui::InstallMessageBoxHandler();
  const std::string path = "/home/user/" + std::string(120, 'a') + "/" + std::string(40, 'b') + ".chf";
  int width = 0;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      width = box->width();
      box->done(QMessageBox::Ok);
    }
  });
  os::ShowMessageBox(os::Utf8ToCp932("セーブ失敗"), path, os::MB_OK);
  EXPECT_GT(width, 0);
  EXPECT_LT(width, ui::BoxWidthForTitle(QString::fromStdString(path)));
  EXPECT_LE(width, 560);
}

}  // namespace
