/*
 * Exercises the process table and the launch road that the other tests build on. Each test gets a
 * fresh table from the fixture, starts recorder scripts that append one line per run to `mRecord`,
 * and checks what reached them. `Launch` only registers a program. Its start comes later, from an
 * open-documents event sent by `OpenDocuments` or from `ProcessRunPendingLaunches`. The last test
 * sends an event to the file manager's signature, which hands the item to the program named in
 * WX_OPENER.
 */
#include "appservices/Processes.h"

#include <gtest/gtest.h>

#include "AppServicesFixture.h"
#include "appservices/AppleEvents.h"
#include "appservices/Openers.h"
#include "toolbox/Aliases.h"
#include "toolbox/MacErrors.h"
#include "toolbox/MacMemory.h"
#include "toolbox/RecordAccess.h"

namespace {

namespace fs = std::filesystem;

class Processes : public ::testing::Test {
 protected:
  // The table is reset on both sides of each test, and WX_OPENER, which one test sets, is unset
  // after each.
  void SetUp() override {
    ProcessResetTable();
    mRecord = mRoot / "record.txt";
  }
  void TearDown() override {
    ProcessResetTable();
    unsetenv("WX_OPENER");
  }
  // Fills an extended launch block with launchContinue and launchNoFileFlags, expects noErr and
  // returns the serial number that LaunchApplication wrote back; the tests below show nothing runs
  // yet.
  ProcessSerialNumber Launch(const fs::path& app) {
    FSSpec spec;
    EXPECT_EQ(FSpMakeFromPOSIXPath(app.string(), &spec), noErr);
    LaunchParamBlockRec pb{};
    pb.launchBlockID = extendedBlock;
    pb.launchEPBLength = extendedBlockLen;
    pb.launchControlFlags = launchContinue | launchNoFileFlags;
    pb.launchAppSpec = &spec;
    EXPECT_EQ(LaunchApplication(&pb), noErr);
    return pb.launchProcessSN;
  }
  // An open-documents event for `target` with an alias of each file, as a list.
  OSErr OpenDocuments(const AEAddressDesc& target, const std::vector<fs::path>& files) {
    // Only the send's result is returned; the creation and insertion calls are not checked, so a
    // bad path shows up as a wrong record rather than an error here.
    AppleEvent event;
    AECreateAppleEvent(kCoreEventClass, kAEOpenDocuments, &target, kAutoGenerateReturnID, kAnyTransactionID, &event);
    AEDescList list;
    AECreateList(nullptr, 0, false, &list);
    for (const fs::path& file : files) {
      FSSpec spec;
      FSpMakeFromPOSIXPath(file.string(), &spec);
      AliasHandle alias = nullptr;
      NewAlias(nullptr, &spec, &alias);
      auto h = reinterpret_cast<Handle>(alias);
      // Index 0 appends, so the aliases keep the order of `files`; the list holds its own copy of
      // the bytes, which lets the handle be disposed at once.
      AEPutPtr(&list, 0, typeAlias, *h, GetHandleSize(h));
      DisposeHandle(h);
    }
    AEPutParamDesc(&event, keyDirectObject, &list);
    OSErr err = AESend(&event, nullptr, kAENoReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr);
    AEDisposeDesc(&list);
    AEDisposeDesc(&event);
    return err;
  }
  OSErr OpenDocuments(const ProcessSerialNumber& psn, const std::vector<fs::path>& files) {
    AEAddressDesc target;
    // Wraps the serial number as an address so the event goes to the launched program.
    AECreateDesc(typeProcessSerialNumber, &psn, sizeof psn, &target);
    OSErr err = OpenDocuments(target, files);
    AEDisposeDesc(&target);
    return err;
  }
  wxtest::AppServicesRoot mRoot;
  fs::path mRecord;
};

TEST_F(Processes, TheTableHoldsThisProcessAndTheFileManager) {
  ProcessSerialNumber self, psn{0, kNoProcess};
  ASSERT_EQ(GetCurrentProcess(&self), noErr);
  std::vector<OSType> signatures;
  // Walking starts from kNoProcess and stops at the first error, leaving the walker back at
  // kNoProcess.
  while (GetNextProcess(&psn) == noErr) {
    Str31 name;
    FSSpec spec;
    ProcessInfoRec info{};
    info.processInfoLength = kProcessInfoRecLength;
    info.processName = name;
    info.processAppSpec = &spec;
    ASSERT_EQ(GetProcessInformation(&psn, &info), noErr);
    signatures.push_back(info.processSignature);
    if (info.processSignature == kProcessSignatureFileManager) {
      EXPECT_EQ(info.processType, UInt32(kProcessTypeFileManager));
    }
  }
  EXPECT_EQ(psn.lowLongOfPSN, UInt32(kNoProcess));
  EXPECT_EQ(signatures[0], OSType(kProcessSignatureSelf));
  EXPECT_EQ(signatures[1], OSType(kProcessSignatureFileManager));

  ProcessInfoRec info{};
  // A length other than kProcessInfoRecLength is refused with paramErr.
  info.processInfoLength = 59;
  EXPECT_EQ(GetProcessInformation(&self, &info), paramErr);
  info.processInfoLength = kProcessInfoRecLength;
  // A serial number that is not in the table.
  const ProcessSerialNumber nobody{0, 5};
  EXPECT_EQ(GetProcessInformation(&nobody, &info), procNotFound);
  const ProcessSerialNumber current{0, kCurrentProcess};
  Boolean same = false;
  ASSERT_EQ(SameProcess(&current, &self, &same), noErr);
  EXPECT_TRUE(same);
  EXPECT_EQ(SameProcess(&nobody, &self, &same), procNotFound);
}

TEST_F(Processes, TheLauncherDeclaresItsSignatureInTheEnvironment) {
  // Read when the table is reset, so the reset must follow the setenv.
  setenv("WX_LAUNCHER_SIGNATURE", "syui", 1);
  ProcessResetTable();
  EXPECT_EQ(std::getenv("WX_LAUNCHER_SIGNATURE"), nullptr);  // taken, not passed on
  EXPECT_EQ(ProcessLauncherSignature(), OSType('syui'));
  ProcessSerialNumber self;
  GetCurrentProcess(&self);
  ProcessInfoRec info{};
  info.processInfoLength = kProcessInfoRecLength;
  ASSERT_EQ(GetProcessInformation(&self, &info), noErr);
  ProcessInfoRec launcher{};
  launcher.processInfoLength = kProcessInfoRecLength;
  // The current process's launcher is itself an entry of the table, carrying the declared
  // signature.
  ASSERT_EQ(GetProcessInformation(&info.processLauncher, &launcher), noErr);
  EXPECT_EQ(launcher.processSignature, OSType('syui'));
}

TEST_F(Processes, FrontProcessFollowsSetFrontProcess) {
  ProcessSerialNumber self, front, finder;
  GetCurrentProcess(&self);
  GetProcessForSignature(kProcessSignatureFileManager, &finder);
  EXPECT_EQ(SetFrontProcess(&finder), noErr);
  GetFrontProcess(&front);
  Boolean same = false;
  SameProcess(&front, &finder, &same);
  EXPECT_TRUE(same);
  EXPECT_EQ(SetFrontProcess(&self), noErr);
  const ProcessSerialNumber nobody{0, 5};
  EXPECT_EQ(SetFrontProcess(&nobody), procNotFound);
}

TEST_F(Processes, ALaunchStartsOnceWithTheDocumentsInOrder) {
  const fs::path app = mRoot / "bin" / "viewer";
  wxtest::WriteRecorder(app, mRecord);
  const fs::path a = mRoot / "b.pdf", b = mRoot / "a b.pdf";
  wxtest::WriteFile(a, "1");
  wxtest::WriteFile(b, "2");
  const ProcessSerialNumber psn = Launch(app);
  ASSERT_EQ(OpenDocuments(psn, {a, b}), noErr);
  ProcessRunPendingLaunches();
  // The first event starts the program once with both files in the event's order: "b.pdf" before
  // "a b.pdf", not sorted, and the space kept inside one argument, giving "|…/b.pdf|…/a b.pdf#\n".
  EXPECT_EQ(wxtest::WaitForLines(mRecord, 1), "|" + a.string() + "|" + b.string() + "#\n");
  // A later event starts it again with its own documents.
  ASSERT_EQ(OpenDocuments(psn, {b}), noErr);
  EXPECT_EQ(wxtest::WaitForLines(mRecord, 2), "|" + a.string() + "|" + b.string() + "#\n|" + b.string() + "#\n");
}

TEST_F(Processes, ALaunchWithoutDocumentsStartsAtTheEndOfThePass) {
  const fs::path app = mRoot / "bin" / "viewer";
  wxtest::WriteRecorder(app, mRecord);
  const ProcessSerialNumber psn = Launch(app);
  ASSERT_EQ(OpenDocuments(psn, {}), noErr);
  // An empty list still starts it, with no arguments: the line is just "#\n".
  EXPECT_EQ(wxtest::WaitForLines(mRecord, 1), "#\n");

  fs::remove(mRecord);
  Launch(app);
  // A plain launch has not run the program before the pending launches are run.
  EXPECT_FALSE(fs::exists(mRecord));
  ProcessRunPendingLaunches();
  EXPECT_EQ(wxtest::WaitForLines(mRecord, 1), "#\n");
}

TEST_F(Processes, DesktopEntriesStartThroughTheirExecLine) {
  const fs::path recorder = mRoot / "bin" / "mailer";
  wxtest::WriteRecorder(recorder, mRecord);
  const fs::path entry = mRoot / "Mailer.desktop";
  // The quoted path is one word of the Exec line, and %F becomes the two files in order after
  // --attach.
  wxtest::WriteFile(entry, "[Desktop Entry]\nType=Application\nName=Mailer\nExec=\"" + recorder.string() + "\" --attach %F\n");
  const fs::path a = mRoot / "x.jpg", b = mRoot / "y.jpg";
  wxtest::WriteFile(a, "1");
  wxtest::WriteFile(b, "2");
  ASSERT_EQ(OpenDocuments(Launch(entry), {a, b}), noErr);
  EXPECT_EQ(wxtest::WaitForLines(mRecord, 1), "|--attach|" + a.string() + "|" + b.string() + "#\n");
}

TEST_F(Processes, MissingApplicationsAndBadBlocksFail) {
  FSSpec spec;
  FSpMakeFromPOSIXPath((mRoot / "none").string(), &spec);
  LaunchParamBlockRec pb{};
  pb.launchBlockID = extendedBlock;
  pb.launchEPBLength = extendedBlockLen;
  pb.launchAppSpec = &spec;
  // A missing application fails with fnfErr before the block ID is looked at; an ID other than
  // extendedBlock then gives paramErr.
  EXPECT_EQ(LaunchApplication(&pb), fnfErr);
  pb.launchBlockID = 0;
  EXPECT_EQ(LaunchApplication(&pb), paramErr);
}

TEST_F(Processes, TheFileManagerOpensItemsWithTheOpener) {
  const fs::path opener = mRoot / "bin" / "opener";
  wxtest::WriteRecorder(opener, mRecord);
  setenv("WX_OPENER", opener.c_str(), 1);
  const fs::path folder = mRoot / "Scans";
  fs::create_directories(folder);
  FSSpec spec;
  FSpMakeFromPOSIXPath(folder.string(), &spec);
  AEAddressDesc target;
  const OSType finder = kProcessSignatureFileManager;
  // Addressed by signature rather than serial number, with the folder as a flat FSSpec record
  // instead of an alias.
  AECreateDesc(typeApplSignature, &finder, 4, &target);
  AppleEvent event;
  AECreateAppleEvent(kCoreEventClass, kAEOpenDocuments, &target, kAutoGenerateReturnID, kAnyTransactionID, &event);
  UInt8 record[kFSSpecRecordSize];
  RecordBytes(record, sizeof record).setFSSpec(0, spec);
  AEPutParamPtr(&event, keyDirectObject, typeFSS, record, sizeof record);
  ASSERT_EQ(AESend(&event, nullptr, kAENoReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr), noErr);
  EXPECT_EQ(wxtest::WaitForLines(mRecord, 1), "|" + folder.string() + "#\n");

  // No file manager: the hand-off is made, and its failure names the folder.
  setenv("WX_OPENER", (mRoot / "no-such-opener").c_str(), 1);
  EXPECT_EQ(AESend(&event, nullptr, kAENoReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr), noErr);
  // Preset to a different kind so that the check below proves OpenerTakeFailure wrote it.
  OpenerKind kind = OpenerKind::kPage;
  std::string shown;
  ASSERT_TRUE(OpenerTakeFailure(&kind, &shown));
  EXPECT_EQ(kind, OpenerKind::kItem);
  EXPECT_EQ(shown, folder.string());
  AEDisposeDesc(&event);
  AEDisposeDesc(&target);
}

}  // namespace
