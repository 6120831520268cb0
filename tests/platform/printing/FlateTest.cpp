// The print job's zlib streams, read back by zlib itself: every byte, in whatever pieces it
// went in, and codes kept within deflate's limits however lopsided the bytes.
#include "printing/pmFlate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>

namespace {

// Inflates `stream` with zlib's uncompress into room for one byte more than `expected`, so a
// stream that decodes to too many bytes shows as a longer result or a status other than Z_OK,
// never as a match. The result is cut to the length zlib wrote.
std::vector<uint8_t> Inflated(const std::vector<uint8_t>& stream, size_t expected, int* status) {
  std::vector<uint8_t> out(expected + 1);
  uLongf length = uLongf(out.size());
  *status = uncompress(out.data(), &length, stream.data(), uLong(stream.size()));
  out.resize(length);
  return out;
}

// Deterministic bytes: each is the top byte of the seed after one linear congruential step, so the
// same seed always gives the same input and a failure repeats.
std::vector<uint8_t> Random(size_t n, uint32_t seed) {
  std::vector<uint8_t> bytes(n);
  for (uint8_t& b : bytes) b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
  return bytes;
}

struct Input {
  const char* name;
  std::function<std::vector<uint8_t>()> make;
};

const Input kInputs[] = {
    {"nothing", [] { return std::vector<uint8_t>(); }},
    {"one byte", [] { return std::vector<uint8_t>{42}; }},
    {"a white page's rows, runs across blocks", [] { return std::vector<uint8_t>(1 << 20, 0); }},
    {"noise, every byte a literal", [] { return Random(300000, 7); }},
    {"runs of every length to 300", [] {
       std::vector<uint8_t> bytes;
       for (int length = 1; length <= 300; ++length) bytes.insert(bytes.end(), size_t(length), uint8_t(length));
       return bytes;
     }},
    // Counts in a Fibonacci row make the optimal code 25 bits deep: it must be cut to 15.
    {"a lopsided mix", [] {
       std::vector<uint8_t> bytes;
       uint32_t a = 1, b = 1;
       // The pair (a, b) steps (1,1), (1,2), (2,3), (3,5) and on, so symbol s pushes the s-th
       // Fibonacci count of bytes, alternating between the values 2s and 2s+1.
       for (int symbol = 0; symbol < 26; ++symbol, b += a, a = b - a)
         for (uint32_t i = 0; i < a; ++i) bytes.push_back(uint8_t(symbol * 2 + (i & 1)));
       std::vector<uint8_t> shuffled = Random(bytes.size(), 3);
       // Swaps each byte with one at shuffled[i] * i / 256, always below i (128 at i = 1000 picks
       // 500), so no runs form and only the skewed counts remain.
       for (size_t i = bytes.size(); i-- > 1;) std::swap(bytes[i], bytes[shuffled[i] * i / 256]);
       return bytes;
     }},
    // Rows told from the row above: small differences with runs of zeros.
    {"a photograph's filtered rows", [] {
       std::vector<uint8_t> bytes = Random(400000, 11);
       // A byte with any of its top four bits set becomes 0; the other sixteenth become (b & 7) -
       // 3 wrapped to a byte, so 0x05 gives 2 and 0x01 gives 254.
       for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (bytes[i] & 0xF0) ? 0 : uint8_t((bytes[i] & 7) - 3);
       return bytes;
     }},
};

TEST(Flate, ZlibReadsBackEveryByteInWhateverPiecesItWentIn) {
  for (const Input& input : kInputs) {
    const std::vector<uint8_t> bytes = input.make();
    for (size_t piece : {size_t(1), size_t(7), size_t(4096), size_t(200000), bytes.size() + 1}) {
      // Feeding one byte at a time is skipped above 100000 bytes to keep the run short.
      if (piece == 1 && bytes.size() > 100000) continue;
      SCOPED_TRACE(std::string(input.name) + ", in pieces of " + std::to_string(piece));
      pmFlate flate(bytes.size());
      for (size_t at = 0; at < bytes.size(); at += piece) flate.Add(bytes.data() + at, std::min(piece, bytes.size() - at));
      const std::vector<uint8_t> stream = flate.Finish();
      int status = Z_DATA_ERROR;
      const std::vector<uint8_t> back = Inflated(stream, bytes.size(), &status);
      EXPECT_EQ(status, Z_OK);
      EXPECT_TRUE(back == bytes);
    }
  }
}

TEST(Flate, RowsOfRunsShrinkAsZlibWouldShrinkThem) {
  const std::vector<uint8_t> white(1 << 20, 0);
  pmFlate flate;
  flate.Add(white.data(), white.size());
  EXPECT_LT(flate.Finish().size(), 8000u);
  const std::vector<uint8_t> noise = Random(1 << 20, 5);
  pmFlate noisy;
  noisy.Add(noise.data(), noise.size());
  EXPECT_LT(noisy.Finish().size(), noise.size() + noise.size() / 100) << "a literal costs at most its byte";
}

}  // namespace
