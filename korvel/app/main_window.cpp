#include "korvel/app/main_window.h"

#include "korvel/app/app_layout.h"
#include "korvel/shell/project_title.h"
#include "korvel/shell/shell_limits.h"

namespace korvel::app {

KorvelMainWindow::KorvelMainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("KorvelMainWindow"));
  setWindowTitle(QString::fromUtf8(korvel::shell::kMainWindowTextUtf8));
  resize(kMainFrameWidth, kMainFrameHeight);
}

void KorvelMainWindow::SetProjectTitle(const char* pathCp932) {
  if (!pathCp932) return;
  setWindowTitle(QString::fromStdString(korvel::shell::MakeProjectTitle(pathCp932)));
}

korvel::shell::WindowRect KorvelMainWindow::FrameRect() const {
  const QRect r = frameGeometry();
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void KorvelMainWindow::MoveFrameTo(const korvel::shell::WindowRect& rect) {
  // The window system adds the frame around the client area: take its margins
  // off the requested edges.
  const QRect frame = frameGeometry();
  const QRect client = geometry();
  const int leftMargin = client.left() - frame.left();
  const int topMargin = client.top() - frame.top();
  const int rightMargin = frame.right() - client.right();
  const int bottomMargin = frame.bottom() - client.bottom();
  setGeometry(rect.left + leftMargin, rect.top + topMargin,
              rect.right - rect.left - leftMargin - rightMargin,
              rect.bottom - rect.top - topMargin - bottomMargin);
}

}  // namespace korvel::app
