// A fresh tree of the project's files, as a git clone and as an unpacked tarball, configured
// the way a newcomer and an IDE do: in an in-tree folder `b`, then in `cmake-build-debug` with
// a multi-config generator, whose programs and modules must still stand where the runtime tree
// says.
#include <gtest/gtest.h>

#include <string>

#include "support/TestEnv.h"

namespace {

struct TreeCase {
  const char* what;
  bool git;
};

class FreshTree : public ::testing::TestWithParam<TreeCase> {};

TEST_P(FreshTree, ConfiguresInBuildFoldersOfAnyName) {
  WX_REQUIRE_TOOL("git");
  WX_REQUIRE_TOOL("ninja");
  const std::string source = wxtest::SourceDir().string();
  if (wxtest::Run("git -C '" + source + "' rev-parse --show-toplevel") != 0)
    GTEST_SKIP() << "the source is no git work tree: its files are not known";
  wxtest::ScratchDir scratch;
  const std::string tree = (scratch.path() / "wendrix").string();
  std::string output;
  ASSERT_EQ(0, wxtest::Run("mkdir '" + tree + "' && git -C '" + source + "' ls-files -z | (cd '" + source +
                               "' && xargs -0 cp --parents -t '" + tree + "') 2>&1",
                           &output))
      << output;
  if (GetParam().git) {
    ASSERT_EQ(0, wxtest::Run("cd '" + tree + "' && git init -q && git add -A && "
                                 "git -c user.name=t -c user.email=t@example.org commit -qm fresh 2>&1",
                             &output))
        << output;
  }

  // A configure on a busy machine may outlast a command's usual bound; the row has its own.
  constexpr double kConfigureSeconds = 900;
  EXPECT_EQ(0, wxtest::Run("cd '" + tree + "' && cmake -S . -B b 2>&1", &output, kConfigureSeconds)) << output;
  EXPECT_EQ(0, wxtest::Run("cd '" + tree + "' && cmake -S . -B cmake-build-debug -G 'Ninja Multi-Config' 2>&1", &output,
                           kConfigureSeconds))
      << output;
  for (const char* built : {"bin/wendrix", "bin/wendrix-button", "lib/wendrix/twain/wx_sane_twain.so"})
    EXPECT_EQ(0, wxtest::Run("ninja -C '" + tree + "/cmake-build-debug' -f build-Debug.ninja -t query " + built +
                             " >/dev/null 2>&1"))
        << built << " is not where the runtime tree has it";
}

INSTANTIATE_TEST_SUITE_P(Table, FreshTree,
                         ::testing::Values(TreeCase{"GitClone", true}, TreeCase{"UnpackedTarball", false}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
