// A zlib stream (RFC 1950 around RFC 1951) made for image rows told from the row above: the
// only repeats it looks for are runs of one byte, which is where such rows repeat, and each
// block gets Huffman codes of its own. A photograph's page goes in about half the time of
// zlib's fastest level at about the same size; any inflater reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class pmFlate {
 public:
  // `expected`: about how many bytes will go in, so the output seldom moves while it grows.
  explicit pmFlate(size_t expected = 0);

  void Add(const uint8_t* bytes, size_t count);
  // Ends the stream and hands it over.
  std::vector<uint8_t> Finish();

 private:
  void EncodeBlock(const uint8_t* bytes, size_t count);

  std::vector<uint8_t> mOut;
  std::vector<uint16_t> mTokens;
  std::vector<uint8_t> mBlock;
  std::vector<uint8_t> mScratch;
  uint32_t mAdler = 1;
  uint64_t mBits = 0;
  int mBitCount = 0;
  // The last byte that went in, which a run at the start of the next block repeats.
  int mLast = -1;
};
