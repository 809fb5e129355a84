#pragma once
// Name comparison and checking for data paths ("data/mot/a.anm"). Text is CP932:
// a byte pair that starts with a lead byte is one character, so its trail byte
// (which may be 0x5C, the code of "\") is never taken for a separator.

// True for the CP932 lead bytes 0x81..0x9F and 0xE0..0xFC.
bool IsLeadByte(unsigned char c);

// True when the two paths are equal ignoring ASCII case, with "\" and "/" the
// same; a two-byte character must match exactly. At most 260 bytes are compared;
// comparison stops at the terminating zero. Null equals only null.
bool PathEqualNoCase(const char* a, const char* b);

// True when the text matches the pattern: "*" any run of bytes (none included),
// "?" any one byte, every other byte itself (separators compared literally).
// An empty pattern matches only the empty text; null never matches.
bool WildcardMatch(const char* pattern, const char* text);

// True when a name read from a file (an archive entry, a stored data path) is a
// plain relative path that stays inside the data tree: not empty, not absolute,
// no drive letter, no ".." component, no control bytes.
bool IsSafeDataName(const char* name);
