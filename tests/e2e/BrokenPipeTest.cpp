// Every program of the set writes into a pipe whose reader has gone as into any failing
// file: it ends with its own status, not killed by the broken pipe.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TestEnv.h"

namespace wxe2e {
namespace {

struct BrokenPipeCase {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  int status;  // what it ends with
};
void PrintTo(const BrokenPipeCase& c, std::ostream* out) { *out << c.name; }

const BrokenPipeCase kCases[] = {
    // Their refusal of a bad argument goes to the standard error.
    {"TheApplication", WX_E2E_WENDRIX, {"--language", "Q"}, 2},
    {"TheButtonTool", WX_E2E_BUTTON_TOOL, {"--button", "0"}, 2},
    // Its list of the test device's scanners goes to the standard output.
    {"TheScannerSearch", WX_E2E_SANE_SEARCH, {}, 1},
};

class BrokenPipe : public ::testing::TestWithParam<BrokenPipeCase> {};

TEST_P(BrokenPipe, EndsWithItsOwnStatus) {
  const BrokenPipeCase& c = GetParam();
  wxtest::ScratchDir dir;
  std::ofstream(dir.path() / "dll.conf") << "test\n";
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "WENDRIX_ROOT=" + dir.path().string(),
                                  "SANE_CONFIG_DIR=" + dir.path().string()};
  int ends[2];
  ASSERT_EQ(0, pipe(ends));
  close(ends[0]);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(ends[1], STDOUT_FILENO);
    dup2(ends[1], STDERR_FILENO);
    std::vector<char*> argv = {const_cast<char*>(c.program)}, envp;
    for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    execve(c.program, argv.data(), envp.data());
    _exit(127);
  }
  close(ends[1]);
  int status = 0;
  ASSERT_TRUE(wxtest::ChildEnds(pid, &status));
  ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(c.status, WEXITSTATUS(status));
}

INSTANTIATE_TEST_SUITE_P(Programs, BrokenPipe, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wxe2e
