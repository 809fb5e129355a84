/*
 * Round-trips values through the registry helpers, writing with one set of calls and reading back
 * with the matching ones. Writes return 1 on success and 0 on failure, while reads return one of
 * three results, so a value that exists but cannot be delivered differs from one that is absent.
 * Each test makes its own TempHome before the first registry call.
 */
#include "engine/util/registry.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/os/file_io.h"
#include "tests/support/temp_home.h"

namespace {

using testsupport::TempHome;

constexpr const char* kKorvelKey = "HKEY_CURRENT_USER\\Software\\Tevora\\TevoraKorvel";

TEST(Registry, written_values_read_back_after_reload) {
  TempHome home;
  ASSERT_EQ(WriteRegDword(kKorvelKey, "AntiAliasX", 4), 1);
  // The last byte, 0x5C, is also the ASCII backslash, so a store that escapes or splits on
  // backslashes must still return these bytes unchanged.
  ASSERT_EQ(WriteRegString(kKorvelKey, "PackageDir", "/data/\x83\x5C"), 1);
  const uint8_t blob[3] = {1, 2, 3};
  ASSERT_EQ(WriteRegBinary(kKorvelKey, "Blob", blob, 3), 1);

  uint32_t value = 0;
  // Root, path and value name all differ in case from the write, so this read works only if the
  // lookup ignores case in each.
  EXPECT_EQ(ReadRegDword("hkey_current_user\\SOFTWARE\\Tevora\\TevoraKorvel", "antialiasx", &value),
            kRegValueCopied);
  EXPECT_EQ(value, 4u);
  char text[16];
  EXPECT_EQ(ReadRegString(kKorvelKey, "PackageDir", text, sizeof(text)), kRegValueCopied);
  EXPECT_STREQ(text, "/data/\x83\x5C");
  uint8_t back[8] = {};
  EXPECT_EQ(ReadRegBinary(kKorvelKey, "Blob", back, sizeof(back)), kRegValueCopied);
  EXPECT_EQ(std::memcmp(back, blob, 3), 0);
}

TEST(Registry, read_results_tell_copied_from_unusable_from_missing) {
  TempHome home;
  ASSERT_EQ(WriteRegString(kKorvelKey, "HDR", "1"), 1);
  ASSERT_EQ(WriteRegString(kKorvelKey, "Long", "0123456789"), 1);

  // A REG_SZ read as DWORD exists but is not copied: the buffer stays as it was.
  uint32_t dword = 0xDEADBEEF;
  EXPECT_EQ(ReadRegDword(kKorvelKey, "HDR", &dword), kRegValueNotCopied);
  EXPECT_EQ(dword, 0xDEADBEEFu);
  // Too small a buffer: the same.
  char small[4] = {'x', 'x', 'x', '\0'};
  EXPECT_EQ(ReadRegString(kKorvelKey, "Long", small, sizeof(small)), kRegValueNotCopied);
  EXPECT_STREQ(small, "xxx");
  // Exactly the size (with the zero) fits.
  char exact[11];
  EXPECT_EQ(ReadRegString(kKorvelKey, "Long", exact, sizeof(exact)), kRegValueCopied);
  // Missing value, missing key, unknown root.
  EXPECT_EQ(ReadRegDword(kKorvelKey, "Shadow", &dword), kRegValueMissing);
  EXPECT_EQ(ReadRegDword("HKEY_CURRENT_USER\\Software\\Nobody", "HDR", &dword), kRegValueMissing);
  // The same path and value exist under the long root name, so this miss comes from the short root
  // name alone.
  EXPECT_EQ(ReadRegDword("HKCU\\Software\\Tevora\\TevoraKorvel", "HDR", &dword), kRegValueMissing);
  EXPECT_EQ(RootKeyFromName("HKEY_LOCAL_machine"), HKEY_LOCAL_MACHINE);
  EXPECT_EQ(RootKeyFromName("HKEY_NOWHERE"), 0u);
}

TEST(Registry, default_value_and_write_failures) {
  TempHome home;
  ASSERT_EQ(WriteRegString(kKorvelKey, "", "default"), 1);
  char text[16];
  // A null name and the empty name written above must reach the same value.
  EXPECT_EQ(ReadRegString(kKorvelKey, nullptr, text, sizeof(text)), kRegValueCopied);
  EXPECT_STREQ(text, "default");

  EXPECT_EQ(WriteRegDword("HKEY_NOWHERE\\Software", "x", 1), 0);
  // A store that cannot be written reports the failure instead of success.
  os::SetWriteFailureHookForTesting([](const std::filesystem::path&) { return true; });
  int result = WriteRegDword(kKorvelKey, "FPS", 60);
  // Taken off before the read below, so the missing value there is due to the failed write and not
  // to the hook.
  os::SetWriteFailureHookForTesting(nullptr);
  EXPECT_EQ(result, 0);
  uint32_t fps = 0;
  EXPECT_EQ(ReadRegDword(kKorvelKey, "FPS", &fps), kRegValueMissing);
}

}  // namespace
