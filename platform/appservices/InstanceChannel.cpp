#include "appservices/InstanceChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include "appservices/Processes.h"
#include "appservices/aeItems.h"
#include "windows/Events.h"
#include "toolbox/Clock.h"
#include "toolbox/FileReplacement.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/MacErrors.h"
#include "toolbox/RecordAccess.h"

namespace {

// A message: signature (u32), length (u32), then the Apple event's flat bytes.
constexpr size_t kHeader = 8;
constexpr size_t kMaxMessage = 64 * 1024;
constexpr int kTimeoutMs = 5000;
// How long a launch waits for an instance that starts or quits to answer or end, and a push
// for the instance to say what it made of it.
constexpr auto kAnswerWait = std::chrono::seconds(30);
// After its acknowledgement, a push's sender hears once whether the program acted on it.
constexpr UInt8 kActed = 0, kNotActed = 1;
constexpr AEKeyword kAnswerTicketAttr = 'wxat';
constexpr AEKeyword kReceivedAttr = 'wxrt';
constexpr AEKeyword kSentAttr = 'wxst';
// The longest a sender goes on: waiting for an instance to listen, then for it to take the event.
constexpr auto kLongestSend = 2 * kAnswerWait;
constexpr auto kRetryPause = std::chrono::milliseconds(50);

int sListener = -1;
SInt32 sLastTicket = 0;

// The connections of senders still waiting for the answer to their event, by its ticket.
std::map<SInt32, int>& WaitingSenders() {
  static std::map<SInt32, int> senders;
  return senders;
}
int sLifeLock = -1;
std::string sListeningPath, sLockPath;
ino_t sListeningInode = 0;

// The display this process shows on, as its instance's files are named: a display's
// screens share one instance; a slash cannot stand in a name.
std::string DisplayKey() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  std::string key = x && *x ? x : wayland && *wayland ? std::string("wayland-") + wayland : "headless";
  const size_t colon = key.find_last_of(':');
  if (x && *x && colon != std::string::npos) {
    const size_t dot = key.find('.', colon);
    if (dot != std::string::npos) key.erase(dot);
  }
  for (char& c : key)
    if (c == '/') c = '_';
  return key;
}

std::string PathIn(const std::string& folder, const char* ending) {
  return folder.empty() ? std::string() : folder + "/wendrix-" + DisplayKey() + ending;
}

// The socket's address. A path longer than an address holds is reached through the
// folder's descriptor (/proc/self/fd/N/name), which `folderFd` keeps open until the caller
// has bound or connected.
bool MakeAddress(const std::string& path, sockaddr_un* address, int* folderFd) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  *folderFd = -1;
  if (path.empty()) return false;
  std::string name = path;
  if (path.size() >= sizeof address->sun_path) {
    const size_t slash = path.find_last_of('/');
    *folderFd = open(path.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (*folderFd < 0) return false;
    name = "/proc/self/fd/" + std::to_string(*folderFd) + path.substr(slash);
    if (name.size() >= sizeof address->sun_path) {
      close(*folderFd);
      *folderFd = -1;
      return false;
    }
  }
  std::memcpy(address->sun_path, name.c_str(), name.size() + 1);
  return true;
}

// Closes the folder descriptor MakeAddress may have opened.
struct FolderFd {
  int fd = -1;
  ~FolderFd() {
    if (fd >= 0) close(fd);
  }
};

bool WriteAll(int fd, const UInt8* bytes, size_t size) {
  while (size > 0) {
    ssize_t n = send(fd, bytes, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, UInt8* bytes, size_t size) {
  while (size > 0) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kTimeoutMs) <= 0) return false;
    ssize_t n = recv(fd, bytes, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Connects to the listening instance: the socket, or -1 with errno set.
int Connect(const std::string& path) {
  sockaddr_un address;
  FolderFd folder;
  if (!MakeAddress(path, &address, &folder.fd)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    int err = errno;
    close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

// Sends `event` from `signature` over `fd`. The receiver acknowledges when it has queued
// the event, or closes the connection when it refuses it. One busy for longer than the wait
// takes the event when it next looks: a launch counts that as delivered (`lateTaken`), a
// push does not, since its event file is withdrawn by then; a push waits for its
// acknowledgement as long as for its answer, since a program busy writing a page on a busy
// machine takes it when it next looks.
OSErr SendOver(int fd, OSType signature, const AppleEvent& event, bool lateTaken) {
  const std::vector<UInt8> bytes = aeBytes(event);
  std::vector<UInt8> message(kHeader);
  BEPutU32(message.data(), signature);
  BEPutU32(message.data() + 4, static_cast<uint32_t>(bytes.size()));
  message.insert(message.end(), bytes.begin(), bytes.end());
  if (!WriteAll(fd, message.data(), message.size())) return connectionInvalid;
  pollfd p{fd, POLLIN, 0};
  const int waitMs = lateTaken ? kTimeoutMs : int(std::chrono::milliseconds(kAnswerWait).count());
  int ready;
  while ((ready = poll(&p, 1, waitMs)) < 0 && errno == EINTR) {
  }
  if (ready == 0) return lateTaken ? OSErr(noErr) : OSErr(errAETimeout);
  UInt8 ack = 1;
  return recv(fd, &ack, 1, 0) == 1 && ack == 0 ? OSErr(noErr) : OSErr(connectionInvalid);
}

// The instance's answer to a push it took: noErr when it acted on it, errAEEventNotHandled
// when it did not, errAETimeout when it said nothing in time.
OSErr AwaitAnswer(int fd) {
  pollfd p{fd, POLLIN, 0};
  int ready;
  while ((ready = poll(&p, 1, int(std::chrono::milliseconds(kAnswerWait).count()))) < 0 && errno == EINTR) {
  }
  UInt8 answer = 0xFF;
  if (ready <= 0 || recv(fd, &answer, 1, 0) != 1) return errAETimeout;
  return answer == kActed ? OSErr(noErr) : answer == kNotActed ? OSErr(errAEEventNotHandled) : OSErr(errAETimeout);
}

// `sent` is when the sender began to hand the event over.
OSErr SendReopen(int fd, OSType signature, bool lateTaken, UInt32 sent) {
  AppleEvent event;
  OSErr err = AECreateAppleEvent(kCoreEventClass, kAEReopenApplication, nullptr, kAutoGenerateReturnID, kAnyTransactionID, &event);
  if (err == noErr) err = AEPutAttributePtr(&event, kSentAttr, typeUInt32, &sent, sizeof sent);
  if (err == noErr) err = SendOver(fd, signature, event, lateTaken);
  AEDisposeDesc(&event);
  return err;
}

// A number the channel put on an event it brought; 0 on any other event.
template <typename T>
T ChannelAttribute(const AppleEvent& event, AEKeyword keyword, DescType type) {
  T value = 0;
  DescType got = typeNull;
  Size size = 0;
  if (AEGetAttributePtr(&event, keyword, type, &got, &value, sizeof value, &size) != noErr || size != sizeof value) return 0;
  return value;
}

// When an event came. A busy instance reads an event late, and a push's event file is named
// for when it was pushed: the event came when its sender says it began to send it, where
// that is not ahead of this clock and within the time a sender waits; else now.
UInt32 CameAt(UInt32 sent) {
  UInt32 now = 0;
  GetDateTime(&now);
  return sent != 0 && sent <= now && now - sent <= UInt32(std::chrono::seconds(kLongestSend).count()) ? sent : now;
}

// Takes one message from an accepted connection into the queue: true when the connection is
// kept for the answer.
bool Receive(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != getuid()) return false;
  UInt8 header[kHeader];
  if (!ReadAll(fd, header, kHeader)) return false;
  const OSType signature = BEGetU32(header);
  const size_t size = BEGetU32(header + 4);
  if (size > kMaxMessage) return false;
  std::vector<UInt8> bytes(size);
  if (!ReadAll(fd, bytes.data(), size)) return false;
  AppleEvent event;
  aeEventParts parts;
  if (aeMake(typeAppleEvent, bytes, &event) != noErr) return false;
  if (!aeParseEvent(event, &parts)) {
    AEDisposeDesc(&event);
    return false;
  }
  // The sender is who the peer says it is, as a process of this one's table.
  const ProcessSerialNumber sender = ProcessAddSender(signature);
  AEPutAttributePtr(&event, keyAddressAttr, typeProcessSerialNumber, &sender, sizeof sender);
  const SInt32 ticket = ++sLastTicket;
  AEPutAttributePtr(&event, kAnswerTicketAttr, typeSInt32, &ticket, sizeof ticket);
  const UInt32 received = CameAt(ChannelAttribute<UInt32>(event, kSentAttr, typeUInt32));
  AEPutAttributePtr(&event, kReceivedAttr, typeUInt32, &received, sizeof received);
  if (AEPostToSelf(&event) != noErr) {
    AEDisposeDesc(&event);
    return false;
  }
  const UInt8 ack = 0;
  if (!WriteAll(fd, &ack, 1)) return false;
  WaitingSenders()[ticket] = fd;
  return true;
}

void RemoveSocketAtExit() { AEStopListening(); }

// The lock file an instance holds for its whole life, opened (not taken), made where `make`:
// -1 with errno set. An instance removes it as it ends, while it still holds it.
int OpenLifeLock(const std::string& path, bool make) {
  return open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (make ? O_CREAT : 0), 0600);
}

// Whether the file open at `fd` is the one that stands at `path`.
bool StandsAt(int fd, const std::string& path) {
  struct stat open, there;
  return fstat(fd, &open) == 0 && lstat(path.c_str(), &there) == 0 && open.st_dev == there.st_dev &&
         open.st_ino == there.st_ino;
}

// True while some process holds `fd`'s lock: an instance runs, starts or quits.
bool HeldElsewhere(int fd) {
  int r;
  while ((r = flock(fd, LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (r != 0) return true;
  flock(fd, LOCK_UN);
  return false;
}

bool TakeLock(int fd) {
  int r;
  while ((r = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  return r == 0;
}

}  // namespace

std::string AEInstanceSocketPath() { return PathIn(FolderRuntimeDir(nullptr), ".sock"); }

std::string AEInstanceLockPath() { return PathIn(FolderRuntimeDir(nullptr), ".lock"); }

bool AEInstanceRunning() {
  const std::string folder = FolderRuntimeDir(nullptr);
  if (folder.empty()) return false;
  const int fd = OpenLifeLock(PathIn(folder, ".lock"), false);
  if (fd < 0) return false;
  const bool held = HeldElsewhere(fd);
  close(fd);
  struct stat st;
  return held && lstat(PathIn(folder, ".sock").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

OSErr AESendReopenToRunningInstance(OSType senderSignature, OSErr* answer) {
  const std::string folder = FolderRuntimeDir(nullptr);
  // No lock file, no instance: one that starts makes it before it listens.
  const int lock = folder.empty() ? -1 : OpenLifeLock(PathIn(folder, ".lock"), false);
  if (lock < 0) return connectionInvalid;
  const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
  UInt32 sent = 0;
  GetDateTime(&sent);
  OSErr result = connectionInvalid;
  // An instance that starts answers once it listens; one that quits refuses until it ends.
  while (HeldElsewhere(lock)) {
    if (const int fd = Connect(PathIn(folder, ".sock")); fd >= 0) {
      const OSErr err = SendReopen(fd, senderSignature, false, sent);
      if (err == noErr && answer) *answer = AwaitAnswer(fd);
      close(fd);
      // An instance that let the event wait may still take it: it is not sent twice.
      if (err == noErr || err == errAETimeout) {
        result = err;
        break;
      }
    }
    if (std::chrono::steady_clock::now() > deadline) {
      result = errAETimeout;
      break;
    }
    std::this_thread::sleep_for(kRetryPause);
  }
  close(lock);
  return result;
}

InstanceRole AEClaimSingleInstance(std::string* message) {
  std::string error;
  const std::string folder = FolderRuntimeDir(&error);
  const std::string path = PathIn(folder, ".sock");
  sockaddr_un address;
  FolderFd folderFd;
  if (folder.empty() || !MakeAddress(path, &address, &folderFd.fd)) {
    if (message) *message = folder.empty() ? error : "the folder is unusable for a socket: " + folder;
    return InstanceRole::kFailed;
  }
  const std::string lockPath = PathIn(folder, ".lock");
  // The lock's holder is the display's instance: it answers once it listens, and one that
  // quits refuses until it has ended, when this launch becomes the instance in its place.
  const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
  UInt32 sent = ProcessLauncherSentTime();
  if (sent == 0) GetDateTime(&sent);
  int lock = -1;
  for (;;) {
    if (lock < 0 && (lock = OpenLifeLock(lockPath, true)) < 0) {
      if (message) *message = "cannot open " + lockPath + ": " + std::strerror(errno);
      return InstanceRole::kFailed;
    }
    if (TakeLock(lock)) {
      if (StandsAt(lock, lockPath)) break;
      // The instance that held it has ended and taken its file away: the one there now counts.
      close(lock);
      lock = -1;
      continue;
    }
    if (const int fd = Connect(path); fd >= 0) {
      OSType launcher = ProcessLauncherSignature();
      const OSErr err = SendReopen(fd, launcher ? launcher : OSType(kProcessSignatureSelf), true, sent);
      close(fd);
      if (err == noErr) {
        close(lock);
        return InstanceRole::kHandedOver;
      }
    }
    if (std::chrono::steady_clock::now() > deadline) {
      close(lock);
      if (message) *message = "the instance running on display " + DisplayKey() + " neither answers nor ends (" + path + ")";
      return InstanceRole::kFailed;
    }
    std::this_thread::sleep_for(kRetryPause);
  }
  // Nobody holds the lock: whatever socket is there was left by an instance that died.
  unlink(path.c_str());
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0) {
    if (message) *message = "cannot listen on " + path + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    close(lock);
    return InstanceRole::kFailed;
  }
  chmod(path.c_str(), 0600);
  struct stat st;
  sListeningInode = stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  sListener = fd;
  sLifeLock = lock;
  sListeningPath = path;
  sLockPath = lockPath;
  // What killed writers left in the temporary folder goes now (a living writer's file stays).
  if (std::string temp; FindFolderPath(kUserDomain, kTemporaryFolderType, kDontCreateFolder, &temp) == noErr) FSRemoveStaleTemps(temp);
  static bool sRegistered = false;
  if (!sRegistered) {
    std::atexit(RemoveSocketAtExit);
    sRegistered = true;
  }
  AddEventPollHook(AEPollInstanceChannel);

  AppleEvent open;
  OSErr err = AECreateAppleEvent(kCoreEventClass, kAEOpenApplication, nullptr, kAutoGenerateReturnID, kAnyTransactionID, &open);
  const UInt32 came = CameAt(sent);
  if (err == noErr) err = AEPutAttributePtr(&open, kReceivedAttr, typeUInt32, &came, sizeof came);
  if (err == noErr) err = AEPostToSelf(&open);
  AEDisposeDesc(&open);
  return InstanceRole::kFirst;
}

void AEStopListening() {
  // No answer comes from here any more: the senders that wait hear so at once.
  for (const auto& [ticket, fd] : WaitingSenders()) close(fd);
  WaitingSenders().clear();
  if (sListener < 0) return;
  close(sListener);
  sListener = -1;
  // Only the socket this process made: a later first instance may have replaced it.
  struct stat st;
  if (stat(sListeningPath.c_str(), &st) == 0 && st.st_ino == sListeningInode) unlink(sListeningPath.c_str());
  sListeningPath.clear();
  // Removed while still held: a start that opened it meanwhile sees, once it has the lock, that
  // it stands there no more, and takes the file made in its place.
  if (StandsAt(sLifeLock, sLockPath)) unlink(sLockPath.c_str());
  sLockPath.clear();
  close(sLifeLock);
  sLifeLock = -1;
}
void AEPollInstanceChannel() {
  if (sListener < 0) return;
  for (;;) {
    int fd = accept4(sListener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    if (!Receive(fd)) close(fd);
  }
}

SInt32 AEAnswerTicket(const AppleEvent& event) { return ChannelAttribute<SInt32>(event, kAnswerTicketAttr, typeSInt32); }

UInt32 AEReceivedTime(const AppleEvent& event) { return ChannelAttribute<UInt32>(event, kReceivedAttr, typeUInt32); }

void AEAnswerSender(SInt32 ticket, bool acted) {
  const auto waiting = WaitingSenders().find(ticket);
  if (waiting == WaitingSenders().end()) return;
  const UInt8 answer = acted ? kActed : kNotActed;
  WriteAll(waiting->second, &answer, 1);
  close(waiting->second);
  WaitingSenders().erase(waiting);
}
