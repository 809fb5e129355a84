/*
 * Checks the splitting, joining and comparing of paths whose text may hold double-byte Shift-JIS
 * characters. The second byte of these can be 0x5C, the code of a backslash, so a search for
 * separators has to step over whole characters, and the cases show which functions do so.
 * IsPathSeparator also remembers the separator it saw last for AppendPathSeparator to use, so the
 * order of these calls matters.
 */
#include "engine/util/path_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct NameCase {
  const char* path;
  const char* fileName;   // GetFileNameFromPath
  const char* title;      // GetFileTitle
  const char* titleExt;   // GetFileTitle, keeping the extension
  const char* extension;  // GetExtension
  const char* lower;      // GetExtensionLower
};

// GetFileTitle needs a slash or backslash and gives nothing for file.txt or C:name.bmp.
// GetExtension takes everything after the last dot, even past a separator, so dir.v2\file gives
// v2\file.
const NameCase kNames[] = {
    {"C:\\a\\b.txt", "b.txt", "b", "b.txt", "txt", "txt"},
    {"x\\SONG.MP3", "SONG.MP3", "SONG", "SONG.MP3", "MP3", "mp3"},
    {"dir.v2\\file", "file", "file", "file", "v2\\file", "v2\\file"},
    {"file.txt", "file.txt", "", "", "txt", "txt"},
    {"data/body/x.tar.XB", "x.tar.XB", "x.tar", "x.tar.XB", "XB", "xb"},
    {"C:name.bmp", "name.bmp", "", "", "bmp", "bmp"},
    {"a/", "", "", "", "", ""},
    // A double-byte name whose trail byte is 0x5C: the byte-by-byte title search
    // takes it as a separator, the double-byte aware name split does not.
    {"d\\\x83\x5C.bmp", "\x83\x5C.bmp", "", ".bmp", "bmp", "bmp"},
    // Upper-case trail bytes in a double-byte extension are not lower-cased.
    {"f.\x82\x41X", "f.\x82\x41X", "", "", "\x82\x41X", "\x82\x41x"},
};

TEST(PathNames, name_title_and_extension_table) {
  for (const NameCase& c : kNames) {
    EXPECT_EQ(GetFileNameFromPath(c.path), c.fileName) << c.path;
    EXPECT_EQ(GetFileNameFromPathStd(c.path), c.fileName) << c.path;
    EXPECT_EQ(GetFileTitle(c.path, false), c.title) << c.path;
    EXPECT_EQ(GetFileTitle(c.path, true), c.titleExt) << c.path;
    EXPECT_EQ(GetExtension(c.path), c.extension) << c.path;
    EXPECT_EQ(GetExtensionLower(c.path), c.lower) << c.path;
  }
}

TEST(PathNames, replace_extension_keeps_folder_and_refuses_a_short_buffer) {
  char out[32];
  // The result is the length of the new path without its closing zero: 10 characters of folder and
  // 8 of name.
  EXPECT_EQ(ReplaceExtension("C:\\dir.v2\\model.x", out, sizeof(out), ".xb"), 18);
  EXPECT_STREQ(out, "C:\\dir.v2\\model.xb");
  ReplaceExtension("dir.v2\\noext", out, sizeof(out), ".mat");
  EXPECT_STREQ(out, "dir.v2\\noext.mat");
  char small[8];
  // long_name.xb needs 13 bytes with its closing zero, so the buffer of 8 is refused and left
  // empty, not filled with a cut name.
  EXPECT_EQ(ReplaceExtension("long_name.x", small, sizeof(small), ".xb"), -1);
  EXPECT_STREQ(small, "");
}

TEST(PathNames, trailing_separators_are_cut_but_a_double_byte_0x5c_stays) {
  struct Case {
    const char* in;
    const char* out;
    int result;
  } cases[] = {
      {"a\\b\\\\", "a\\b", 1},
      {"a/b/", "a/b", 1},
      {"a\\b", "a\\b", 0},
      {"a\\\x95\x5C", "a\\\x95\x5C", 0},
      {"a\\\x95\x5C\\", "a\\\x95\x5C", 1},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    char buffer[32];
    std::strcpy(buffer, c.in);
    EXPECT_EQ(RemoveTrailingSeparators(buffer), c.result) << c.in;
    EXPECT_STREQ(buffer, c.out) << c.in;
    std::string text = c.in;
    EXPECT_EQ(RemoveTrailingSeparators(text), c.result) << c.in;
    EXPECT_EQ(text, c.out) << c.in;
  }
  char one[8] = "a//";
  // The singular function removes one separator and leaves the other.
  EXPECT_EQ(RemoveTrailingSeparator(one), 1);
  EXPECT_STREQ(one, "a/");
}

TEST(PathNames, append_separator_uses_the_last_separator_seen) {
  std::string path = "folder";
  // Called for its side effect: it makes the backslash the separator that the appends below use.
  IsPathSeparator('\\');
  AppendPathSeparator(path);
  EXPECT_EQ(path, "folder\\");
  AppendPathSeparator(path);
  EXPECT_EQ(path, "folder\\");
  // The trail byte 0x5C of a double-byte character is not a separator.
  std::string sjis = "d\\\x95\x5C";
  AppendPathSeparator(sjis);
  EXPECT_EQ(sjis, "d\\\x95\x5C\\");
  IsPathSeparator('/');
  char buffer[8] = "abc";
  AppendPathSeparator(buffer, sizeof(buffer));
  EXPECT_STREQ(buffer, "abc/");
  // Four characters and the closing zero fill this buffer, so there is no room for a separator and
  // the text stays unchanged.
  char full[5] = "abcd";
  AppendPathSeparator(full, sizeof(full));
  EXPECT_STREQ(full, "abcd");
  std::string empty;
  AppendPathSeparator(empty);
  EXPECT_EQ(empty, "");
}

TEST(PathNames, split_at_char_is_double_byte_aware_and_cuts_to_the_buffer) {
  char out[64];
  const char* rest = SplitAtChar(out, sizeof(out), "HKEY_CURRENT_USER\\Software\\x", '\\');
  EXPECT_STREQ(out, "HKEY_CURRENT_USER");
  EXPECT_STREQ(rest, "Software\\x");
  // 0x5C inside a double-byte character does not split.
  rest = SplitAtChar(out, sizeof(out), "\x83\x5C\\tail", '\\');
  EXPECT_STREQ(out, "\x83\x5C");
  EXPECT_STREQ(rest, "tail");
  // A double-byte separator given as lead * 256 + trail.
  rest = SplitAtChar(out, sizeof(out), "ab\x81\x40" "cd", 0x8140);
  // The literal above is in two pieces because a hex escape takes in all the hex digits that
  // follow it: written whole, \x40cd would be a single escape.
  EXPECT_STREQ(out, "ab");
  EXPECT_STREQ(rest, "cd");
  const char* text = "no separator";
  // Three characters and the closing zero fit into 4 bytes. The result still points to the end of
  // the source text, not to where the copy was cut.
  rest = SplitAtChar(out, 4, text, '\\');
  EXPECT_STREQ(out, "no ");
  EXPECT_EQ(rest, text + std::strlen(text));
}

TEST(PathNames, byte_classes) {
  for (int b = 0; b < 256; ++b) {
    bool invalid = std::string("\"*/:<>?\\|").find(static_cast<char>(b)) != std::string::npos && b != 0;
    EXPECT_EQ(IsInvalidFileNameChar(static_cast<unsigned char>(b)), invalid ? 1 : 0) << b;
    // The loop leaves the backslash as the separator last seen, as 0x5C comes after 0x2F, so a
    // test that appends has to set its own first.
    EXPECT_EQ(IsPathSeparator(static_cast<unsigned char>(b)), (b == '/' || b == '\\') ? 1 : 0) << b;
  }
  EXPECT_EQ(IsSjisLeadByte(0x81), 1);
  EXPECT_EQ(IsSjisLeadByte(0xA0), 0);
  EXPECT_EQ(IsSjisLeadByte(0xFC), 1);
}

TEST(PathNames, string_equality_with_and_without_case) {
  EXPECT_EQ(StrEqualNoCase("Bip01 Head", "BIP01 head"), 1);
  EXPECT_EQ(StrEqualNoCase("abc", "abcd"), 0);
  EXPECT_EQ(StrEqualNoCase("", ""), 1);
  // Trail bytes fold like any other byte.
  EXPECT_EQ(StrEqualNoCase("\x82\x61", "\x82\x41"), 1);
  // 0xA0 and 0x80 differ by 0x20, just like a and A, but they are not ASCII letters and so do not
  // fold.
  EXPECT_EQ(StrEqualNoCase("\x82\xA0", "\x82\x80"), 0);
  EXPECT_EQ(StrEqual("Bone", "Bone"), 1);
  EXPECT_EQ(StrEqual("Bone", "bone"), 0);
}

}  // namespace
