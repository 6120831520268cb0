/*
 * Puts Exif metadata into a JPEG. ExifBuildSegment lays out an APP1 segment holding a
 * little-endian TIFF block (IFD0, an Exif IFD, then IFD1 followed by the thumbnail), and Plan
 * pairs it with the positions getJPEGInformation and getAPP1AfterPos find in the old file. The new
 * JPEG is the old head through SOI and any APP0 right after it, then the segment, then the old
 * bytes from the first DQT to the end of the last EOI; other APPn and COM segments before the DQT,
 * and any bytes after that EOI, are left out. ExifBuildJPEG does this in memory, while
 * writeExifToJPEGHeader reads through ExifBytes into a replacement file that takes the old one's
 * place only when every step succeeded.
 */
#include "output/formats/ExifWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "toolbox/FileReplacement.h"
#include "toolbox/Files.h"
#include "toolbox/MacErrors.h"
#include "toolbox/RecordAccess.h"

namespace {

// The TIFF field types used in the directories, and the second byte of each JPEG marker read or
// written.
enum : uint16_t { kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kUndefined = 7, kSRational = 10 };
enum : uint8_t { kMarkSOI = 0xD8, kMarkEOI = 0xD9, kMarkDQT = 0xDB, kMarkAPP0 = 0xE0, kMarkAPP1 = 0xE1, kMarkCOM = 0xFE };

constexpr size_t kTiffHeaderSize = 8;
constexpr size_t kApp1Overhead = 8;  // length field and "Exif\0\0"
// The APP1 length field is 16 bits and counts itself, so tiffSize plus the 8 overhead bytes must
// stay at most 65535.
constexpr size_t kMaxSegmentLength = 0xFFFF;
// Rational texts this long or longer, like empty ones, are written as 0/0.
constexpr size_t kTextLimit = 512;
// Nineteen characters plus the terminating zero.
constexpr size_t kDateTimeSize = 20;
constexpr size_t kUserCommentText = 256;
// The blocks the end of a file is searched in, and the old bytes copied in.
constexpr size_t kSearchChunk = 4096;
constexpr size_t kCopyChunk = 256 * 1024;

// One directory entry with its value bytes in file order (little-endian).
struct IfdEntry {
  uint16_t tag;
  uint16_t type;
  // Counted in units of `type`: equal to value.size() for ASCII, SHORT-free byte types and
  // UNDEFINED, but a RATIONAL with count 2 holds 16 bytes.
  uint32_t count;
  std::vector<uint8_t> value;
};

using Ifd = std::vector<IfdEntry>;

// Text without leading digits, including an empty string, gives 0.
uint32_t Number(const std::string& text) { return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10)); }

// The count includes the terminating zero: "abc" gives count 4.
IfdEntry Ascii(uint16_t tag, const std::string& text) {
  std::vector<uint8_t> v(text.begin(), text.end());
  v.push_back(0);
  return {tag, kAscii, static_cast<uint32_t>(v.size()), v};
}

// A date-time field: 20 bytes, the text cut to 19 characters so its zero stays.
IfdEntry DateTime(uint16_t tag, const std::string& text) {
  std::vector<uint8_t> v(kDateTimeSize, 0);
  std::memcpy(v.data(), text.data(), std::min(text.size(), kDateTimeSize - 1));
  return {tag, kAscii, static_cast<uint32_t>(kDateTimeSize), v};
}

// Only the low 16 bits of `value` are written.
IfdEntry Short(uint16_t tag, uint32_t value) {
  std::vector<uint8_t> v(2);
  changeToByteOrder(v.data(), 2, value, kExifOrderLittle);
  return {tag, kShort, 1, v};
}

IfdEntry Long(uint16_t tag, uint32_t value) {
  std::vector<uint8_t> v(4);
  changeToByteOrder(v.data(), 4, value, kExifOrderLittle);
  return {tag, kLong, 1, v};
}

// A dimension fits a SHORT up to 65535; a wider image needs the LONG form.
IfdEntry Dimension(uint16_t tag, uint32_t value) { return value > 0xFFFF ? Long(tag, value) : Short(tag, value); }

// For UNDEFINED the count is the byte count.
IfdEntry Undefined(uint16_t tag, std::vector<uint8_t> bytes) {
  const auto n = static_cast<uint32_t>(bytes.size());
  return {tag, kUndefined, n, std::move(bytes)};
}

// One or more rationals, written "n/d:n/d:...".
IfdEntry Rationals(uint16_t tag, const std::string& text, bool isSigned) {
  // Each colon-separated part adds 8 bytes and one to the count: "300/1:2/3" gives count 2 and 16
  // bytes. An empty text still yields one 0/0 rational.
  std::vector<uint8_t> v;
  size_t start = 0;
  uint32_t count = 0;
  while (true) {
    const size_t colon = text.find(':', start);
    const std::string part = text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    v.resize(v.size() + 8);
    if (isSigned)
      getSRational(part, v.data() + v.size() - 8, kExifOrderLittle);
    else
      getRational(part, v.data() + v.size() - 8, kExifOrderLittle);
    ++count;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return {tag, isSigned ? kSRational : kRational, count, v};
}

// "1,2,3,0" into the four component bytes.
std::vector<uint8_t> ByteList(const std::string& text) {
  // Parsing stops at the first place where no number can be read; each value keeps only its low
  // byte, so "256" becomes 0.
  std::vector<uint8_t> v;
  const char* p = text.c_str();
  while (*p) {
    char* end = nullptr;
    v.push_back(static_cast<uint8_t>(std::strtoul(p, &end, 10)));
    if (end == p) break;
    p = (*end == ',') ? end + 1 : end;
  }
  return v;
}

// Rounds up to even so out-of-line values start on word boundaries: 5 gives 6, 6 stays 6.
size_t Even(size_t n) { return (n + 1) & ~size_t(1); }

// A 2-byte entry count, 12 bytes per entry and a 4-byte next-IFD offset, plus every value longer
// than 4 bytes padded to even. Three entries, one a 20-byte ASCII value, give 2 + 36 + 4 + 20 =
// 62.
size_t IfdSize(const Ifd& ifd) {
  size_t size = 2 + 12 * ifd.size() + 4;
  for (const auto& e : ifd)
    if (e.value.size() > 4) size += Even(e.value.size());
  return size;
}

// Writes the entry's count and value field; a value over 4 bytes goes to the running
// offset, which then advances to the next even position.
void setTagValue(const IfdEntry& e, unsigned char* entry, uint32_t* runningOffset, std::vector<uint8_t>& tiff) {
  changeToByteOrder(entry, 2, e.tag, kExifOrderLittle);
  changeToByteOrder(entry + 2, 2, e.type, kExifOrderLittle);
  changeToByteOrder(entry + 4, 4, e.count, kExifOrderLittle);
  if (e.value.size() > 4) {
    changeToByteOrder(entry + 8, 4, *runningOffset, kExifOrderLittle);
    std::memcpy(tiff.data() + *runningOffset, e.value.data(), e.value.size());
    *runningOffset += static_cast<uint32_t>(Even(e.value.size()));
  } else {
    std::memcpy(entry + 8, e.value.data(), e.value.size());
  }
}

void EmitIfd(const Ifd& ifd, uint32_t at, uint32_t next, std::vector<uint8_t>& tiff) {
  changeToByteOrder(tiff.data() + at, 2, static_cast<uint32_t>(ifd.size()), kExifOrderLittle);
  // Out-of-line values begin right after the directory's own next offset, the layout IfdSize
  // assumes, so the next directory's computed position follows them exactly.
  uint32_t running = at + static_cast<uint32_t>(2 + 12 * ifd.size() + 4);
  for (size_t i = 0; i < ifd.size(); ++i) setTagValue(ifd[i], tiff.data() + at + 2 + 12 * i, &running, tiff);
  changeToByteOrder(tiff.data() + at + 2 + 12 * ifd.size(), 4, next, kExifOrderLittle);
}

// Overwrites an offset entry's 4 value bytes once the layout is known.
void SetLong(IfdEntry& e, uint32_t value) { changeToByteOrder(e.value.data(), 4, value, kExifOrderLittle); }

// Without a slash the denominator is empty, which strtoul reads as 0: "72" becomes 72/0.
void SplitRational(const std::string& text, std::string* num, std::string* den) {
  const size_t slash = text.find('/');
  *num = text.substr(0, slash);
  *den = slash == std::string::npos ? std::string() : text.substr(slash + 1);
}

// Gives the empty file `info` and lets `write` fill it.
OSErr FillFile(const FSSpec& spec, const FInfo& info, const std::function<OSErr(SInt16 ref)>& write) {
  SInt16 ref = 0;
  // The Finder info is set before the file is opened; a close error is reported only when `write`
  // itself succeeded.
  OSErr err = FSpSetFInfo(&spec, &info);
  if (err == noErr) err = FSpOpenDF(&spec, fsRdWrPerm, &ref);
  if (err != noErr) return err;
  err = write(ref);
  const OSErr closeErr = FSClose(ref);
  return err != noErr ? err : closeErr;
}

OSErr WriteAll(SInt16 ref, const uint8_t* bytes, size_t size) {
  long count = static_cast<long>(size);
  const OSErr err = FSWrite(ref, &count, bytes);
  // A write that stops short without an error is reported as dskFulErr.
  return err != noErr ? err : count != long(size) ? OSErr(dskFulErr) : OSErr(noErr);
}

// `count` bytes of `from` at `at` onto the end of `to`, a bounded block at a time.
OSErr CopyBytes(const ExifBytes& from, uint64_t at, uint64_t count, SInt16 to) {
  // The buffer is the smaller of `count` and 256 KB; a count of 0 reads and writes nothing.
  const size_t chunk = static_cast<size_t>(std::min<uint64_t>(count, kCopyChunk));
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[chunk]);
  for (uint64_t done = 0; done < count;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(count - done, chunk));
    if (!from.read(at + done, buffer.get(), n)) return ioErr;
    const OSErr err = WriteAll(to, buffer.get(), n);
    if (err != noErr) return err;
    done += n;
  }
  return noErr;
}

// An open file as ExifBytes; the first failed read's error stays in `err`.
struct FileBytes {
  SInt16 ref = 0;
  OSErr err = noErr;
  ExifBytes bytes;

  FileBytes() = default;
  // The read lambda captures `this`, so a copy would read through the original object's file
  // reference; copying is therefore deleted.
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes() { Close(); }

  OSErr Open(const FSSpec& spec) {
    err = FSpOpenDF(&spec, fsRdPerm, &ref);
    if (err != noErr) {
      ref = 0;
      return err;
    }
    long size = 0;
    err = GetEOF(ref, &size);
    // If GetEOF fails the size stays 0, so every later read fails its bounds check.
    bytes.size = static_cast<uint64_t>(size);
    bytes.read = [this](uint64_t at, uint8_t* into, size_t count) {
      // Written as `count > size - at` so that `at + count` cannot overflow.
      if (at > bytes.size || count > bytes.size - at) return false;
      long got = static_cast<long>(count);
      OSErr e = SetFPos(ref, fsFromStart, static_cast<long>(at));
      if (e == noErr) e = FSRead(ref, &got, into);
      if (e == noErr && got != long(count)) e = eofErr;
      if (e != noErr && err == noErr) err = e;
      return e == noErr;
    };
    return err;
  }
  void Close() {
    // A ref of 0 marks the file as closed, so the destructor after an explicit Close does nothing.
    if (ref) FSClose(ref);
    ref = 0;
  }
};

// The end of the last EOI marker lying wholly after `from` + 2, searched from the end of the
// file in blocks; 0 when there is none.
uint64_t LastEOIEnd(const ExifBytes& jpeg, uint64_t from) {
  uint8_t chunk[kSearchChunk];
  const uint64_t first = from + 2;
  // The loop needs at least two bytes between `first` and `end`; once a block starts at `first`,
  // the next end is first + 1 and the search stops. Both marker bytes must lie at or after
  // `first`, and the result is the offset just past 0xD9.
  for (uint64_t end = jpeg.size; end >= first + 2;) {
    const uint64_t start = end - std::min<uint64_t>(end - first, sizeof chunk);
    const size_t n = static_cast<size_t>(end - start);
    if (!jpeg.read(start, chunk, n)) return 0;
    for (size_t i = n; i >= 2; --i)
      if (chunk[i - 2] == 0xFF && chunk[i - 1] == kMarkEOI) return start + i;
    // One byte stays in the next block, so a marker across the edge is seen.
    end = start + 1;
  }
  return 0;
}

}  // namespace

void changeToByteOrder(unsigned char* destination, int byteCount, uint32_t value, int order) {
  for (int i = 0; i < byteCount; ++i) {
    // Little order writes the lowest byte first, big the highest: 0x1234 in 2 bytes is 34 12 or 12
    // 34. Bytes beyond the fourth are 0.
    const int shift = 8 * (order == kExifOrderLittle ? i : byteCount - 1 - i);
    destination[i] = static_cast<unsigned char>(shift < 32 ? value >> shift : 0);
  }
}

void getRational(const std::string& text, unsigned char* destination, int order) {
  uint32_t n = 0, d = 0;
  // strtoul accepts a leading minus and wraps it, so "-1/2" stores 4294967295/2.
  if (!text.empty() && text.size() < kTextLimit) {
    std::string num, den;
    SplitRational(text, &num, &den);
    n = static_cast<uint32_t>(std::strtoul(num.c_str(), nullptr, 10));
    d = static_cast<uint32_t>(std::strtoul(den.c_str(), nullptr, 10));
  }
  changeToByteOrder(destination, 4, n, order);
  changeToByteOrder(destination + 4, 4, d, order);
}

void getSRational(const std::string& text, unsigned char* destination, int order) {
  int32_t n = 0, d = 0;
  if (!text.empty() && text.size() < kTextLimit) {
    std::string num, den;
    SplitRational(text, &num, &den);
    n = static_cast<int32_t>(std::strtol(num.c_str(), nullptr, 10));
    d = static_cast<int32_t>(std::strtol(den.c_str(), nullptr, 10));
  }
  changeToByteOrder(destination, 4, static_cast<uint32_t>(n), order);
  changeToByteOrder(destination + 4, 4, static_cast<uint32_t>(d), order);
}

ExifBytes ExifBytesOf(const std::vector<uint8_t>& jpeg) {
  // The reader refers to `jpeg` itself, so it is usable only while that vector lives and is
  // unchanged.
  return {jpeg.size(), [&jpeg](uint64_t at, uint8_t* into, size_t count) {
            if (at > jpeg.size() || count > jpeg.size() - at) return false;
            std::memcpy(into, jpeg.data() + at, count);
            return true;
          }};
}

uint64_t getAPP1AfterPos(const ExifBytes& jpeg) {
  uint8_t head[4];
  // 0 means no SOI, and callers treat it as refusal. Otherwise the result is 2, or the end of an
  // APP0 right after SOI when that end lies within the file: an APP0 length of 16 gives 2 + 2 + 16
  // = 20.
  if (!jpeg.read(0, head, 2) || head[0] != 0xFF || head[1] != kMarkSOI) return 0;
  const uint64_t p = 2;
  if (jpeg.read(p, head, 4) && head[0] == 0xFF && head[1] == kMarkAPP0) {
    const uint64_t end = p + 2 + BEGetU16(head + 2);
    if (end <= jpeg.size) return end;
  }
  return p;
}

long getJPEGInformation(const ExifBytes& jpeg, ExifJPEGInformation* information) {
  if (getAPP1AfterPos(jpeg) == 0) return kExifRefused;
  // Walk the segments in front of the first DQT: only APPn and COM may stand there, since
  // they are the ones the new file leaves out.
  uint64_t p = 2;
  while (true) {
    uint8_t mark[4];
    // Running past the end of the file, or meeting a byte other than 0xFF where a marker should
    // be, refuses the file.
    if (!jpeg.read(p, mark, 4) || mark[0] != 0xFF) return kExifRefused;
    const uint8_t marker = mark[1];
    if (marker == kMarkDQT) break;
    // Any other marker before the first DQT, such as a frame header or a Huffman table, refuses
    // the file, since the rebuilt file would lose it.
    if (!((marker >= kMarkAPP0 && marker <= 0xEF) || marker == kMarkCOM)) return kExifRefused;
    const uint16_t length = BEGetU16(mark + 2);
    // A segment length counts its own two bytes but not the marker, hence 2 + length.
    if (length < 2) return kExifRefused;
    p += 2 + length;
  }
  const uint64_t dqt = p;
  const uint64_t eoiEnd = LastEOIEnd(jpeg, dqt);
  if (eoiEnd == 0) return kExifRefused;
  information->size = jpeg.size;
  information->dqtPosition = dqt;
  // The kept tail runs from the DQT through the last EOI, so trailing bytes after that EOI are
  // dropped.
  information->tailLength = eoiEnd - dqt;
  return kExifNoErr;
}

long ExifBuildSegment(const ExifTagValues& v, const std::vector<uint8_t>& thumbnail, std::vector<uint8_t>* segment) {
  // An empty ThumbnailLength skips this check; a given one must equal the thumbnail's byte count.
  if (!v.ThumbnailLength.empty() && Number(v.ThumbnailLength) != thumbnail.size()) return kExifRefused;

  Ifd ifd0;
  if (v.ImageDescriptionEnable) ifd0.push_back(Ascii(0x010E, v.ImageDescription));
  ifd0.push_back(Ascii(0x010F, v.Make));
  ifd0.push_back(Ascii(0x0110, v.Model));
  // Orientation is always written as 1, in IFD0 and IFD1 alike.
  ifd0.push_back(Short(0x0112, 1));
  ifd0.push_back(Rationals(0x011A, v.XResolution, false));
  ifd0.push_back(Rationals(0x011B, v.YResolution, false));
  ifd0.push_back(Short(0x0128, Number(v.ResolutionUnit)));
  ifd0.push_back(Ascii(0x0131, v.Software));
  ifd0.push_back(DateTime(0x0132, v.DateTime));
  if (v.ArtistEnable) ifd0.push_back(Ascii(0x013B, v.Artist));
  if (v.AdobeRGB) {
    ifd0.push_back(Rationals(0x013E, v.WhitePoint, false));
    ifd0.push_back(Rationals(0x013F, v.PrimaryChromaticities, false));
  }
  ifd0.push_back(Short(0x0213, Number(v.YCbCrPositioning)));
  // Zero stands in the Exif IFD pointer until exifAt is known; it must stay IFD0's last entry for
  // SetLong(ifd0.back()).
  ifd0.push_back(Long(0x8769, 0));

  Ifd exif;
  if (v.ExposureTimeEnable) exif.push_back(Rationals(0x829A, v.ExposureTime, false));
  if (v.FNumberEnable) exif.push_back(Rationals(0x829D, v.FNumber, false));
  if (v.ISOSpeedRatingsEnable) exif.push_back(Short(0x8827, Number(v.ISOSpeedRatings)));
  exif.push_back(Undefined(0x9000, std::vector<uint8_t>(v.ExifVersion.begin(), v.ExifVersion.end())));
  if (v.DateTimeOriginalEnable) exif.push_back(DateTime(0x9003, v.DateTimeOriginal));
  exif.push_back(DateTime(0x9004, v.DateTimeDigitized));
  exif.push_back(Undefined(0x9101, ByteList(v.ComponentsConfiguration)));
  if (v.ShutterSpeedValueEnable) exif.push_back(Rationals(0x9201, v.ShutterSpeedValue, true));
  if (v.ApertureValueEnable) exif.push_back(Rationals(0x9202, v.ApertureValue, false));
  if (v.FlashEnable) exif.push_back(Short(0x9209, Number(v.Flash)));
  if (v.UserCommentEnable) {
    // Eight zero bytes (undefined character code), then the comment in 256 zero-filled bytes.
    std::vector<uint8_t> comment(8 + kUserCommentText, 0);
    std::memcpy(comment.data() + 8, v.UserComment.data(), std::min(v.UserComment.size(), kUserCommentText - 1));
    exif.push_back(Undefined(0x9286, std::move(comment)));
  }
  exif.push_back(Undefined(0xA000, std::vector<uint8_t>(v.FlashpixVersion.begin(), v.FlashpixVersion.end())));
  exif.push_back(Short(0xA001, Number(v.ColorSpace)));
  exif.push_back(Dimension(0xA002, Number(v.PixelXDimension)));
  exif.push_back(Dimension(0xA003, Number(v.PixelYDimension)));
  // FileSource is a single byte, the low byte of the number.
  exif.push_back(Undefined(0xA300, {static_cast<uint8_t>(Number(v.FileSource))}));
  if (v.ExposureModeEnable) exif.push_back(Short(0xA402, Number(v.ExposureMode)));
  exif.push_back(Short(0xA403, Number(v.WhiteBalance)));
  if (v.SceneCaptureTypeEnable) exif.push_back(Short(0xA406, Number(v.SceneCaptureType)));
  if (v.AdobeRGB) exif.push_back(Rationals(0xA500, v.Gamma, false));

  // The thumbnail's resolution is the main image's.
  Ifd ifd1;
  ifd1.push_back(Short(0x0103, Number(v.Compression)));
  ifd1.push_back(Short(0x0112, 1));
  ifd1.push_back(Rationals(0x011A, v.XResolution, false));
  ifd1.push_back(Rationals(0x011B, v.YResolution, false));
  ifd1.push_back(Short(0x0128, Number(v.ResolutionUnit)));
  // The thumbnail offset is patched later through ifd1[5], so this entry must stay sixth in IFD1.
  ifd1.push_back(Long(0x0201, 0));
  ifd1.push_back(Long(0x0202, static_cast<uint32_t>(thumbnail.size())));

  // Layout inside the TIFF block: 8-byte header, IFD0, Exif IFD, IFD1, then the thumbnail bytes,
  // with all offsets counted from the header's first byte.
  const size_t exifAt = kTiffHeaderSize + IfdSize(ifd0);
  const size_t ifd1At = exifAt + IfdSize(exif);
  const size_t thumbAt = ifd1At + IfdSize(ifd1);
  const size_t tiffSize = thumbAt + thumbnail.size();
  // A thumbnail that pushes tiffSize past 65527 cannot fit one segment and is refused before
  // anything is written.
  if (tiffSize + kApp1Overhead > kMaxSegmentLength) return kExifRefused;

  SetLong(ifd0.back(), static_cast<uint32_t>(exifAt));
  SetLong(ifd1[5], static_cast<uint32_t>(thumbAt));

  std::vector<uint8_t> tiff(tiffSize, 0);
  // "II", 42 and the IFD0 offset 8 form a little-endian TIFF header.
  tiff[0] = tiff[1] = 'I';
  changeToByteOrder(&tiff[2], 2, 42, kExifOrderLittle);
  changeToByteOrder(&tiff[4], 4, kTiffHeaderSize, kExifOrderLittle);
  // IFD0 chains to IFD1 through its next offset; the Exif IFD is reached only through the pointer
  // entry, so its next offset is 0.
  EmitIfd(ifd0, kTiffHeaderSize, static_cast<uint32_t>(ifd1At), tiff);
  EmitIfd(exif, static_cast<uint32_t>(exifAt), 0, tiff);
  EmitIfd(ifd1, static_cast<uint32_t>(ifd1At), 0, tiff);
  std::copy(thumbnail.begin(), thumbnail.end(), tiff.begin() + static_cast<std::ptrdiff_t>(thumbAt));

  segment->assign({0xFF, kMarkAPP1, 0, 0, 'E', 'x', 'i', 'f', 0, 0});
  // The segment length is big-endian, as JPEG requires, even though the TIFF data inside is
  // little-endian.
  changeToByteOrder(segment->data() + 2, 2, static_cast<uint32_t>(tiffSize + kApp1Overhead), kExifOrderBig);
  segment->insert(segment->end(), tiff.begin(), tiff.end());
  return kExifNoErr;
}

namespace {

// Where the old file's blocks go: its head up to APP1's place, then from the first DQT on.
struct ExifPlan {
  // Where the segment goes: just after SOI, or after an APP0 that follows it.
  uint64_t app1At = 0;
  ExifJPEGInformation info{};
  std::vector<uint8_t> segment;
};

long Plan(const ExifBytes& jpeg, const std::vector<uint8_t>& thumbnail, const ExifTagValues& values, ExifPlan* plan) {
  // getJPEGInformation runs first, so by the time getAPP1AfterPos is called the SOI has been
  // checked and app1At is not 0.
  if (getJPEGInformation(jpeg, &plan->info) != kExifNoErr) return kExifRefused;
  if (ExifBuildSegment(values, thumbnail, &plan->segment) != kExifNoErr) return kExifRefused;
  plan->app1At = getAPP1AfterPos(jpeg);
  return kExifNoErr;
}

}  // namespace

long ExifBuildJPEG(const std::vector<uint8_t>& jpeg, const std::vector<uint8_t>& thumbnail, const ExifTagValues& values,
                   std::vector<uint8_t>* out) {
  ExifPlan plan;
  if (Plan(ExifBytesOf(jpeg), thumbnail, values, &plan) != kExifNoErr) return kExifRefused;
  std::vector<uint8_t> result(jpeg.begin(), jpeg.begin() + plan.app1At);
  result.insert(result.end(), plan.segment.begin(), plan.segment.end());
  const auto tail = jpeg.begin() + static_cast<std::ptrdiff_t>(plan.info.dqtPosition);
  result.insert(result.end(), tail, tail + static_cast<std::ptrdiff_t>(plan.info.tailLength));
  *out = std::move(result);
  return kExifNoErr;
}

long writeExifToJPEGHeader(const FSSpec& jpeg, const FSSpec& thumbnail, const ExifTagValues& values) {
  std::vector<uint8_t> thumb;
  FileBytes old;
  OSErr err = old.Open(jpeg);
  if (err == noErr) err = FSpReadDataFork(&thumbnail, &thumb);
  if (err != noErr) return err;
  ExifPlan plan;
  // When the plan failed because a read failed, that read's error is returned rather than
  // kExifRefused.
  if (Plan(old.bytes, thumb, values, &plan) != kExifNoErr) return old.err != noErr ? long(old.err) : kExifRefused;

  // The new file is a hidden working file beside the old one, which it replaces in one step.
  FInfo info{};
  FSReplacement replacement;
  FSSpec fresh{};
  err = FSpGetFInfo(&jpeg, &info);
  // The working file takes the old file's creator and type, and FillFile gives it the old Finder
  // info.
  if (err == noErr) err = FSpBeginReplacement(&jpeg, info.fdCreator, info.fdType, &replacement, &fresh);
  if (err == noErr)
    err = FillFile(fresh, info, [&](SInt16 ref) {
      OSErr e = CopyBytes(old.bytes, 0, plan.app1At, ref);
      if (e == noErr) e = WriteAll(ref, plan.segment.data(), plan.segment.size());
      if (e == noErr) e = CopyBytes(old.bytes, plan.info.dqtPosition, plan.info.tailLength, ref);
      // A copy that failed because of a read error returns that error instead of CopyBytes' ioErr.
      return e != noErr && old.err != noErr ? old.err : e;
    });
  old.Close();
  if (err != noErr) {
    // On any failure the working file is discarded and the original JPEG stays as it was.
    FSAbandonReplacement(&replacement);
    return err;
  }
  return FSCommitReplacement(&replacement);
}
