// The start-draws file: what is written reads back equal, and a damaged file
// is refused with a reason instead of replaying what it does not say.
#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/start_draws.h"

namespace {

// Holds two shaders and one entry of each kind. The clear is added last, straight after the draw,
// and the damaged-file test finds both again in the written text to cut and patch it.
gfx::StartDraws SampleList() {
  gfx::StartDraws d;
  // Texts with line ends, spaces and the entry words inside them.
  const uint32_t vs = d.AddShader(true, "#version 450 core\nvoid main() { /* draw 1 2 */ }\n");
  const uint32_t ps = d.AddShader(false, "link 0 0\nshader 1 5\n");
  // Adding a text a second time hands back the number of its first copy, so the list still holds
  // two shaders.
  EXPECT_EQ(d.AddShader(true, "#version 450 core\nvoid main() { /* draw 1 2 */ }\n"), vs);
  gfx::StartDraws::Entry link;
  link.vertexShader = vs;
  link.pixelShader = ps;
  EXPECT_TRUE(d.AddEntry(link));
  EXPECT_FALSE(d.AddEntry(link));
  // Copies the link's shader numbers; the draw flag and the fields set below make it a new entry,
  // where the repeated link was turned down.
  gfx::StartDraws::Entry draw = link;
  draw.draw = true;
  draw.mode = 4;
  draw.indexType = 0x1405;
  draw.state.attributes[3] = {1, 4, 0x1402, 1, 0, 12, 1};
  draw.state.bindings[1] = {1, 4096, 24, 0};
  draw.state.textures[15].borderColor = {0, 0xFFFFFFFFu, 7, 0x3F800000u};
  draw.state.clipDepthMode = 0x935F;
  EXPECT_TRUE(d.AddEntry(draw));
  gfx::StartDraws::Entry clear;
  // The bits are 16384 and 256, which is why the damaged-file test searches for clear 16640.
  clear.clearBuffers = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
  clear.state.colors[0] = {1, 0x8058, 0};
  clear.state.depth = {2, 0x88F0, 4};
  clear.state.scissorTest = 1;
  EXPECT_TRUE(d.AddEntry(clear));
  return d;
}

TEST(StartDraws, a_list_reads_back_as_it_was_written) {
  const gfx::StartDraws written = SampleList();
  gfx::StartDraws read;
  std::string error;
  ASSERT_TRUE(gfx::ParseStartDraws(gfx::StartDrawsText(written), &read, &error)) << error;
  EXPECT_EQ(read.shaders, written.shaders);
  EXPECT_EQ(read.entries, written.entries);
}

TEST(StartDraws, a_damaged_file_is_refused) {
  const std::string good = gfx::StartDrawsText(SampleList());
  const std::string header = "tevora-start-draws 1\n";
  // A shader's text contains the same word, so the search runs from the end to land on the entry.
  const size_t drawAt = good.rfind("draw ");
  const size_t clearAt = good.rfind("clear 16640 ");
  // Skips the 11 characters of "clear 16640", so the bits alone are swapped and the fields after
  // them stay as written.
  const auto clearOf = [&](const char* bits) { return good.substr(0, clearAt) + "clear " + bits + good.substr(clearAt + 11); };
  // Shaders are numbered from 0 in file order: with two of them, link 0 2 points one past the end,
  // and link 1 0 puts the pixel shader in the vertex place. 4294967296 is one more than 32 bits
  // hold.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"another header", "tevora-start-draws 2\n" + good.substr(header.size())},
      {"cut inside a shader's text", good.substr(0, header.size() + 30)},
      {"cut inside a draw's fields", good.substr(0, good.size() - 9)},
      {"a draw's last line end missing", good.substr(0, good.size() - 1)},
      {"a field of letters", good.substr(0, drawAt) + "draw 0 1 4 x" + good.substr(drawAt + 12)},
      {"a number past 32 bits", good.substr(0, good.size() - 2) + "4294967296\n"},
      {"a shader longer than the limit", header + "shader 1 9999999\n"},
      {"an entry naming a shader not there", header + "shader 1 0\n\nshader 0 0\n\nlink 0 2\n"},
      {"a pixel shader as the vertex one", header + "shader 1 0\n\nshader 0 0\n\nlink 1 0\n"},
      {"an unknown entry", good + "blit 0 1\n"},
      {"a clear of no buffers", clearOf("0")},
      {"a clear of a buffer GL has not", clearOf("16641")},
      {"a clear's fields cut short", header + "clear 256 1 2 3\n"},
      {"a number with a sign", header + "shader +1 0\n\n"},
      {"two spaces", header + "shader  1 0\n\n"},
  };
  for (const auto& c : cases) {
    gfx::StartDraws read;
    std::string error;
    EXPECT_FALSE(gfx::ParseStartDraws(c.text, &read, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(StartDraws, a_file_naming_more_shaders_than_the_limit_is_refused) {
  std::string text = "tevora-start-draws 1\n";
  // The loop includes the limit itself, so the text names exactly one shader more than allowed.
  for (uint32_t i = 0; i <= gfx::kMaxStartDrawsShaders; ++i) text += "shader 0 0\n\n";
  gfx::StartDraws read;
  std::string error;
  EXPECT_FALSE(gfx::ParseStartDraws(text, &read, &error));
  // Any parse error would satisfy the check above; the wording shows that the count caused this
  // one.
  EXPECT_NE(error.find("too many"), std::string::npos);
}

TEST(StartDraws, an_empty_list_is_a_header_alone) {
  gfx::StartDraws read;
  std::string error;
  EXPECT_TRUE(gfx::ParseStartDraws("tevora-start-draws 1\n", &read, &error)) << error;
  EXPECT_TRUE(read.entries.empty());
  EXPECT_FALSE(gfx::ParseStartDraws("", &read, &error));
}

}  // namespace
