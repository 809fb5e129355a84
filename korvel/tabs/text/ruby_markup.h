#pragma once
// The ruby markup of a text item: "[base,reading]" puts the reading over the
// base text. CheckRubyMarkup scans the CP932 bytes of a text before the text
// page writes it, stops at the first malformed group with the message that
// names it, and otherwise hands back its counts. A double-byte character is
// always a plain character, also when its trail byte is the code of '[', ']'
// or ','.
#include <string>
#include <string_view>

namespace korvel::tabs {

struct RubyMarkupScan {
  bool ok = true;        // no malformed group; the counts below are complete
  std::string message;   // the first error's message (UTF-8), empty when ok
  int opened = 0;        // '[' seen: the ordinal of the current or last group
  int closed = 0;        // groups closed correctly
  int characters = 0;    // bytes of text outside the brackets and commas
};

// Scans up to the end of the text or its first zero byte.
RubyMarkupScan CheckRubyMarkup(std::string_view cp932);

// What the text page refuses after a clean scan: a group left open, or no
// character at all outside batch change (empty when the text may go on).
std::string RubyTextRefusal(const RubyMarkupScan& scan, bool batchChange);

}  // namespace korvel::tabs
