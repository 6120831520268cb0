// Every road that starts another program hands it none of the program's signal state: the
// program blocks SIGTERM, SIGINT, SIGHUP and SIGPIPE in every thread (and ignores SIGPIPE),
// and the started one must have nothing blocked and the quit signals at their default, or
// SIGTERM (a logout) would never end it. Nor does it get a variable of the program's: one it
// set for its own libraries, or one it adds of its own. Each road runs in a child process that
// takes the signals and sets a variable as `main` does; the started program writes down its
// /proc status, that variable and the names of the program's variables it was given.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string_view>

#include "AppServicesFixture.h"
#include "appservices/Openers.h"
#include "support/ChildProcess.h"
#include "toolbox/LibraryVariables.h"
#include "toolbox/QuitSignals.h"

namespace {

namespace fs = std::filesystem;

enum class Road { kOpen, kCompose, kOpener, kFork };

struct RoadCase {
  const char* name;
  Road road;
  const char* program;  // the recorder's name
  const char* keys;     // its desktop entry's keys after Type and Name ({rec} the recorder); "" for none
};

// Set for the program's libraries, as the thread limit of its text engine is.
constexpr const char* kLibraryVariable = "WX_FOR_THE_LIBRARIES";

// The program's variables are named so.
constexpr const char* kOurPrefix = "WX_";

// A program that appends its SigBlk and SigIgn masks, its value of kLibraryVariable ("-" for
// none) and the names of its variables of kOurPrefix ("," between them, "-" for none) to
// `record`, one line per run. Not a shell: the shell clears its mask as it starts, and would
// hide what it was given.
void WriteSignalRecorder(const fs::path& script, const fs::path& record) {
  wxtest::WriteFile(script,
                    std::string("#!/usr/bin/python3\n") +
                    "import os\n"
                    "masks = dict(l.split(':', 1) for l in open('/proc/self/status') if l.startswith('Sig'))\n"
                    "ours = ','.join(sorted(k for k in os.environ if k.startswith('" + kOurPrefix + "'))) or '-'\n"
                    "open('" + record.string() + "', 'a').write(masks['SigBlk'].strip() + ' ' + masks['SigIgn'].strip() + ' ' + "
                    "os.environ.get('" + kLibraryVariable + "', '-') + ' ' + ours + '\\n')\n",
                    0755);
}

// Takes the signals as the program's `main` does, then starts `c`'s program on its road.
void StartAsTheProgram(const RoadCase& c, const fs::path& app, const fs::path& file) {
  sigset_t brokenPipe;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
  signal(SIGPIPE, SIG_IGN);
  QSTakeQuitSignals();
  LVSetForLibraries(kLibraryVariable, "1");
  switch (c.road) {
    case Road::kOpen:
      ProcessOpenDocuments(wxtest::Launched(app), {file.string()});
      break;
    case Road::kCompose:
      ProcessComposeMail(wxtest::Launched(app), {file.string()});
      break;
    case Road::kOpener:
      setenv("WX_OPENER", app.c_str(), 1);
      OpenerStart(OpenerKind::kItem, file.string(), file.string());
      break;
    case Road::kFork:
      // A library's helper, started as the SANE bridge starts its search.
      if (fork() == 0) {
        execl(app.c_str(), app.c_str(), nullptr);
        _exit(127);
      }
      break;
  }
  ProcessRunPendingLaunches();
}

class StartedProgramSignals : public wxtest::LaunchRoad, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(StartedProgramSignals, NothingBlockedAndTheQuitSignalsAtTheirDefault) {
  const RoadCase& c = GetParam();
  const fs::path record = mRoot / "record.txt", recorder = mRoot / "bin" / c.program, file = mRoot / "Scan0001.JPG";
  WriteSignalRecorder(recorder, record);
  // The terminal an entry asks for is the recorder too.
  setenv("PATH", ((mRoot / "bin").string() + ":" + mSavedPath).c_str(), 1);
  wxtest::WriteFile(file, "jpeg");
  fs::path app = recorder;
  if (*c.keys) {
    app = mRoot / ".local/share/applications/started.desktop";
    wxtest::WriteFile(app, "[Desktop Entry]\nType=Application\nName=Started\n" +
                               wxtest::Expanded(c.keys, {{"{rec}", recorder.string()}}));
  }
  const pid_t child = fork();
  if (child == 0) {
    StartAsTheProgram(c, app, file);
    // The started program outlives its starter, as it would the program.
    _exit(0);
  }
  int status = 0;
  ASSERT_TRUE(wxtest::ChildEnds(child, &status));
  std::istringstream line(wxtest::WaitForLines(record, 1));
  unsigned long long blocked = ~0ull, ignored = ~0ull;
  std::string libraryVariable, ours;
  line >> std::hex >> blocked >> ignored >> libraryVariable >> ours;
  ASSERT_FALSE(line.fail()) << "the program ran and wrote its masks";
  EXPECT_EQ(blocked, 0u) << "SigBlk";
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) EXPECT_EQ(ignored & (1ull << (sig - 1)), 0u) << "SigIgn holds " << strsignal(sig);
  // The program's own helpers run on its libraries: they take its variables.
  if (c.road != Road::kFork) {
    EXPECT_EQ(libraryVariable, "-") << "the program's own variable was handed on";
  }
  // Only the user's variables of that name: the test's own, and the opener the user names.
  std::set<std::string> users;
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).starts_with(kOurPrefix)) users.insert(std::string(*e).substr(0, std::string(*e).find('=')));
  if (c.road == Road::kOpener) users.insert("WX_OPENER");
  if (c.road == Road::kFork) users.insert(kLibraryVariable);
  std::string expected;
  for (const std::string& name : users) expected += (expected.empty() ? "" : ",") + name;
  EXPECT_EQ(ours, expected.empty() ? "-" : expected) << "variables of the program's handed on";
}

INSTANTIATE_TEST_SUITE_P(
    Roads, StartedProgramSignals,
    ::testing::Values(RoadCase{"DesktopEntryWithFiles", Road::kOpen, "viewer", "Exec={rec} %F\n"},
                      RoadCase{"ProgramWithoutAnEntry", Road::kOpen, "viewer", ""},
                      RoadCase{"MailProgramsComposeCommand", Road::kCompose, "claws-mail", "Exec={rec} %u\n"},
                      RoadCase{"MailProgramTakingAUrl", Road::kCompose, "mailer", "Exec={rec} %u\n"},
                      RoadCase{"MailProgramWithoutAnEntry", Road::kCompose, "claws-mail", ""},
                      RoadCase{"EntryInATerminal", Road::kOpen, "xterm", "Terminal=true\nExec=true %F\n"},
                      RoadCase{"Opener", Road::kOpener, "opener", ""},
                      RoadCase{"ForkedHelper", Road::kFork, "helper", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
