#pragma once
// Message boxes. The engine and the editors ask here; the programs install a
// handler that shows a Qt dialog, tests install a script (tests/support).
#include <functional>
#include <string_view>

namespace os {

// Buttons (low four bits) and icons, with the values the stored settings and the
// callers are written against.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_TYPEMASK = 0xF;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONMASK = 0xF0;

// The button the user chose.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
// No button: a box without Cancel that ended unanswered because the program
// is ending. A caller takes it as neither Yes nor OK.
constexpr int kNoAnswer = 0;

using MessageBoxHandler =
    std::function<int(std::string_view textCp932, std::string_view titleCp932, unsigned flags)>;

// Shows a message box with CP932 text and title and returns the chosen button.
// Without a handler the text goes to standard error and the first button of
// the set is returned.
int ShowMessageBox(std::string_view textCp932, std::string_view titleCp932, unsigned flags);
// The same with UTF-8 text and title, converted so that every character shows,
// one CP932 lacks as well (Utf8ToCp932Shown): a message that names a file
// names it as it is, never with a '?' in a letter's place.
int ShowMessageBoxUtf8(std::string_view textUtf8, std::string_view titleUtf8, unsigned flags);

// Installs the handler for every later message box; nullptr restores the default.
// Returns the handler it replaced.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The first button of a button set (what an unattended run answers).
int FirstButtonOf(unsigned flags);

}  // namespace os
