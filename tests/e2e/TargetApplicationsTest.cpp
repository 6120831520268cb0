// The functions that hand their files to another application: the user registers one as a
// desktop entry, chooses it in the function's dialog, then scans by a click or a scanner
// button; the stand-in keeps a copy of every file it was handed, checked by outside tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/Layouts.h"
#include "e2e/UserSession.h"
#include "support/XScreen.h"

namespace wxe2e {
namespace {

namespace fs = std::filesystem;

// Centres of the controls, from the top left corner of their window (the layouts' frames).
constexpr Point kMainOcr = {227, 92}, kMainScan1 = {347, 92}, kMainScan2 = {407, 92};

// A function's dialog: where its application's "Choose...", Apply, Close and Scan are.
struct FunctionDialog {
  const char* title;
  Point mainButton;
  Point chooseApp, apply, close, scan;
  // The mail dialog chooses among mail applications, where "Add..." opens the chooser.
  bool mailApplications = false;
};
constexpr FunctionDialog kScan1 = {"Scan-1", kMainScan1, {412, 370}, {150, 430}, {302, 430}, {392, 430}};
constexpr FunctionDialog kScan2 = {"Scan-2", kMainScan2, {412, 370}, {150, 430}, {302, 430}, {392, 430}};
constexpr FunctionDialog kMail = {"Mail", kMainMail, {412, 350}, {150, 406}, {302, 406}, {392, 406}, true};
constexpr FunctionDialog kOcr = {"OCR", kMainOcr, {412, 274}, {150, 350}, {302, 350}, {392, 350}};

// The mail-application list: Add...
constexpr const char* kMailersTitle = "Mail Application";
constexpr Point kMailersAdd = {70, 198};
// The file chooser: the typed location, the first listed item, Choose.
constexpr const char* kChooserTitle = "Choose";
constexpr Point kChooserLocation = {270, 299}, kChooserFirstItem = {120, 88}, kChooserChoose = {380, 336};
// An alert's OK, from its bottom right corner.
constexpr Point kAlertOK = {-56, -25};

// A press on a popup held while the pointer moves to one of its menu's items.
struct MenuChoice {
  Point popup, item;
};
// The file-type popups of Scan-1, Scan-2 and Mail (its menu opens with the chosen type, JPEG
// at first, under the pointer; items 18 pixels apart).
constexpr MenuChoice kScanAsTiff = {{260, 138}, {220, 156}};
constexpr MenuChoice kMailAsPdf = {{260, 138}, {220, 156}};

struct TargetRow {
  const char* name;
  const FunctionDialog* dialog;
  // Chosen in the dialog before anything else.
  std::vector<MenuChoice> menus = {};
  // The target left unchosen: the start says so and offers the chooser.
  bool chosenAtStart = false;
  // The stand-in dragged from a file manager onto the function's button of the main window,
  // not chosen in the dialog.
  bool dropped = false;
  // The scan started by a push of this scanner button (the choice applied and the dialog
  // closed first), else by the dialog's Scan.
  const char* push = "";
  // Alerts that show after the start, each answered by its OK.
  size_t alerts = 0;
  // The ending of the handed files' names, how many, and what each must pass: "{}" is the
  // file, "{ref}" a scan of the SANE test device by scanimage with the arguments `reference`.
  const char* ending;
  size_t files = 1;
  std::vector<std::string> checks;
  const char* reference = "";
  // The field code of the stand-in's Exec line.
  const char* code = "%F";
};

void PrintTo(const TargetRow& row, std::ostream* out) { *out << row.name; }

// A JPEG with valid Exif data of the test device's 200 mm square at `size` ("2362 2362 300":
// pixels and dots per inch).
std::vector<std::string> JpegOf(const std::string& size) {
  return {"djpeg {} > /dev/null", "exiftool -validate -error -warning {} | grep -q 'Validate *: OK'",
          "identify -format '%w %h %x' {} | grep -qx '" + size + "'"};
}
const std::vector<std::string> kJpeg300 = JpegOf("2362 2362 300");
// Mail's factory settings: 75 dpi, each file within the smallest limit, 150 KB.
std::vector<std::string> MailJpeg() {
  std::vector<std::string> checks = JpegOf("590 590 75");
  checks.push_back("test $(stat -c %s {}) -le 153600");
  return checks;
}

const TargetRow kTargetRows[] = {
    {.name = "Scan1ByAClick", .dialog = &kScan1, .ending = ".JPG", .checks = kJpeg300},
    {.name = "Scan1ByItsScannerButton", .dialog = &kScan1, .push = "--button 2", .ending = ".JPG", .checks = kJpeg300},
    {.name = "Scan2ByAClick", .dialog = &kScan2, .ending = ".JPG", .checks = kJpeg300},
    {.name = "MailByAClick", .dialog = &kMail, .ending = ".JPG", .checks = MailJpeg()},
    // A program whose Exec line takes a URL gets a mailto URL with the file attached.
    {.name = "MailToAProgramTakingAUrl", .dialog = &kMail, .ending = ".JPG", .checks = MailJpeg(), .code = "%u"},
    {.name = "MailByItsScannerButton", .dialog = &kMail, .push = "--button 3", .ending = ".JPG", .checks = MailJpeg()},
    {.name = "OcrByAClick", .dialog = &kOcr, .ending = ".JPG", .checks = kJpeg300},
    {.name = "Scan2AsTiffByAClick", .dialog = &kScan2, .menus = {kScanAsTiff}, .ending = ".TIF",
     .checks = {"tiffinfo {} > /dev/null", "compare -metric AE {} {ref} null: 2>&1 | grep -qx 0"},
     .reference = "--mode Color --resolution 300 -l 0 -t 0 -x 200 -y 200"},
    {.name = "MailAsPdfByAClick", .dialog = &kMail, .menus = {kMailAsPdf}, .alerts = 1,  // the page was straightened
     .ending = ".PDF", .checks = {"qpdf --check {}", "pdfinfo {} | grep -q '^Pages: *1$'"}},
    {.name = "Scan1AsksForATargetAtTheStart", .dialog = &kScan1, .chosenAtStart = true, .ending = ".JPG", .checks = kJpeg300},
    {.name = "MailAsksForAnApplicationAtTheStart", .dialog = &kMail, .chosenAtStart = true, .ending = ".JPG",
     .checks = MailJpeg()},
    {.name = "OcrAsksForAnApplicationAtTheStart", .dialog = &kOcr, .chosenAtStart = true, .ending = ".JPG", .checks = kJpeg300},
    {.name = "Scan1DroppedOnItsButton", .dialog = &kScan1, .dropped = true, .ending = ".JPG", .checks = kJpeg300},
    {.name = "Scan2DroppedOnItsButton", .dialog = &kScan2, .dropped = true, .ending = ".JPG", .checks = kJpeg300},
    {.name = "MailDroppedOnItsButton", .dialog = &kMail, .dropped = true, .ending = ".JPG", .checks = MailJpeg()},
    {.name = "OcrDroppedOnItsButton", .dialog = &kOcr, .dropped = true, .ending = ".JPG", .checks = kJpeg300},
};

class TargetApplication : public UserSession, public ::testing::WithParamInterface<TargetRow> {
 protected:
  // What the stand-in was handed: a copy of each file.
  fs::path Received() const { return Root() / "received"; }
  fs::path Applications() const { return Root() / ".local" / "share" / "applications"; }

  // A desktop entry in the user's own applications folder, as a user registers a program; its
  // Exec line takes the files with the field code `code`.
  void RegisterStandIn(const std::string& code) {
    const fs::path script = Root() / "stand-in";
    std::ofstream(script) << "#!" WX_PYTHON "\n"
                             "# Keeps a copy of each file it is handed: as a path, or taking URLs as a mail program\n"
                             "# does, as an attachment of a mailto URL (anything else would be an address).\n"
                             "# A name ending in .part is still arriving.\n"
                             "# Its entry's Exec line holds a quote and a dollar, escaped as the desktop entry rules\n"
                             "# say: they must arrive as they were meant.\n"
                             "import os, shutil, sys, urllib.parse as u\n"
                             "out, takesUrls, label = sys.argv[1], sys.argv[2] == 'urls', sys.argv[3]\n"
                             "if label != 'q\"uote $dollar': sys.exit('wrong label: ' + label)\n"
                             "os.makedirs(out, exist_ok=True)\n"
                             "for arg in sys.argv[4:]:\n"
                             "    paths = [] if takesUrls else [arg]\n"
                             "    if takesUrls and arg.startswith('mailto:'):\n"
                             "        attached = u.parse_qs(u.urlsplit(arg).query).get('attach', [])\n"
                             "        paths = [u.unquote(u.urlsplit(url).path) for url in attached]\n"
                             "    for path in paths:\n"
                             "        kept = os.path.join(out, os.path.basename(path))\n"
                             "        shutil.copyfile(path, kept + '.part')\n"
                             "        os.rename(kept + '.part', kept)\n";
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    fs::create_directories(Applications());
    // The quote and the dollar written as the rules escape them inside a quoted argument, and
    // that escape's backslash escaped again as a key file's value.
    const std::string label = "\"q\\\\\"uote \\\\$dollar\"";
    const char* takes = code == "%u" || code == "%U" ? "urls" : "files";
    std::ofstream(Applications() / "stand-in.desktop")
        << "[Desktop Entry]\nType=Application\nName=Stand-in Receiver\nExec=" << script.string() << " "
        << Received().string() << " " << takes << " " << label << " " << code << "\n";
  }


  // The file chooser open: the user types the folder of the entry, then picks it from the list.
  void ChooseStandIn() {
    Rect chooser;
    ASSERT_TRUE(WaitForWindow(kChooserTitle, &chooser)) << "the application chooser opens";
    EXPECT_TRUE(WaitForStillScreen());
    Screenshot("chooser");
    ClickIn(chooser, kChooserLocation);
    Type(Applications().string());
    ClickIn(chooser, kChooserChoose);
    EXPECT_TRUE(WaitForStillScreen());
    Screenshot("chooser-folder");
    ClickIn(chooser, kChooserFirstItem);
    EXPECT_TRUE(WaitForStillScreen());
    ClickIn(chooser, kChooserChoose);
    ASSERT_TRUE(WaitForWindowGone(kChooserTitle, 30)) << "the chooser takes the stand-in";
  }

  // The function's way to the chooser open, the stand-in is chosen.
  void ChooseTarget(const FunctionDialog& fn) {
    if (!fn.mailApplications) {
      ChooseStandIn();
      return;
    }
    Rect mailers;
    ASSERT_TRUE(WaitForWindow(kMailersTitle, &mailers)) << "the mail applications show";
    EXPECT_TRUE(WaitForStillScreen());
    ClickIn(mailers, kMailersAdd);
    ChooseStandIn();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(WaitForStillScreen());
    Screenshot("mailers");
    ClickIn(mailers, kMailersOK);
    ASSERT_TRUE(WaitForWindowGone(kMailersTitle, 30));
  }

  // An alert over the dialog titled `dialog`, answered by its OK.
  void AnswerAlert(const std::string& dialog) {
    Rect alert;
    ASSERT_TRUE(WaitForAlert(dialog, &alert)) << "an alert shows";
    EXPECT_TRUE(WaitForStillScreen());
    Screenshot("alert");
    ClickIn(alert, kAlertOK);
    const auto gone = [&] {
      Rect now;
      return !WaitForAlert(dialog, &now, 0.1) || now.x != alert.x || now.y != alert.y;
    };
    ASSERT_TRUE(WaitUntil(gone, 60)) << "the alert goes";
  }
};

TEST_P(TargetApplication, ReceivesTheScannedFiles) {
  const TargetRow& row = GetParam();
  const FunctionDialog& fn = *row.dialog;
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the rows find windows by their English names";
  RegisterStandIn(row.code);
  StartProgram();
  if (HasFatalFailure()) return;

  Rect main, dialog;
  ASSERT_TRUE(WaitForWindow("Wendrix", &main));
  EXPECT_TRUE(WaitForStillScreen());
  if (row.dropped) {
    ASSERT_TRUE(wxtest::XDropFiles(Display(), main.x + fn.mainButton.x, main.y + fn.mainButton.y,
                                   {(Applications() / "stand-in.desktop").string()}))
        << "the button takes the dropped application";
    EXPECT_TRUE(WaitForStillScreen());
    Screenshot("dropped");
  }
  ClickIn(main, fn.mainButton);
  ASSERT_TRUE(WaitForWindow(fn.title, &dialog)) << "the " << fn.title << " dialog opens";
  EXPECT_TRUE(WaitForStillScreen());
  ClickIn(dialog, kForward);
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("dialog");
  for (const MenuChoice& menu : row.menus) {
    Choose(dialog.x + menu.popup.x, dialog.y + menu.popup.y, dialog.x + menu.item.x, dialog.y + menu.item.y);
    EXPECT_TRUE(WaitForStillScreen());
  }

  if (!row.chosenAtStart && !row.dropped) {
    ClickIn(dialog, fn.chooseApp);
    ChooseTarget(fn);
    if (HasFatalFailure()) return;
  }
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("chosen");

  if (*row.push) {
    ClickIn(dialog, fn.apply);
    EXPECT_TRUE(WaitForStillScreen());
    ClickIn(dialog, fn.close);
    ASSERT_TRUE(WaitForWindowGone(fn.title, 30)) << "the dialog closes";
    EXPECT_EQ(0, PushButton(row.push));
  } else {
    ClickIn(dialog, fn.scan);
  }
  if (row.chosenAtStart) {
    AnswerAlert(fn.title);  // no application chosen yet
    if (HasFatalFailure()) return;
    ChooseTarget(fn);
    if (HasFatalFailure()) return;
  }
  for (size_t i = 0; i < row.alerts; ++i) {
    AnswerAlert(fn.title);
    if (HasFatalFailure()) return;
  }

  const std::vector<fs::path> files = WaitForFiles(Received(), row.ending, row.files);
  Screenshot("handed");
  ASSERT_EQ(row.files, files.size()) << "files ending in " << row.ending << " handed to the stand-in";
  // Handed on, the run is over: the dialog closes.
  EXPECT_TRUE(WaitForWindowGone(fn.title, 60));
  const fs::path reference = Root() / "reference.tif";
  if (*row.reference) {
    ASSERT_TRUE(ScanReference(row.reference, reference));
  }
  const std::vector<fs::path> written = FilesIn(PicturesFolder(), row.ending);
  for (const fs::path& file : files) {
    // The stand-in got the very file the function wrote.
    const auto same = [&](const fs::path& w) { return wxtest::Run("cmp -s '" + w.string() + "' '" + file.string() + "'") == 0; };
    EXPECT_TRUE(std::any_of(written.begin(), written.end(), same)) << file.filename() << " is one of the written files";
    fs::copy_file(file, wxtest::OutputDir("e2e") / (std::string(row.name) + "-" + file.filename().string()),
                  fs::copy_options::overwrite_existing);
    for (std::string check : row.checks) {
      check.replace(check.find("{}"), 2, "'" + file.string() + "'");
      if (const size_t at = check.find("{ref}"); at != std::string::npos) check.replace(at, 5, "'" + reference.string() + "'");
      std::string out;
      EXPECT_EQ(0, wxtest::Run(check, &out)) << check << "\n" << out;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, TargetApplication, ::testing::ValuesIn(kTargetRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wxe2e
