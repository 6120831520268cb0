/*
 * Decides whether a path is runnable: a regular executable file opening with '#!' or the ELF magic
 * bytes, or, for applications, also a .desktop entry.
 */
#include "toolbox/ProgramFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

bool FpIsProgramFile(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) return false;
  std::ifstream in(path, std::ios::binary);
  char magic[4] = {};
  in.read(magic, sizeof magic);
  if (in.gcount() >= 2 && magic[0] == '#' && magic[1] == '!') return true;
  return in.gcount() == 4 && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

bool FpIsApplicationFile(const std::string& path) {
  struct stat st;
  // A .desktop entry needs only to be a regular file, not an executable one.
  if (path.ends_with(".desktop")) return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  return FpIsProgramFile(path);
}
