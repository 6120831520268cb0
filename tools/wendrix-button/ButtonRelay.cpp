/*
 * Decides whether the shared button folder and a file in it may carry a push, reads a push's
 * key=value lines, and turns a push into the button tool's arguments. The relay checks the folder
 * with ButtonFolderProblem once at start. For each file whose name passes IsPushFor, it checks the
 * open file with IsTrustedPush before ParseButtonPush reads it. ButtonToolArguments asks
 * ModelOfDevice only when the push names no model.
 */
#include "tools/wendrix-button/ButtonRelay.h"

#include <cstdlib>
#include <sstream>

namespace {

// This matches the relay's single 4096-byte read, so a larger file is refused rather than parsed
// cut short.
constexpr off_t kMaxPushBytes = 4096;

}  // namespace

std::string ButtonFolderProblem(const struct stat& folder, uid_t sender) {
  if (!S_ISDIR(folder.st_mode)) return "it is not a folder";
  if (folder.st_uid != 0 && folder.st_uid != sender) return "it belongs to neither root nor the sender";
  if ((folder.st_mode & 0002) && !(folder.st_mode & S_ISVTX)) return "anyone may remove what is in it (no sticky bit)";
  if ((folder.st_mode & 0020) && !(folder.st_mode & S_ISVTX)) return "its group may remove what is in it (no sticky bit)";
  return std::string();
}

bool IsPushFor(const std::string& name, uid_t uid) {
  const std::string prefix = "push." + std::to_string(uid) + ".";
  // The prefix ends in a dot and the name must run past it: for uid 1000, "push.1000.ab" matches,
  // while "push.1000." and "push.10000.ab" do not.
  return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

bool IsTrustedPush(const struct stat& file, uid_t sender) {
  return S_ISREG(file.st_mode) && (file.st_uid == sender || file.st_uid == 0) && file.st_nlink == 1 &&
         !(file.st_mode & 0022) && file.st_size <= kMaxPushBytes;
}

bool ParseButtonPush(const std::string& text, ButtonPush* push) {
  *push = ButtonPush{};
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t equal = line.find('=');
    if (equal == std::string::npos) continue;
    const std::string key = line.substr(0, equal), value = line.substr(equal + 1);
    if (key == "button") {
      char* end = nullptr;
      const long n = std::strtol(value.c_str(), &end, 10);
      // The empty check is needed because strtol on "" leaves end at the terminator. Values such
      // as "3x", "0" or "256" give 0, and a later button line overrides an earlier one.
      push->button = !value.empty() && *end == 0 && n >= 1 && n <= 255 ? int(n) : 0;
    } else if (key == "device") {
      push->device = value;
    } else if (key == "model") {
      push->model = value;
    }
  }
  return push->button != 0;
}

std::string ModelOfDevice(const std::string& sources, const std::string& device) {
  if (device.empty()) return std::string();
  std::istringstream lines(sources);
  for (std::string line; std::getline(lines, line);) {
    const size_t equal = line.find('=');
    if (equal == 0 || equal == std::string::npos) continue;
    const std::string name = line.substr(0, equal);
    // scanbd holds the scanner; the program reaches it through scanbd's network forwarding.
    const size_t host = name.compare(0, 4, "net:") == 0 ? name.find(':', 4) : std::string::npos;
    // For "net:box:mydev", host is the colon after "box", so the device "mydev" matches as well as
    // the whole name.
    if (name == device || (host != std::string::npos && name.compare(host + 1, std::string::npos, device) == 0))
      return line.substr(equal + 1);
  }
  return std::string();
}

std::vector<std::string> ButtonToolArguments(const ButtonPush& push, const std::string& sources) {
  std::vector<std::string> args{"--button", std::to_string(push.button)};
  const std::string model = push.model.empty() ? ModelOfDevice(sources, push.device) : push.model;
  if (!model.empty()) args.insert(args.end(), {"--device", model});
  return args;
}
