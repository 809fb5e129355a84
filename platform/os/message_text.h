#pragma once
// The texts of the messages that tell a failed load or save: the program's
// own words, why it failed, and the file's path, broken into lines so that a
// long path wraps rather than widening the box past the screen.
#include <string>
#include <string_view>

namespace os {

// The path broken into lines of at most maxColumns (a wide character counts
// two), after a '/' where one falls in the line, else where the line is full.
std::string WrapPathForMessage(std::string_view pathUtf8, int maxColumns);

// words, then the reason on the next line when there is one, then a blank line
// and the path wrapped to kMessagePathColumns (UTF-8 throughout).
std::string FailureMessageText(std::string_view wordsUtf8, std::string_view reasonUtf8, std::string_view pathUtf8);

// Why a path the programs cannot keep is refused: it takes more bytes than
// the field or the file that would hold it.
inline constexpr char kPathTooLongText[] = "ファイルのパスが長すぎます。";

// "<name>\n上記のファイル名は無効です。", the text a file name is refused with,
// with the name wrapped as a path is and the reason, when there is one, on
// the line below (UTF-8).
std::string InvalidNameText(std::string_view nameUtf8, std::string_view reasonUtf8 = {});

}  // namespace os
