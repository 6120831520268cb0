// wendrix-button-relay: hands the desktop user's program the pushes of the scanner's buttons
// that scanbd's action, run as scanbd's own user, leaves in the button folder. It runs in the
// user's session (started with it) and runs wendrix-button, beside it, for each push
// addressed to this user, so the push reaches the program on this user's display as a push
// by hand does.
//
//   wendrix-button-relay [--folder DIR] [--from USER]
//
// --folder defaults to /var/lib/wendrix/buttons, --from to saned, the user Debian's scanbd
// runs its actions as. Pushes from anyone else, or left in a folder others could tamper
// with, are not taken. Exit status 2 for a bad argument, 1 when the folder cannot be
// watched; otherwise it runs until it is ended.
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "toolbox/FolderLocations.h"
#include "tools/wendrix-button/ButtonRelay.h"

namespace {

constexpr char kUsage[] = "usage: wendrix-button-relay [--folder DIR] [--from USER]\n";
// A push older than this went to nobody: the program would not take its event either.
constexpr time_t kPushLife = 60;

int Usage(const std::string& problem) {
  std::cerr << "wendrix-button-relay: " << problem << "\n" << kUsage;
  return 2;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The push in `path` when it may be taken, read through one descriptor so it cannot be
// swapped between the look and the read.
bool ReadPush(const std::string& path, uid_t sender, std::set<std::pair<ino_t, time_t>>* taken, ButtonPush* push) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  std::string text;
  bool ok = fstat(fd, &st) == 0 && IsTrustedPush(st, sender) && st.st_mtime >= std::time(nullptr) - kPushLife &&
            taken->insert({st.st_ino, st.st_mtime}).second;
  if (ok) {
    char block[4096];
    const ssize_t got = read(fd, block, sizeof block);
    ok = got > 0 && ParseButtonPush(std::string(block, size_t(got)), push);
  }
  close(fd);
  return ok;
}

// Runs the button tool for the push and says how it went.
void HandOn(const ButtonPush& push) {
  const std::string tool = FolderProgramPath("wendrix-button");
  std::vector<std::string> args{tool};
  for (std::string& arg : ButtonToolArguments(push, FileText(FolderConfigHome() + "/wendrix/sane/sources.conf")))
    args.push_back(std::move(arg));
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (const int err = posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv.data(), environ); err != 0) {
    std::cerr << "wendrix-button-relay: " << tool << " cannot be started: " << std::strerror(err) << "\n";
    return;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Status 3: the program took the push and says on the screen why it did not act on it.
  if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 3))
    std::cerr << "wendrix-button-relay: the push of button " << push.button << " reached no program\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = "/var/lib/wendrix/buttons", from = "saned";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (arg != "--folder" && arg != "--from") return Usage("unknown argument " + arg);
    if (i + 1 >= argc) return Usage(arg + " needs a value");
    (arg == "--folder" ? folder : from) = argv[++i];
  }
  const passwd* user = getpwnam(from.c_str());
  if (!user) return Usage("no such user: " + from);
  const uid_t sender = user->pw_uid;
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) {
    std::cerr << "wendrix-button-relay: cannot look at " << folder << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  if (const std::string problem = ButtonFolderProblem(st, sender); !problem.empty()) {
    std::cerr << "wendrix-button-relay: " << folder << " cannot carry pushes safely: " << problem << "\n";
    return 1;
  }
  const int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
    std::cerr << "wendrix-button-relay: cannot watch " << folder << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  std::set<std::pair<ino_t, time_t>> taken;
  alignas(inotify_event) char events[64 * 1024];
  for (;;) {
    const ssize_t got = read(watch, events, sizeof events);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      std::cerr << "wendrix-button-relay: the watch of " << folder << " ended\n";
      return 1;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      at += ssize_t(sizeof(inotify_event) + event->len);
      ButtonPush push;
      if (event->len > 0 && IsPushFor(event->name, getuid()) && ReadPush(folder + "/" + event->name, sender, &taken, &push))
        HandOn(push);
    }
  }
}
