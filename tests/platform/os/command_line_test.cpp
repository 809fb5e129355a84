/*
 * Runs ParseCommandLine over a table of argument lists and compares the command and the file name
 * it returns. Arguments that start with a dash are passed over until a lone -- ends the options,
 * and the first other non-empty argument becomes the file to open, made absolute and tidied. The
 * test creates none of the files it names.
 */
#include "platform/os/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Shell = os::CommandLineInfo::ShellCommand;

struct CommandLineCase {
  const char* what;
  std::vector<const char*> args;  // after the program's name
  Shell command;
  std::string file;  // "" for a new document; a relative one is taken against the working folder
};

TEST(CommandLine, no_file_asks_for_a_new_document_and_the_first_file_named_is_opened_by_its_absolute_path) {
  // Read at run time, so that the relative cases hold in whatever folder the test is started.
  const std::string cwd = std::filesystem::current_path().string();
  const std::vector<CommandLineCase> cases = {
      {"nothing", {}, Shell::kFileNew, ""},
      {"an empty argument", {""}, Shell::kFileNew, ""},
      {"options alone", {"-platform", "--reverse"}, Shell::kFileNew, ""},
      {"an absolute path", {"/data/dance.edf"}, Shell::kFileOpen, "/data/dance.edf"},
      {"a relative path", {"projects/dance.edf"}, Shell::kFileOpen, cwd + "/projects/dance.edf"},
      {"a path not in CP932, tidied", {"/a/./b/../キャラ_café.chf"}, Shell::kFileOpen, "/a/キャラ_café.chf"},
      {"options around it, later files ignored", {"-x", "/one.drf", "-y", "/two.drf"}, Shell::kFileOpen,
       "/one.drf"},
      {"a name after -- that looks like an option", {"--", "-odd.edf"}, Shell::kFileOpen, cwd + "/-odd.edf"},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The first entry stands for the program's name and must not be taken for a file: with no
    // args, argc is 1 and a new document is expected.
    std::vector<const char*> argv = {"Korvel"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const os::CommandLineInfo info = os::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(info.shellCommand, c.command);
    EXPECT_EQ(info.fileName, c.file);
  }
}

}  // namespace
