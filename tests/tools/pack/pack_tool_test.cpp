// The packer command: what it writes mounts and serves its files; bad
// arguments fail without writing an archive.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/package/data_file.h"
#include "engine/package/pac_archive.h"
#include "tests/support/package_fixture.h"
#include "tests/support/temp_home.h"

namespace fs = std::filesystem;
using testsupport::ScopedMount;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// Gives the exit code of the command, with its output thrown away. A command line that could not
// be run or was ended by a signal gives -1, which matches none of the codes 0, 1 and 2 expected
// below.
int RunPacker(const std::string& args) {
  const std::string command = std::string(PACDAT_PACK) + " " + args + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(PackTool, packs_a_folder_into_an_archive_the_loader_serves) {
  TempDir dir;
  WriteFileBytes(dir.Path() / "src" / "cos" / "M_001.XOJ", "part");
  WriteFileBytes(dir.Path() / "src" / "database" / "dtl_1000.dat", "item");
  const fs::path base = dir.Path() / "base.pac";
  const fs::path user = dir.Path() / "user.pac";
  ASSERT_EQ(RunPacker("--mode 1 --key-length 52 --time 1234 " + (dir.Path() / "src").string() + " " + base.string()), 0);
  ASSERT_EQ(RunPacker("--mode 3 --user-id 00112233445566778899aabbccddeeff " + (dir.Path() / "src").string() + " " +
                      user.string()),
            0);
  // The archive is first opened directly, since the time value and the mode are read from it and
  // not through the mounted files.
  CPacArchive archive;
  ASSERT_EQ(archive.Open(base.string()), kPacOpenOk);
  EXPECT_EQ(archive.TimeValue(), 1234u);
  EXPECT_EQ(archive.Mode(), 1);

  ScopedMount mount({user, base});
  ASSERT_EQ(GetMountedPackageCount(), 2);
  // Four bytes are read into five zeroed ones, so the last stays 0 and ends the string after
  // "part".
  char buffer[5] = {};
  EXPECT_EQ(ReadDataFileExact("data/cos/M_001.XOJ", buffer, 4), S_OK);
  EXPECT_EQ(std::string(buffer), "part");
  // The base package answers under "data/", the user package under "user", its id and then
  // "data/".
  EXPECT_TRUE(DataFileExists("user00112233445566778899aabbccddeeff/data/database/dtl_1000.dat"));
}

TEST(PackTool, bad_arguments_fail_and_write_nothing) {
  TempDir dir;
  WriteFileBytes(dir.Path() / "src" / "a.bin", "a");
  const std::string src = (dir.Path() / "src").string();
  const std::string out = (dir.Path() / "out.pac").string();
  // Wrong arguments exit with 2, a source folder that does not exist with 1.
  EXPECT_EQ(RunPacker(""), 2);
  EXPECT_EQ(RunPacker("--mode 4 " + src + " " + out), 2);
  EXPECT_EQ(RunPacker("--mode 1 --key-length 53 " + src + " " + out), 2);
  EXPECT_EQ(RunPacker("--mode 3 --user-id 0011 " + src + " " + out), 2);
  EXPECT_EQ(RunPacker("--time 0 " + src + " " + out), 2);
  EXPECT_EQ(RunPacker((dir.Path() / "missing").string() + " " + out), 1);
  // Nothing removes the output between the runs, so this one check covers each run above that
  // named it.
  EXPECT_FALSE(fs::exists(out));
}
