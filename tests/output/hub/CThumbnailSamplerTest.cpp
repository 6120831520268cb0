#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "output/hub/CThumbnailSampler.h"

namespace {

// A page of pseudo-random pixels (or all 255, the largest sums), its rows `pad` bytes longer
// than the pixels, the padding filled with bytes that must not count.
struct Page {
  long width, height;
  int channels, pad;
  bool white;

  std::vector<uint8_t> Bytes() const {
    const long rowBytes = RowBytes();
    std::vector<uint8_t> bytes(size_t(rowBytes * height), 0xA5);
    uint32_t state = uint32_t(width * 31 + height * 7 + channels);
    for (long y = 0; y < height; ++y)
      for (long i = 0; i < width * channels; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[size_t(y * rowBytes + i)] = white ? 255 : uint8_t(state >> 24);
      }
    return bytes;
  }
  long RowBytes() const { return width * channels + pad; }
};

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
  return hash;
}

// The picture of a page handed over in blocks of `block` rows, as a scan delivers them.
std::vector<uint8_t> Sample(const Page& page, const std::vector<uint8_t>& bytes, long block) {
  CThumbnailSampler sampler;
  sampler.Begin(page.width, page.height);
  for (long y = 0; y < page.height; y += block) {
    const long count = std::min(block, page.height - y);
    sampler.AddRows(bytes.data() + y * page.RowBytes(), count, page.RowBytes(), page.channels);
  }
  EXPECT_TRUE(sampler.Complete());
  return sampler.RGB();
}

// Every picture is the one the sampler made before it was made faster, byte for byte: the
// thumbnail of every written file stays as it was.
TEST(CThumbnailSampler, EveryPictureIsAsBefore) {
  struct Case {
    Page page;
    uint64_t hash;
  };
  const Case cases[] = {
      {{1, 1, 1, 0, false}, 0x7f693009413a4b25ull},
      {{1, 1, 3, 1, false}, 0xd3514e919b534f65ull},
      {{7, 5, 3, 0, false}, 0x9be28ed49daeb402ull},  // smaller than its box: cells share page pixels
      {{16, 16, 1, 3, false}, 0x87dc153373b20f01ull},
      {{160, 120, 3, 0, false}, 0x4738be5a52c119d4ull},  // the box itself
      {{161, 121, 1, 1, false}, 0x5cc776305649c628ull},
      {{159, 119, 3, 2, false}, 0x605b0aa9abd0b6b8ull},
      {{300, 600, 1, 0, false}, 0xef66e6e2b8b8746bull},    // portrait: bands left and right
      {{5000, 200, 3, 1, false}, 0xefd47bed46c1aeffull},   // very wide: bands above and below
      {{100, 3001, 3, 0, false}, 0x13a41c4e499ce6e7ull},   // tall and thin
      {{1240, 1754, 3, 0, false}, 0xbd9a4f5856d31c2eull},  // A4 at 150 dpi
      {{1275, 1650, 1, 1, false}, 0xee59612b731a2480ull},  // Letter at 150 dpi, grey
      {{2480, 3508, 3, 0, true}, 0x8b088f290170905ull},    // A4 at 300 dpi, all white: the largest sums
      {{25000, 300, 1, 0, true}, 0xbac59265d29fc545ull},   // one box row of 300 page rows, all white
      {{25000, 300, 3, 2, false}, 0xb24f6bee8bb3ce26ull},
  };
  for (const Case& c : cases) {
    const Page& p = c.page;
    SCOPED_TRACE(testing::Message() << p.width << " x " << p.height << " x " << p.channels
                                    << (p.white ? " white" : ""));
    const std::vector<uint8_t> bytes = p.Bytes();
    const std::vector<uint8_t> whole = Sample(p, bytes, p.height);
    EXPECT_EQ(Fnv1a(whole), c.hash) << std::hex << Fnv1a(whole);
    for (long block : {1L, 7L}) EXPECT_EQ(Sample(p, bytes, block), whole) << block << " rows a block";
  }
}

}  // namespace
