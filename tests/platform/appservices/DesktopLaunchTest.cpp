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
        ExecCase{"FileOnePerRun", "Exec={rec} %f\n", 2, "|{a}#QlWX\n|{b}#QlWX\n"},
        ExecCase{"FilesInOneRun", "Exec={rec} %F\n", 2, "|{a}|{b}#QlWX\n"},
        // Local files may go as paths where a URL is asked for, and GIO passes paths.
        ExecCase{"UrlOnePerRun", "Exec={rec} %u\n", 2, "|{a}#QlWX\n|{b}#QlWX\n"},
        ExecCase{"UrlsInOneRun", "Exec={rec} %U\n", 2, "|{a}|{b}#QlWX\n"},
        ExecCase{"FileInsideAnArgument", "Exec={rec} --file=%f\n", 2, "|--file={a}#QlWX\n|--file={b}#QlWX\n"},
        ExecCase{"UrlInsideAnArgument", "Exec={rec} --url=%u\n", 1, "|--url={a}#QlWX\n"},
        ExecCase{"NoFileGivenForAFileCode", "Exec={rec} --file %f\n", 0, "|--file#QlWX\n"},
        ExecCase{"IconNameAndEntry", "Icon=scanner\nExec={rec} %i %c %k %F\n", 1,
                 "|--icon|scanner|Recorder|{entry}|{a}#QlWX\n"},
        ExecCase{"NoIconGivesNothing", "Exec={rec} %i %F\n", 1, "|{a}#QlWX\n"},
        ExecCase{"QuotingAndEscapes",
                 "Exec={rec} \"dollar \\\\$HOME\" \"two words\" \"quote \\\\\" and \\\\\\\\\" 100%% %F\n", 1,
                 "|dollar $HOME|two words|quote \" and \\|100%|{a}#QlWX\n"},
        ExecCase{"NoCodeOpensEachFile", "Exec={rec} --flag\n", 2, "|--flag|{a}#QlWX\n|--flag|{b}#QlWX\n"},
        ExecCase{"NoCodeNoFile", "Exec={rec} --flag\n", 0, "|--flag#QlWX\n"},
        ExecCase{"InATerminal", "Terminal=true\nExec={rec} %F\n", 2, "|-e|{rec}|{a}|{b}#QlWX\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
