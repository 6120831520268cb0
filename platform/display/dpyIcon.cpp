#include "display/dpyIcon.h"

#include <png.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "toolbox/FolderLocations.h"

namespace {

// Window managers show icons at a few dozen pixels; a larger picture is not one.
constexpr png_uint_32 kLargest = 512;

struct Picture {
  png_uint_32 width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

bool ReadPNG(const std::filesystem::path& path, Picture* out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  if (image.width == 0 || image.height == 0 || image.width > kLargest || image.height > kLargest) {
    png_image_free(&image);
    return false;
  }
  // One 32-bit word per pixel, alpha in the high byte.
  image.format = PNG_FORMAT_BGRA;
  out->width = image.width;
  out->height = image.height;
  out->pixels.resize(size_t(image.width) * image.height);
  return png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr) != 0;
}

std::vector<uint32_t> ReadIcon() {
  std::vector<Picture> pictures;
  std::error_code error;
  // The theme's folders hold other programs' icons too where the tree is installed in /usr.
  for (std::filesystem::directory_iterator it(FolderRuntimePath(kRuntimeIconDir), error), end; !error && it != end;
       it.increment(error)) {
    Picture picture;
    if (ReadPNG(it->path() / "apps/wendrix.png", &picture)) pictures.push_back(std::move(picture));
  }
  std::sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) { return a.width < b.width; });
  std::vector<uint32_t> icon;
  for (const Picture& p : pictures) {
    icon.push_back(p.width);
    icon.push_back(p.height);
    icon.insert(icon.end(), p.pixels.begin(), p.pixels.end());
  }
  return icon;
}

}  // namespace

const std::vector<uint32_t>& DpyProgramIcon() {
  static const std::vector<uint32_t> icon = ReadIcon();
  return icon;
}
