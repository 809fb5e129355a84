#include "platform/os/message_text.h"

#include <algorithm>

#include "platform/os/limits.h"

namespace os {
namespace {

// Bytes of the UTF-8 sequence that starts with lead (1 for a stray byte).
size_t SequenceBytes(unsigned char lead) {
  if (lead >= 0xf0 && lead < 0xf8) return 4;
  if (lead >= 0xe0) return 3;
  if (lead >= 0xc0) return 2;
  return 1;
}

}  // namespace

std::string WrapPathForMessage(std::string_view pathUtf8, int maxColumns) {
  std::string out, line;
  int columns = 0;
  size_t lastSlash = std::string::npos;  // in line, after the '/'
  for (size_t i = 0; i < pathUtf8.size();) {
    const size_t n = std::min(SequenceBytes(static_cast<unsigned char>(pathUtf8[i])), pathUtf8.size() - i);
    const int width = n == 1 ? 1 : 2;
    if (columns + width > maxColumns && !line.empty()) {
      // Break after the line's last '/', or where the line is full.
      const size_t cut = lastSlash != std::string::npos && lastSlash > 0 ? lastSlash : line.size();
      (out += line.substr(0, cut)) += "\n";
      line.erase(0, cut);
      columns = 0;
      for (size_t k = 0; k < line.size(); k += SequenceBytes(static_cast<unsigned char>(line[k])))
        columns += static_cast<unsigned char>(line[k]) < 0x80 ? 1 : 2;
      lastSlash = std::string::npos;
    }
    line.append(pathUtf8, i, n);
    columns += width;
    if (pathUtf8[i] == '/') lastSlash = line.size();
    i += n;
  }
  return out + line;
}

std::string FailureMessageText(std::string_view wordsUtf8, std::string_view reasonUtf8, std::string_view pathUtf8) {
  std::string text(wordsUtf8);
  // Words that end their own line ("...失敗しました\n") take the reason below.
  if (!reasonUtf8.empty()) {
    if (!text.empty() && text.back() != '\n') text += "\n";
    text += reasonUtf8;
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  (text += "\n\n") += WrapPathForMessage(pathUtf8, kMessagePathColumns);
  return text;
}

std::string InvalidNameText(std::string_view nameUtf8, std::string_view reasonUtf8) {
  std::string text = WrapPathForMessage(nameUtf8, kMessagePathColumns) + "\n上記のファイル名は無効です。";
  if (!reasonUtf8.empty()) (text += "\n") += reasonUtf8;
  return text;
}

}  // namespace os
