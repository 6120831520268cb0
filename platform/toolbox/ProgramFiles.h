// Which files are programs: executables that are ELF files or "#!" scripts. Desktop entries
// themselves are read through GIO (appservices/DesktopApps.h).
#pragma once

#include <string>

// An executable regular file that is a program (ELF, or a script starting with "#!"), so
// not every file of a volume that marks all files executable.
bool FpIsProgramFile(const std::string& path);
// A program file, or a file named as a desktop entry (".desktop"): what the Finder types 'APPL'.
bool FpIsApplicationFile(const std::string& path);
