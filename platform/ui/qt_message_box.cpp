#include "platform/ui/qt_message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QStyle>
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <cstdio>
#include <string>

#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/registry.h"
#include "platform/ui/close_on_signals.h"

namespace ui {
namespace {

// The widest a box grows for its title alone (pixels).
constexpr int kWidestTitleStrut = 480;

// The face window managers commonly draw a title in: a bold face half as
// large again as a program's text (12 points over 8 or 9).
QFont TitleBarFont() {
  QFont font = QApplication::font();
  font.setBold(true);
  if (font.pointSizeF() > 0)
    font.setPointSizeF(font.pointSizeF() * 1.5);
  else if (font.pixelSize() > 0)
    font.setPixelSize(font.pixelSize() * 3 / 2);
  return font;
}

}  // namespace

QMessageBox::StandardButtons ButtonsOf(unsigned flags) {
  switch (flags & os::MB_TYPEMASK) {
    case os::MB_OKCANCEL: return QMessageBox::Ok | QMessageBox::Cancel;
    case os::MB_ABORTRETRYIGNORE: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case os::MB_YESNOCANCEL: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case os::MB_YESNO: return QMessageBox::Yes | QMessageBox::No;
    case os::MB_RETRYCANCEL: return QMessageBox::Retry | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
  }
}

QMessageBox::Icon IconOf(unsigned flags) {
  switch (flags & os::MB_ICONMASK) {
    case os::MB_ICONERROR: return QMessageBox::Critical;
    case os::MB_ICONQUESTION: return QMessageBox::Question;
    case os::MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case os::MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

int IdOfButton(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Ok: return os::IDOK;
    case QMessageBox::Abort: return os::IDABORT;
    case QMessageBox::Retry: return os::IDRETRY;
    case QMessageBox::Ignore: return os::IDIGNORE;
    case QMessageBox::Yes: return os::IDYES;
    case QMessageBox::No: return os::IDNO;
    default: return os::IDCANCEL;
  }
}

QString ButtonLabel(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Ok: return QStringLiteral("OK");
    case QMessageBox::Cancel: return QString::fromUtf8("キャンセル");
    case QMessageBox::Yes: return QString::fromUtf8("はい(&Y)");
    case QMessageBox::No: return QString::fromUtf8("いいえ(&N)");
    case QMessageBox::Abort: return QString::fromUtf8("中止(&A)");
    case QMessageBox::Retry: return QString::fromUtf8("再試行(&R)");
    case QMessageBox::Ignore: return QString::fromUtf8("無視(&I)");
    default: return {};
  }
}

int BoxWidthForTitle(const QString& title) {
  const int buttons = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  // The icon and the close button are about a title bar high each; a margin
  // of half that at either end and between them and the title.
  return QFontMetrics(TitleBarFont()).horizontalAdvance(title) + 4 * buttons;
}

namespace {

// A box the program's end leaves unanswered: its text where a log finds it,
// and Cancel where the box has one, else no button at all.
int Unanswered(std::string_view text, std::string_view title, unsigned flags) {
  std::fprintf(stderr, "%s: %s\n", os::Cp932ToUtf8(title).c_str(), os::Cp932ToUtf8(text).c_str());
  return ButtonsOf(flags).testFlag(QMessageBox::Cancel) ? os::IDCANCEL : os::kNoAnswer;
}

}  // namespace

void InstallMessageBoxHandler() {
  os::SetMessageBoxHandler([](std::string_view text, std::string_view title, unsigned flags) {
    // A box asked for on another thread (a playback step that could not
    // open a file) is shown on the GUI thread without the asker waiting for
    // it, which may hold a lock the GUI needs; it answers with its first button.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
      QMetaObject::invokeMethod(
          app, [text = std::string(text), title = std::string(title), flags] { os::ShowMessageBox(text, title, flags); },
          Qt::QueuedConnection);
      return os::FirstButtonOf(flags);
    }
    // Nobody answers a question while the program ends: no box waits.
    if (CloseRequested()) return Unanswered(text, title, flags);
    const QMessageBox::StandardButtons buttons = ButtonsOf(flags);
    QMessageBox box(IconOf(flags), QString::fromStdString(os::Cp932ToUtf8(title)),
                    QString::fromStdString(os::Cp932ToUtf8(text)), buttons);
    for (QAbstractButton* b : box.buttons()) b->setText(ButtonLabel(box.standardButton(b)));
    // A title as long as a file's path (the text names the path in full) is
    // cut in its middle, as the window manager would cut it, so that the box
    // keeps the width of its text rather than growing to the title's.
    if (BoxWidthForTitle(box.windowTitle()) > kWidestTitleStrut) {
      const int room = kWidestTitleStrut - (BoxWidthForTitle(QString()));
      box.setWindowTitle(QFontMetrics(TitleBarFont()).elidedText(box.windowTitle(), Qt::ElideMiddle, room));
    }
    // A short question under a long title ("終了しますか？" under the program's
    // name) makes a box too narrow for its title: a strut across the box's
    // grid keeps it wide enough.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
      grid->addItem(new QSpacerItem(BoxWidthForTitle(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                    grid->rowCount(), 0, 1, grid->columnCount());
    // Closing the box answers like Cancel where there is one, else like its first button.
    if (buttons.testFlag(QMessageBox::Cancel)) box.setEscapeButton(QMessageBox::Cancel);
    const auto button = static_cast<QMessageBox::StandardButton>(box.exec());
    // The end of the program ended the box's loop (every loop of the thread
    // ends then): no button was chosen, whatever the box's first one is.
    if (CloseRequested()) return Unanswered(text, title, flags);
    if (button == QMessageBox::NoButton)
      return buttons.testFlag(QMessageBox::Cancel) ? os::IDCANCEL : os::FirstButtonOf(flags);
    return IdOfButton(button);
  });
}

void InstallSettingsNotices(const char* captionUtf8) {
  const std::string caption = os::Utf8ToCp932Shown(captionUtf8);
  os::SetRegistryNoticeHandler([caption](const std::string& textUtf8) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // Queued: a writer never waits on the box, and the box never runs inside the store's code.
    QMetaObject::invokeMethod(
        app,
        [caption, text = os::Utf8ToCp932Shown(textUtf8)] {
          os::ShowMessageBox(text, caption, os::MB_OK | os::MB_ICONWARNING);
        },
        Qt::QueuedConnection);
  });
}

}  // namespace ui
