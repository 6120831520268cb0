/*
 * Finds and reads the event files that the scanner-button service leaves in /Tmp/. FindKVQR lists
 * names that fit the pattern, keeps those SafeToRead passes and orders them newest first. It takes
 * the first whose property list loads, reads and names a known scanner. HandledBefore and
 * RemoveHandledEvent keep one push from being answered twice. TakeModel and ResetButtonAssignments
 * bring the preferences in line with the scanner's button count, and two helpers read process
 * signatures.
 */
#include "app/PushScanEvents.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "prefs/LanguageTables.h"
#include "appservices/AppleEvents.h"
#include "appservices/Processes.h"
#include "corefoundation/CFData.h"
#include "corefoundation/CFPropertyList.h"
#include "corefoundation/CFString.h"
#include "corefoundation/CFURL.h"
#include "corefoundation/CFURLAccess.h"
#include "framework/LException.h"
#include "output/hub/WXChecks.h"
#include "output/hubdialogs/WXScan.h"
#include "toolbox/Clock.h"
#include "toolbox/Gestalt.h"
#include "toolbox/MacErrors.h"
#include "toolbox/TextUtils.h"

namespace {

// Systems up to this version accept any name of the pattern; later ones accept only names of the
// push's second or the four before it.
constexpr SInt32 kLastVersionWithSenderTest = 0x105F;
// "KVQR." (5), fourteen digits of date and time, ".plist" (6): 25 characters.
constexpr size_t kNameLength = 25;
constexpr int kSecondsTaken = 5;
constexpr UInt32 kRootUser = 0;

bool LooseNames() {
  SInt32 version = 0;
  Gestalt(gestaltSystemVersion, &version);
  return version <= kLastVersionWithSenderTest;
}

// Every field is zero-padded, so a four-digit year gives a 25-character name.
std::string NameFor(UInt32 secs) {
  DateTimeRec d{};
  SecondsToDate(secs, &d);
  char name[64];
  std::snprintf(name, sizeof name, "KVQR.%04d%02d%02d%02d%02d%02d.plist", d.year, d.month, d.day, d.hour, d.minute,
                d.second);
  return name;
}

bool NameFits(const std::string& name, bool loose, UInt32 came) {
  if (name.size() != kNameLength) return false;
  if (loose) return name.rfind("KVQR.", 0) == 0 && name.compare(kNameLength - 6, 6, ".plist") == 0;
  for (int k = 0; k < kSecondsTaken; ++k) {
    UInt32 when = came;
    // A `came` of 0 reads the clock again for each of the five seconds tried.
    if (when == 0) GetDateTime(&when);
    if (name == NameFor(when - UInt32(k))) return true;
  }
  return false;
}

// The time a name of the pattern carries; false for any other name.
bool NamedTime(const std::string& name, UInt32* secs) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (std::sscanf(name.c_str(), "KVQR.%4d%2d%2d%2d%2d%2d.plist", &year, &month, &day, &hour, &minute, &second) != 6)
    return false;
  const DateTimeRec d{SInt16(year), SInt16(month), SInt16(day), SInt16(hour), SInt16(minute), SInt16(second), 0};
  DateToSeconds(&d, secs);
  // Formatting the parsed time again must give the very same name. A name with a sign or space
  // that %d accepts, or fields the date conversion would carry over, is refused.
  return NameFor(*secs) == name;
}

std::string NameOf(const FSSpec& file) { return std::string(reinterpret_cast<const char*>(file.name + 1), file.name[0]); }

void SaySkipped(const char* path, const char* why) {
  std::fprintf(stderr, "wendrix: the scanner-button event file %s %s; it is left as it is\n", path, why);
}

// Only a plain file of this user (or root), small enough to read whole.
bool SafeToRead(const FSCatalogInfo& info) {
  UInt32 me = 0;
  if (CWXUtility::GetUserID(&me) != noErr) return false;
  if (info.nodeFlags & kFSNodeIsDirectoryMask) return false;
  if (info.finderInfo.fdFlags & kIsAlias) return false;
  if (info.permissions.userID != me && info.permissions.userID != kRootUser) return false;
  return info.dataLogicalSize <= UInt64(kMaxEventFileBytes);
}

struct Candidate {
  Str255 name;
  FSRef ref;
  FSSpec spec;
};

// Gives null when the key is missing or holds another type, so callers may cast the result to the
// type they asked for.
CFTypeRef ValueOfType(CFDictionaryRef dict, CFStringRef key, CFTypeID type) {
  CFTypeRef value = CFDictionaryGetValue(dict, key);
  return value && CFGetTypeID(value) == type ? value : nullptr;
}

}  // namespace

CFDictionaryRef loadPushScanInfo(const char* path) {
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path),
                                                         static_cast<CFIndex>(std::strlen(path)), false);
  if (!url) return nullptr;
  CFDataRef data = nullptr;
  SInt32 error = 0;
  const Boolean read = CFURLCreateDataAndPropertiesFromResource(nullptr, url, &data, nullptr, nullptr, &error);
  CFRelease(url);
  if (!read || !data) return nullptr;
  CFPropertyListRef list = CFPropertyListCreateFromXMLData(nullptr, data, kCFPropertyListImmutable, nullptr);
  CFRelease(data);
  if (!list) return nullptr;
  if (CFGetTypeID(list) == CFDictionaryGetTypeID()) {
    auto dict = static_cast<CFDictionaryRef>(list);
    auto id = static_cast<CFStringRef>(ValueOfType(dict, CFSTR("FileID"), CFStringGetTypeID()));
    // Kept retained, so the caller releases the dictionary; every other outcome releases the list
    // here.
    if (id && CFStringCompare(id, CFSTR("OstrelZenbo_PushScan"), 0) == kCFCompareEqualTo) return dict;
  }
  CFRelease(list);
  return nullptr;
}

bool ReadPushScanInfo(CFDictionaryRef event, KVQRInfo* info) {
  auto device = static_cast<CFStringRef>(ValueOfType(event, CFSTR("DeviceName"), CFStringGetTypeID()));
  auto data = static_cast<CFDataRef>(ValueOfType(event, CFSTR("EventData"), CFDataGetTypeID()));
  if (!device || !data || CFDataGetLength(data) < 1) return false;
  char name[1024];
  if (!CFStringGetCString(device, name, sizeof name, kCFStringEncodingUTF8)) return false;
  // Cut to 31 bytes without splitting a UTF-8 sequence.
  size_t length = std::strlen(name);
  // Example: with a three-byte character at bytes 30 to 32, byte 31 is a continuation byte, so the
  // cut moves back to 30 and that character is dropped whole.
  if (length > sizeof info->deviceName - 1) {
    length = sizeof info->deviceName - 1;
    while (length > 0 && (UInt8(name[length]) & 0xC0) == 0x80) --length;
  }
  std::memset(info->deviceName, 0, sizeof info->deviceName);
  std::memcpy(info->deviceName, name, length);
  std::memset(info->eventData, 0, sizeof info->eventData);
  // Shorter data leaves the rest of the 16 bytes zero; longer data is cut.
  const CFIndex copied = std::min<CFIndex>(CFDataGetLength(data), sizeof info->eventData);
  CFDataGetBytes(data, CFRangeMake(0, copied), info->eventData);
  return true;
}

long FindKVQR(KVQRInfo* info, unsigned short* productID, FSSpec* file, UInt32 came) {
  *info = KVQRInfo{};
  FSRef folder{};
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>("/Tmp/"), &folder, nullptr) != noErr) return -1;
  FSIterator iterator = nullptr;
  if (FSOpenIterator(&folder, kFSIterateFlat, &iterator) != noErr) return -1;
  const bool loose = LooseNames();
  std::vector<Candidate> taken;
  for (;;) {
    ItemCount count = 0;
    FSCatalogInfo catalog{};
    Candidate c{};
    // One item per call; an error or the end of the folder ends the listing.
    if (FSGetCatalogInfoBulk(iterator, 1, &count, nullptr, kFSCatInfoGettableInfo, &catalog, &c.ref, &c.spec,
                             nullptr) != noErr ||
        count == 0)
      break;
    const std::string name(reinterpret_cast<const char*>(c.spec.name + 1), c.spec.name[0]);
    if (!NameFits(name, loose, came) || !SafeToRead(catalog)) continue;
    std::memcpy(c.name, c.spec.name, size_t(c.spec.name[0]) + 1);
    // Newest first: the names carry the time.
    auto at = taken.begin();
    while (at != taken.end() && CompareString(c.name, at->name, nullptr) <= 0) ++at;
    taken.insert(at, c);
  }
  FSCloseIterator(iterator);

  for (const Candidate& c : taken) {
    *file = c.spec;
    char path[sizeof info->path];
    if (FSRefMakePath(&c.ref, reinterpret_cast<UInt8*>(path), sizeof path) != noErr) continue;
    // A link could point anywhere: only a plain file is read.
    std::error_code error;
    // symlink_status does not follow the link, and the error_code overload reports a failure as no
    // regular file instead of throwing.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) continue;
    CFDictionaryRef event = loadPushScanInfo(path);
    if (!event) {
      SaySkipped(path, "is no property list of the scanner-button service");
      continue;
    }
    KVQRInfo found{};
    const bool readable = ReadPushScanInfo(event, &found);
    CFRelease(event);
    if (!readable) {
      SaySkipped(path, "lacks a \"DeviceName\" text or \"EventData\" bytes");
      continue;
    }
    Str255 device;
    CopyCStringToPascal(found.deviceName, device);
    // Only a device name found in the scanner table yields a product ID.
    const ScannerTableRow* row = ScannerTableFind(device);
    if (!row) {
      SaySkipped(path, ("names no known scanner (\"" + std::string(found.deviceName) + "\")").c_str());
      continue;
    }
    std::memcpy(found.path, path, sizeof found.path);
    *info = found;
    *productID = row->productID;
    return 0;
  }
  return -1;
}

// Example: with `last` at second 10, a file of second 7 differs by 3, under 5, and counts as
// handled. A file of second 4 differs by 6 and is a new push, as is any file of a later second
// than `last`.
bool HandledBefore(const FSSpec& last, const FSSpec& file, bool removed) {
  const std::string lastName = NameOf(last), name = NameOf(file);
  if (name == lastName) return !removed;
  UInt32 lastTime = 0, time = 0;
  return NamedTime(lastName, &lastTime) && NamedTime(name, &time) && time < lastTime && lastTime - time < kSecondsTaken;
}

bool RemoveHandledEvent(const KVQRInfo& info) {
  UInt32 me = 0;
  struct stat st;
  // lstat does not follow a link; unlike reading, this refuses a root-owned file.
  return CWXUtility::GetUserID(&me) == noErr && lstat(info.path, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == me &&
         unlink(info.path) == 0;
}

void ResetButtonAssignments(RecordBytes prefsAll, long buttons) {
  // A seven-button model gets 0 where other models get 8 in the third slot and 2002 in every file
  // record. Print, OCR, Save and Scan2 tags are always set to 0.
  const bool seven = buttons == 7;
  RecordBytes setting = PREF_ALL::kSetting.in(prefsAll);
  const UInt32 slots[PREF_SETTING::kSlots] = {1, 6, seven ? 0u : 8u, 3};
  for (UInt32 k = 0; k < PREF_SETTING::kSlots; ++k) PREF_SETTING::ButtonSlot(k).set(setting, slots[k]);
  PREF_COPY::kTag.set(PREF_ALL::kCopy.in(prefsAll), 2000);
  PREF_SCANX::kTag.set(PREF_ALL::kScan1.in(prefsAll), 2001);
  PREF_MAIL::kTag.set(PREF_ALL::kMail.in(prefsAll), 2003);
  for (UInt32 k = 0; k < PREF_ALL::kFileRecords; ++k)
    PREF_FILE::kTag.set(PREF_ALL::File(k).in(prefsAll), seven ? 0 : 2002);
  PREF_PRINT::kTag.set(PREF_ALL::kPrint.in(prefsAll), 0);
  PREF_OCR::kTag.set(PREF_ALL::kOCR.in(prefsAll), 0);
  PREF_SAVE::kTag.set(PREF_ALL::kSave.in(prefsAll), 0);
  PREF_SCANX::kTag.set(PREF_ALL::kScan2.in(prefsAll), 0);
}

long ButtonCountOf(RecordBytes prefsAll) {
  Str255 model;
  PREF_SETTING::kModelName.get(PREF_ALL::kSetting.in(prefsAll), model);
  return CWXUtility::GetScannerButtonNum(1, nullptr, nullptr, model);
}

bool TakeModel(RecordBytes prefsAll, UInt16 productID, long oldButtons) {
  // An unknown product leaves the stored model as it was; the count is still read again and
  // compared.
  if (const ScannerTableRow* row = ScannerTableFindProduct(productID))
    PREF_SETTING::kModelName.set(PREF_ALL::kSetting.in(prefsAll), row->modelName);
  const long buttons = ButtonCountOf(prefsAll);
  // Example: a stored count of 7 and a new model with 8 buttons resets the assignments and returns
  // true.
  if (buttons == oldButtons) return false;
  ResetButtonAssignments(prefsAll, buttons);
  return true;
}

OSType AEGetCreatorOfSender(const AEDesc& event) {
  ProcessSerialNumber psn{};
  DescType type = 0;
  Size size = 0;
  if (AEGetAttributePtr(&event, keyAddressAttr, typeProcessSerialNumber, &type, &psn, sizeof psn, &size) != noErr)
    return 0;
  // Only a serial number with a zero high word and a nonzero low word is looked up. A missing
  // address, another form or a failed lookup gives 0.
  if (psn.highLongOfPSN != 0 || psn.lowLongOfPSN == 0) return 0;
  ProcessInfoRec info{};
  info.processInfoLength = kProcessInfoRecLength;
  if (GetProcessInformation(&psn, &info) != noErr) return 0;
  return info.processSignature;
}

// Looks up this process, then the one in its processLauncher, and returns that launcher's
// signature, not its own.
OSType GetMyApplicationFileSpec() {
  ProcessSerialNumber me{};
  ThrowIfOSErr_(GetCurrentProcess(&me));
  ProcessInfoRec info{};
  info.processInfoLength = kProcessInfoRecLength;
  ThrowIfOSErr_(GetProcessInformation(&me, &info));
  ProcessInfoRec launcher{};
  launcher.processInfoLength = kProcessInfoRecLength;
  ThrowIfOSErr_(GetProcessInformation(&info.processLauncher, &launcher));
  return launcher.processSignature;
}
