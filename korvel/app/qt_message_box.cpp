/*
 * Shows the os layer's message boxes with Qt. The installed handler converts the CP932 texts,
 * derives icon and buttons from the flags, runs the box and translates the pressed button back
 * into an os ID. ButtonsOf and IdOfButton belong together: a button added to the first needs a
 * case in the second, or it is reported as IDCANCEL.
 */
#include "korvel/app/qt_message_box.h"

#include <string>

#include "platform/os/cp932.h"
#include "platform/os/message_box.h"

namespace korvel::app {

QMessageBox::StandardButtons ButtonsOf(unsigned flags) {
  // The button type is one value inside the flags, not a set of bits, so it is masked out before
  // comparing. MB_YESNO | MB_ICONQUESTION becomes MB_YESNO here and MB_ICONQUESTION in IconOf.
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
    // Cancel has no case of its own and is answered here.
    default: return os::IDCANCEL;
  }
}

void InstallQtMessageBoxHandler() {
  os::SetMessageBoxHandler([](std::string_view text, std::string_view title, unsigned flags) {
    const std::string textUtf8 = os::Cp932ToUtf8(text);
    const std::string titleUtf8 = os::Cp932ToUtf8(title);
    QMessageBox box(IconOf(flags), QString::fromStdString(titleUtf8), QString::fromStdString(textUtf8),
                    ButtonsOf(flags));
    // Closing the box with its close button or Escape answers like Cancel where
    // there is one, else like the only button.
    const QMessageBox::StandardButtons buttons = ButtonsOf(flags);
    if (buttons.testFlag(QMessageBox::Cancel)) box.setEscapeButton(QMessageBox::Cancel);
    const int chosen = box.exec();
    const auto button = static_cast<QMessageBox::StandardButton>(chosen);
    // When no standard button is reported, the caller still gets an ID: IDCANCEL if the box has
    // Cancel, else what os::FirstButtonOf picks from the flags.
    if (button == QMessageBox::NoButton) return buttons.testFlag(QMessageBox::Cancel) ? os::IDCANCEL : os::FirstButtonOf(flags);
    return IdOfButton(button);
  });
}

}  // namespace korvel::app
