/*
 * Writes a PDF one page at a time. Each EndPage turns the pending page's drawing commands and
 * images, plus the invisible-text font the first time a page needs it, into a Batch of numbered
 * objects, records each object's file offset in mOffsets, and appends the batch to a hidden file
 * that the first page creates beside the destination. Objects 1 and 2, the catalogue and the page
 * tree, are reserved at construction and written only by Finish, together with the cross-reference
 * table built from mOffsets and the trailer. Finish then closes the file and gives it the
 * destination's name without replacing anything there. BeginPage must come before a page's drawing
 * calls, and only pages whose EndPage succeeds are counted.
 */
#include "paginor/PDFWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <utility>

#include "paginor/Paginor.h"
#include "toolbox/FilePaths.h"
#include "toolbox/FileReplacement.h"
#include "toolbox/MacErrors.h"

namespace {

constexpr char kHeader[] = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
constexpr int kCatalogObject = 1;
constexpr int kPagesObject = 2;
// Every glyph of the text font is half an em wide (the font's /DW).
constexpr double kGlyphAdvance = 0.5;

// Prints with four decimals, then drops trailing zeros and a bare point. Because "%.4f" always
// prints a point, the stripping never reaches integer digits: 10 gives "10.0000" and then "10",
// 2.5 gives "2.5", and -0.00001 gives "-0.0000", then "-0", then "0".
std::string Num(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.4f", value);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// An indirect reference to generation 0, the only generation this writer uses.
std::string Ref(int object) { return std::to_string(object) + " 0 R"; }

// The UTF-16 code units of the characters of the Basic Multilingual Plane in `utf8`, in hex.
std::string HexCodes(const std::string& utf8, int* count) {
  std::string hex;
  *count = 0;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte sets the sequence length: 110xxxxx gives two bytes, 1110xxxx three and
    // 11110xxx four. Any other byte, including a stray continuation byte, is taken alone as its
    // own value.
    const int length = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3 : lead >> 3 == 30 ? 4 : 1;
    // The mask keeps the lead's payload bits: for length 2 it is 0x7F >> 2 = 0x1F. For example,
    // "é" (C3 A9) gives 0x03 << 6 | 0x29 = 0xE9, written as "00E9".
    unsigned code = length == 1 ? lead : lead & (0x7F >> length);
    // A sequence cut off by the end of the string stops at the bytes that are there.
    for (int k = 1; k < length && i + k < utf8.size(); ++k) code = code << 6 | (utf8[i + k] & 0x3F);
    i += length;
    // Code points beyond 0xFFFF, surrogates and controls below space are dropped, so `count`
    // counts only the units that are written.
    if (code > 0xFFFF || (code >= 0xD800 && code < 0xE000) || code < 0x20) continue;
    char unit[5];
    std::snprintf(unit, sizeof unit, "%04X", code);
    hex += unit;
    ++*count;
  }
  return hex;
}

// Each code is the character's own UTF-16 unit, so the map sends every code to itself.
std::string ToUnicodeMap() {
  // Two-byte codes over the whole 0000–FFFF range. Each bfrange line maps one block of 256 codes
  // onto itself, and the D8–DF surrogate blocks are left out. That leaves 248 lines, written in
  // groups of 100, 100 and 48.
  std::string map =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  std::vector<int> highs;
  for (int high = 0; high < 256; ++high)
    if (high < 0xD8 || high > 0xDF) highs.push_back(high);
  for (size_t start = 0; start < highs.size(); start += 100) {
    const size_t end = std::min(highs.size(), start + 100);
    map += std::to_string(end - start) + " beginbfrange\n";
    for (size_t k = start; k < end; ++k) {
      char line[40];
      std::snprintf(line, sizeof line, "<%02X00> <%02XFF> <%02X00>\n", highs[k], highs[k], highs[k]);
      map += line;
    }
    map += "endbfrange\n";
  }
  return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// The written file takes its name only when nothing has taken it meanwhile.
OSErr RenameWithoutReplacing(const std::string& from, const std::string& to) {
  // With RENAME_NOREPLACE, the rename fails with EEXIST instead of overwriting an existing
  // destination.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return noErr;
  // EINVAL and ENOSYS mean the flag is not supported here. Any other error is final, and EEXIST is
  // reported as a duplicate name.
  if (errno != EINVAL && errno != ENOSYS) return errno == EEXIST ? OSErr(dupFNErr) : FpErrno(errno);
  // A file system that cannot rename so still links without replacing.
  if (link(from.c_str(), to.c_str()) != 0) return errno == EEXIST ? OSErr(dupFNErr) : FpErrno(errno);
  // The file already has its new name, so a failure to remove the temporary name does not change
  // the result.
  unlink(from.c_str());
  return noErr;
}

}  // namespace

// compressBound gives the worst-case size; the vector is then cut to the length compress2 actually
// wrote.
std::vector<UInt8> PDFDeflate(const UInt8* bytes, size_t size) {
  uLongf length = compressBound(uLong(size));
  std::vector<UInt8> out(length);
  // With a buffer of compressBound bytes, only memory can run out.
  if (compress2(out.data(), &length, bytes, uLong(size), Z_DEFAULT_COMPRESSION) != Z_OK) throw std::bad_alloc();
  out.resize(length);
  return out;
}

// The two zero slots reserve objects 1 and 2 for Finish, so the first object a page creates is
// number 3.
PDFWriter::PDFWriter(std::string path) : mPath(std::move(path)), mOffsets(2, 0) {}

PDFWriter::~PDFWriter() {
  // Only a file that was created and never given its name is removed.
  if (mFile.IsOpen() && !mFinished) mFile.Remove();
}

void PDFWriter::SetTextFontProgram(std::vector<UInt8> trueType) { mFontProgram = std::move(trueType); }

// Starting a page discards anything drawn since the last EndPage.
void PDFWriter::BeginPage(double width, double height) { mPage = PendingPage{width, height, {}, {}, false}; }

void PDFWriter::DrawImage(PDFImage image, const PDFRect& place, const PDFRect& clip) {
  // The clip rectangle becomes the clipping path inside a q/Q pair, so it applies to this image
  // only. The cm matrix stretches the image's unit square over `place`: place 200×100 at (10,20)
  // gives "200 0 0 100 10 20 cm". The name /ImN uses the image's index, which is the same index
  // PageObjects uses for the resource.
  mPage.content += "q " + Num(clip.x) + " " + Num(clip.y) + " " + Num(clip.width) + " " + Num(clip.height) +
                   " re W n " + Num(place.width) + " 0 0 " + Num(place.height) + " " + Num(place.x) + " " +
                   Num(place.y) + " cm /Im" + std::to_string(mPage.images.size()) + " Do Q\n";
  mPage.images.push_back(std::move(image));
}

void PDFWriter::DrawInvisibleText(const std::vector<PDFTextLine>& lines) {
  std::string text;
  for (const PDFTextLine& line : lines) {
    // Lines with no positive size are skipped, as are words with no writable characters or no
    // positive width.
    if (line.size <= 0) continue;
    for (size_t i = 0; i < line.words.size(); ++i) {
      const PDFWord& word = line.words[i];
      int count = 0;
      std::string hex = HexCodes(word.utf8, &count);
      if (count == 0 || word.width <= 0) continue;
      // A space runs on to the next word, so a reader sees one line with its spaces, whatever
      // the gaps between the boxes.
      double span = word.width;
      // A space is added only when the next word begins past the middle of this one. The word then
      // reaches to the next word's start.
      if (i + 1 < line.words.size() && line.words[i + 1].x > word.x + word.width / 2) {
        hex += "0020";
        ++count;
        span = std::max(span, line.words[i + 1].x - word.x);
      }
      // Each glyph advances half a unit at the 1-point font, so the horizontal scale is span /
      // (count × 0.5), which makes the text fill the box exactly. For example, "ab" with width 40
      // followed by a word 50 points on gives count 3 and a scale of 50 / 1.5 = 33.3333. The
      // vertical scale is the line size.
      text += Num(span / (count * kGlyphAdvance)) + " 0 0 " + Num(line.size) + " " + Num(word.x) + " " +
              Num(line.baseline) + " Tm <" + hex + "> Tj\n";
    }
  }
  if (text.empty()) return;
  // Render mode 3 draws nothing: the words are there to be found, not seen.
  mPage.content += "BT 3 Tr /F0 1 Tf\n" + text + "ET\n";
  // The flag makes PageObjects add the font, and its /F0 resource entry, to the page.
  mPage.usesFont = true;
}

// An object's offset is the file's current length plus the bytes already queued in the batch,
// including the header on the first page. Its number is the table's size after the push, because
// entry k holds object k + 1.
int PDFWriter::NewObject(Batch* out) {
  const long long base = mFile.IsOpen() ? mFile.Length() : 0;
  mOffsets.push_back(base + static_cast<long long>(out->Size()));
  const int object = int(mOffsets.size());
  out->text += std::to_string(object) + " 0 obj\n";
  return object;
}

// The stream's bytes stay out of `text`. Their position, just after "stream\n", is recorded, and
// streamBytes counts them, so offsets given out by later NewObject calls include them.
void PDFWriter::AddStream(Batch* out, const std::string& dictionary, std::vector<UInt8> data) {
  out->text += "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n";
  out->streamBytes += data.size();
  out->streams.emplace_back(out->text.size(), std::move(data));
  out->text += "\nendstream\nendobj\n";
}

// Builds the optional embedded program, the descriptor, the CIDToGIDMap stream, the CIDFont, the
// ToUnicode stream and the Type0 font. mFontObject keeps the Type0 font's number so that later
// pages refer to it and do not write the font again.
void PDFWriter::AddFont(Batch* out) {
  int program = 0;
  if (!mFontProgram.empty()) {
    program = NewObject(out);
    AddStream(out, "/Filter /FlateDecode /Length1 " + std::to_string(mFontProgram.size()),
              PDFDeflate(mFontProgram.data(), mFontProgram.size()));
  }
  const int descriptor = NewObject(out);
  out->text += "<< /Type /FontDescriptor /FontName /GlyphLessFont /Flags 5 /FontBBox [0 0 500 1000] /ItalicAngle 0"
          " /Ascent 1000 /Descent 0 /CapHeight 1000 /StemV 80" +
          (program ? " /FontFile2 " + Ref(program) : std::string()) + " >>\nendobj\n";
  // Every character code draws the program's one glyph.
  std::vector<UInt8> toGlyph(2 * 65536);
  // Entries are two bytes, high byte first, so setting each odd byte to 1 gives 65536 entries,
  // each pointing to glyph 1.
  for (size_t i = 1; i < toGlyph.size(); i += 2) toGlyph[i] = 1;
  const int glyphMap = NewObject(out);
  AddStream(out, "/Filter /FlateDecode", PDFDeflate(toGlyph.data(), toGlyph.size()));
  const int cidFont = NewObject(out);
  out->text += "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /GlyphLessFont /CIDSystemInfo << /Registry (Adobe)"
          " /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
          Ref(descriptor) + " /DW 500 /CIDToGIDMap " + Ref(glyphMap) + " >>\nendobj\n";
  const std::string map = ToUnicodeMap();
  const int toUnicode = NewObject(out);
  AddStream(out, "/Filter /FlateDecode", PDFDeflate(reinterpret_cast<const UInt8*>(map.data()), map.size()));
  mFontObject = NewObject(out);
  out->text += "<< /Type /Font /Subtype /Type0 /BaseFont /GlyphLessFont /Encoding /Identity-H /DescendantFonts [" +
          Ref(cidFont) + "] /ToUnicode " + Ref(toUnicode) + " >>\nendobj\n";
}

// Objects are queued in this order: images, then the font if needed, then the content stream, and
// last the page object, which refers to all of them.
PDFWriter::Batch PDFWriter::PageObjects(int* pageObject) {
  Batch batch;
  if (!mFile.IsOpen()) batch.text = kHeader;
  std::string xobjects;
  for (size_t i = 0; i < mPage.images.size(); ++i) {
    PDFImage& image = mPage.images[i];
    const int object = NewObject(&batch);
    std::string dictionary = "/Type /XObject /Subtype /Image /Width " + std::to_string(image.width) + " /Height " +
                             std::to_string(image.height);
    // Decode [1 0] inverts the bits, so a 1 bit paints black.
    if (image.bilevel)
      dictionary += " /ColorSpace /DeviceGray /BitsPerComponent 1 /Decode [1 0]";
    else
      dictionary += std::string(" /ColorSpace ") + (image.rgb ? "/DeviceRGB" : "/DeviceGray") + " /BitsPerComponent 8";
    // The colour-key mask hides pixels whose every channel is 255.
    if (image.whiteIsClear && !image.bilevel) dictionary += image.rgb ? " /Mask [255 255 255 255 255 255]" : " /Mask [255 255]";
    dictionary += image.dct ? " /Filter /DCTDecode" : " /Filter /FlateDecode";
    // A predictor of 10 or more tells the reader that each row starts with its own PNG filter
    // byte.
    if (image.pngRows)
      dictionary += " /DecodeParms << /Predictor 12 /Colors " + std::string(image.rgb ? "3" : "1") + " /Columns " +
                    std::to_string(image.width) + " >>";
    // The image's bytes are moved into the batch, which leaves the pending page's image empty.
    AddStream(&batch, dictionary, std::move(image.stream));
    xobjects += " /Im" + std::to_string(i) + " " + Ref(object);
  }
  if (mPage.usesFont && mFontObject == 0) AddFont(&batch);

  const int contentObject = NewObject(&batch);
  AddStream(&batch, "/Filter /FlateDecode",
            PDFDeflate(reinterpret_cast<const UInt8*>(mPage.content.data()), mPage.content.size()));

  *pageObject = NewObject(&batch);
  batch.text += "<< /Type /Page /Parent " + Ref(kPagesObject) + " /MediaBox [0 0 " + Num(mPage.width) + " " +
           Num(mPage.height) + "] /Resources << /XObject <<" + xobjects + " >>" +
           (mPage.usesFont ? " /Font << /F0 " + Ref(mFontObject) + " >>" : std::string()) + " >> /Contents " +
           Ref(contentObject) + " >>\nendobj\n";
  return batch;
}

OSErr PDFWriter::EndPage() {
  if (mFinished) return kPaginorSequenceErr;
  const size_t objectsBefore = mOffsets.size();
  const int fontBefore = mFontObject;
  const bool created = mFile.IsOpen();
  // lengthBefore is what a failed page on an existing file truncates back to.
  const off_t lengthBefore = mFile.Length();
  // Every way out but success puts the file and the object table back as they were.
  auto restore = [&] {
    if (!created)
      mFile.Remove();
    else
      mFile.Truncate(lengthBefore);
    mOffsets.resize(objectsBefore);
    mFontObject = fontBefore;
  };
  OSErr err = noErr;
  int pageObject = 0;
  try {
    const Batch batch = PageObjects(&pageObject);
    // The pending page is cleared on every path, since its image bytes have already been moved
    // out.
    mPage = PendingPage{};
    if (!created) err = CreateFile();
    if (err == noErr) err = WriteBatch(batch);
  } catch (...) {
    mPage = PendingPage{};
    restore();
    // Exceptions, such as std::bad_alloc from PDFDeflate, still restore the file and the object
    // table before they propagate.
    throw;
  }
  if (err != noErr) {
    restore();
    return err;
  }
  // Only pages that were written reach the page tree that Finish builds.
  mPageObjects.push_back(pageObject);
  return noErr;
}

// The pages go to a hidden file beside the destination, which takes the destination's name
// at Finish: a writer stopped on the way never leaves an unfinished PDF under that name.
OSErr PDFWriter::CreateFile() {
  struct stat st;
  // Any existing entry at the destination, even a dangling symbolic link, makes the writer refuse.
  // ENOTDIR means some part of the path is not a folder.
  if (lstat(mPath.c_str(), &st) == 0) return dupFNErr;
  if (errno == ENOTDIR) return dirNFErr;
  std::string temp;
  // The callback opens mFile at the temporary path; later steps find that path through
  // mFile.Path().
  return FSCreateTempBeside(mPath, [this](const std::string& path) { return mFile.Create(path); }, &temp);
}

// Streams were recorded in increasing text position. For each one, the text up to its position is
// written, then its bytes; the rest of the text follows.
OSErr PDFWriter::WriteBatch(const Batch& batch) {
  size_t from = 0;
  for (const auto& [at, data] : batch.streams) {
    OSErr err = mFile.Append(batch.text.data() + from, at - from);
    if (err == noErr) err = mFile.Append(data.data(), data.size());
    if (err != noErr) return err;
    from = at;
  }
  return mFile.Append(batch.text.data() + from, batch.text.size() - from);
}

OSErr PDFWriter::Finish() {
  // With no pages, no file was ever created, so there is nothing to finish.
  if (mFinished || mPageObjects.empty()) return noErr;
  const long long base = mFile.Length();
  Batch batch;
  std::string& tail = batch.text;
  // The catalogue and the page tree fill the two reserved slots, at offsets counted from the
  // current end of the file.
  mOffsets[kCatalogObject - 1] = base;
  tail += "1 0 obj\n<< /Type /Catalog /Pages " + Ref(kPagesObject) + " >>\nendobj\n";
  mOffsets[kPagesObject - 1] = base + static_cast<long long>(tail.size());
  tail += "2 0 obj\n<< /Type /Pages /Kids [";
  for (int page : mPageObjects) tail.append(" ").append(Ref(page));
  tail += " ] /Count " + std::to_string(mPageObjects.size()) + " >>\nendobj\n";

  // The cross-reference offset is taken before the table is appended. It is the value startxref
  // reports.
  const long long xref = base + static_cast<long long>(tail.size());
  // The count includes free entry 0. Each entry is exactly 20 bytes: 10 digits, a space, 5 digits,
  // a space, "n", a space and a newline.
  tail += "xref\n0 " + std::to_string(mOffsets.size() + 1) + "\n0000000000 65535 f \n";
  for (long long offset : mOffsets) {
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", offset);
    tail += entry;
  }
  tail += "trailer\n<< /Size " + std::to_string(mOffsets.size() + 1) + " /Root " + Ref(kCatalogObject) +
          " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";

  OSErr err = WriteBatch(batch);
  // The close puts the file on the disk before it takes its name; the name goes there after.
  if (err == noErr) err = mFile.Close();
  if (err == noErr) err = RenameWithoutReplacing(mFile.Path(), mPath);
  if (err == noErr) err = FSSyncFolderOf(mPath);
  if (err != noErr) {
    // A failed Finish leaves mFinished false and the temporary file removed.
    mFile.Remove();
    return err;
  }
  mFinished = true;
  return noErr;
}
