/*
 * Writes an uncompressed big-endian TIFF whose single directory and out-of-line values sit at
 * fixed offsets, so each tag's entry lands in a known slot. MTOpen writes the header and entry
 * count and leaves the position at the first slot. Each MTSetField call then writes an entry at
 * the current position; some tags also write their values elsewhere or add a companion entry, then
 * seek to the next slot. RowsPerStrip reads width, bits and samples back from the file, so those
 * must be written before it. A failed write marks the handle failed.
 */
#include "output/formats/mtTIFF.h"

#include <cstring>

namespace {

// TIFF field types: SHORT is 2 bytes, LONG 4, RATIONAL two LONGs.
enum : uint16_t { kShort = 3, kLong = 4, kRational = 5 };

// Where the fixed layout keeps things.
constexpr long kEntryCountAt = 8;
constexpr long kFirstEntryAt = 10;
constexpr long kEntrySize = 12;
// Entry i starts at 10 + 12 i and its value field is its last 4 bytes: entry 2 starts at 34, with
// its value at 42.
long EntryAt(int i) { return kFirstEntryAt + kEntrySize * i; }
long ValueAt(int i) { return EntryAt(i) + 8; }
// Slots, as indices into kTags, whose value fields are read back or rewritten.
constexpr int kWidthEntry = 0, kBitsEntry = 2, kSamplesEntry = 7, kRowsEntry = 8, kCountsEntry = 9;
constexpr long kNextIFDAt = 178;
constexpr long kXResolutionAt = 182;
constexpr long kYResolutionAt = 190;
constexpr long kBitsArrayAt = 198;
// The fourteen entries end exactly where the next-directory offset begins, and the three-SHORT
// bits array ends at the first pixel byte.
static_assert(kFirstEntryAt + 14 * kEntrySize == kNextIFDAt);
static_assert(kBitsArrayAt + 6 == kMTStripOffset);

struct TagInfo {
  unsigned long tag;
  uint16_t type;
};
// Listed in slot order, which the slot constants above rely on.
constexpr TagInfo kTags[] = {{kMTImageWidth, kLong},     {kMTImageLength, kLong},    {kMTBitsPerSample, kShort},
                             {kMTCompression, kShort},   {kMTPhotometric, kShort},   {kMTStripOffsets, kLong},
                             {kMTOrientation, kShort},   {kMTSamplesPerPixel, kShort}, {kMTRowsPerStrip, kLong},
                             {kMTStripByteCounts, kLong}, {kMTXResolution, kRational}, {kMTYResolution, kRational},
                             {kMTPlanarConfig, kShort},  {kMTResolutionUnit, kShort}};

// Linear search that returns null for a tag the writer does not know.
const TagInfo* Find(unsigned long tag) {
  for (const auto& t : kTags)
    if (t.tag == tag) return &t;
  return nullptr;
}

// True only when the pointer lands exactly at `at`.
bool Seek(MTHandle f, long at) { return SetFilePointer(f, at, nullptr, kMTFromStart) == at; }

bool Put(MTHandle f, const void* data, uint32_t count, int layout) {
  uint32_t done = 0;
  return WriteFile(f, data, count, &done, nullptr, layout) != 0;
}

bool PutEntry(MTHandle f, uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
  // A single SHORT goes in the high half, so written big-endian it fills the first two bytes of
  // the value field; readers shift it back down by 16.
  MTDirEntry e{tag, type, count, type == kShort && count == 1 ? value << 16 : value};
  return Put(f, &e, kEntrySize, kMTLayoutEntry);
}

bool GetValueField(MTHandle f, int entry, uint32_t* value) {
  uint32_t done = 0;
  return Seek(f, ValueAt(entry)) && ReadFile(f, value, 4, &done, nullptr, kMTLayoutU32) != 0;
}

// Three samples give 3 bytes per pixel, 1-bit rows round up to whole bytes (width 100 gives 13),
// and 8-bit grey gives 1 byte per pixel; 0 marks any other combination.
long RowLength(uint32_t width, uint32_t bits, uint32_t samples) {
  if (samples == 3) return 3L * width;
  if (samples == 1 && bits == 1) return (long(width) + 7) / 8;
  if (samples == 1 && bits == 8) return width;
  return 0;
}

// Width, bits and samples read back from the entries written so far.
long ScanlineFromEntries(MTHandle f) {
  uint32_t width = 0, bitsField = 0, samplesField = 0;
  if (!GetValueField(f, kWidthEntry, &width) || !GetValueField(f, kBitsEntry, &bitsField) ||
      !GetValueField(f, kSamplesEntry, &samplesField))
    return 0;
  // With three samples the bits field holds the array offset rather than a SHORT, but RowLength
  // ignores bits in that case.
  return RowLength(width, bitsField >> 16, samplesField >> 16);
}

bool PutRational(MTHandle f, const TagInfo& t, long valueAt, long continueAt, uint32_t num, uint32_t den) {
  // The entry's value field holds the offset of the pair; after the pair is written, the position
  // returns to the next slot.
  return PutEntry(f, static_cast<uint16_t>(t.tag), kRational, 1, static_cast<uint32_t>(valueAt)) && Seek(f, valueAt) &&
         Put(f, &num, 4, kMTLayoutU32) && Put(f, &den, 4, kMTLayoutU32) && Seek(f, continueAt);
}

// The entry of `tag` and the values it points to; false on a file error or an unsupported
// bits/samples combination.
bool SetField(MTHandle f, const TagInfo& t, unsigned long value, unsigned long denominator) {
  const unsigned long tag = t.tag;
  const auto v = static_cast<uint32_t>(value);
  switch (tag) {
    case kMTPhotometric:
      // StripOffsets always takes the slot after Photometric and points at byte 204.
      return PutEntry(f, tag, kShort, 1, v) && PutEntry(f, kMTStripOffsets, kLong, 1, kMTStripOffset);
    case kMTSamplesPerPixel: {
      if (!PutEntry(f, tag, kShort, 1, v)) return false;
      if (v != 3) return true;
      const uint16_t eight = 8;
      // Three values do not fit in a value field, so the bits entry already written is rewritten
      // with count 3 pointing at 198, three 8s go there, and the position moves on to the
      // RowsPerStrip slot.
      return Seek(f, EntryAt(kBitsEntry)) && PutEntry(f, kMTBitsPerSample, kShort, 3, kBitsArrayAt) &&
             Seek(f, kBitsArrayAt) && Put(f, &eight, 2, kMTLayoutU16) && Put(f, &eight, 2, kMTLayoutU16) &&
             Put(f, &eight, 2, kMTLayoutU16) && Seek(f, EntryAt(kRowsEntry));
    }
    case kMTRowsPerStrip: {
      const long row = ScanlineFromEntries(f);
      // Reading back moved the file position, hence the seek back to slot 8.
      if (!Seek(f, EntryAt(kRowsEntry)) || !PutEntry(f, tag, kLong, 1, v)) return false;
      const unsigned long long bytes = static_cast<unsigned long long>(v) * static_cast<unsigned long long>(row);
      // Checked only after the rows entry is written. Width 100 at 1 bit with 50 rows gives 13 ×
      // 50 = 650 strip bytes, while a zero row length or a product past 32 bits fails.
      if (row == 0 || bytes > 0xFFFFFFFFull) return false;
      return Seek(f, EntryAt(kCountsEntry)) && PutEntry(f, kMTStripByteCounts, kLong, 1, static_cast<uint32_t>(bytes));
    }
    case kMTXResolution:
      return PutRational(f, t, kXResolutionAt, EntryAt(11), v, static_cast<uint32_t>(denominator));
    case kMTYResolution:
      return PutRational(f, t, kYResolutionAt, EntryAt(12), v, static_cast<uint32_t>(denominator));
    case kMTResolutionUnit: {
      const uint32_t none = 0;
      // As the last entry, it writes a zero next-directory offset at 178 and moves the position to
      // 204, where the pixels start.
      return PutEntry(f, tag, kShort, 1, v) && Seek(f, kNextIFDAt) && Put(f, &none, 4, kMTLayoutU32) &&
             Seek(f, kMTStripOffset);
    }
    default:
      return PutEntry(f, tag, t.type, 1, v);
  }
}

// A file that saw a failure is incomplete: it must not take its name when it closes.
long Kept(MTHandle f, bool ok) {
  if (!ok) f->failed = true;
  return ok ? 1 : 0;
}

}  // namespace

MTHandle MTOpen(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  // "wt" creates the file with the temporary attribute and "w" creates it plainly; any other mode
  // opens the existing file and returns without writing a header.
  const bool working = std::strcmp(mode, "wt") == 0, create = working || std::strcmp(mode, "w") == 0;
  MTHandle f =
      CreateFile(path, 0, 0, nullptr, create ? kMTCreateAlways : kMTOpenExisting, working ? uint32_t(kMTTemporary) : 0u, nullptr);
  if (!f || !create) return f;
  const uint16_t magic = 42, entries = 14;
  const uint32_t directory = kEntryCountAt;
  // The header is the byte order, 42 and directory offset 8, then the count 14 at byte 8, which
  // leaves the position at slot 0, byte 10.
  if (!Put(f, "MM", 2, kMTLayoutBytes) || !Put(f, &magic, 2, kMTLayoutU16) || !Put(f, &directory, 4, kMTLayoutU32) ||
      !Put(f, &entries, 2, kMTLayoutU16)) {
    CloseHandle(f);
    return nullptr;
  }
  return f;
}

long MTSetField(MTHandle file, unsigned long tag, unsigned long value) {
  const TagInfo* t = Find(tag);
  // A rational given one value gets denominator 1; the 0 passed for other tags is not used.
  if (t && t->type == kRational) return MTSetField(file, tag, value, 1);
  return MTSetField(file, tag, value, 0);
}

long MTSetField(MTHandle f, unsigned long tag, unsigned long value, unsigned long denominator) {
  const TagInfo* t = Find(tag);
  // An unknown tag is skipped before the handle is checked, so even a null handle answers 1.
  if (!t) return 1;
  if (!f) return 0;
  return Kept(f, SetField(f, *t, value, denominator));
}

long MTScanlineSize(MTHandle f) {
  if (!f) return 0;
  const long row = ScanlineFromEntries(f);
  // Leaves the position at the end of the file after the read-back.
  SetFilePointer(f, 0, nullptr, kMTFromEnd);
  return row;
}

long MTWriteScanline(MTHandle f, const void* data, unsigned long row) {
  if (!f) return 0;
  const long length = data ? MTScanlineSize(f) : 0;
  // Rows are packed at the row length from byte 204, so row 2 of 13-byte rows starts at 230.
  const long at = kMTStripOffset + static_cast<long>(row) * length;
  // Null data gives length 0, so the call fails and marks the file failed.
  return Kept(f, length != 0 && Seek(f, at) && Put(f, data, static_cast<uint32_t>(length), kMTLayoutBytes));
}

long MTClose(MTHandle f) { return CloseHandle(f); }

long MTRowBufferSize(MTHandle f, long rawRowBytes) {
  const long scanline = MTScanlineSize(f);
  if (scanline == 0) return 0;
  return scanline > rawRowBytes ? scanline : rawRowBytes;
}
