// Files named as the toolbox names them, for rows that hand paths to the program's code.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <filesystem>
#include <string>

#include "toolbox/Files.h"
#include "toolbox/MacErrors.h"

namespace wxtest {

inline FSSpec SpecOf(const std::filesystem::path& path) {
  FSSpec spec{};
  FSpMakeFromPOSIXPath(path.string(), &spec);
  return spec;
}

// The folder at `path`, which must be there.
inline FSRef FolderRef(const std::filesystem::path& path) {
  FSRef ref{};
  Boolean isDirectory = 0;
  EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, &isDirectory), noErr);
  return ref;
}

// A plain ASCII name as the file system's Unicode names are stored, cut to the 255 they hold.
inline HFSUniStr255 Uni(const std::string& name) {
  HFSUniStr255 u{};
  u.length = static_cast<UInt16>(std::min<size_t>(name.size(), std::size(u.unicode)));
  for (size_t i = 0; i < u.length; ++i) u.unicode[i] = static_cast<UniChar>(name[i]);
  return u;
}

// An empty file at `path`, made or emptied; nothing where it cannot be written.
inline void Touch(const std::filesystem::path& path) {
  if (FILE* file = std::fopen(path.c_str(), "wb")) std::fclose(file);
}

}  // namespace wxtest
