/*
 * Checks a registry kept as one INI text file for each root, from setting and reading single
 * values to damaged files, failing disks and several writers. Most tests set values through
 * os::RegistrySetValue and read them back with os::RegistryQueryValue, and look into the file
 * itself where its text matters. Each store test works in its own TempHome. The write hook and the
 * notice handler are shared by the whole process and often refer to a test's locals, so each test
 * that sets one clears it before it ends.
 */
#include "platform/os/registry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include "platform/os/file_io.h"
#include "platform/os/paths.h"
#include "platform/os/registry_ini.h"
#include "tests/support/temp_home.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempHome;
using testsupport::WriteFileBytes;

// A literal passed straight in ends at its first zero byte, so callers with zeros in their data
// pass a std::string made with a length.
std::vector<uint8_t> Bytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST(RegistryStore, root_names_ignore_case_and_unknown_roots_fail) {
  TempHome home;
  EXPECT_EQ(os::RegRootFromName("hkey_current_user"), os::kHkeyCurrentUser);
  EXPECT_EQ(os::RegRootFromName("HKEY_PERFORMANCE_NLSTEXT"), os::kHkeyPerformanceNlsText);
  EXPECT_EQ(os::RegRootFromName("HKCU"), os::kRegRootNone);
  // The data is a well-formed dword, so only the missing root can make this fail.
  EXPECT_FALSE(os::RegistrySetValue(os::kRegRootNone, "Software", "x", os::kRegDword, "\1\0\0\0", 4));
  // The two roots lie in different folders: the machine's store in the system folder and the
  // user's in the config folder.
  EXPECT_EQ(os::RegistryFile(os::kHkeyLocalMachine), home.Path() / "system" / "HKEY_LOCAL_MACHINE.ini");
  EXPECT_EQ(os::RegistryFile(os::kHkeyCurrentUser), home.Path() / "config" / "HKEY_CURRENT_USER.ini");
}

TEST(RegistryStore, every_type_survives_a_reload_from_the_file) {
  TempHome home;
  struct Case {
    const char* name;
    uint32_t type;
    // Made with explicit lengths because zeros count. PackageDir is 17 bytes with its final zero,
    // and holds a two-byte character whose second byte is 0x5C, a backslash, a newline and quotes,
    // all of which could upset a line of the file. NoZero has no final zero and must not gain one.
    std::string data;
  } cases[] = {
      {"HDR", os::kRegDword, std::string("\x01\x00\x00\x80", 4)},
      {"PackageDir", os::kRegSz, std::string("/home/\x83\x5C\\dir\n\"q\"\0", 17)},
      {"Blob", os::kRegBinary, std::string("\x00\xff\x10", 3)},
      {"Empty", os::kRegBinary, std::string()},
      {"NoZero", os::kRegSz, std::string("abc")},
      {"Odd", 7, std::string("a\0b\0\0", 5)},
      {"", os::kRegSz, std::string("default\0", 8)},
      {"we\"ird=name\\", os::kRegDword, std::string("\x02\x00\x00\x00", 4)},
  };
  const char* key = "Software\\Tevora\\TevoraKorvel";
  for (const Case& c : cases) {
    ASSERT_TRUE(os::RegistrySetValue(os::kHkeyCurrentUser, key, c.name, c.type, c.data.data(), c.data.size()))
        << c.name;
  }
  // A second write of one value replaces it instead of adding another.
  ASSERT_TRUE(os::RegistrySetValue(os::kHkeyCurrentUser, key, "hdr", os::kRegDword, "\x05\x00\x00\x00", 4));
  std::string text = ReadFileBytes(os::RegistryFile(os::kHkeyCurrentUser));
  // The write named "hdr" changed the data but kept the first spelling of the name. The bytes 05
  // 00 00 00 are stored low byte first, so they print as 00000005.
  EXPECT_NE(text.find("\"HDR\"=dword:00000005"), std::string::npos) << text;

  for (const Case& c : cases) {
    // The key is asked for in another letter case than it was written in.
    auto value = os::RegistryQueryValue(os::kHkeyCurrentUser, "SOFTWARE\\tevora\\TevoraKorvel", c.name);
    ASSERT_TRUE(value.has_value()) << c.name;
    EXPECT_EQ(value->type, c.type) << c.name;
    // HDR now holds 5 from the second write, so the data in the table no longer applies to it.
    if (std::string(c.name) != "HDR") {
      EXPECT_EQ(value->data, Bytes(c.data)) << c.name;
    }
  }
}

TEST(RegistryStore, keys_exist_with_their_parents_and_missing_ones_do_not) {
  TempHome home;
  EXPECT_FALSE(os::RegistryKeyExists(os::kHkeyCurrentUser, "Software\\Tevora"));
  const uint32_t one = 1;
  // The key is given with a closing backslash and found without one below. Setting a value in it
  // is enough to make its parent exist.
  ASSERT_TRUE(os::RegistrySetValue(os::kHkeyCurrentUser, "Software\\Tevora\\TevoraPindle\\", "y", os::kRegDword, &one, 4));
  EXPECT_TRUE(os::RegistryKeyExists(os::kHkeyCurrentUser, "software\\tevora"));
  EXPECT_TRUE(os::RegistryKeyExists(os::kHkeyCurrentUser, "Software\\Tevora\\TevoraPindle"));
  // "Software\Tev" begins the text of a stored key but is not a whole part of it, so a plain
  // prefix comparison would be wrong.
  EXPECT_FALSE(os::RegistryKeyExists(os::kHkeyCurrentUser, "Software\\Tev"));
  EXPECT_FALSE(os::RegistryQueryValue(os::kHkeyCurrentUser, "Software\\Tevora\\TevoraPindle", "x").has_value());
  // A line break in a key name would split its header line in the file, so the write is refused.
  EXPECT_FALSE(os::RegistrySetValue(os::kHkeyCurrentUser, "bad\nname", "y", os::kRegDword, &one, 4));
}

TEST(RegistryStore, damaged_lines_are_skipped_and_the_rest_is_read) {
  TempHome home;
  // The damage in order: a dword of eleven digits, a "g" among hex digits, a name without its
  // closing quote, a line with no value, a string ending in half an escape, and a header without
  // its bracket.
  WriteFileBytes(os::RegistryFile(os::kHkeyCurrentUser),
                 "[Software\\A]\r\n"
                 "\"Good\"=dword:0000002a\r\n"
                 "\"BadDword\"=dword:12345678901\n"
                 "\"BadHex\"=hex:0g,12\n"
                 "\"Unterminated=sz:x\n"
                 "garbage line\n"
                 "\"Str\"=sz:tail\\\n"
                 "[Broken\n"
                 "\"Orphan\"=dword:00000001\n");
  auto good = os::RegistryQueryValue(os::kHkeyCurrentUser, "Software\\A", "Good");
  ASSERT_TRUE(good.has_value());
  EXPECT_EQ(good->data, (std::vector<uint8_t>{0x2a, 0, 0, 0}));
  // Orphan follows the broken header, and it must not fall to Software\A, the last good section
  // before it.
  for (const char* name : {"BadDword", "BadHex", "Unterminated", "Str", "Orphan"}) {
    EXPECT_FALSE(os::RegistryQueryValue(os::kHkeyCurrentUser, "Software\\A", name).has_value()) << name;
  }
}

// Each store is read, then rewritten by setting a value in an unrelated key, then read again. The
// rewrite is the risk: a writer that put out only what it had understood would lose the damaged
// lines, which someone could still mend by hand.
TEST(RegistryStore, a_damaged_store_keeps_every_intact_value_readable_before_and_after_a_write) {
  const struct {
    const char* what;
    std::string text;
    std::vector<std::pair<std::string, std::string>> intact;  // section, value name
    std::string keptLine;  // a damaged line a rewrite must keep, if any
    std::string refused = "";  // a damaged value that must stay unread after the rewrite
  } cases[] = {
      {"byte-order mark", "\xEF\xBB\xBF[Software\\A]\n\"One\"=dword:00000001\n", {{"Software\\A", "One"}}, ""},
      {"blanks before lines", "  [Software\\A]\n\t\"One\"=dword:00000001\n   \"Two\"=sz:x\n",
       {{"Software\\A", "One"}, {"Software\\A", "Two"}}, ""},
      {"a header cut before its bracket",
       "[Software\\A]\n\"One\"=dword:00000001\n[Software\\B\n\"Lost\"=dword:00000002\n[Software\\C]\n"
       "\"Three\"=dword:00000003\n",
       {{"Software\\A", "One"}, {"Software\\C", "Three"}}, "\"Lost\"=dword:00000002"},
      {"a damaged value line", "[Software\\A]\n\"Bad\"=dword:zz\n\"One\"=dword:00000001\n",
       {{"Software\\A", "One"}}, "\"Bad\"=dword:zz"},
      {"a value before any header", "\"Stray\"=dword:00000009\n[Software\\A]\n\"One\"=dword:00000001\n",
       {{"Software\\A", "One"}}, "\"Stray\"=dword:00000009"},
      {"a line ending in CR CR LF", "[Software\\A]\r\n\"n\"=dword:00000001\r\r\n\"One\"=dword:00000001\r\n",
       {{"Software\\A", "One"}}, "\"n\"=dword:00000001\r\r\n", "n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempHome home;
    const auto file = os::RegistryFile(os::kHkeyCurrentUser);
    WriteFileBytes(file, c.text);
    for (const auto& [section, name] : c.intact) {
      EXPECT_TRUE(os::RegistryQueryValue(os::kHkeyCurrentUser, section, name).has_value()) << name << " before";
    }
    ASSERT_TRUE(os::RegistrySetValue(os::kHkeyCurrentUser, "Software\\New", "v", os::kRegDword, "\x05\0\0\0", 4));
    for (const auto& [section, name] : c.intact) {
      EXPECT_TRUE(os::RegistryQueryValue(os::kHkeyCurrentUser, section, name).has_value()) << name << " after";
    }
    EXPECT_TRUE(os::RegistryQueryValue(os::kHkeyCurrentUser, "Software\\New", "v").has_value());
    if (!c.keptLine.empty()) {
      EXPECT_NE(ReadFileBytes(file).find(c.keptLine), std::string::npos) << "kept for mending";
    }
    if (!c.refused.empty()) {
      // Written once more, the damaged line is still damaged, byte for byte.
      ASSERT_TRUE(os::RegistrySetValue(os::kHkeyCurrentUser, "Software\\New", "w", os::kRegDword, "\x06\0\0\0", 4));
      // One CR belongs to the line end and the other spoils the value. Dropping the extra CR on a
      // rewrite would make the line valid, and a value refused before would suddenly be read.
      EXPECT_FALSE(os::RegistryQueryValue(os::kHkeyCurrentUser, "Software\\A", c.refused).has_value());
      EXPECT_NE(ReadFileBytes(file).find(c.keptLine), std::string::npos) << "kept after a second write";
    }
  }
}

TEST(RegistryStore, a_batch_writes_each_store_once_at_its_end_and_reads_see_its_values_meanwhile) {
  TempHome home;
  int writes = 0;
  // The hook is used as a counter here: returning false lets each write go ahead.
  os::SetWriteFailureHookForTesting([&writes](const std::filesystem::path&) {
    ++writes;
    return false;
  });
  {
    os::RegistryBatch batch;
    // Eleven values here and one in the nested batch make twelve sets, which must cost a single
    // write.
    for (uint32_t v = 0; v < 11; ++v) {
      const std::string name = "v" + std::to_string(v);
      EXPECT_TRUE(os::RegistrySetValue(os::kHkeyCurrentUser, "Software\\P", name, os::kRegDword, &v, 4));
    }
    {
      os::RegistryBatch inner;  // nested: the outer one writes
      const uint32_t q = 1;
      EXPECT_TRUE(os::RegistrySetValue(os::kHkeyCurrentUser, "Software\\Q", "q", os::kRegDword, &q, 4));
    }
    // The inner batch has ended by now, yet nothing may be written until the outer one ends with
    // its block.
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(os::RegistryKeyExists(os::kHkeyCurrentUser, "Software\\Q"));
    EXPECT_EQ(os::RegistryQueryValue(os::kHkeyCurrentUser, "Software\\P", "v7")->data, (std::vector<uint8_t>{7, 0, 0, 0}));
  }
  os::SetWriteFailureHookForTesting(nullptr);
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(os::RegistryQueryValue(os::kHkeyCurrentUser, "Software\\P", "v10")->data, (std::vector<uint8_t>{10, 0, 0, 0}));
  EXPECT_TRUE(os::RegistryKeyExists(os::kHkeyCurrentUser, "Software\\Q"));
}

TEST(RegistryStore, a_store_too_large_to_read_is_set_aside_and_a_clean_one_started_with_one_notice) {
  TempHome home;
  std::vector<std::string> notices;
  os::SetRegistryNoticeHandler([&notices](const std::string& text) { notices.push_back(text); });
  const auto file = os::RegistryFile(os::kHkeyCurrentUser);
  std::filesystem::create_directories(file.parent_path());
  {
    std::ofstream big(file, std::ios::binary);
    big << "[Software\\A]\n\"Old\"=dword:00000001\n";
    // 16 << 20 is 16777216, so the file is a little over 16 MiB with these 16 extra bytes and the
    // two lines before them.
    big << std::string((16u << 20) + 16, ';');
  }
  // The value's line is intact, but a file of this size is not read even in part.
  EXPECT_FALSE(os::RegistryQueryValue(os::kHkeyCurrentUser, "Software\\A", "Old").has_value());
  const uint32_t one = 1;
  ASSERT_TRUE(os::RegistrySetValue(os::kHkeyCurrentUser, "Software\\A", "New", os::kRegDword, &one, 4));
  EXPECT_TRUE(os::RegistryQueryValue(os::kHkeyCurrentUser, "Software\\A", "New").has_value());
  // The small size shows that the new store was started afresh, without the old filler.
  EXPECT_LT(std::filesystem::file_size(file), 1000u);
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
    if (entry.path().filename().string().rfind(file.filename().string() + ".unreadable-", 0) == 0) ++aside;
  EXPECT_EQ(aside, 1) << "the old store is kept beside the new one";
  // The failed read and the write after it meet the same oversized file, but the user is told
  // once, with the name the old store was given.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find(".unreadable-"), std::string::npos);
  os::SetRegistryNoticeHandler(nullptr);
}

TEST(RegistryStore, a_failed_write_is_told_once_per_run) {
  TempHome home;
  std::vector<std::string> notices;
  os::SetRegistryNoticeHandler([&notices](const std::string& text) { notices.push_back(text); });
  // Returning true makes every write fail until the hook is cleared.
  os::SetWriteFailureHookForTesting([](const std::filesystem::path&) { return true; });
  const uint32_t v = 3;
  EXPECT_FALSE(os::RegistrySetValue(os::kHkeyCurrentUser, "K", "a", os::kRegDword, &v, 4));
  EXPECT_FALSE(os::RegistrySetValue(os::kHkeyCurrentUser, "K", "b", os::kRegDword, &v, 4));
  os::SetWriteFailureHookForTesting(nullptr);
  ASSERT_EQ(notices.size(), 1u);
  // rfind with position 0 tests only how the notice begins: the message, then the file's path on
  // the next line. More text may follow.
  EXPECT_EQ(notices[0].rfind("設定を保存できませんでした。\n" + os::RegistryFile(os::kHkeyCurrentUser).string(), 0), 0u);
  os::SetRegistryNoticeHandler(nullptr);
}

TEST(RegistryStore, unwritable_store_reports_failure_and_is_still_read) {
  TempHome home;
  // A system folder that cannot hold new files (here: its lock file's place is
  // taken by a folder, which fails for every user, root included).
  auto file = os::RegistryFile(os::kHkeyLocalMachine);
  WriteFileBytes(file, "[SOFTWARE\\Tevora]\n\"AddPackageFlag\"=sz:ALL\n");
  std::filesystem::path lockPlace = file;
  lockPlace += ".lock";
  // With x inside it, the folder cannot be removed or replaced as an empty one could be.
  std::filesystem::create_directories(lockPlace / "x");
  std::string before = ReadFileBytes(file);
  EXPECT_FALSE(os::RegistrySetValue(os::kHkeyLocalMachine, "SOFTWARE\\Tevora", "AddPackageFlag", os::kRegSz, "USER", 5));
  EXPECT_EQ(ReadFileBytes(file), before);
  auto value = os::RegistryQueryValue(os::kHkeyLocalMachine, "SOFTWARE\\Tevora", "AddPackageFlag");
  ASSERT_TRUE(value.has_value());
  // The file holds only ALL, but the value has four bytes: reading a sz: line adds the closing
  // zero.
  EXPECT_EQ(value->data, Bytes(std::string("ALL", 4)));
}

TEST(RegistryStore, failed_atomic_write_leaves_the_old_values) {
  TempHome home;
  ASSERT_TRUE(os::RegistrySetValue(os::kHkeyCurrentUser, "K", "v", os::kRegDword, "\x01\0\0\0", 4));
  os::SetWriteFailureHookForTesting([](const std::filesystem::path&) { return true; });
  bool wrote = os::RegistrySetValue(os::kHkeyCurrentUser, "K", "v", os::kRegDword, "\x02\0\0\0", 4);
  os::SetWriteFailureHookForTesting(nullptr);
  EXPECT_FALSE(wrote);
  // The refused 2 must not be seen by a later read either, so a failed write may not leave its
  // value behind in memory.
  EXPECT_EQ(os::RegistryQueryValue(os::kHkeyCurrentUser, "K", "v")->data, (std::vector<uint8_t>{1, 0, 0, 0}));
}

// Compares sections and values by position, with names, types and data exact, so a changed order
// or letter case counts as a difference. Nothing else in the documents is compared.
bool SameDocument(const os::IniDocument& a, const os::IniDocument& b) {
  if (a.sections.size() != b.sections.size()) return false;
  for (size_t s = 0; s < a.sections.size(); ++s) {
    const auto& x = a.sections[s];
    const auto& y = b.sections[s];
    if (x.name != y.name || x.values.size() != y.values.size()) return false;
    for (size_t v = 0; v < x.values.size(); ++v) {
      if (x.values[v].name != y.values[v].name || x.values[v].type != y.values[v].type ||
          x.values[v].data != y.values[v].data) {
        return false;
      }
    }
  }
  return true;
}

// The mangled text need not give the values of the valid one. What must hold is that whatever the
// parser accepts comes out the same after being formatted and parsed again, so that rewriting a
// damaged store does not alter what was read from it.
TEST(RegistryStore, mangled_store_text_parses_and_rewrites_to_the_same_values) {
  const std::string valid =
      "[Software\\Tevora]\n\"HDR\"=dword:00000001\n\"Dir\"=sz:a\\\\b\\x01\\n\n"
      "\"Blob\"=hex:01,ff\n@=hex(7):61,00,00\n[Other]\n\"x\"=sz:\n";
  // A fixed seed gives the same 3000 texts in each run, so a failure can be repeated. The
  // arithmetic wraps at 32 bits, as unsigned arithmetic may.
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 3000; ++round) {
    std::string text = valid;
    int edits = 1 + static_cast<int>(next() % 6);
    for (int e = 0; e < edits; ++e) {
      size_t at = next() % text.size();
      switch (next() % 3) {
        // The shift takes higher bits, because the low bits of this kind of generator repeat after
        // short periods.
        case 0: text[at] = static_cast<char>(next() >> 8); break;
        // Removes one to four characters, or fewer at the end of the text, where erase stops by
        // itself.
        case 1: text.erase(at, 1 + next() % 4); break;
        // Inserts one of the eight characters that have a meaning in the format, which upsets the
        // parser more often than random bytes would.
        default: text.insert(at, 1, "[]\"=\\:,\n"[next() % 8]); break;
      }
      // An erase can empty the text, and the next edit takes a remainder by its size, which must
      // not be zero.
      if (text.empty()) text = "[";
    }
    os::IniDocument doc = os::ParseIni(text);
    os::IniDocument again = os::ParseIni(os::FormatIni(doc, "HKEY_CURRENT_USER"));
    ASSERT_TRUE(SameDocument(doc, again)) << text;
  }
}

TEST(RegistryStore, writers_on_several_threads_lose_no_value) {
  TempHome home;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop changes it while the threads run.
    threads.emplace_back([t] {
      for (int i = 0; i < 10; ++i) {
        std::string name = "v" + std::to_string(t) + "_" + std::to_string(i);
        uint32_t value = static_cast<uint32_t>(t * 100 + i);
        // Each call changes the one file all threads share, so two that both read it before either
        // wrote would lose a value. All forty must be there at the end.
        os::RegistrySetValue(os::kHkeyCurrentUser, "Software\\Tevora", name, os::kRegDword, &value, 4);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 10; ++i) {
      std::string name = "v" + std::to_string(t) + "_" + std::to_string(i);
      auto value = os::RegistryQueryValue(os::kHkeyCurrentUser, "Software\\Tevora", name);
      ASSERT_TRUE(value.has_value()) << name;
      // Only the low byte is compared. The largest value, 309, is 0x135, so its first stored byte
      // is 0x35, which is also what the cast leaves.
      EXPECT_EQ(value->data[0], static_cast<uint8_t>(t * 100 + i)) << name;
    }
  }
}

}  // namespace
