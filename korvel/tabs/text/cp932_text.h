#pragma once
// Typed text (UTF-8) measured as the CP932 bytes a text item stores.
#include <cstddef>
#include <string>

namespace korvel::tabs {

// True when every character of the text has a CP932 form.
bool FitsCp932(const std::string& utf8);

// The text up to the last whole character whose CP932 form still fits in
// limit bytes.
std::string CutToCp932Bytes(const std::string& utf8, std::size_t limit);

}  // namespace korvel::tabs
