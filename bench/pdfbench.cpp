// PDF writing through the glue, for the bench scripts.
//
//   pdfbench -make-page input.ppm|pgm|pbm output.page   (the page as the glue takes it)
//   pdfbench [-high] input.page output.pdf   (one page at 300 dpi, as the exporter writes it)
// Prints the processor time of the writing alone (open, page, close). The page file holds the
// glue's rows (bilevel, grey, or colour as B, G, R) behind a one-line header, and is mapped as it
// lies: nothing is read, copied or turned first, so the whole process is the writer's.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "output/glue/pdfGlue.h"
#include "toolbox/Files.h"
#include "toolbox/MacErrors.h"
#include "toolbox/RecordAccess.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: pdfbench -make-page input.ppm|pgm|pbm output.page\n"
               "       pdfbench [-high] input.page output.pdf\n");
  return 2;
}

// Bytes of one row of a page of `kind` (1 bilevel, 2 grey, 3 colour).
int RowLength(int kind, int width) { return kind == 1 ? (width + 7) / 8 : kind == 2 ? width : 3 * width; }

// A binary PNM (P4 bilevel, P5 grey, P6 colour) as a page file: "kind width height\n", then the
// rows, colour turned into B, G, R.
int MakePage(const char* in, const char* out) {
  std::ifstream file(in, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, max = 1;
  file >> magic >> width >> height;
  if (magic != "P4") file >> max;
  file.get();
  const int kind = magic == "P4" ? 1 : magic == "P5" ? 2 : magic == "P6" ? 3 : 0;
  if (!file || kind == 0 || width <= 0 || height <= 0) return usage();
  std::vector<char> row(size_t(RowLength(kind, width)));
  std::ofstream page(out, std::ios::binary);
  page << kind << ' ' << width << ' ' << height << '\n';
  for (int y = 0; y < height; ++y) {
    file.read(row.data(), std::streamsize(row.size()));
    if (kind == 3)
      for (size_t i = 0; i + 2 < row.size(); i += 3) std::swap(row[i], row[i + 2]);
    page.write(row.data(), std::streamsize(row.size()));
  }
  return file && page ? 0 : 1;
}

// A mapped file, unmapped when it goes.
struct Mapping {
  void* bytes = MAP_FAILED;
  size_t size = 0;
  ~Mapping() {
    if (bytes != MAP_FAILED) munmap(bytes, size);
  }
};

bool MapPage(const char* path, Mapping* file, tagRAWBITMAP* page) {
  const int fd = open(path, O_RDONLY);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || st.st_size <= 0) {
    if (fd >= 0) close(fd);
    return false;
  }
  file->size = size_t(st.st_size);
  file->bytes = mmap(nullptr, file->size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (file->bytes == MAP_FAILED) return false;
  auto* bytes = static_cast<uint8_t*>(file->bytes);
  const auto* newline = static_cast<const uint8_t*>(std::memchr(bytes, '\n', std::min<size_t>(file->size, 64)));
  int kind = 0, width = 0, height = 0;
  if (!newline || std::sscanf(std::string(reinterpret_cast<const char*>(bytes), size_t(newline - bytes)).c_str(), "%d %d %d", &kind, &width, &height) != 3 ||
      kind < 1 || kind > 3 || width <= 0 || height <= 0)
    return false;
  const size_t start = size_t(newline + 1 - bytes);
  const int length = RowLength(kind, width);
  if (file->size - start < size_t(length) * size_t(height)) return false;
  *page = tagRAWBITMAP{bytes + start, length, width, height, 300, kind};
  return true;
}

double ProcessorMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

int WritePDF(const char* input, const char* output, bool high) {
  Mapping file;
  tagRAWBITMAP page{};
  if (!MapPage(input, &file, &page)) return usage();
  StPDFDialog settings;
  BEPutU32(settings.bytes.data() + 12, 1);
  BEPutU32(settings.bytes.data() + 16, high ? 2 : 1);
  FSSpec spec{};
  FSpMakeFromPOSIXPath(output, &spec);
  const double start = ProcessorMs();
  const bool ok = pdf_init() == 1 && pdf_modeset(&settings, 0) == 1 && pdf_open(&spec, &settings) == 1 &&
                  pdf_make(&page) == 1 && pdf_close() == 1;
  pdf_terminate();
  std::printf("writing: %.1f ms processor\n", ProcessorMs() - start);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "-make-page") == 0) return MakePage(argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "-high") == 0) return WritePDF(argv[2], argv[3], true);
  if (argc == 3) return WritePDF(argv[1], argv[2], false);
  return usage();
}
