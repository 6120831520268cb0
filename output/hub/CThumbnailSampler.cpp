#include "output/hub/CThumbnailSampler.h"

#include <algorithm>

namespace {

// The page rows or columns under box cell i of n: [first, end); neighbours may share one.
long First(long i, long page, long n) { return long(int64_t(i) * page / n); }
long End(long i, long page, long n) { return std::max(First(i, page, n) + 1, long((int64_t(i + 1) * page + n - 1) / n)); }

// Rows of 255 that a 16-bit sum holds.
constexpr long kPartRows = 65535 / 255;

// Apart from the loop over rows, with nothing aliased, so that each compiles to whole vector
// operations, twice as wide where the processor has them. The first row of a sum is widened
// into it, the next ones added.
[[gnu::target_clones("avx2", "default")]] void StartSum(uint16_t* __restrict sum, const uint8_t* __restrict row, size_t n) {
  for (size_t i = 0; i < n; ++i) sum[i] = row[i];
}
[[gnu::target_clones("avx2", "default")]] void AddToSum(uint16_t* __restrict sum, const uint8_t* __restrict row, size_t n) {
  for (size_t i = 0; i < n; ++i) sum[i] = uint16_t(sum[i] + row[i]);
}

// One box row's cells from its page columns summed over its `rows` rows: each the rounded
// mean of the page pixels under it, grey given to red, green and blue alike.
template <int Channels, class Sum>
void Means(const Sum* sums, long rows, long pageWidth, long boxWidth, uint8_t* out) {
  for (long x = 0; x < boxWidth; ++x, out += 3) {
    const long x0 = First(x, pageWidth, boxWidth), x1 = End(x, pageWidth, boxWidth);
    const uint64_t cells = uint64_t(x1 - x0) * uint64_t(rows);
    uint64_t sum[Channels] = {};
    for (const Sum *column = sums + x0 * Channels, *end = sums + x1 * Channels; column < end; column += Channels)
      for (int c = 0; c < Channels; ++c) sum[c] += column[c];
    for (int c = 0; c < 3; ++c) out[c] = uint8_t((sum[Channels == 1 ? 0 : c] + cells / 2) / cells);
  }
}

template <class Sum>
void Means(const Sum* sums, long rows, int channels, long pageWidth, long boxWidth, uint8_t* out) {
  if (channels == 1)
    Means<1>(sums, rows, pageWidth, boxWidth, out);
  else
    Means<3>(sums, rows, pageWidth, boxWidth, out);
}

}  // namespace

Rect CThumbnailSampler::Box(long w, long h) {
  long tw = kWidth, th = kHeight;
  if (long(kWidth) * h <= long(kHeight) * w)
    th = std::max(1L, h * kWidth / w);
  else
    tw = std::max(1L, w * kHeight / h);
  const auto left = static_cast<int16_t>((kWidth - tw) / 2), top = static_cast<int16_t>((kHeight - th) / 2);
  return Rect{top, left, static_cast<int16_t>(top + th), static_cast<int16_t>(left + tw)};
}

void CThumbnailSampler::Begin(long width, long height) {
  mWidth = width > 0 && height > 0 ? width : 0;
  mHeight = mWidth ? height : 0;
  mRowsSeen = 0;
  mRow = 0;
  mChannels = 0;
  mSums.clear();
  mSpare.clear();
  mPicture.assign(size_t(kWidth) * kHeight * 3, 0);
  if (mWidth) mBox = Box(mWidth, mHeight);
}

void CThumbnailSampler::AddRows(const uint8_t* rows, long count, long rowBytes, int channels) {
  if (!mWidth || (channels != 1 && channels != 3)) return;
  if (mChannels != channels) {
    if (mRowsSeen) return;  // one page has one kind of pixel
    mChannels = channels;
  }
  const long boxHeight = mBox.bottom - mBox.top;
  const size_t n = size_t(mWidth) * size_t(channels);
  for (long r = 0; r < count && mRowsSeen < mHeight; ++r, ++mRowsSeen) {
    const uint8_t* row = rows + r * rowBytes;
    const long y = mRowsSeen;
    while (mRow + long(mSums.size()) < boxHeight && First(mRow + long(mSums.size()), mHeight, boxHeight) <= y)
      mSums.push_back(OpenSums(n));
    for (size_t k = 0; k < mSums.size(); ++k)
      if (y < End(mRow + long(k), mHeight, boxHeight)) mSums[k].Add(row);
    while (!mSums.empty() && y + 1 == End(mRow, mHeight, boxHeight)) {
      FinishRow(mSums.front());
      mSpare.push_back(std::move(mSums.front()));
      mSums.pop_front();
      ++mRow;
    }
  }
}

CThumbnailSampler::Sums CThumbnailSampler::OpenSums(size_t n) {
  if (mSpare.empty()) return Sums{std::vector<uint16_t>(n), {}, 0, false};
  Sums sums = std::move(mSpare.back());
  mSpare.pop_back();
  sums.partRows = 0;
  sums.carried = false;
  return sums;
}

void CThumbnailSampler::Sums::Add(const uint8_t* row) {
  if (partRows == kPartRows) Carry();
  if (partRows == 0)
    StartSum(part.data(), row, part.size());
  else
    AddToSum(part.data(), row, part.size());
  ++partRows;
}

void CThumbnailSampler::Sums::Carry() {
  if (carried)
    for (size_t i = 0; i < part.size(); ++i) total[i] += part[i];
  else
    total.assign(part.begin(), part.end());
  carried = true;
  partRows = 0;
}

// Box row mRow is summed: its cells' means into the picture.
void CThumbnailSampler::FinishRow(Sums& sums) {
  const long boxWidth = mBox.right - mBox.left, boxHeight = mBox.bottom - mBox.top;
  const long rows = End(mRow, mHeight, boxHeight) - First(mRow, mHeight, boxHeight);
  uint8_t* out = mPicture.data() + (size_t(mBox.top + mRow) * kWidth + size_t(mBox.left)) * 3;
  if (sums.carried) {
    sums.Carry();
    Means(sums.total.data(), rows, mChannels, mWidth, boxWidth, out);
  } else {
    Means(sums.part.data(), rows, mChannels, mWidth, boxWidth, out);
  }
}
