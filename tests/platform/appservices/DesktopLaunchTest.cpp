// Desktop entries started on the program's launch road (LaunchApplication, then the documents
// to open) as the Desktop Entry Specification's Exec rules say, against a program that writes
// down its arguments.
#include <gtest/gtest.h>

#include <algorithm>

#include "AppServicesFixture.h"
#include "appservices/Processes.h"
#include "toolbox/Files.h"
#include "toolbox/MacErrors.h"

namespace {

namespace fs = std::filesystem;

struct ExecCase {
  const char* name;
  const char* keys;  // the entry's keys after Type and Name; {rec} is the recorder
  int files;         // how many of a.jpg and "b c.jpg" are opened
  const char* lines;  // the recorded runs, sorted; {a} {b} the paths, {entry}
};

class DesktopLaunchTable : public wxtest::LaunchRoad, public ::testing::WithParamInterface<ExecCase> {};

TEST_P(DesktopLaunchTable, ExecLineOfTheEntry) {
  const ExecCase& c = GetParam();
  const fs::path record = mRoot / "record.txt", recorder = mRoot / "bin/rec";
  wxtest::WriteRecorder(recorder, record);
  RecordingTerminal(record);
  const fs::path a = mRoot / "a.jpg", b = mRoot / "b c.jpg";
  wxtest::WriteFile(a, "a");
  wxtest::WriteFile(b, "b");
  const fs::path entry = mRoot / ".local/share/applications/recorder.desktop";
  const std::vector<std::pair<std::string, std::string>> values{
      {"{rec}", recorder.string()}, {"{entry}", entry.string()}, {"{a}", a.string()}, {"{b}", b.string()}};
  wxtest::WriteFile(entry, "[Desktop Entry]\nType=Application\nName=Recorder\n" + wxtest::Expanded(c.keys, values));

  const ProcessSerialNumber psn = wxtest::Launched(entry);
  std::vector<std::string> paths{a.string(), b.string()};
  paths.resize(size_t(c.files));
  ASSERT_EQ(ProcessOpenDocuments(psn, paths), noErr);
  ProcessRunPendingLaunches();
  const std::string expected = wxtest::Expanded(c.lines, values);
  const size_t runs = size_t(std::count(expected.begin(), expected.end(), '\n'));
  EXPECT_EQ(wxtest::SortedLines(wxtest::WaitForLines(record, runs)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DesktopLaunchTable,
    ::testing::Values(
        ExecCase{"FileOnePerRun", "Exec={rec} %f\n", 2, "|{a}#\n|{b}#\n"},
        ExecCase{"FilesInOneRun", "Exec={rec} %F\n", 2, "|{a}|{b}#\n"},
        // Local files may go as paths where a URL is asked for, and GIO passes paths.
        ExecCase{"UrlOnePerRun", "Exec={rec} %u\n", 2, "|{a}#\n|{b}#\n"},
        ExecCase{"UrlsInOneRun", "Exec={rec} %U\n", 2, "|{a}|{b}#\n"},
        ExecCase{"FileInsideAnArgument", "Exec={rec} --file=%f\n", 2, "|--file={a}#\n|--file={b}#\n"},
        ExecCase{"UrlInsideAnArgument", "Exec={rec} --url=%u\n", 1, "|--url={a}#\n"},
        ExecCase{"NoFileGivenForAFileCode", "Exec={rec} --file %f\n", 0, "|--file#\n"},
        ExecCase{"IconNameAndEntry", "Icon=scanner\nExec={rec} %i %c %k %F\n", 1,
                 "|--icon|scanner|Recorder|{entry}|{a}#\n"},
        ExecCase{"NoIconGivesNothing", "Exec={rec} %i %F\n", 1, "|{a}#\n"},
        ExecCase{"QuotingAndEscapes",
                 "Exec={rec} \"dollar \\\\$HOME\" \"two words\" \"quote \\\\\" and \\\\\\\\\" 100%% %F\n", 1,
                 "|dollar $HOME|two words|quote \" and \\|100%|{a}#\n"},
        ExecCase{"NoCodeOpensEachFile", "Exec={rec} --flag\n", 2, "|--flag|{a}#\n|--flag|{b}#\n"},
        ExecCase{"NoCodeNoFile", "Exec={rec} --flag\n", 0, "|--flag#\n"},
        ExecCase{"InATerminal", "Terminal=true\nExec={rec} %F\n", 2, "|-e|{rec}|{a}|{b}#\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
