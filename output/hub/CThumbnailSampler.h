// The Exif thumbnail of a page made from the page's own rows while they are written: the
// page shrunk into its centred box of the 160 x 120 picture (each thumbnail pixel the mean
// of the page pixels under it), on black. No second reading of the written file is needed.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "toolbox/MacTypes.h"

class CThumbnailSampler {
 public:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 120;

  // A new page of width x height pixels; nothing is complete until its last row came.
  void Begin(long width, long height);
  // The page's next `count` rows, `rowBytes` apart: 1 byte a pixel (grey, 0 black) or 3
  // (red, green, blue).
  void AddRows(const uint8_t* rows, long count, long rowBytes, int channels);
  // Every row of the page came: the picture is whole.
  bool Complete() const { return mWidth > 0 && mRowsSeen == mHeight; }
  // The 160 x 120 picture, red, green, blue, rows 480 bytes apart.
  const std::vector<uint8_t>& RGB() const { return mPicture; }

  // The centred box a width x height page takes in the picture.
  static Rect Box(long width, long height);

 private:
  // Page columns summed over the rows seen of one box row. The sums are 16 bits wide, twice
  // as many to a vector add as 32, until one could overflow: then they are carried into
  // 32-bit totals and start again.
  struct Sums {
    std::vector<uint16_t> part;
    std::vector<uint32_t> total;
    long partRows = 0;
    bool carried = false;
    void Add(const uint8_t* row);
    void Carry();
  };
  Sums OpenSums(size_t n);
  void FinishRow(Sums& sums);

  long mWidth = 0, mHeight = 0, mRowsSeen = 0;
  Rect mBox{};
  int mChannels = 0;
  long mRow = 0;  // the first box row not finished
  // The sums of box rows mRow on (neighbours share a row, and a page smaller than its box
  // gives several box rows the same one), and finished ones kept for the next.
  std::deque<Sums> mSums;
  std::vector<Sums> mSpare;
  std::vector<uint8_t> mPicture;
};
