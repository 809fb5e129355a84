// The hash keys files keep (the start picture's, the warm-up's note), so its
// values are FNV-1a's published ones.
#include "platform/os/fnv1a.h"

#include <gtest/gtest.h>

namespace {

TEST(Fnv1a, gives_the_published_values_and_continues_over_pieces) {
  const struct {
    const char* bytes;
    uint64_t hash;
  } cases[] = {
      {"", 0xcbf29ce484222325ull},
      {"a", 0xaf63dc4c8601ec8cull},
      {"foobar", 0x85944171f73967e8ull},
  };
  for (const auto& c : cases) EXPECT_EQ(os::Fnv1a(c.bytes), c.hash) << '"' << c.bytes << '"';
  EXPECT_EQ(os::Fnv1a("bar", os::Fnv1a("foo")), os::Fnv1a("foobar"));
  // A high byte counts as the unsigned byte it is, not a negative char.
  EXPECT_EQ(os::Fnv1a("\xff"), os::Fnv1aStep(os::kFnv1aBasis, 0xff));
}

}  // namespace
