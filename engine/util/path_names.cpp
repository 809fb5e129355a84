/*
 * Splits, edits and compares path strings held as CP932 bytes. Folder and name splitting,
 * extension replacement and the work on final separators walk forward from the start, since a
 * double-byte character's second byte can equal a backslash. FolderPartLength and LastCharStart do
 * the walking for several of the public functions. The one shared state is the remembered
 * separator: IsPathSeparator stores it and AppendPathSeparator adds it.
 */
#include "engine/util/path_names.h"

#include <atomic>
#include <cstring>

#include "platform/os/cp932.h"

// Names and folders longer than the fixed 260-byte buffers of the path
// splitting are kept whole rather than cut: nothing downstream relies on the cut.

namespace {

// Atomic because it is process-wide; it stays '/' until IsPathSeparator meets a separator.
std::atomic<char> g_rememberedSeparator{'/'};

// Leaves the remembered separator alone, so splitting a path or trimming its end does not change
// what AppendPathSeparator adds later.
bool IsSeparatorByte(char c) { return c == '/' || c == '\\'; }

// Offset of the start of the last character of text[0, size) (double-byte aware);
// size when the text is empty.
size_t LastCharStart(const char* text, size_t size) {
  // The scan cannot start from the end, where a trail byte looks like an ordinary character. For
  // the bytes 0x83 0x5C the result is 0, not 1, so the final 0x5C is not taken for a backslash.
  size_t last = size;
  for (size_t i = 0; i < size;) {
    last = i;
    i += (os::IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < size) ? 2 : 1;
  }
  return last;
}

// Length of the drive and folder part ("C:" and everything up to the last
// separator), double-byte aware, as _splitpath divides a path.
size_t FolderPartLength(const std::string& path) {
  size_t end = 0;
  size_t i = (path.size() >= 2 && path[1] == ':') ? 2 : 0;
  // The drive counts as folder even without a separator: "C:name.txt" divides into "C:" and
  // "name.txt".
  if (i == 2) end = 2;
  while (i < path.size()) {
    if (os::IsCp932LeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      i += 2;
      continue;
    }
    if (IsSeparatorByte(path[i])) end = i + 1;
    ++i;
  }
  return end;
}

// Offset of the extension's dot in the name part that starts at from; npos when
// the name has no dot (double-byte aware).
size_t ExtensionDot(const std::string& path, size_t from) {
  size_t dot = std::string::npos;
  for (size_t i = from; i < path.size();) {
    if (os::IsCp932LeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      i += 2;
      continue;
    }
    // A later dot replaces an earlier one, so "a.tar.gz" yields the dot before "gz". Starting at
    // the name keeps dots in folder names out.
    if (path[i] == '.') dot = i;
    ++i;
  }
  return dot;
}

}  // namespace

std::string GetFileNameFromPath(const std::string& path) { return path.substr(FolderPartLength(path)); }

std::string GetPathFolder(const std::string& path) { return path.substr(0, FolderPartLength(path)); }

std::string GetFileNameFromPathStd(const std::string& path) { return GetFileNameFromPath(path); }

std::string GetExtension(const std::string& path) {
  // A byte search is enough for the dot, because 0x2E is below the range of CP932 trail bytes. The
  // dot is not part of the result.
  size_t dot = path.rfind('.');
  return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string GetExtensionLower(const std::string& path) {
  std::string ext = GetExtension(path);
  for (size_t i = 0; i < ext.size(); ++i) {
    auto b = static_cast<unsigned char>(ext[i]);
    // Trail bytes can fall in 'A'..'Z'; lowering one would turn the character into another, so
    // both bytes are skipped.
    if (os::IsCp932LeadByte(b) && i + 1 < ext.size()) {
      ++i;
    } else if (b >= 'A' && b <= 'Z') {
      ext[i] = static_cast<char>(b - 'A' + 'a');
    }
  }
  return ext;
}

std::string GetFileTitle(const std::string& path, bool keepExtension) {
  size_t sep = path.find_last_of("\\/");
  // A bare name without any separator gives an empty title, unlike GetFileNameFromPath, which
  // returns the whole name.
  if (sep == std::string::npos) return std::string();
  std::string title = path.substr(sep + 1);
  if (!keepExtension) {
    size_t dot = title.rfind('.');
    if (dot != std::string::npos) title.resize(dot);
  }
  return title;
}

int ReplaceExtension(const char* path, char* out, size_t outSize, const char* newExtension) {
  if (!out || outSize == 0) return -1;
  std::string text = path ? path : "";
  size_t nameStart = FolderPartLength(text);
  size_t dot = ExtensionDot(text, nameStart);
  std::string result = text.substr(0, dot == std::string::npos ? text.size() : dot);
  // The old dot was cut too, so newExtension must bring its own: "a/b.txt" with ".bak" becomes
  // "a/b.bak" and returns 7. Without an old extension it is simply appended.
  result += newExtension ? newExtension : "";
  // The extra byte is for the terminator. A result that does not fit is not shortened: out becomes
  // empty.
  if (result.size() + 1 > outSize) {
    out[0] = '\0';
    return -1;
  }
  std::memcpy(out, result.c_str(), result.size() + 1);
  return static_cast<int>(result.size());
}

int IsSjisLeadByte(unsigned char byte) { return os::IsCp932LeadByte(byte) ? 1 : 0; }

// More than a test: each separator it recognises becomes the one later appended.
int IsPathSeparator(unsigned char byte) {
  if (byte != '/' && byte != '\\') return 0;
  g_rememberedSeparator.store(static_cast<char>(byte));
  return 1;
}

char RememberedPathSeparator() { return g_rememberedSeparator.load(); }

int IsInvalidFileNameChar(unsigned char byte) {
  // strchr also finds the terminator of its list, so byte 0 has to be excluded separately.
  return std::strchr("\"*/:<>?\\|", byte) != nullptr && byte != 0 ? 1 : 0;
}

void AppendPathSeparator(std::string& path) {
  if (path.empty()) return;
  size_t last = LastCharStart(path.data(), path.size());
  // last + 1 equals the size only when the last character is a single byte. A path already ending
  // in a separator stays as it is, but that separator is remembered.
  if (last + 1 == path.size() && IsPathSeparator(static_cast<unsigned char>(path[last]))) return;
  path += RememberedPathSeparator();
}

void AppendPathSeparator(char* path, size_t size) {
  if (!path) return;
  size_t length = strnlen(path, size);
  // Two more bytes are needed, separator and terminator; without that room the path stays
  // unchanged. This also rejects a buffer with no terminator, where length equals size.
  if (length == 0 || length + 2 > size) return;
  size_t last = LastCharStart(path, length);
  if (last + 1 == length && IsPathSeparator(static_cast<unsigned char>(path[last]))) return;
  path[length] = RememberedPathSeparator();
  path[length + 1] = '\0';
}

namespace {

// Length of text after cutting one final separator character, or npos when the
// last character is not a separator.
size_t LengthWithoutFinalSeparator(const char* text, size_t size) {
  if (size == 0) return std::string::npos;
  size_t last = LastCharStart(text, size);
  // The cut makes no exception for roots: "C:\" becomes "C:" and "/" becomes empty.
  if (last + 1 == size && IsSeparatorByte(text[last])) return last;
  return std::string::npos;
}

}  // namespace

int RemoveTrailingSeparator(std::string& path) {
  size_t cut = LengthWithoutFinalSeparator(path.data(), path.size());
  if (cut == std::string::npos) return 0;
  path.resize(cut);
  return 1;
}

int RemoveTrailingSeparator(char* path) {
  if (!path) return 0;
  size_t cut = LengthWithoutFinalSeparator(path, std::strlen(path));
  if (cut == std::string::npos) return 0;
  path[cut] = '\0';
  return 1;
}

int RemoveTrailingSeparators(std::string& path) {
  // Repeats until no separator is left at the end, so "a//" becomes "a"; an emptied path ends the
  // loop.
  int any = 0;
  while (RemoveTrailingSeparator(path)) any = 1;
  return any;
}

int RemoveTrailingSeparators(char* path) {
  int any = 0;
  while (RemoveTrailingSeparator(path)) any = 1;
  return any;
}

const char* SplitAtChar(char* out, size_t outSize, const char* text, unsigned separator) {
  size_t i = 0;
  const char* rest = nullptr;
  size_t before = 0;
  while (text[i] != '\0') {
    auto b = static_cast<unsigned char>(text[i]);
    if (os::IsCp932LeadByte(b) && text[i + 1] != '\0') {
      // A double-byte separator is passed as lead byte times 256 plus trail byte. Taking pairs
      // whole keeps a single-byte separator from matching a trail byte.
      unsigned pair = b * 256u + static_cast<unsigned char>(text[i + 1]);
      if (pair == separator) {
        before = i;
        rest = text + i + 2;
        break;
      }
      i += 2;
      continue;
    }
    if (b == separator) {
      before = i;
      rest = text + i + 1;
      break;
    }
    ++i;
  }
  // Without a match all of text is the first part and the result points at its terminator, just as
  // when the separator is the last character.
  if (!rest) {
    before = i;
    rest = text + i;
  }
  if (out && outSize > 0) {
    // A small buffer shortens only the copy; the returned rest still begins right after the
    // separator.
    size_t n = before < outSize - 1 ? before : outSize - 1;
    std::memcpy(out, text, n);
    out[n] = '\0';
  }
  return rest;
}

int StrEqualNoCase(const char* a, const char* b) {
  auto upper = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; };
  for (size_t i = 0;; ++i) {
    auto ca = static_cast<unsigned char>(a[i]);
    auto cb = static_cast<unsigned char>(b[i]);
    if (upper(ca) != upper(cb)) return 0;
    // The bytes matched above, so a zero here means both strings ended together.
    if (ca == 0) return 1;
  }
}

int StrEqual(const char* a, const char* b) { return std::strcmp(a, b) == 0 ? 1 : 0; }
