/*
 * Checks made before a job is written: whether a file name is acceptable, whether the effective
 * user may write to the destination folder (or its day folder), and whether the volume has room
 * for the estimated output. It also keeps the history of used names. The checks return codes or
 * flags and never throw. check_permission depends on GetGroupArray and GetUserID, and CheckHDSpace
 * depends on NeededDiskBytes. CreateFrameworkBundleFromName opens a bundle by name from the system
 * frameworks folder.
 */
#include "output/hub/WXChecks.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "prefs/LanguageTables.h"
#include "output/hub/WXNaming.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/Files.h"
#include "toolbox/Folders.h"
#include "toolbox/MacErrors.h"
#include "toolbox/TextUtils.h"

namespace CWXUtility {

namespace {

// These are the codes returned by the checks and passed to the error callback; 0 from
// CheckFileName means the name passed.
constexpr long kErrBadCharacter = 14;
constexpr long kErrTooLong = 15;
constexpr long kErrEmpty = 16;
constexpr long kErrBadName = 30;
constexpr long kErrDiskFull = 48;
// The name length is counted in bytes, so a two-byte character uses two of the twenty.
constexpr unsigned char kMaxNameLength = 20;
constexpr long kMaxGroups = 256;

// Two Pascal strings match only when their length bytes and every byte agree, with no case
// folding, unlike EqualString.
bool SameBytes(ConstStr255Param a, ConstStr255Param b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// True when the name holds nothing but blanks: spaces, and in Japanese full-width spaces.
bool OnlyBlanks(ConstStr255Param name) {
  const unsigned len = name[0];
  for (unsigned i = 1; i <= len; ++i) {
    if (name[i] == ' ') continue;
    // A full-width space is stepped over as a two-byte pair; a lone lead byte at the end is not a
    // blank.
    if (IS_J && name[i] == 0x81 && i < len && name[i + 1] == 0x40) {
      ++i;
      continue;
    }
    return false;
  }
  return true;
}

bool HasForbiddenCharacter(ConstStr255Param name) {
  const unsigned len = name[0];
  for (unsigned i = 1; i <= len; ++i) {
    const unsigned char c = name[i];
    if (c == ':' || c == '/') return true;
    // A backslash byte is refused only where the system script reads it as a single-byte
    // character; as the second byte of a two-byte character it is allowed.
    if (c == '\\' &&
        CharacterByteType(reinterpret_cast<Ptr>(const_cast<unsigned char*>(name + 1)), short(i - 1), smSystemScript) ==
            smSingleByte)
      return true;
  }
  return false;
}

}  // namespace

// The checks run in order and the first failure decides, so a 25-byte name holding a colon returns
// kErrTooLong, not kErrBadCharacter.
long CheckFileName(ConstStr255Param name) {
  if (name[0] > kMaxNameLength) return kErrTooLong;
  if (name[0] == 0) return kErrEmpty;
  // Before the file specification, which reads ':' as a separator and would change the name:
  // the user is told of the character itself.
  if (HasForbiddenCharacter(name)) return kErrBadCharacter;
  FSSpec spec{};
  OSErr err = FSMakeFSSpec(0, 0, name, &spec);
  // The name must come back unchanged from making a specification. fnfErr is accepted because the
  // file need not exist yet.
  if ((err != noErr && err != fnfErr) || !SameBytes(spec.name, name)) return kErrBadName;
  if (OnlyBlanks(name)) return kErrBadName;
  if (name[1] == '.') return kErrBadName;
  return 0;
}

OSErr GetGroupArray(UInt32* groups, long* count) {
  // *count is in and out: on entry it is the room in groups, and on return the number filled. Zero
  // or less is refused.
  if (*count <= 0) return paramErr;
  std::vector<gid_t> list(size_t(std::max<long>(*count, 1)));
  // POSIX getgroups fails when the process has more supplementary groups than the list holds, and
  // then this call returns paramErr.
  int n = getgroups(int(list.size()), list.data());
  if (n < 0) return paramErr;
  list.resize(size_t(n));
  // The effective group need not be among the supplementary groups on Linux.
  const gid_t effective = getegid();
  if (std::find(list.begin(), list.end(), effective) == list.end()) list.insert(list.begin(), effective);
  // Inserting the effective group can make the list one longer than the room, and then the last
  // group is dropped.
  const long filled = std::min<long>(long(list.size()), *count);
  for (long i = 0; i < filled; ++i) groups[i] = UInt32(list[size_t(i)]);
  *count = filled;
  return noErr;
}

OSErr GetUserID(UInt32* userID) {
  *userID = UInt32(geteuid());
  return noErr;
}

// On success the caller owns the returned bundle. On any failure *bundle stays null, and each
// intermediate CF object is released on every path.
OSErr CreateFrameworkBundleFromName(const char* name, CFBundleRef* bundle) {
  *bundle = nullptr;
  SInt16 volume = 0;
  SInt32 folder = 0;
  OSErr err = FindFolder(kSystemDomain, kFrameworksFolderType, kDontCreateFolder, &volume, &folder);
  if (err != noErr) return err;
  FSSpec spec{};
  // An empty name with the folder's ID gives the specification of the folder itself.
  const unsigned char kNoName[] = {0};
  FSRef ref{};
  if ((err = FSMakeFSSpec(volume, folder, kNoName, &spec)) != noErr || (err = FSpMakeFSRef(&spec, &ref)) != noErr)
    return err;
  CFURLRef frameworks = CFURLCreateFromFSRef(nullptr, &ref);
  if (!frameworks) return fnfErr;
  CFStringRef component = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
  CFURLRef url = component ? CFURLCreateCopyAppendingPathComponent(nullptr, frameworks, component, true) : nullptr;
  if (component) CFRelease(component);
  CFRelease(frameworks);
  if (!url) return fnfErr;
  *bundle = CFBundleCreate(nullptr, url);
  CFRelease(url);
  return *bundle ? noErr : fnfErr;
}

unsigned char check_permission(const FSSpec* folder, unsigned char dayFolder) {
  SInt32 dirID = 0;
  Boolean isDirectory = false;
  // Any failure, or an item that is not a folder, reads as not writable and returns 0.
  if (FSpGetDirectoryID(folder, &dirID, &isDirectory) != noErr || !isDirectory) return 0;
  FSSpec tested = *folder;
  // When the dated subfolder exists, its permissions are tested instead of the parent's; when it
  // is missing, the parent's are used.
  if (dayFolder) {
    Str255 day;
    DayFolderName(day);
    FSSpec sub{};
    SInt32 subID = 0;
    Boolean subIsDirectory = false;
    if (FSMakeFSSpec(folder->vRefNum, dirID, day, &sub) == noErr &&
        FSpGetDirectoryID(&sub, &subID, &subIsDirectory) == noErr && subIsDirectory)
      tested = sub;
  }
  FSRef ref{};
  FSCatalogInfo info{};
  if (FSpMakeFSRef(&tested, &ref) != noErr) return 0;
  if (FSGetCatalogInfo(&ref, kFSCatInfoVolume | kFSCatInfoParentDirID | kFSCatInfoPermissions | kFSCatInfoUserPrivs,
                       &info, nullptr, nullptr, nullptr) != noErr)
    return 0;
  UInt32 groups[kMaxGroups];
  long count = kMaxGroups;
  UInt32 user = 0;
  if (GetGroupArray(groups, &count) != noErr || GetUserID(&user) != noErr) return 0;
  const UInt16 mode = info.permissions.mode;
  // Only the first matching class decides: an owner without the owner write bit gets 0 even when
  // group or others may write.
  if (info.permissions.userID == user) return (mode & 0200) != 0;
  if (std::find(groups, groups + count, info.permissions.groupID) != groups + count) return (mode & 0020) != 0;
  return (mode & 0002) != 0;
}

UInt64 NeededDiskBytes(long paperIndex, long imageMode, long documentKind, long dpi, SDimension16 customSize,
                       unsigned short productID, unsigned char flag) {
  long w10 = 890, h10 = 1270;  // a photograph of 89 x 127 mm
  // Modes 5 and 6 always use a 216 x 297 mm page, whatever paper is chosen.
  if (imageMode == 5 || imageMode == 6) {
    w10 = 2160;
    h10 = 2970;
  } else if (documentKind == 1) {
    if (paperIndex == Paper_Size_custom) {
      w10 = customSize.width;
      h10 = customSize.height;
    } else {
      const PaperSizeRow paper = PaperSizeAt(paperIndex);
      w10 = paper.width;
      h10 = paper.height;
    }
  }
  // The sizes are in tenths of a millimetre, turned into pixels at dpi; a negative result is
  // clamped to 0.
  const UInt64 w = UInt64(std::max<long>(0, mm10_to_pixel(w10, double(dpi))));
  const UInt64 h = UInt64(std::max<long>(0, mm10_to_pixel(h10, double(dpi))));
  if (documentKind == 1) {
    UInt64 image = 3 * w * h;
    // Mode 1 counts one bit a pixel, modes 2 and 7 one byte, and the rest three bytes. For
    // example, w = 1000, h = 800 and mode 1 give 100000 bytes, plus 206 is 100206, and times 4 is
    // 400824, or times 16 with flag set.
    if (imageMode == 1) image = w * h / 8;
    else if (imageMode == 2 || imageMode == 7) image = w * h;
    return (image + 206) * (flag ? 16 : 4);
  }
  return (3 * w * h + 206) * (productID == 0x1250 ? 48 : 24);
}

unsigned char CheckHDSpace(FSSpec destination, long paperIndex, long imageMode, long documentKind, long dpi,
                           SDimension16 customSize, unsigned short productID, unsigned char flag,
                           void (*showError)(long item)) {
  // A destination without a volume passes unchecked.
  if (destination.vRefNum == 0) return 1;
  UInt64 freeBytes = 0, totalBytes = 0;
  // Free space that cannot be read counts as none, so the job is refused.
  if (FSGetVolumeFreeBytes(destination.vRefNum, &freeBytes, &totalBytes) != noErr) freeBytes = 0;
  const UInt64 needed =
      NeededDiskBytes(paperIndex, imageMode, documentKind, dpi, customSize, productID, flag);
  // The need must be strictly below the free space. Equal is refused, and the callback, if given,
  // gets kErrDiskFull.
  if (needed < freeBytes) return 1;
  if (showError) showError(kErrDiskFull);
  return 0;
}

// Keeps the history most recent last, without duplicates. For example, with entries A, B, C, the
// name B is removed and the rest shift down to A, C; it is then put last, giving A, C, B. The
// result is always 1.
long CheckHistFileName(ConstStr255Param name, RecordBytes record, PrefHistory history) {
  uint32_t count = history.count(record);
  Str255 entry, next;
  for (uint32_t i = 0; i < count; ++i) {
    history.entry(record, i, entry);
    if (SameBytes(entry, name) || EqualString(entry, name, false, false)) {
      for (uint32_t j = i; j + 1 < count; ++j) {
        history.entry(record, j + 1, next);
        history.setEntry(record, j, next);
      }
      --count;
      break;
    }
  }
  // When the history is full, the entry at index 0 is shifted out so the name can go last.
  if (count < PrefHistory::kEntries) {
    ++count;
  } else {
    for (uint32_t j = 0; j + 1 < count; ++j) {
      history.entry(record, j + 1, next);
      history.setEntry(record, j, next);
    }
  }
  history.setEntry(record, count - 1, name);
  history.setCount(record, count);
  return 1;
}

}  // namespace CWXUtility
