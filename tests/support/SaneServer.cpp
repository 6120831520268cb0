#include "support/SaneServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/ChildProcess.h"

namespace wxtest {

namespace fs = std::filesystem;

namespace {

constexpr int kSanePort = 6566;  // the net backend knows no other
constexpr int kAddressesTried = 20;
constexpr const char* kSaned = "/usr/sbin/saned";  // where sane-utils puts it

// The next loopback address of this process: other test programs take others.
std::string NextLoopbackAddress() {
  static int next = 2;
  const pid_t pid = getpid();
  return "127." + std::to_string((pid >> 8) & 255) + "." + std::to_string(pid & 255) + "." +
         std::to_string(next++ % 254 + 1);
}

sockaddr_in SaneAddress(const std::string& host) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(kSanePort);
  inet_pton(AF_INET, host.c_str(), &address.sin_addr);
  return address;
}

bool Answers(const std::string& host) {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = SaneAddress(host);
  const bool connected = connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return connected;
}

// saned serving the configuration in `config` on `host`, once it takes connections; -1 when it
// did not start (its address taken).
pid_t StartSaned(const fs::path& config, const std::string& host) {
  const std::string port = std::to_string(kSanePort);
  std::string variable = "SANE_CONFIG_DIR=" + config.string();
  char* const environment[] = {variable.data(), nullptr};
  const char* const arguments[] = {"saned", "-l", "-e", "-d", "1", "-b", host.c_str(), "-p", port.c_str(), nullptr};
  const int log = open((config / "saned.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    execve(kSaned, const_cast<char* const*>(arguments), environment);
    _exit(127);
  }
  if (log >= 0) close(log);
  // Up once it takes connections; gone at once when its address was taken.
  int status = 0;
  for (int i = 0; i < 200; ++i) {
    if (Answers(host)) return child;
    if (waitpid(child, &status, WNOHANG) == child) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EndChildGroup(child, SIGKILL);
  return -1;
}

}  // namespace

SaneServer::SaneServer(int devices, const std::string& readStatus, long readDelayUs) {
  std::ofstream(mConfig / "dll.conf") << "test\n";
  std::ofstream(mConfig / "test.conf") << "number_of_devices " << devices << "\ntest-picture \"Color pattern\"\n"
                                       << "read-status-code \"" << readStatus << "\"\n"
                                       << (readDelayUs > 0 ? "read-delay true\nread-delay-duration " + std::to_string(readDelayUs) + "\n" : "");
  std::ofstream(mConfig / "saned.conf") << "127.0.0.0/8\n";
  for (int attempt = 0; attempt < kAddressesTried && mPid < 0 && fs::exists(kSaned); ++attempt) {
    mHost = NextLoopbackAddress();
    mPid = StartSaned(mConfig.path(), mHost);
  }
  if (mPid < 0) mHost.clear();
}

bool SaneServer::SwitchOn() {
  if (mHost.empty()) return false;
  EndChildGroup(mPid);
  mPid = StartSaned(mConfig.path(), mHost);
  return mPid > 0;
}

SaneServer::~SaneServer() {
  if (mPid < 0) return;
  // saned serves each client from a child of its own: the whole group goes, a frozen one too.
  kill(-mPid, SIGCONT);
  EndChildGroup(mPid);
}

void SaneServer::Signal(int signal) const {
  if (mPid <= 0) return;
  // The children serving clients may have left saned's process group: found by their parent.
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    char state = 0;
    pid_t parent = 0;
    fields >> state >> parent;
    if (parent == mPid) kill(std::stoi(entry.path().filename().string()), signal);
  }
  kill(-mPid, signal);
}

std::string SaneServer::Device(int index) const { return "net:" + mHost + ":test:" + std::to_string(index); }

SilentSaneHost::SilentSaneHost() {
  for (int attempt = 0; attempt < kAddressesTried && mSocket < 0; ++attempt) {
    const std::string host = NextLoopbackAddress();
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = SaneAddress(host);
    // Connections wait in the backlog, taken by the system and never read.
    if (bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && listen(s, 64) == 0) {
      mSocket = s;
      mHost = host;
    } else {
      close(s);
    }
  }
}

SilentSaneHost::~SilentSaneHost() {
  if (mSocket >= 0) close(mSocket);
}

void WriteNetClientConfig(const fs::path& folder, const std::string& host) {
  fs::create_directories(folder / "dll.d");
  std::ofstream(folder / "dll.conf") << "# backends of packages are enabled in dll.d\n";
  std::ofstream(folder / "dll.d" / "net") << "net\n";
  std::ofstream(folder / "net.conf") << host << "\n";
}

}  // namespace wxtest
