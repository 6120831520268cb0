// The button folder: where scanbd's action, run as scanbd's own user, leaves a push for the
// desktop user's relay ("push.<uid>.<random>", lines "button=N", "device=SANE name",
// "model=NAME"). The folder is shared, so a push is taken only when nobody else could have
// made, moved or withheld it: the folder is root's or the sender's and sticky where others
// may write in it, and the file is the sender's (or root's) own, plain and single.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

struct ButtonPush {
  int button = 0;
  std::string device;  // SANE's name of the scanner, or ""
  std::string model;   // the model to report, or ""
};

// Why the folder may not carry pushes (others could remove or replace them), or "".
std::string ButtonFolderProblem(const struct stat& folder, uid_t sender);
// Whether `name` is a push addressed to `uid`.
bool IsPushFor(const std::string& name, uid_t uid);
// Whether a file so described may be taken as a push from `sender`.
bool IsTrustedPush(const struct stat& file, uid_t sender);
// The push a file holds; false for one that names no button from 1 to 255.
bool ParseButtonPush(const std::string& text, ButtonPush* push);
// The model `sources` (sources.conf's text) names for the SANE device, reached directly or
// through a network (net:<host>:<device>); "" when it names none.
std::string ModelOfDevice(const std::string& sources, const std::string& device);
// The button tool's arguments for the push, with `sources` to name its model.
std::vector<std::string> ButtonToolArguments(const ButtonPush& push, const std::string& sources);
