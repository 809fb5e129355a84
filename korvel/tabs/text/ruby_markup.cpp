/*
 * Walks the CP932 bytes once as a small state machine, outside or inside a group and before or
 * after its comma, counting as it goes. The first malformed place ends the walk with a message. A
 * group still open at the end passes the scan, so the caller has to put a clean result through the
 * second check, which compares the counts.
 */
#include "korvel/tabs/text/ruby_markup.h"

#include <algorithm>

#include "platform/os/cp932.h"

namespace korvel::tabs {
namespace {

constexpr const char* kCloseBeforeOpen = " '[' カッコの前に ']'カッコがあります";
constexpr const char* kCommaBeforeOpen = " '[' カッコの前に ','(カンマ) があります";
constexpr const char* kNoCommaBeforeClose = " ']' カッコの前に ','(カンマ) がありません";
constexpr const char* kNoBaseNoReading = " ルビを当てる文字列とルビの文字列がありません";
constexpr const char* kNoBase = " ルビを当てる文字列がありません";
constexpr const char* kNoReading = " ルビの文字列がありません";
constexpr const char* kOpenInsideGroup = " ']' カッコの前に '['カッコがあります";
constexpr const char* kUnbalanced = "'['カッコと']'カッコの数が違います";
constexpr const char* kNoCharacters = "文字が入力されていません";

std::string Nth(int ordinal, const char* message) { return std::to_string(ordinal) + "個目の" + message; }
std::string NthGroup(int ordinal, const char* message) {
  return std::to_string(ordinal) + "個目のルビ記述に\n" + message;
}

// Takes the scan by value: the counts reached before the error go back with the message.
RubyMarkupScan Fail(RubyMarkupScan scan, std::string message) {
  scan.ok = false;
  scan.message = std::move(message);
  return scan;
}

}  // namespace

RubyMarkupScan CheckRubyMarkup(std::string_view text) {
  RubyMarkupScan scan;
  bool inGroup = false;
  bool commaSeen = false;
  int baseLength = 0;
  int readingLength = 0;
  // find gives npos when there is no zero byte, and the minimum is then the text's size.
  const std::size_t end = std::min(text.find('\0'), text.size());
  for (std::size_t pos = 0; pos < end; ++pos) {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (os::IsCp932LeadByte(b)) {
      // A lead byte in the last place has no trail byte to step over.
      ++pos;
      scan.characters += 2;
      if (inGroup) (commaSeen ? readingLength : baseLength) += 2;
      continue;
    }
    if (!inGroup) {
      switch (b) {
        case '[':
          ++scan.opened;
          inGroup = true;
          baseLength = readingLength = 0;
          break;
        case ']':
          return Fail(scan, kCloseBeforeOpen);
        case ',':
          // The comma is blamed on the group still to come: after one group, opened is 1 and the
          // message says 2. Before the first group no ordinal is put in front.
          return Fail(scan, scan.opened != 0 ? Nth(scan.opened + 1, kCommaBeforeOpen) : kCommaBeforeOpen);
        default:
          ++scan.characters;
          break;
      }
      continue;
    }
    switch (b) {
      case ']':
        if (!commaSeen) return Fail(scan, Nth(scan.opened, kNoCommaBeforeClose));
        // Cleared here because opening a group resets the lengths but not this flag.
        commaSeen = false;
        if (baseLength == 0 && readingLength == 0) return Fail(scan, NthGroup(scan.opened, kNoBaseNoReading));
        if (baseLength == 0) return Fail(scan, NthGroup(scan.opened, kNoBase));
        if (readingLength == 0) return Fail(scan, NthGroup(scan.opened, kNoReading));
        ++scan.closed;
        inGroup = false;
        break;
      case '[':
        return Fail(scan, kOpenInsideGroup);
      case ',':
        commaSeen = true;  // a further comma is taken and not counted
        break;
      default:
        ++scan.characters;
        ++(commaSeen ? readingLength : baseLength);
        break;
    }
  }
  return scan;
}

std::string RubyTextRefusal(const RubyMarkupScan& scan, bool batchChange) {
  // An opening bracket inside a group is refused, so after a clean scan the counts differ by at
  // most one, for the last group.
  if (scan.opened != scan.closed) return kUnbalanced;
  if (scan.characters == 0 && !batchChange) return kNoCharacters;
  return {};
}

}  // namespace korvel::tabs
