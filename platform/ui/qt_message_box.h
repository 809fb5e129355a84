#pragma once
// Shows the message boxes of os::ShowMessageBox as Qt dialogs: CP932 text and
// title, the button set and icon of the flags, the chosen button's id back.
#include <QMessageBox>
#include <QString>

namespace ui {

// Installs the handler for the rest of the process (the application must exist).
// Once the program is ending on a termination signal (CloseRequested), a box
// is not shown, and one that is open ends: its text goes to standard error,
// and it answers IDCANCEL where it has Cancel, else os::kNoAnswer.
void InstallMessageBoxHandler();
// Shows the settings store's notices (a store set aside, a failed write) in a
// message box with that caption, on the GUI thread whichever thread wrote.
void InstallSettingsNotices(const char* captionUtf8);

// The standard buttons of a flag's button set, in the order the set names them.
QMessageBox::StandardButtons ButtonsOf(unsigned flags);
QMessageBox::Icon IconOf(unsigned flags);
// The id (IDOK, IDCANCEL, ...) of a standard button; IDCANCEL for none.
int IdOfButton(QMessageBox::StandardButton button);
// The label a button carries: the programs speak Japanese, so the buttons do
// too, whatever the desktop's language is.
QString ButtonLabel(QMessageBox::StandardButton button);
// The width a box needs for the window manager to show its whole title: the
// title in the title-bar face, with room for the window icon, the close
// button and their margins on either side. A box with a short text is made
// at least this wide, as the platform's boxes widen to their caption.
int BoxWidthForTitle(const QString& title);

}  // namespace ui
