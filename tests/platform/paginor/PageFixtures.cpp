/*
 * Test helpers for the paginor tests: they build PATIMG pages in memory, read and write binary PNM
 * files, render text pages with ImageMagick's convert, run poppler tools and qpdf and parse what
 * they print, and encode JPEG with libjpeg. A TestPage owns its pixel bytes, and its image's data
 * points into them. Colour pixels lie in memory in B, G, R order, so every PNM read or write swaps
 * the first and third byte of each triple. The shell commands run through wxtest::Run, and a
 * command that fails gives an empty or false result rather than an exception.
 */
#include "PageFixtures.h"

#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "support/TestEnv.h"
#include "toolbox/MacErrors.h"

namespace fs = std::filesystem;

namespace paginortest {

const char kLatinFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kJapaneseFont[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

namespace {

using wxtest::Quote;

// Unpadded bytes per row: one bit per pixel rounded up for bilevel (width 37 gives 5), one byte
// for grey, and three for any other type.
int32_t RowLength(int32_t type, int width) {
  return type == kPATIMGBilevel ? (width + 7) / 8 : type == kPATIMGGrey ? width : 3 * width;
}

// Reads a PNM header's next number, skipping white space and comments.
int HeaderNumber(std::istream& in) {
  in >> std::ws;
  // A comment runs from '#' to the end of its line, and more white space or comments may follow.
  while (in.peek() == '#') {
    std::string comment;
    std::getline(in, comment);
    in >> std::ws;
  }
  // If the read fails, the result is 0; ReadPNM then returns an empty page.
  int value = 0;
  in >> value;
  return value;
}

}  // namespace

// The pixel callback returns R, G, B: grey uses the first value, bilevel treats a first value
// below 128 as black, and colour is stored reversed as B, G, R.
TestPage MakePage(int32_t type, int width, int height, int dpi, int pad,
                  const std::function<std::array<uint8_t, 3>(int, int)>& pixel) {
  TestPage page;
  const int32_t rowBytes = RowLength(type, width) + pad;
  // Starting from zero makes a bilevel page all white, so only black bits need setting.
  page.bytes.assign(size_t(rowBytes) * height, 0);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = page.bytes.data() + size_t(y) * rowBytes;
    // Padding gets a nonzero fill so that code copying or reading padding as pixels gives output
    // different from a clean copy.
    for (int i = RowLength(type, width); i < rowBytes; ++i) row[i] = 0xA5;
    for (int x = 0; x < width; ++x) {
      const auto c = pixel(x, y);
      if (type == kPATIMGBilevel) {
        // Bits run from the high bit first, so x = 9 sets mask 0x40 in byte 1.
        if (c[0] < 128) row[x / 8] |= uint8_t(0x80 >> (x % 8));
      } else if (type == kPATIMGGrey) {
        row[x] = c[0];
      } else {
        row[3 * x] = c[2], row[3 * x + 1] = c[1], row[3 * x + 2] = c[0];
      }
    }
  }
  page.image = PATIMG{page.bytes.data(), rowBytes, width, height, dpi, dpi, type, 0, 0};
  return page;
}

TestPage ReadPNM(const fs::path& path, int dpi) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  in >> magic;
  // The binary header reads as magic, width, height and, except for P4, a maximum value that is
  // read and ignored.
  const int width = HeaderNumber(in), height = HeaderNumber(in);
  // Any magic other than P4 or P5 is read as colour.
  const int32_t type = magic == "P4" ? kPATIMGBilevel : magic == "P5" ? kPATIMGGrey : kPATIMGColour;
  if (type != kPATIMGBilevel) HeaderNumber(in);
  // One white-space byte ends the header; without reading it, every pixel byte would be shifted by
  // one.
  in.get();
  TestPage page;
  // The page is read without padding, so its rowBytes is the bare row length.
  const int32_t rowBytes = RowLength(type, width);
  page.bytes.resize(size_t(rowBytes) * height);
  in.read(reinterpret_cast<char*>(page.bytes.data()), std::streamsize(page.bytes.size()));
  // PNM stores R, G, B, and the pages keep B, G, R.
  if (type == kPATIMGColour)
    for (size_t i = 0; i + 2 < page.bytes.size(); i += 3) std::swap(page.bytes[i], page.bytes[i + 2]);
  page.image = PATIMG{page.bytes.data(), rowBytes, width, height, dpi, dpi, type, 0, 0};
  return page;
}

void WritePNM(const PATIMG& page, const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  const char* magic = page.type == kPATIMGBilevel ? "P4" : page.type == kPATIMGGrey ? "P5" : "P6";
  out << magic << "\n" << page.width << " " << page.height << "\n";
  if (page.type != kPATIMGBilevel) out << "255\n";
  // Only the unpadded part of each row is written.
  const int32_t length = RowLength(page.type, page.width);
  std::vector<uint8_t> row(static_cast<size_t>(length));
  for (int y = 0; y < page.height; ++y) {
    std::memcpy(row.data(), page.data + size_t(y) * page.rowBytes, size_t(length));
    // The swap is done on a copy of the row, so the page itself is left unchanged.
    if (page.type == kPATIMGColour)
      for (int i = 0; i + 2 < length; i += 3) std::swap(row[i], row[i + 2]);
    out.write(reinterpret_cast<const char*>(row.data()), length);
  }
}

// A line's baseline starts at twice the text size and steps by lineStep, or by twice the size when
// lineStep is not positive; size 40 gives baselines 80, 160 and 240 at x 40.
bool RenderText(const std::vector<std::string>& lines, const std::string& font, int pixels, int width, int height,
                const std::string& after, const fs::path& pnm, int lineStep) {
  std::ostringstream command;
  command << "convert -size " << width << "x" << height << " xc:white -font " << Quote(font) << " -pointsize "
          << pixels << " -fill black";
  int y = pixels * 2;
  for (const std::string& line : lines) {
    command << " -annotate +" << pixels << "+" << y << " " << Quote(line);
    y += lineStep > 0 ? lineStep : pixels * 2;
  }
  // `after` is inserted unquoted, so it can carry several options; the result is true only when
  // convert exits with 0.
  command << " " << after << " -depth 8 " << Quote(pnm.string()) << " 2>&1";
  return wxtest::Run(command.str()) == 0;
}

bool RenderPDFPage(const fs::path& pdf, int page, int dpi, std::vector<uint8_t>* rgb, int* width, int* height) {
  // The rendering lands next to the PDF and is deleted once it has been read.
  const fs::path stem = pdf.parent_path() / ("render-" + pdf.stem().string() + "-" + std::to_string(page));
  std::ostringstream command;
  command << "pdftoppm -r " << dpi << " -f " << page << " -l " << page << " -singlefile " << Quote(pdf.string())
          << " " << Quote(stem.string()) << " 2>&1";
  if (wxtest::Run(command.str()) != 0) return false;
  TestPage read = ReadPNM(stem.string() + ".ppm", dpi);
  fs::remove(stem.string() + ".ppm");
  *width = read.image.width;
  *height = read.image.height;
  rgb->assign(read.bytes.begin(), read.bytes.end());
  // ReadPNM gave B, G, R, so this swaps back to R, G, B; at 72 dpi one point is one pixel.
  for (size_t i = 0; i + 2 < rgb->size(); i += 3) std::swap((*rgb)[i], (*rgb)[i + 2]);
  // A missing or unreadable rendering gives width 0 and so false.
  return read.image.width > 0;
}

std::vector<ListedImage> ListImages(const fs::path& pdf) {
  std::string out;
  std::vector<ListedImage> images;
  if (wxtest::Run("(pdfimages -list " + Quote(pdf.string()) + " 2>/dev/null)", &out) != 0) return images;
  std::istringstream lines(out);
  std::string line;
  // The first two lines of `pdfimages -list` are the column header and a rule.
  std::getline(lines, line);
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    ListedImage image;
    std::string num, type, comp, interp, object, id;
    // The columns are read in the order pdfimages prints them; the ones the tests don't check go
    // into throwaway strings.
    fields >> image.page >> num >> type >> image.width >> image.height >> image.colour >> comp >> image.bpc >>
        image.encoding >> interp >> object >> id >> image.xppi >> image.yppi;
    // Only lines whose fields all parsed are kept.
    if (fields) images.push_back(image);
  }
  return images;
}

std::vector<std::array<double, 2>> PageSizes(const fs::path& pdf) {
  std::string out;
  std::vector<std::array<double, 2>> sizes;
  // The page range 1 to 9999 makes pdfinfo print a size line, in points, for each page up to that
  // count.
  if (wxtest::Run("(pdfinfo -f 1 -l 9999 " + Quote(pdf.string()) + " 2>/dev/null)", &out) != 0) return sizes;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    int page = 0;
    double width = 0, height = 0;
    if (std::sscanf(line.c_str(), "Page %d size: %lf x %lf", &page, &width, &height) == 3)
      sizes.push_back({width, height});
  }
  return sizes;
}

bool QpdfCheck(const fs::path& pdf) { return wxtest::Run("qpdf --check " + Quote(pdf.string()) + " >/dev/null 2>&1") == 0; }

std::string PdfText(const fs::path& pdf) {
  std::string out;
  // The exit status is ignored, so a failure gives an empty string.
  wxtest::Run("(pdftotext -enc UTF-8 " + Quote(pdf.string()) + " - 2>/dev/null)", &out);
  return out;
}

OSErr TestJPEGEncoder(const UInt8* pixels, SInt32 width, SInt32 height, SInt32 rowBytes, SInt32 components,
                      SInt32 quality, UInt8** jpeg, size_t* length) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows the output buffer, and its address and size are handed back
  // through the two out-parameters.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = components;
  // JCS_EXT_BGR lets libjpeg-turbo read the B, G, R rows directly.
  cinfo.in_color_space = components == 3 ? JCS_EXT_BGR : JCS_GRAYSCALE;
  // jpeg_set_defaults chooses its settings from in_color_space, so it must come after that is set.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // Rows are taken rowBytes apart, so padding never reaches the encoder.
    JSAMPROW row = const_cast<UInt8*>(pixels + size_t(cinfo.next_scanline) * rowBytes);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  *jpeg = buffer;
  *length = size;
  // libjpeg's standard error handler ends the process on a fatal error, so only noErr is ever
  // returned.
  return noErr;
}

}  // namespace paginortest
