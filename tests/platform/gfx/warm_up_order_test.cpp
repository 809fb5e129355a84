// The order a warm-up replays a start-draws list in: the clears, then one draw
// per vertex code (the longest vertex shader first) alternating with the
// links as recorded, then the other draws with the longest pixel shader
// first; every entry exactly once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/warm_up_order.h"

namespace {

struct Fixture {
  gfx::StartDraws list;
  uint32_t smallVs, largeVs, smallPs, largePs;

  Fixture() {
    smallVs = list.AddShader(true, std::string(100, 'v'));
    largeVs = list.AddShader(true, std::string(5000, 'V'));
    smallPs = list.AddShader(false, std::string(50, 'p'));
    largePs = list.AddShader(false, std::string(3000, 'P'));
  }
  void Link(uint32_t vs, uint32_t ps) {
    gfx::StartDraws::Entry e;
    e.vertexShader = vs;
    e.pixelShader = ps;
    list.entries.push_back(e);
  }
  void Clear(uint32_t buffers) {
    gfx::StartDraws::Entry e;
    e.clearBuffers = buffers;
    list.entries.push_back(e);
  }
  // layout: tells draws of one vertex shader with other attributes apart.
  void Draw(uint32_t vs, uint32_t ps, uint32_t layout = 3) {
    gfx::StartDraws::Entry e;
    e.draw = true;
    e.vertexShader = vs;
    e.pixelShader = ps;
    e.mode = 4;
    e.state.attributes[0] = {1, layout, 0x1406, 0, 0, 0, 0};
    e.state.bindings[0] = {1, 0, 4 * layout, 0};
    list.entries.push_back(e);
  }
};

TEST(WarmUpOrder, first_draws_and_links_alternate_with_the_longest_vertex_code_first) {
  Fixture f;
  f.Draw(f.smallVs, f.smallPs);   // 0
  f.Link(f.largeVs, f.smallPs);   // 1
  f.Link(f.smallVs, f.largePs);   // 2
  f.Draw(f.largeVs, f.largePs);   // 3
  f.Link(f.largeVs, f.largePs);   // 4
  const std::vector<uint32_t> expected = {3, 1, 0, 2, 4};
  EXPECT_EQ(gfx::WarmUpOrder(f.list), expected);
}

TEST(WarmUpOrder, clears_come_first_and_repeated_vertex_code_waits_for_the_rest) {
  Fixture f;
  f.Link(f.smallVs, f.smallPs);      // 0
  f.Draw(f.smallVs, f.smallPs);      // 1: small vertex code, first of its kind
  f.Draw(f.largeVs, f.smallPs);      // 2: large vertex code, first of its kind
  f.Draw(f.largeVs, f.largePs);      // 3: the same large vertex code again
  f.Draw(f.largeVs, f.smallPs, 4);   // 4: the large vertex shader with other attributes
  f.Draw(f.smallVs, f.largePs);      // 5: the small vertex code again, a long pixel shader
  f.Draw(f.smallVs, f.smallPs);      // 6: an exact repeat (a recording keeps none, a file may)
  f.Clear(GL_COLOR_BUFFER_BIT);      // 7
  f.Clear(GL_DEPTH_BUFFER_BIT);      // 8
  const std::vector<uint32_t> expected = {7, 8, 2, 0, 4, 1, 3, 5, 6};
  EXPECT_EQ(gfx::WarmUpOrder(f.list), expected);
}

TEST(WarmUpOrder, shader_numbers_outside_the_list_are_taken_as_empty_texts) {
  Fixture f;
  f.Draw(99, 98);
  f.Draw(f.largeVs, f.smallPs);
  const std::vector<uint32_t> expected = {1, 0};
  EXPECT_EQ(gfx::WarmUpOrder(f.list), expected);
}

TEST(WarmUpOrder, an_empty_list_has_nothing_to_order) {
  EXPECT_TRUE(gfx::WarmUpOrder(gfx::StartDraws{}).empty());
}

}  // namespace
