/*
 * Starts cupsd as a child leading its own process group, listening only on a Unix socket in the
 * temporary folder and keeping its files in the scratch folder, and adds queues to it through
 * lpadmin with CUPS_SERVER set to that socket. Job queries go through the CUPS library, pointed at
 * the socket and back each time. mPid is the shared state: Stop, Hold and Release act only while
 * it is positive.
 */
#include "support/PrivateCupsd.h"

#include <cups/cups.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "support/ChildProcess.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace wxtest {

namespace {

int NextServer() {
  // Counts servers made in this process, so two at once get different sockets; the pid in the name
  // keeps processes apart.
  static int servers = 0;
  return ++servers;
}

}  // namespace

PrivateCupsd::PrivateCupsd(const fs::path& dir)
    : mDir(dir), mSocket(fs::temp_directory_path() / ("wx-cups-" + std::to_string(getpid()) + "-" + std::to_string(NextServer()) + ".sock")) {
  const char* cupsd = "/usr/sbin/cupsd";
  // Without cupsd nothing is made and mPid stays -1.
  if (access(cupsd, X_OK) != 0) {
    mWhy = "cupsd is not installed (scripts/setup installs cups)";
    return;
  }
  for (const char* sub : {"root", "spool", "spool/tmp", "cache", "state", "log"}) fs::create_directories(dir / sub);
  std::ofstream(dir / "root/cupsd.conf") << "Listen " << Socket() << "\n"
                                         << "LogLevel warn\nBrowsing No\nWebInterface No\nDefaultShared No\n"
                                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                            "</Policy>\n";
  std::ofstream(dir / "root/cups-files.conf")
      << "FileDevice Yes\nServerRoot " << (dir / "root").string() << "\nRequestRoot " << (dir / "spool").string()
      << "\nTempDir " << (dir / "spool/tmp").string() << "\nCacheDir " << (dir / "cache").string() << "\nStateDir "
      << (dir / "state").string() << "\nErrorLog " << (dir / "log/error_log").string() << "\nAccessLog "
      << (dir / "log/access_log").string() << "\nPageLog " << (dir / "log/page_log").string()
      << "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
      // cupsd refuses to run jobs as root; run as root it takes lp.
      << (getuid() == 0 ? "User lp\nGroup lp\n" : "");
  const std::string conf = (dir / "root/cupsd.conf").string(), files = (dir / "root/cups-files.conf").string();
  const pid_t pid = fork();
  if (pid == 0) {
    // A group of its own, with the filters and backends of its jobs.
    setpgid(0, 0);
    // -f keeps cupsd in the foreground, so mPid stays the server itself; -c and -s name the two
    // files written above.
    execl(cupsd, cupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
    // Reached only when exec failed: the child leaves at once instead of running on as a copy of
    // the test.
    _exit(127);
  }
  mPid = pid;
  // The server answers once its socket is there; it gives up within seconds when it cannot start.
  for (int tries = 0; tries < 200; ++tries) {
    // At most 200 looks 50 ms apart, about 10 s; a server that exited meanwhile is reaped by
    // waitpid, which ends the wait early.
    if (fs::exists(Socket())) return;
    if (waitpid(mPid, nullptr, WNOHANG) == mPid) break;
    usleep(50000);
  }
  // The log goes with the scratch folder: what it says is kept here.
  std::ifstream log(dir / "log/error_log");
  std::string said, line;
  while (std::getline(log, line)) said += line + "\n";
  mWhy = "cupsd did not start; its log:\n" + said;
  // A server reaped above is no longer a child, so only one still running after the 10 s is
  // signalled; should it not have called setpgid yet, the pid itself is signalled instead of the
  // group.
  EndChildGroup(mPid);
  mPid = -1;
}

PrivateCupsd::~PrivateCupsd() {
  Stop();
  // The socket file and every cups-pdf settings file written into /etc/cups go, even where that
  // queue was never added.
  fs::remove(mSocket);
  for (const fs::path& settings : mPdfSettings) fs::remove(settings);
}

void PrivateCupsd::Stop() {
  if (mPid <= 0) return;
  // A held server takes the request once it goes on.
  kill(mPid, SIGCONT);
  // With mPid -1 afterwards, Started() is false and later Stop, Hold and Release do nothing.
  EndChildGroup(mPid);
  mPid = -1;
}

bool PrivateCupsd::AddFileQueue(const std::string& name, const fs::path& file) {
  return AddPassThroughQueue(name, file, "pass-through.ppd",
                             "*DefaultPageSize: A4\n"
                             "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
                             "*PageSize Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n*CloseUI: *PageSize\n"
                             "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"0 0 595 842\"\n"
                             "*ImageableArea Letter/US Letter: \"0 0 612 792\"\n*DefaultPaperDimension: A4\n"
                             "*PaperDimension A4/A4: \"595 842\"\n*PaperDimension Letter/US Letter: \"612 792\"\n",
                             "");
}

bool PrivateCupsd::AddPaperQueue(const std::string& name, const fs::path& file, const std::string& media) {
  // The bordered sizes keep 18 pt at the sides and 36 pt at top and bottom: A4's 595 by 842 gives
  // the area 18 36 577 806. The options begin with a space, as they are appended straight to the
  // lpadmin command.
  return AddPassThroughQueue(
      name, file, "papers.ppd",
      "*DefaultPageSize: A4\n"
      "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
      "*PageSize A4.Fullbleed/A4 Borderless: \"<</PageSize[595 842]>>setpagedevice\"\n"
      "*PageSize Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
      "*PageSize Legal.Fullbleed/US Legal Borderless: \"<</PageSize[612 1008]>>setpagedevice\"\n*CloseUI: *PageSize\n"
      "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"18 36 577 806\"\n"
      "*ImageableArea A4.Fullbleed/A4 Borderless: \"0 0 595 842\"\n"
      "*ImageableArea Letter/US Letter: \"18 36 594 756\"\n"
      "*ImageableArea Legal.Fullbleed/US Legal Borderless: \"0 0 612 1008\"\n*DefaultPaperDimension: A4\n"
      "*PaperDimension A4/A4: \"595 842\"\n*PaperDimension A4.Fullbleed/A4 Borderless: \"595 842\"\n"
      "*PaperDimension Letter/US Letter: \"612 792\"\n"
      "*PaperDimension Legal.Fullbleed/US Legal Borderless: \"612 1008\"\n",
      " -o 'media-default=" + media + "'");
}

bool PrivateCupsd::AddPassThroughQueue(const std::string& name, const fs::path& file, const std::string& ppd,
                                       const std::string& sizes, const std::string& options) {
  // The queue writes as cupsd's user: it must reach the folder and the file.
  fs::permissions(file.parent_path(), fs::perms::others_exec, fs::perm_options::add);
  // Creates the file empty, or empties one already there, then lets every user read and write it.
  std::ofstream(file).flush();
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
  // A queue without any driver runs no filter and so writes nothing into a file device; this
  // one passes PDFs through unchanged (gziptoany copies what is not compressed).
  std::ofstream(mDir / ppd)
      << "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
         "*LanguageEncoding: ISOLatin1\n*PCFileName: \"PASS.PPD\"\n*Manufacturer: \"Test\"\n*Product: \"(File)\"\n"
         "*ModelName: \"File\"\n*ShortNickName: \"File\"\n*NickName: \"File\"\n*PSVersion: \"(3010.000) 0\"\n"
         "*LanguageLevel: \"3\"\n*ColorDevice: True\n*DefaultColorSpace: RGB\n*FileSystem: False\n"
         "*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
         "*cupsFilter2: \"application/pdf application/vnd.cups-pdf 0 gziptoany\"\n"
         "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
      << sizes << "*DefaultResolution: 300dpi\n";
  // `sizes` lands between the PageSize OpenUI and DefaultResolution, so it must close that UI
  // itself, as both callers' texts do. -E enables the queue and lets it accept jobs; true only
  // when lpadmin exits with 0.
  return wxtest::Run("CUPS_SERVER='" + Socket() + "' lpadmin -p '" + name + "' -E -v 'file://" + file.string() +
                     "' -P '" + (mDir / ppd).string() + "'" + options + " 2>/dev/null") == 0;
}

bool PrivateCupsd::AddPdfQueue(const std::string& name, const fs::path& folder, const std::string& media) {
  const fs::path backend = "/usr/lib/cups/backend/cups-pdf";
  const fs::path driver = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
  if (!fs::exists(backend) || !fs::exists(driver)) {
    mWhy = "cups-pdf is not installed (scripts/setup installs printer-driver-cups-pdf)";
    return false;
  }
  if (getuid() != 0) {
    mWhy = "cups-pdf writes only when cupsd runs as root";
    return false;
  }
  const fs::path settings = fs::path("/etc/cups") / ("cups-pdf-" + name + ".conf");
  std::ofstream(settings) << "Out " << folder.string() << "\nAnonDirName " << folder.string() << "\nSpool "
                          << (mDir / "cups-pdf-spool").string() << "\nLog " << (mDir / "log").string() << "\n";
  // Recorded before lpadmin runs, so the destructor removes the file even when adding the queue
  // fails.
  mPdfSettings.push_back(settings);
  if (wxtest::Run("CUPS_SERVER='" + Socket() + "' lpadmin -p '" + name + "' -E -v 'cups-pdf:/" + name + "' -P '" +
                  driver.string() + "' -o 'media-default=" + media + "' 2>/dev/null") != 0 ||
      !MakeDefault(name)) {
    mWhy = "lpadmin did not add the cups-pdf queue " + name;
    return false;
  }
  return true;
}

bool PrivateCupsd::MakeDefault(const std::string& name) {
  return wxtest::Run("CUPS_SERVER='" + Socket() + "' lpadmin -d '" + name + "' 2>/dev/null") == 0;
}

bool PrivateCupsd::RemoveQueue(const std::string& name) {
  return wxtest::Run("CUPS_SERVER='" + Socket() + "' lpadmin -x '" + name + "'") == 0;
}

void PrivateCupsd::Hold() {
  // Stops only the server, not its group: filters and backends already running go on.
  if (mPid > 0) kill(mPid, SIGSTOP);
}

void PrivateCupsd::Release() {
  if (mPid > 0) kill(mPid, SIGCONT);
}

int PrivateCupsd::PendingJobs() {
  // The CUPS library keeps one server setting for the process: it points at the socket for this
  // query and is put back to the default afterwards, so later CUPS calls are not sent here.
  cupsSetServer(Socket().c_str());
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
  // -1 when no connection was made within the 5000 ms timeout; cupsGetJobs2 also gives -1 on an
  // error.
  int count = -1;
  if (http) {
    cups_job_t* jobs = nullptr;
    count = cupsGetJobs2(http, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(count, jobs);
    httpClose(http);
  }
  cupsSetServer(nullptr);
  return count;
}

std::string PrivateCupsd::NewestJobAttribute(const std::string& attribute) {
  cupsSetServer(Socket().c_str());
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
  if (!http) return "";
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(http, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  int newest = 0;
  // Job ids only grow, so the largest over all jobs, completed ones included, is the newest; 0
  // means there is no job.
  for (int i = 0; i < count; ++i) newest = std::max(newest, jobs[i].id);
  cupsFreeJobs(count, jobs);
  std::string text;
  if (newest > 0) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(newest);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // cupsDoRequest frees the request itself, so only the response is deleted here.
    ipp_t* response = cupsDoRequest(http, request, "/");
    if (ipp_attribute_t* attr = ippFindAttribute(response, attribute.c_str(), IPP_TAG_ZERO)) {
      char buffer[256];
      // IPP_TAG_ZERO above matches any value type; at most 255 characters are written, so a longer
      // value is cut, and copies of 2 reads "2".
      ippAttributeString(attr, buffer, sizeof buffer);
      text = buffer;
    }
    ippDelete(response);
  }
  httpClose(http);
  cupsSetServer(nullptr);
  return text;
}

}  // namespace wxtest
