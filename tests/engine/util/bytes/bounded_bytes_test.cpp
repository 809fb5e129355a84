// The bounded reader's shapes that the binary readers share: pointers into the
// bytes, record counts from a file, and zero-terminated names; each fails at
// the first short or hostile field and stays failed.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/util/bounded_bytes.h"

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

TEST(BoundedReader, TakeBytesPointsIntoTheBytesUntilTheyRunShortThenStaysFailed) {
  const std::vector<uint8_t> bytes = Bytes({1, 2, 3, 4, 5});
  BoundedReader r(bytes);
  EXPECT_EQ(r.TakeBytes(2, "head"), bytes.data());
  EXPECT_EQ(r.TakeBytes(0, "nothing"), bytes.data() + 2);
  EXPECT_EQ(r.TakeBytes(4, "body"), nullptr);
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.Error(), "block ends inside body at byte 2");
  EXPECT_EQ(r.TakeBytes(1, "tail"), nullptr);
  EXPECT_EQ(r.Get<uint8_t>("byte"), 0);
}

TEST(BoundedReader, HoldsRefusesCountsTheRestCannotHoldWithoutOverflowing) {
  const std::vector<uint8_t> bytes(12);
  struct Case {
    uint64_t count;
    std::size_t each;
    bool holds;
  };
  for (const Case& c : {Case{3, 4, true}, Case{4, 4, false}, Case{12, 1, true}, Case{0, 100, true},
                        Case{std::numeric_limits<uint64_t>::max(), 4, false},
                        Case{std::numeric_limits<uint64_t>::max() / 2 + 1, 2, false}}) {
    BoundedReader r(bytes);
    EXPECT_EQ(r.Holds(c.count, c.each, "keys"), c.holds) << c.count << " x " << c.each;
    EXPECT_EQ(r.Remaining(), 12u) << "nothing is taken";
  }
}

TEST(BoundedReader, GetTerminatedReadsANameUpToItsZeroWithinTheLimit) {
  const std::vector<uint8_t> bytes = Bytes({'a', 'b', 0, 'c', 0, 'd', 'e', 'f', 'g'});
  BoundedReader r(bytes);
  EXPECT_EQ(r.GetTerminated(2, "name"), "ab");  // two characters and the zero fit the limit
  EXPECT_EQ(r.Offset(), 3u);
  EXPECT_EQ(r.GetTerminated(8, "name"), "c");
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(r.GetTerminated(8, "name"), "");  // the bytes end before a zero
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.Error(), "unterminated name at byte 5");

  BoundedReader longName(bytes);
  EXPECT_EQ(longName.GetTerminated(1, "name"), "");  // "ab" is longer than one character
  EXPECT_FALSE(longName.Ok());
}

TEST(ByteWriter, RawBytesAndFieldsReadBackThroughTheReader) {
  std::vector<uint8_t> out;
  ByteWriter w(out);
  const float keys[2] = {1.5f, -2.0f};
  w.PutBytes("ab", 3);
  w.Put(int32_t{-7});
  w.PutBytes(keys, sizeof keys);
  BoundedReader r(out);
  EXPECT_EQ(r.GetTerminated(4, "name"), "ab");
  EXPECT_EQ(r.Get<int32_t>("count"), -7);
  EXPECT_FLOAT_EQ(r.Get<float>("key"), 1.5f);
  EXPECT_FLOAT_EQ(r.Get<float>("key"), -2.0f);
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_TRUE(r.Ok());
}

}  // namespace
