// The written files handed to a mail program on the launch road (LaunchApplication, then the
// files to attach), against programs that write down their arguments: each known mail
// program's compose command, a mailto URL for one that takes URLs, the files for one that
// takes files, and nothing for one that takes neither (it starts without them).
#include <gtest/gtest.h>

#include <algorithm>

#include "AppServicesFixture.h"
#include "appservices/AppleEvents.h"

namespace {

namespace fs = std::filesystem;

struct MailCase {
  const char* name;
  const char* program;  // the recorder's name, as the mail program's executable
  const char* keys;     // the entry's keys after Type and Name ({rec} the recorder); "" for the program itself
  OSErr handed;
  const char* lines;  // the recorded runs, sorted; {a} {b} the files, {au} {bu} their URLs, {rec}
};

class MailHandOnTable : public wxtest::LaunchRoad, public ::testing::WithParamInterface<MailCase> {};

TEST_P(MailHandOnTable, TheFilesReachTheMailProgramAsAttachments) {
  const MailCase& c = GetParam();
  const fs::path record = mRoot / "record.txt", recorder = mRoot / "mailers" / c.program;
  wxtest::WriteRecorder(recorder, record);
  RecordingTerminal(record);
  // A space and a comma, which each form must carry intact.
  const fs::path a = mRoot / "My Pictures/Mail0001.JPG", b = mRoot / "My Pictures/Mail,0002.JPG";
  wxtest::WriteFile(a, "a");
  wxtest::WriteFile(b, "b");
  const std::string folderUrl = "file://" + (mRoot / "My%20Pictures").string();
  const std::vector<std::pair<std::string, std::string>> values{
      {"{rec}", recorder.string()}, {"{a}", a.string()}, {"{b}", b.string()},
      {"{au}", folderUrl + "/Mail0001.JPG"}, {"{bu}", folderUrl + "/Mail%2C0002.JPG"},
      {"{aq}", "file://" + (mRoot / "My%2520Pictures").string() + "/Mail0001.JPG"},
      {"{bq}", "file://" + (mRoot / "My%2520Pictures").string() + "/Mail%252C0002.JPG"}};
  fs::path app = recorder;
  if (*c.keys) {
    app = mRoot / ".local/share/applications/mailer.desktop";
    wxtest::WriteFile(app, "[Desktop Entry]\nType=Application\nName=Mailer\n" + wxtest::Expanded(c.keys, values));
  }

  EXPECT_EQ(ProcessComposeMail(wxtest::Launched(app), {a.string(), b.string()}), c.handed);
  ProcessRunPendingLaunches();
  const std::string expected = wxtest::Expanded(c.lines, values);
  const size_t runs = size_t(std::count(expected.begin(), expected.end(), '\n'));
  EXPECT_EQ(wxtest::SortedLines(wxtest::WaitForLines(record, runs)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MailHandOnTable,
    ::testing::Values(
        MailCase{"ClawsMail", "claws-mail", "Exec={rec} %u\n", noErr, "|--compose|--attach|{a}|{b}#\n"},
        MailCase{"Sylpheed", "sylpheed", "Exec={rec} %U\n", noErr, "|--compose|--attach|{a}|{b}#\n"},
        MailCase{"Thunderbird", "thunderbird", "Exec={rec} %u\n", noErr,
                 "|-compose|attachment='{au},{bu}'#\n"},
        MailCase{"Icedove", "icedove", "Exec={rec} %u\n", noErr, "|-compose|attachment='{au},{bu}'#\n"},
        MailCase{"KMail", "kmail", "Exec={rec} -qwindowtitle %c %u\n", noErr,
                 "|--composer|--attach|{a}|--attach|{b}#\n"},
        MailCase{"Evolution", "evolution", "Exec={rec} %U\n", noErr, "|mailto:?attach={aq}&attach={bq}#\n"},
        MailCase{"Geary", "geary", "Exec={rec} %U\n", noErr, "|mailto:?attach={aq}&attach={bq}#\n"},
        MailCase{"KnownProgramWithoutAnEntry", "claws-mail", "", noErr, "|--compose|--attach|{a}|{b}#\n"},
        MailCase{"KnownProgramInATerminal", "claws-mail", "Terminal=true\nExec={rec} %u\n", noErr,
                 "|-e|{rec}|--compose|--attach|{a}|{b}#\n"},
        MailCase{"OtherProgramTakingAUrl", "mailer", "Exec={rec} --url %u\n", noErr,
                 "|--url|mailto:?attach={aq}&attach={bq}#\n"},
        MailCase{"OtherProgramTakingUrls", "mailer", "Exec={rec} %U\n", noErr,
                 "|mailto:?attach={aq}&attach={bq}#\n"},
        MailCase{"OtherProgramTakingFiles", "mailer", "Exec={rec} %F\n", noErr, "|{a}|{b}#\n"},
        MailCase{"OtherProgramTakingAFile", "mailer", "Exec={rec} %f\n", noErr, "|{b}#\n|{a}#\n"},
        MailCase{"OtherProgramWithoutAnEntry", "mailer", "", noErr, "|{a}|{b}#\n"},
        // It starts without them; the caller says where they are.
        MailCase{"OtherProgramTakingNone", "mailer", "Exec={rec} --new-message\n", errAEEventNotHandled,
                 "|--new-message#\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
