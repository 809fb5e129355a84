#pragma once
// File names, extensions and separators of paths held as CP932 bytes. Functions
// marked "double-byte aware" skip the trail byte of a double-byte character (which
// may be 0x5C, the backslash); the others look at every byte alone.
#include <cstddef>
#include <string>

// The file name with its extension (the part after the last separator; double-byte aware).
std::string GetFileNameFromPath(const std::string& path);
std::string GetFileNameFromPathStd(const std::string& path);

// The drive and folder of the path, up to and including its last separator
// (double-byte aware); empty when the path has no separator.
std::string GetPathFolder(const std::string& path);

// The text after the last '.' anywhere in the path (even past a separator); empty without a '.'.
std::string GetExtension(const std::string& path);

// GetExtension with ASCII letters lower-cased (double-byte aware).
std::string GetExtensionLower(const std::string& path);

// The text after the last '\' or '/' (searched byte by byte), without its
// extension unless keepExtension is set; empty when the path has no separator.
std::string GetFileTitle(const std::string& path, bool keepExtension = false);

// Writes drive, folder and name of path followed by newExtension (with its dot)
// into out; returns the length written, or -1 (out emptied) when it does not fit.
int ReplaceExtension(const char* path, char* out, size_t outSize, const char* newExtension);

// ReplaceExtension with the output first, as the mesh code calls it.
inline int ReplaceFileExtension(char* out, size_t outSize, const char* path, const char* newExtension) {
  return ReplaceExtension(path, out, outSize, newExtension);
}

// 1 for a CP932 lead byte (0x81-0x9F, 0xE0-0xFC), else 0.
int IsSjisLeadByte(unsigned char byte);

// 1 for '/' or '\' (which becomes the remembered separator), else 0.
int IsPathSeparator(unsigned char byte);

// The separator AppendPathSeparator appends: '/' at start, then the last one
// IsPathSeparator saw.
char RememberedPathSeparator();

// 1 for a byte that Windows refuses in file names: " * / : < > ? \ |
int IsInvalidFileNameChar(unsigned char byte);

// Appends the remembered separator unless the path already ends in a separator
// (double-byte aware). An empty path stays empty, so that it never becomes the
// root folder. The buffer form appends only when the result fits in size.
void AppendPathSeparator(std::string& path);
void AppendPathSeparator(char* path, size_t size);

// Cuts one final '/' or '\' (double-byte aware); 1 when it cut one.
int RemoveTrailingSeparator(std::string& path);
int RemoveTrailingSeparator(char* path);

// Cuts every final separator; 1 when anything was cut.
int RemoveTrailingSeparators(std::string& path);
int RemoveTrailingSeparators(char* path);

// Finds the first separator in text (double-byte aware; a separator above 0xFF
// is a lead/trail pair as lead * 256 + trail), copies the text before it into
// out (cut to outSize - 1 bytes, terminated) and returns the text just after the
// separator, or the terminating zero when there is none.
const char* SplitAtChar(char* out, size_t outSize, const char* text, unsigned separator);

// 1 when the strings are equal with ASCII letters compared without case, else 0.
int StrEqualNoCase(const char* a, const char* b);

// 1 when the strings are byte-for-byte equal, else 0.
int StrEqual(const char* a, const char* b);
