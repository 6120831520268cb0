// How a mail program takes files as attachments of a new message, the way xdg-email hands
// them on: the compose command of a mail program known by its executable's name, else a
// mailto URL with one attach field per file for a program that takes URLs, else the files
// themselves for one that takes files.
#pragma once

#include <string>
#include <vector>

enum class MailRoad {
  kCommand,  // the program run with `arguments`
  kUrl,      // the program handed the URL `arguments[0]`
  kFiles,    // the program handed the files
  kNone,     // the program takes none of these
};

struct MailHandOn {
  MailRoad road = MailRoad::kNone;
  std::vector<std::string> arguments;
};

// `program` is the executable the program's Exec line runs (a name or a path); `takesUrls`
// and `takesFiles` whether that line asks for URLs (%u, %U) or files (%f, %F); `paths` are
// absolute.
MailHandOn MailHandOnFor(const std::string& program, bool takesUrls, bool takesFiles,
                         const std::vector<std::string>& paths);

// "file://" and the path, every byte but letters, digits, "-._~" and "/" percent-encoded.
std::string MailFileUrl(const std::string& path);
// "mailto:?attach=<file URL>&attach=..." with each file URL percent-encoded once more (its
// ":" kept), as a field value of a mailto URL is.
std::string MailtoAttachUrl(const std::vector<std::string>& paths);
