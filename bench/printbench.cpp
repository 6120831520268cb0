// Time and peak memory of printing one scanned page: an A4 colour page at 600 dpi (a TIFF
// made here, 4960 x 7016) printed at 100 % and fitted, to the folder printer at 600 dpi.
// Run from the release build folder: bench/printbench (it uses the folder it makes in /tmp).
//
//   printbench PAGE.tif [OUT.pdf]   prints that page (an uncompressed TIFF, taken at 600 dpi)
//                                   once at 100 %, and keeps the printed document as OUT.pdf
//                                   (bench/print_vs_img2pdf.sh)
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "display/Display.h"
#include "framework/FrameworkClasses.h"
#include "framework/LApplication.h"
#include "framework/LException.h"
#include "output/export/WXPrintScan.h"
#include "output/formats/mtTIFF.h"
#include "printing/pmPrinters.h"
#include "quicktime/QuickTime.h"
#include "toolbox/Files.h"
#include "toolbox/Resources.h"

namespace fs = std::filesystem;

namespace {

// Pixel size of an A4 page at 600 dpi; the printer's resolution is set from the same kDpi.
constexpr long kWidth = 4960, kHeight = 7016, kDpi = 600;

// Writes the page as an uncompressed, interleaved, 8-bit RGB TIFF held in one strip, with its
// resolution given per inch.
bool WriteA4(const fs::path& file) {
  MTHandle h = MTOpen(file.c_str(), "w");
  if (!h) return false;
  MTSetField(h, kMTImageWidth, kWidth);
  MTSetField(h, kMTImageLength, kHeight);
  MTSetField(h, kMTBitsPerSample, 8);
  MTSetField(h, kMTCompression, 1);
  MTSetField(h, kMTPhotometric, 2);
  MTSetField(h, kMTOrientation, 1);
  MTSetField(h, kMTSamplesPerPixel, 3);
  MTSetField(h, kMTRowsPerStrip, kHeight);
  MTSetField(h, kMTXResolution, kDpi);
  MTSetField(h, kMTYResolution, kDpi);
  MTSetField(h, kMTPlanarConfig, 1);
  MTSetField(h, kMTResolutionUnit, 2);
  std::vector<unsigned char> row(size_t(kWidth) * 3);
  for (long y = 0; y < kHeight; ++y) {
    for (long x = 0; x < kWidth; ++x) {
      // The divisors keep every channel within a byte without wrapping: x/20 reaches 4959/20 =
      // 247, y/28 reaches 7015/28 = 250, and (x+y)/48 reaches 11973/48 = 249.
      row[size_t(x) * 3] = static_cast<unsigned char>(x / 20);
      row[size_t(x) * 3 + 1] = static_cast<unsigned char>(y / 28);
      row[size_t(x) * 3 + 2] = static_cast<unsigned char>((x + y) / 48);
    }
    // Any row that fails to write abandons the file, and main then returns 1.
    if (MTWriteScanline(h, row.data(), y) != 1) return false;
  }
  return MTClose(h) != 0;
}

// ru_maxrss is read as kibibytes; dividing by 1024 gives the MiB figures printed.
long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path dir = fs::temp_directory_path() / ("printbench-" + std::to_string(getpid()));
  fs::create_directories(dir / "prints");
  // Printed pages go to the temporary prints folder. The CUPS server is pointed at a socket in the
  // temporary folder that nothing creates.
  setenv("WX_PRINT_FOLDER", (dir / "prints").c_str(), 1);
  setenv("CUPS_SERVER", (dir / "no-cups.sock").c_str(), 1);
  pmSetFolderPrinterResolution(kDpi);
  DpyUseHeadless();
  if (OpenApplicationResFile(FindApplicationResourceFile('E')) == -1) {
    std::fprintf(stderr, "printbench: the application's resources are not built\n");
    return 1;
  }
  RegisterFrameworkClasses();
  LApplication app;

  // Without an argument the page is made here; with one, its size is read through the graphics
  // importer instead.
  const fs::path tiff = argc > 1 ? fs::path(argv[1]) : dir / "a4-600.tif";
  long width = kWidth, height = kHeight;
  if (argc == 1 && !WriteA4(tiff)) return 1;
  FSSpec spec;
  FSpMakeFromPOSIXPath(tiff.string(), &spec);
  if (argc > 1) {
    GraphicsImportComponent importer = nullptr;
    Rect natural{};
    if (GetGraphicsImporterForFile(&spec, &importer) != noErr ||
        GraphicsImportGetNaturalBounds(importer, &natural) != noErr)
      return 1;
    CloseComponent(importer);
    // The natural bounds' right and bottom edges are taken as the width and height.
    width = natural.right, height = natural.bottom;
  }
  ScanData page;
  page.width = width;
  page.height = height;
  // The resolution is passed as a 16.16 fixed-point value, so 600 becomes 600 << 16.
  page.resolution = kDpi << 16;
  page.imageFile = spec;
  std::printf("A4 colour page %ldx%ld at %ld dpi, folder printer at %ld dpi; peak before printing %ld MiB\n", width,
              height, kDpi, kDpi, PeakKiB() / 1024);

  int status = 0;
  LPrintSpec printSpec;
  // A given page is printed once, at 100 %; the made page is printed twice, at 100 % and then
  // fitted.
  const std::vector<unsigned char> fits = argc > 1 ? std::vector<unsigned char>{0} : std::vector<unsigned char>{0, 1};
  for (const unsigned char fit : fits) {
    const auto start = std::chrono::steady_clock::now();
    try {
      CWXUtility::PrintScanImage(page, &printSpec, fit, 100, nullptr);
    } catch (const LException& e) {
      std::fprintf(stderr, "printbench: print failed (%d)\n", int(e.GetErrorCode()));
      status = 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-7s %.2f s, peak %ld MiB\n", fit ? "fitted" : "100 %", seconds, PeakKiB() / 1024);
  }
  for (const auto& entry : fs::directory_iterator(dir / "prints")) {
    std::printf("  %s: %ju bytes\n", entry.path().filename().c_str(), std::uintmax_t(fs::file_size(entry.path())));
    // Each printed file is copied over OUT.pdf in turn, overwriting the one before.
    if (argc > 2) fs::copy_file(entry.path(), argv[2], fs::copy_options::overwrite_existing);
  }
  // The temporary folder, with the made TIFF and the prints, is removed whatever the status.
  fs::remove_all(dir);
  return status;
}
