/*
 * Turns file-system items and settings into text for display in the system script. Long names come
 * from the catalog as UTF-16, pass through UTF-8 into the script, and are then cut to a pixel
 * width (Trank, PStringTrank) or to a character count (CharactersEnd). Application names come from
 * a desktop entry's keys or from the file name. The file also reads the decimal point from the
 * locale environment, renames files through the Unicode call, maps scanner-button tags to icons
 * and preference slots, and deactivates framework windows while a scan runs.
 */
#include "output/hub/WXText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <string>

#include "prefs/PrefRecords.h"
#include "framework/LException.h"
#include "framework/LWindow.h"
#include "output/hub/WXChecks.h"
#include "quickdraw/QuickDrawText.h"
#include "appservices/DesktopApps.h"
#include "toolbox/MacErrors.h"
#include "toolbox/MacMemory.h"
#include "toolbox/TextConvert.h"
#include "toolbox/TextUtils.h"
#include "windows/MacWindows.h"

namespace CWXUtility {

namespace {

// A count of characters, not bytes; CharactersEnd turns it into a byte offset, so a double-byte
// character is never split.
constexpr size_t kPDFNameLimit = 31;

// The item's name as Linux keeps it (UTF-8), or false when the item cannot be resolved.
bool LongNameUTF8(const FSSpec& spec, std::string* utf8) {
  FSRef ref;
  HFSUniStr255 name;
  // On any failure `utf8` is left unchanged and the caller falls back to other text.
  if (FSpMakeFSRef(&spec, &ref) != noErr) return false;
  if (FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, &name, nullptr, nullptr) != noErr) return false;
  return UTF16ToUTF8(name.unicode, name.length, utf8);
}

// Where the first `count` characters of system-script text end.
size_t CharactersEnd(const std::string& bytes, size_t count) {
  Ptr text = const_cast<char*>(bytes.data());
  size_t at = 0;
  // A single byte or a first byte starts a character, and the loop stops on the byte that starts
  // character number `count`. Example with count 2 and "aXYb", where XY is one double-byte
  // character: a takes count to 1, X takes it to 0, Y is skipped, and b breaks with at = 3. With
  // `count` or fewer characters, at ends as bytes.size().
  for (; at < bytes.size(); ++at) {
    const SInt16 type = CharacterByteType(text, SInt16(at), smSystemScript);
    // Post-decrement: the old value is tested, so the break happens at the (count+1)th character
    // start.
    if ((type == smSingleByte || type == smFirstByte) && count-- == 0) break;
  }
  return at;
}

}  // namespace

SInt16 Trank(SInt16 width, char* text, SInt16* length, SInt16 truncWhere) {
  SInt16 result = TruncText(width, text, length, truncWhere);
  // The zero byte lets callers read the cut text as a C string.
  text[*length] = 0;
  return result;
}

SInt16 PStringTrank(SInt16 width, Str255 text, SInt16 truncWhere) { return TruncString(width, text, truncWhere); }

void GetPSStringTrank(const FSSpec& spec, Str255 out) {
  std::string utf8, bytes;
  // `out` changes only when both conversions succeed.
  if (LongNameUTF8(spec, &utf8) && UTF8ToScript(utf8, &bytes)) PStrFromString(bytes, out);
}

Handle GetFullPathTrank(const FSSpec& spec, SInt16 width, SInt16* length) {
  *length = 0;
  SInt16 pathLength = 0;
  Handle pathHandle = nullptr;
  // A handle may exist even when the call fails, so it is disposed of here too.
  if (FSpGetFullPath(&spec, &pathLength, &pathHandle) != noErr) {
    if (pathHandle) DisposeHandle(pathHandle);
    return nullptr;
  }
  // The path is copied so that the handle can be released before any early return below.
  std::string path(*pathHandle, size_t(pathLength));
  DisposeHandle(pathHandle);

  std::string utf8, folders, name;
  if (!LongNameUTF8(spec, &utf8)) return nullptr;
  // The folders end at the last separator before the final character, so a folder's own
  // path keeps its name even when it ends in a separator.
  const size_t cut = path.size() > 1 ? path.rfind('/', path.size() - 2) : std::string::npos;
  // Example: "/home/u/Docs/" is searched from index 11, finds the '/' at 7, and keeps "/home/u/"
  // as the folders. A path of one byte, or with no separator before its last byte, gives no
  // handle.
  if (cut == std::string::npos) return nullptr;
  // The last path component is replaced by the catalog's long name, converted on its own.
  if (!UTF8ToScript(path.substr(0, cut + 1), &folders) || !UTF8ToScript(utf8, &name)) return nullptr;
  std::string display = folders + name;
  if (display.size() >= 2 && display.compare(display.size() - 2, 2, "//") == 0) display.pop_back();
  // This keeps the length within the SInt16 that Trank takes.
  if (display.size() > 32766) return nullptr;

  // One extra byte for the zero that Trank writes.
  Handle result = NewHandle(Size(display.size() + 1));
  if (!result) return nullptr;
  std::memcpy(*result, display.data(), display.size());
  SInt16 newLength = SInt16(display.size());
  // Cutting in the middle keeps both the start of the path and the end of the name.
  Trank(width, *result, &newLength, truncMiddle);
  *length = newLength;
  return result;
}

LStr255 GetPDFAddLongName(const FSSpec& spec) {
  std::string utf8, bytes, ellipsis;
  // The short name of the FSSpec serves when the long name cannot be read or converted.
  if (!LongNameUTF8(spec, &utf8) || !UTF8ToScript(utf8, &bytes)) return LStr255(spec.name);
  // Longer names keep their first characters, the ellipsis the last of the limit.
  if (CharactersEnd(bytes, kPDFNameLimit) < bytes.size() && UTF8ToScript("\u2026", &ellipsis))
    bytes = bytes.substr(0, CharactersEnd(bytes, kPDFNameLimit - 1)) + ellipsis;
  // A 40-character name becomes its first 30 characters plus the ellipsis, 31 in all. When the
  // ellipsis has no form in the script, the name stays whole.
  Str255 shown;
  PStrFromString(bytes, shown);
  return LStr255(shown);
}

void RemoveExtensionApp(Str255 name) {
  // ".app" is tried first, and only one suffix is removed, once.
  for (const char* suffix : {".app", ".desktop"}) {
    const unsigned length = static_cast<unsigned>(std::strlen(suffix));
    // Compares the last `length` bytes. Example: "Foo.app" (7) compares bytes 4..7 with ".app" and
    // becomes "Foo" (3).
    if (name[0] >= length && std::memcmp(name + 1 + name[0] - length, suffix, length) == 0) {
      name[0] = UInt8(name[0] - length);
      return;
    }
  }
}

bool DesktopEntryName(const FSSpec& app, Str255 name) {
  const std::string file(reinterpret_cast<const char*>(app.name + 1), app.name[0]);
  std::string path, shown;
  DesktopAppKeys keys;
  // On any false return `name` is left untouched, which ApplicationName relies on for its
  // fallback.
  if (!file.ends_with(".desktop") || FSpGetPOSIXPath(&app, &path) != noErr || !DesktopAppReadKeys(path, &keys) ||
      !UTF8ToScript(keys.name, &shown) || shown.empty())
    return false;
  // Cut to the 255 bytes a Str255 holds.
  name[0] = UInt8(std::min<size_t>(shown.size(), 255));
  shown.copy(reinterpret_cast<char*>(name + 1), name[0]);
  return true;
}

void ApplicationName(const FSSpec& app, Str255 name) {
  if (DesktopEntryName(app, name)) return;
  // Copies the length byte and the characters.
  std::memcpy(name, app.name, size_t(app.name[0]) + 1);
  RemoveExtensionApp(name);
}

char DecPointCharOfLocale(const char* localeName) {
  try {
    // std::locale throws for a name that is not installed; that case gives '.'.
    return std::use_facet<std::numpunct<char>>(std::locale(localeName)).decimal_point();
  } catch (const std::exception&) {
    return '.';
  }
}

char GetLocalizedDecPointChar() {
  // The static local runs the lambda once, on the first call; later changes to the environment are
  // not seen.
  static const char sDecPoint = [] {
    // POSIX precedence: the first variable that is set and not empty wins, even when its locale is
    // missing. Example: an empty LC_ALL with LC_NUMERIC="de_DE.UTF-8" gives ',' where that locale
    // is installed.
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
      const char* value = std::getenv(variable);
      if (value && *value) return DecPointCharOfLocale(value);
    }
    return '.';
  }();
  return sDecPoint;
}

TextEncoding GetEncoding() { return ScriptTextEncoding(GetSystemScript()); }

UniChar* ConvertFromPStringToUnicode(const LStr255& name, long& byteLength) {
  std::string utf8;
  std::u16string units;
  // Pascal string to UTF-8 to UTF-16; either failure throws bdNamErr.
  if (!PStringToUTF8(name, &utf8) || !UTF8ToUTF16(utf8, &units)) ThrowOSErr_(bdNamErr);
  auto* result = new UniChar[units.size() + 1];
  for (size_t i = 0; i < units.size(); ++i) result[i] = units[i];
  result[units.size()] = 0;
  // The terminator is excluded: 5 units give 10 bytes.
  byteLength = long(units.size() * sizeof(UniChar));
  return result;
}

long RenameFSSpecFile2UniFile(const FSSpec* spec) {
  FSRef ref;
  // A null spec or an item that cannot be resolved gives 0 without any rename.
  if (!spec || FSpMakeFSRef(spec, &ref) != noErr) return 0;
  try {
    long byteLength = 0;
    UniChar* name = ConvertFromPStringToUnicode(LStr255(spec->name), byteLength);
    // The unit count is recovered from the byte length.
    OSErr err = FSRenameUnicode(&ref, UniCharCount(byteLength / long(sizeof(UniChar))), name, GetEncoding(), nullptr);
    delete[] name;
    // dupFNErr is counted as success.
    return err == noErr || err == dupFNErr ? 1 : 0;
  } catch (const LException&) {
    return 0;
  }
}

// Tag 2002 has a mark only on a four-button driver; unknown tags give 0.
long GetMoveIconNo(long tag, long productID) {
  switch (tag) {
    case 2000: return 400;
    case 2001: return 430;
    case 2002: return Is4ButtonDriver(productID) ? 420 : 0;
    case 2003: return 410;
    default: return 0;
  }
}

void SetMove_Button_Popup_Value(RecordBytes prefsAll, long tag, long productID, UInt32 value) {
  // The slot index is tag - kButtonTagBase, so only kSlots tags from the base have a slot.
  if (tag < long(kButtonTagBase) || tag >= long(kButtonTagBase + PREF_SETTING::kSlots)) return;
  // The same four-button rule as GetMoveIconNo.
  if (tag == 2002 && !Is4ButtonDriver(productID)) return;
  PREF_SETTING::ButtonSlot(UInt32(tag - kButtonTagBase)).set(PREF_ALL::kSetting.in(prefsAll), value);
}

// Windows without a framework object, or already inactive, are skipped.
void UpdateProc() {
  // The scanning dialog is in front of the main window; both are framework windows.
  for (WindowRef window = GetWindowList(); window; window = GetNextWindow(window))
    if (LWindow* object = LWindow::FetchWindowObject(window); object && object->IsActive()) object->Deactivate();
}

}  // namespace CWXUtility
