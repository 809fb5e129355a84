#pragma once
// The main window's caption for a project: "<file name><extension> - Tevora -コルヴェル-",
// with " (読み取り専用)" after the name while Save must not write to the file.
#include <string>

namespace korvel::shell {

// The caption (UTF-8) for a CP932 project path; the name is the part after the
// last separator (double-byte aware), so "新規プロジェクト" shows as itself.
std::string MakeProjectTitle(const std::string& pathCp932, bool readOnly = false);

}  // namespace korvel::shell
