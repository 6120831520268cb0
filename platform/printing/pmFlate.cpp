#include "printing/pmFlate.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// Bytes a block takes in: small enough for its codes to follow the page, large enough that
// its code tables cost nothing.
constexpr size_t kBlockBytes = 1 << 17;
constexpr int kLiteralCodes = 286, kLengthCodes = 19, kEndOfBlock = 256;
constexpr int kMinRun = 3, kMaxRun = 258;
constexpr int kMaxBits = 15, kMaxLengthBits = 7;
// Order in which the code lengths of the code-length alphabet are stored.
constexpr uint8_t kLengthOrder[kLengthCodes] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
constexpr uint16_t kRunBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kRunExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

// For each run length from 3 to 258, its code's index in the tables above.
struct RunCodes {
  uint8_t index[kMaxRun + 1] = {};
  constexpr RunCodes() {
    int code = 0;
    for (int length = kMinRun; length <= kMaxRun; ++length) {
      while (code + 1 < 29 && kRunBase[code + 1] <= length) ++code;
      index[length] = uint8_t(code);
    }
  }
};
constexpr RunCodes kRunCodes;

// Lengths of an optimal prefix code for `freq`, none over `limit` bits: where the optimal code
// is too deep, the counts are halved until it is not.
void CodeLengths(const uint32_t* freq, int n, int limit, uint8_t* lengths) {
  std::fill(lengths, lengths + n, uint8_t(0));
  std::vector<uint32_t> weights(freq, freq + n);
  std::vector<int> symbols;
  for (int s = 0; s < n; ++s)
    if (weights[size_t(s)]) symbols.push_back(s);
  if (symbols.empty()) return;
  if (symbols.size() == 1) {
    lengths[symbols[0]] = 1;
    return;
  }
  const size_t leaves = symbols.size();
  std::vector<uint64_t> weight(2 * leaves - 1);
  std::vector<size_t> parent(2 * leaves - 1);
  std::vector<uint8_t> depth(2 * leaves - 1);
  for (;;) {
    std::stable_sort(symbols.begin(), symbols.end(),
                     [&](int a, int b) { return weights[size_t(a)] < weights[size_t(b)]; });
    for (size_t i = 0; i < leaves; ++i) weight[i] = weights[size_t(symbols[i])];
    // Two queues: the sorted leaves, and the joined nodes, which come out sorted too.
    size_t leaf = 0, joined = leaves, made = leaves;
    auto take = [&]() { return leaf < leaves && (joined == made || weight[leaf] <= weight[joined]) ? leaf++ : joined++; };
    while (made < 2 * leaves - 1) {
      const size_t a = take(), b = take();
      weight[made] = weight[a] + weight[b];
      parent[a] = parent[b] = made++;
    }
    depth[made - 1] = 0;
    int deepest = 0;
    for (size_t i = made - 1; i-- > 0;) {
      depth[i] = uint8_t(std::min(depth[parent[i]] + 1, 255));
      if (i < leaves) deepest = std::max(deepest, int(depth[i]));
    }
    if (deepest <= limit) {
      for (size_t i = 0; i < leaves; ++i) lengths[symbols[i]] = depth[i];
      return;
    }
    for (uint32_t& w : weights)
      if (w) w = (w + 1) / 2;
  }
}

// Canonical codes for `lengths`, bit-reversed as deflate sends them.
void CodesOf(const uint8_t* lengths, int n, uint16_t* codes) {
  int count[kMaxBits + 1] = {};
  for (int s = 0; s < n; ++s) ++count[lengths[s]];
  count[0] = 0;
  int next[kMaxBits + 1] = {};
  for (int bits = 1, code = 0; bits <= kMaxBits; ++bits) next[bits] = code = (code + count[bits - 1]) << 1;
  for (int s = 0; s < n; ++s) {
    const int length = lengths[s];
    if (!length) continue;
    int code = next[length]++, reversed = 0;
    for (int b = 0; b < length; ++b, code >>= 1) reversed = (reversed << 1) | (code & 1);
    codes[s] = uint16_t(reversed);
  }
}

// Bits least significant first, into memory the caller made room in.
struct BitWriter {
  uint8_t* out;
  uint64_t bits;
  int count;
  void Put(uint32_t value, int n) {
    bits |= uint64_t(value) << count;
    count += n;
    if (count >= 32) {
      for (int i = 0; i < 4; ++i) *out++ = uint8_t(bits >> (8 * i));
      bits >>= 32;
      count -= 32;
    }
  }
};

// A code length of the block's tables, or a repeat: 16 (the last length 3 to 6 times), 17 (3
// to 10 zeros), 18 (11 to 138 zeros), with the repeat count in `extra`.
struct LengthToken {
  uint8_t symbol, extra;
};

std::vector<LengthToken> RunsOfLengths(const uint8_t* lengths, int n) {
  std::vector<LengthToken> tokens;
  for (int i = 0; i < n;) {
    const uint8_t length = lengths[i];
    int run = 1;
    while (i + run < n && lengths[i + run] == length) ++run;
    i += run;
    if (length == 0) {
      for (; run >= 11; run -= std::min(run, 138)) tokens.push_back({18, uint8_t(std::min(run, 138) - 11)});
      if (run >= 3) {
        tokens.push_back({17, uint8_t(run - 3)});
        run = 0;
      }
    } else {
      tokens.push_back({length, 0});
      for (--run; run >= 3; run -= std::min(run, 6)) tokens.push_back({16, uint8_t(std::min(run, 6) - 3)});
    }
    for (; run > 0; --run) tokens.push_back({length, 0});
  }
  return tokens;
}

}  // namespace

pmFlate::pmFlate(size_t expected) {
  mOut.reserve(expected + expected / 8 + 4096);
  mOut.push_back(0x78);  // deflate, 32 KiB window
  mOut.push_back(0x01);  // fastest level; the two bytes a multiple of 31
  mTokens.resize(kBlockBytes);
  // A block's worst: every byte a literal of 15 bits, after a header of under 1 KiB.
  mScratch.resize(kBlockBytes * kMaxBits / 8 + 1024);
}

void pmFlate::Add(const uint8_t* bytes, size_t count) {
  if (!count) return;
  mAdler = uint32_t(adler32_z(mAdler, bytes, count));
  while (count) {
    if (mBlock.empty() && count >= kBlockBytes) {
      EncodeBlock(bytes, kBlockBytes);
      bytes += kBlockBytes;
      count -= kBlockBytes;
      continue;
    }
    const size_t taken = std::min(count, kBlockBytes - mBlock.size());
    mBlock.insert(mBlock.end(), bytes, bytes + taken);
    bytes += taken;
    count -= taken;
    if (mBlock.size() == kBlockBytes) {
      EncodeBlock(mBlock.data(), mBlock.size());
      mBlock.clear();
    }
  }
}

void pmFlate::EncodeBlock(const uint8_t* bytes, size_t count) {
  // Runs of the byte before, else literals.
  uint32_t literalFreq[kLiteralCodes] = {};
  uint16_t* const tokens = mTokens.data();
  size_t used = 0;
  for (size_t i = 0; i < count;) {
    const int before = i ? bytes[i - 1] : mLast;
    if (bytes[i] != before) {
      ++literalFreq[bytes[i]];
      tokens[used++] = bytes[i++];
      continue;
    }
    size_t run = 1;
    const size_t most = std::min<size_t>(kMaxRun, count - i);
    while (run < most && bytes[i + run] == before) ++run;
    if (run >= kMinRun) {
      ++literalFreq[257 + kRunCodes.index[run]];
      tokens[used++] = uint16_t(256 + run - kMinRun);
      i += run;
    } else {
      ++literalFreq[bytes[i]];
      tokens[used++] = bytes[i++];
    }
  }
  mLast = bytes[count - 1];
  literalFreq[kEndOfBlock] = 1;

  uint8_t lengths[kLiteralCodes + 1] = {};
  CodeLengths(literalFreq, kLiteralCodes, kMaxBits, lengths);
  int literals = kLiteralCodes;
  while (literals > 257 && !lengths[literals - 1]) --literals;
  // Every run is one byte back: distance code 0, one bit long.
  lengths[literals] = 1;
  const std::vector<LengthToken> header = RunsOfLengths(lengths, literals + 1);
  uint32_t lengthFreq[kLengthCodes] = {};
  for (const LengthToken& t : header) ++lengthFreq[t.symbol];
  // A code-length code must be complete: give a lone symbol a partner.
  if (std::count_if(lengthFreq, lengthFreq + kLengthCodes, [](uint32_t f) { return f != 0; }) == 1)
    ++lengthFreq[lengthFreq[0] ? 1 : 0];
  uint8_t lengthLengths[kLengthCodes] = {};
  CodeLengths(lengthFreq, kLengthCodes, kMaxLengthBits, lengthLengths);
  int stored = kLengthCodes;
  while (stored > 4 && !lengthLengths[kLengthOrder[stored - 1]]) --stored;

  uint16_t literalCodes[kLiteralCodes] = {}, lengthCodes[kLengthCodes] = {};
  CodesOf(lengths, literals, literalCodes);
  CodesOf(lengthLengths, kLengthCodes, lengthCodes);

  BitWriter w{mScratch.data(), mBits, mBitCount};
  w.Put(2 << 1, 3);  // not the last block; dynamic codes
  w.Put(uint32_t(literals - 257), 5);
  w.Put(0, 5);  // one distance code
  w.Put(uint32_t(stored - 4), 4);
  for (int i = 0; i < stored; ++i) w.Put(lengthLengths[kLengthOrder[i]], 3);
  static constexpr uint8_t kRepeatBits[3] = {2, 3, 7};
  for (const LengthToken& t : header) {
    w.Put(lengthCodes[t.symbol], lengthLengths[t.symbol]);
    if (t.symbol >= 16) w.Put(t.extra, kRepeatBits[t.symbol - 16]);
  }
  // Each token's bits and their count (in the top byte): a literal's code, or a run's length
  // code, its extra bits and the one bit of distance 1.
  uint32_t tokenBits[512];
  for (int t = 0; t < 256; ++t) tokenBits[t] = literalCodes[t] | uint32_t(lengths[t]) << 24;
  for (int run = kMinRun; run <= kMaxRun; ++run) {
    const int code = kRunCodes.index[run], length = lengths[257 + code];
    tokenBits[256 + run - kMinRun] = (literalCodes[257 + code] | uint32_t(run - kRunBase[code]) << length) |
                                     uint32_t(length + kRunExtra[code] + 1) << 24;
  }
  for (size_t t = 0; t < used; ++t) w.Put(tokenBits[tokens[t]] & 0xFFFFFF, int(tokenBits[tokens[t]] >> 24));
  w.Put(literalCodes[kEndOfBlock], lengths[kEndOfBlock]);
  mBits = w.bits;
  mBitCount = w.count;
  mOut.insert(mOut.end(), mScratch.data(), w.out);
}

std::vector<uint8_t> pmFlate::Finish() {
  if (!mBlock.empty()) EncodeBlock(mBlock.data(), mBlock.size());
  mBlock.clear();
  BitWriter w{mScratch.data(), mBits, mBitCount};
  w.Put(1 | (1 << 1), 3);  // the last block: fixed codes, holding only its end (seven 0 bits)
  w.Put(0, 7);
  w.Put(0, (8 - w.count % 8) % 8);
  mOut.insert(mOut.end(), mScratch.data(), w.out);
  for (int i = 0; i < w.count; i += 8) mOut.push_back(uint8_t(w.bits >> i));
  for (int shift = 24; shift >= 0; shift -= 8) mOut.push_back(uint8_t(mAdler >> shift));
  mBits = 0;
  mBitCount = 0;
  return std::move(mOut);
}
