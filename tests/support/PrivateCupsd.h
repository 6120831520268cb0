// A print server of the test's own: cupsd on a socket in a scratch folder, with its
// configuration, spool and logs there, and queues that write files.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace wxtest {

// Started() is false (and Why() tells) where cupsd is missing or would not start.
class PrivateCupsd {
 public:
  explicit PrivateCupsd(const std::filesystem::path& dir);
  ~PrivateCupsd();
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  bool Started() const { return mPid > 0; }
  const std::string& Why() const { return mWhy; }
  std::string Socket() const { return mSocket.string(); }
  // A queue whose device is `file` and which passes PDFs through as they are; its removal.
  bool AddFileQueue(const std::string& name, const std::filesystem::path& file);
  // A queue as AddFileQueue's whose papers are A4 with margins and without, Letter with
  // margins and Legal without, its default paper `media` as lpadmin takes it
  // (-o media-default=Letter).
  bool AddPaperQueue(const std::string& name, const std::filesystem::path& file, const std::string& media);
  // Makes the queue `name` the server's default.
  bool MakeDefault(const std::string& name);
  bool RemoveQueue(const std::string& name);
  // The server's default queue `name` of the cups-pdf driver, whose default paper is `media`
  // (a PWG name) and which writes its PDFs into `folder`. cups-pdf reads its settings only
  // from /etc/cups, so this writes cups-pdf-<name>.conf there (removed with the server): give
  // a name unique on the machine. False (Why() tells) where cups-pdf is missing or cannot run:
  // it runs only as root.
  bool AddPdfQueue(const std::string& name, const std::filesystem::path& folder, const std::string& media);
  // The completed or pending jobs' attribute (e.g. "copies") of the newest job, as text.
  std::string NewestJobAttribute(const std::string& attribute);
  // The jobs not yet completed, cancelled or aborted.
  int PendingJobs();
  // Ends the server, as a print service that stopped.
  void Stop();
  // Holds the server (SIGSTOP), as a print service that stopped answering; lets it go on.
  void Hold();
  void Release();

 private:
  // A queue of the PPD `ppd` that passes PDFs through, with its sizes and areas as PPD lines.
  bool AddPassThroughQueue(const std::string& name, const std::filesystem::path& file, const std::string& ppd,
                           const std::string& sizes, const std::string& options);

  std::filesystem::path mDir;
  // In the temporary folder itself: a socket's path holds at most 107 bytes.
  std::filesystem::path mSocket;
  int mPid = -1;
  std::string mWhy;
  std::vector<std::filesystem::path> mPdfSettings;
};

// Printing where there is no printer to print on: a print server without queues (no printer,
// alert 34), or one that does not answer (the print service is not running, alert 62).
struct NoPrinterCase {
  const char* name;
  bool serverRuns;
  int item;
};
inline void PrintTo(const NoPrinterCase& c, std::ostream* out) { *out << c.name; }
inline const NoPrinterCase kNoPrinterCases[] = {{"AServerWithoutQueues", true, 34}, {"NoServer", false, 62}};

}  // namespace wxtest
