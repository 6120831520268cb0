/*
 * Implements the Apple Event Manager calls on descriptors whose bytes aeBytes reads and aeMake or
 * aeSetBytes write. Lists, records and Apple events are kept flattened in the descriptor's handle,
 * so each call parses the whole descriptor into a vector of aeItem (aeParseItems, aeParseEvent),
 * reads or edits that vector, and writes all of it back (aeFlattenItems, aeStoreEvent). Reads go
 * through ItemDesc, which rebuilds a descriptor from an item and coerces it; the Ptr variants then
 * copy its bytes out with CopyOut. Coercion is a fixed set of cases in AECoerceDesc, and any other
 * pair of types fails.
 */
#include "appservices/AppleEvents.h"

#include <cstring>

#include "appservices/aeItems.h"
#include "toolbox/Aliases.h"
#include "toolbox/FilePaths.h"
#include "toolbox/MacErrors.h"
#include "toolbox/MacMemory.h"
#include "toolbox/RecordAccess.h"
#include "toolbox/TextConvert.h"

namespace {

// A null pointer or a size of zero or less gives an empty vector, so callers can pass (nullptr, 0)
// for no data.
std::vector<UInt8> BytesOf(const void* data, Size size) {
  if (!data || size <= 0) return {};
  const auto* p = static_cast<const UInt8*>(data);
  return std::vector<UInt8>(p, p + size);
}

// Copies a descriptor's bytes out as the Ptr calls do.
OSErr CopyOut(const AEDesc& desc, DescType* typeCode, void* dataPtr, Size maximumSize, Size* actualSize) {
  // *actualSize gets the full size even when fewer bytes fit, so a caller can spot truncation: a
  // 10-byte descriptor with maximumSize 4 copies 4 bytes and reports 10.
  const std::vector<UInt8> bytes = aeBytes(desc);
  if (typeCode) *typeCode = desc.descriptorType;
  if (actualSize) *actualSize = static_cast<Size>(bytes.size());
  if (dataPtr && maximumSize > 0) std::memcpy(dataPtr, bytes.data(), std::min<size_t>(bytes.size(), static_cast<size_t>(maximumSize)));
  return noErr;
}

// The items of a list or record descriptor.
OSErr ItemsOf(const AEDescList* list, std::vector<aeItem>* items) {
  // A null list or one that aeIsList rejects gives errAEWrongDataType; bytes that do not parse
  // give errAECorruptData.
  if (!list || !aeIsList(*list)) return errAEWrongDataType;
  const std::vector<UInt8> bytes = aeBytes(*list);
  return aeParseItems(bytes.data(), bytes.size(), items) ? OSErr(noErr) : OSErr(errAECorruptData);
}

// A copy of `item` coerced to `desiredType` (typeWildCard: as it is).
OSErr ItemDesc(const aeItem& item, DescType desiredType, AEDesc* result) {
  // When no coercion is needed, the new descriptor goes to the caller, who must dispose of it.
  // Otherwise it is disposed of here once AECoerceDesc has made its own result, whether that
  // coercion worked or not.
  AEDesc raw;
  OSErr err = aeMake(item.type, item.data, &raw);
  if (err != noErr) return err;
  if (desiredType == typeWildCard || desiredType == item.type) {
    *result = raw;
    return noErr;
  }
  err = AECoerceDesc(&raw, desiredType, result);
  AEDisposeDesc(&raw);
  return err;
}

// The coerced descriptor lives only for the copy; when the coercion fails, nothing is written to
// the caller's buffers.
OSErr ItemPtr(const aeItem& item, DescType desiredType, DescType* typeCode, void* dataPtr, Size maximumSize,
              Size* actualSize) {
  AEDesc desc;
  OSErr err = ItemDesc(item, desiredType, &desc);
  if (err != noErr) return err;
  err = CopyOut(desc, typeCode, dataPtr, maximumSize, actualSize);
  AEDisposeDesc(&desc);
  return err;
}

// List items are made with keyword 0 (AEPutPtr); records and events use real keywords.
aeItem MakeItem(AEKeyword keyword, DescType type, std::vector<UInt8> bytes) {
  aeItem item;
  item.keyword = keyword;
  item.type = type;
  item.data = std::move(bytes);
  return item;
}

// Replaces the item with `keyword`, or adds it.
void PutKeyed(std::vector<aeItem>& items, aeItem item) {
  // Only the first item with a matching keyword is replaced, and it keeps its place; a new keyword
  // goes to the end.
  for (aeItem& existing : items)
    if (existing.keyword == item.keyword) {
      existing = std::move(item);
      return;
    }
  items.push_back(std::move(item));
}

// Returns the first match, or null when no item has that keyword.
const aeItem* FindKeyed(const std::vector<aeItem>& items, AEKeyword keyword) {
  for (const aeItem& item : items)
    if (item.keyword == keyword) return &item;
  return nullptr;
}

// -1 false, 1 true, 0 not a Boolean.
int BooleanOf(DescType type, const std::vector<UInt8>& bytes) {
  // Each size is checked before reading, so a malformed value gives 0 and the coercion fails. For
  // example, typeSInt16 bytes {0,0} give -1 and {0,1} give 1, while a 3-byte typeSInt16 gives 0.
  switch (type) {
    case typeTrue: return 1;
    case typeFalse: return -1;
    case typeBoolean:
      return bytes.size() == 1 ? (bytes[0] ? 1 : -1) : 0;
    case typeSInt16:
      return bytes.size() == 2 ? (BEGetU16(bytes.data()) ? 1 : -1) : 0;
    case typeSInt32:
      return bytes.size() == 4 ? (BEGetU32(bytes.data()) ? 1 : -1) : 0;
    case typeType:
    case 'enum':
      if (bytes.size() != 4) return 0;
      if (BEGetU32(bytes.data()) == typeTrue) return 1;
      if (BEGetU32(bytes.data()) == typeFalse) return -1;
      return 0;
    default:
      return 0;
  }
}

bool IsFileType(DescType type) { return type == typeFSS || type == typeAlias || type == typeFSRef || type == typeFileURL; }

// Builds a descriptor of the file type `toType` for a POSIX path. The default branch makes the
// typeFileURL form and is reached only for that type, because the caller first checks IsFileType.
OSErr FileDescFor(const std::string& path, DescType toType, AEDesc* result) {
  switch (toType) {
    case typeFSS: {
      FSSpec spec{};
      OSErr err = FSpMakeFromPOSIXPath(path, &spec);
      if (err != noErr) return err;
      std::vector<UInt8> bytes(kFSSpecRecordSize);
      RecordBytes(bytes.data(), bytes.size()).setFSSpec(0, spec);
      return aeMake(typeFSS, bytes, result);
    }
    case typeAlias: {
      FSSpec spec{};
      OSErr err = FSpMakeFromPOSIXPath(path, &spec);
      AliasHandle alias = nullptr;
      // When the path cannot be turned into an FSSpec, no alias is made and that error is
      // returned.
      if (err == noErr) err = NewAlias(nullptr, &spec, &alias);
      if (err != noErr) return err;
      // The alias handle is freed once its bytes have been copied into the new descriptor.
      auto handle = reinterpret_cast<Handle>(alias);
      err = aeMake(typeAlias, BytesOf(*handle, GetHandleSize(handle)), result);
      DisposeHandle(handle);
      return err;
    }
    case typeFSRef: {
      FSRef ref;
      // The path is passed as NUL-terminated UTF-8 bytes, and the OSStatus is narrowed to OSErr
      // for the caller.
      OSStatus err = FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr);
      if (err != noErr) return static_cast<OSErr>(err);
      return aeMake(typeFSRef, BytesOf(&ref, sizeof ref), result);
    }
    default: {
      const std::string url = FpFileURL(path);
      return aeMake(typeFileURL, std::vector<UInt8>(url.begin(), url.end()), result);
    }
  }
}

}  // namespace

// Does not free the handle: it only marks the descriptor as null. AEDisposeDesc frees the handle
// first and then calls this.
void AEInitializeDesc(AEDesc* desc) {
  if (!desc) return;
  desc->descriptorType = typeNull;
  desc->dataHandle = nullptr;
}

OSErr AECreateDesc(DescType typeCode, const void* dataPtr, Size dataSize, AEDesc* result) {
  // A negative size, or a null pointer with a positive size, gives paramErr; (nullptr, 0) makes a
  // descriptor with no data.
  if (dataSize < 0 || (!dataPtr && dataSize > 0)) return paramErr;
  return aeMake(typeCode, BytesOf(dataPtr, dataSize), result);
}

OSErr AEDisposeDesc(AEDesc* desc) {
  if (!desc) return paramErr;
  if (desc->dataHandle) DisposeHandle(desc->dataHandle);
  // Leaves the descriptor null, so disposing of it a second time frees nothing.
  AEInitializeDesc(desc);
  return noErr;
}

OSErr AEDuplicateDesc(const AEDesc* desc, AEDesc* result) {
  if (!desc || !result) return paramErr;
  // The bytes go into a new handle, so the copy and the original can be disposed of separately.
  return aeMake(desc->descriptorType, aeBytes(*desc), result);
}

Size AEGetDescDataSize(const AEDesc* desc) { return desc && desc->dataHandle ? GetHandleSize(desc->dataHandle) : 0; }

OSErr AEGetDescData(const AEDesc* desc, void* dataPtr, Size maximumSize) {
  if (!desc) return paramErr;
  // Copies at most maximumSize bytes and gives no sign that more were left behind.
  return CopyOut(*desc, nullptr, dataPtr, maximumSize, nullptr);
}

OSErr AECoerceDesc(const AEDesc* desc, DescType toType, AEDesc* result) {
  if (!desc || !result) return paramErr;
  // Set to null before any return, so every failure leaves `result` as a null descriptor.
  AEInitializeDesc(result);
  const DescType from = desc->descriptorType;
  if (from == typeNull) return errAECoercionFail;
  if (from == toType || toType == typeWildCard) return AEDuplicateDesc(desc, result);
  const std::vector<UInt8> bytes = aeBytes(*desc);

  // Only a list with exactly one item coerces, taking that item's value. A list holding one 'long'
  // 1 coerced to 'bool' gives true, while an empty or two-item list fails. Every inner error is
  // reported as errAECoercionFail.
  if (from == typeAEList) {
    std::vector<aeItem> items;
    if (!aeParseItems(bytes.data(), bytes.size(), &items) || items.size() != 1) return errAECoercionFail;
    return ItemDesc(items[0], toType, result) == noErr ? OSErr(noErr) : OSErr(errAECoercionFail);
  }
  if (toType == typeBoolean) {
    const int value = BooleanOf(from, bytes);
    if (value == 0) return errAECoercionFail;
    const UInt8 b = value > 0 ? 1 : 0;
    return AECreateDesc(typeBoolean, &b, 1, result);
  }
  // The integer is written big-endian with only its last byte set. True to typeSInt16 gives {0,1},
  // and false to typeSInt32 gives {0,0,0,0}.
  if ((toType == typeSInt32 || toType == typeSInt16) && (from == typeBoolean || from == typeTrue || from == typeFalse)) {
    const int value = BooleanOf(from, bytes);
    if (value == 0) return errAECoercionFail;
    std::vector<UInt8> out(toType == typeSInt32 ? 4 : 2, 0);
    out.back() = value > 0 ? 1 : 0;
    return aeMake(toType, out, result);
  }
  // Converts between the script encoding and UTF-8; text that does not convert fails the coercion.
  if ((from == typeChar && toType == typeUTF8Text) || (from == typeUTF8Text && toType == typeChar)) {
    const std::string text(bytes.begin(), bytes.end());
    std::string out;
    const bool ok = from == typeChar ? ScriptToUTF8(text, &out) : UTF8ToScript(text, &out);
    if (!ok) return errAECoercionFail;
    return aeMake(toType, std::vector<UInt8>(out.begin(), out.end()), result);
  }
  // A file descriptor is turned into a POSIX path and then rebuilt in the target form. The case
  // where both types are the same was already handled by duplication above.
  if (IsFileType(from) && IsFileType(toType)) {
    std::string path;
    if (aePathOfDesc(*desc, &path) != noErr) return errAECoercionFail;
    return FileDescFor(path, toType, result) == noErr ? OSErr(noErr) : OSErr(errAECoercionFail);
  }
  return errAECoercionFail;
}

// ---- Lists and records ----------------------------------------------------------------------

OSErr AECreateList(const void*, Size, Boolean isRecord, AEDescList* resultList) {
  // The factoring arguments are not used; the new list or record starts with no data.
  return aeMake(isRecord ? typeAERecord : typeAEList, {}, resultList);
}

// *count is written only when the list parses.
OSErr AECountItems(const AEDescList* list, long* count) {
  std::vector<aeItem> items;
  OSErr err = ItemsOf(list, &items);
  if (err == noErr && count) *count = static_cast<long>(items.size());
  return err;
}

OSErr AEPutPtr(AEDescList* list, long index, DescType typeCode, const void* dataPtr, Size dataSize) {
  std::vector<aeItem> items;
  OSErr err = ItemsOf(list, &items);
  if (err != noErr) return err;
  // With 3 items, index 0 or 4 appends, 1 to 3 replaces that item (its keyword becomes 0), and 5
  // or a negative index gives errAEBadListItem.
  if (index < 0 || index > static_cast<long>(items.size()) + 1) return errAEBadListItem;
  aeItem item = MakeItem(0, typeCode, BytesOf(dataPtr, dataSize));
  if (index == 0 || index == static_cast<long>(items.size()) + 1)
    items.push_back(std::move(item));
  else
    items[static_cast<size_t>(index - 1)] = std::move(item);
  // The whole list is flattened and written back, even for a single change.
  aeSetBytes(list, aeFlattenItems(items));
  return noErr;
}

OSErr AEPutDesc(AEDescList* list, long index, const AEDesc* desc) {
  if (!desc) return paramErr;
  const std::vector<UInt8> bytes = aeBytes(*desc);
  // Copies the descriptor's bytes, so the caller still owns `desc` and must dispose of it.
  return AEPutPtr(list, index, desc->descriptorType, bytes.data(), static_cast<Size>(bytes.size()));
}

OSErr AEGetNthPtr(const AEDescList* list, long index, DescType desiredType, AEKeyword* keyword, DescType* typeCode,
                  void* dataPtr, Size maximumSize, Size* actualSize) {
  std::vector<aeItem> items;
  OSErr err = ItemsOf(list, &items);
  if (err != noErr) return err;
  // Unlike AEPutPtr, index 0 is rejected here; only 1 to count is valid.
  if (index < 1 || index > static_cast<long>(items.size())) return errAEBadListItem;
  const aeItem& item = items[static_cast<size_t>(index - 1)];
  // The keyword is reported before the coercion, so it is set even when the coercion then fails.
  if (keyword) *keyword = item.keyword;
  return ItemPtr(item, desiredType, typeCode, dataPtr, maximumSize, actualSize);
}

OSErr AEDeleteItem(AEDescList* list, long index) {
  std::vector<aeItem> items;
  OSErr err = ItemsOf(list, &items);
  if (err != noErr) return err;
  if (index < 1 || index > static_cast<long>(items.size())) return errAEBadListItem;
  items.erase(items.begin() + (index - 1));
  // The items after the deleted one move down one index.
  aeSetBytes(list, aeFlattenItems(items));
  return noErr;
}

// ---- Apple events ---------------------------------------------------------------------------

OSErr AECreateAppleEvent(AEEventClass eventClass, AEEventID eventID, const AEAddressDesc* target, AEReturnID returnID,
                         AETransactionID transactionID, AppleEvent* result) {
  if (!result) return paramErr;
  // A single counter for every event in the process, starting at 1 and advanced only when the
  // caller asks for an automatic ID.
  static SInt16 sNextReturnID = 1;
  aeEventParts parts;
  std::vector<UInt8> word(4);
  // `word` is reused for each attribute; MakeItem takes its vector by value, so each item keeps
  // its own copy of the bytes written just before.
  BEPutU32(word.data(), eventClass);
  parts.attributes.push_back(MakeItem(keyEventClassAttr, typeType, word));
  BEPutU32(word.data(), eventID);
  parts.attributes.push_back(MakeItem(keyEventIDAttr, typeType, word));
  if (returnID == kAutoGenerateReturnID) returnID = sNextReturnID++;
  std::vector<UInt8> shortWord(2);
  BEPutU16(shortWord.data(), static_cast<UInt16>(returnID));
  parts.attributes.push_back(MakeItem(keyReturnIDAttr, typeSInt16, shortWord));
  BEPutU32(word.data(), static_cast<UInt32>(transactionID));
  parts.attributes.push_back(MakeItem(keyTransactionIDAttr, typeSInt32, word));
  // A missing target, or one of typeNull, adds no keyAddressAttr.
  if (target && target->descriptorType != typeNull)
    parts.attributes.push_back(MakeItem(keyAddressAttr, target->descriptorType, aeBytes(*target)));
  // The event starts empty and its attributes are stored only when the descriptor was made; on
  // failure they are dropped.
  OSErr err = aeMake(typeAppleEvent, {}, result);
  if (err == noErr) aeStoreEvent(result, parts);
  return err;
}

namespace {

enum class Part { kAttribute, kParameter };

// Parses the whole event, replaces or adds the keyed item in the chosen part, and stores the event
// again; anything that does not parse as an event gives errAENotAppleEvent.
OSErr PutPart(AppleEvent* event, Part part, AEKeyword keyword, DescType typeCode, const void* dataPtr, Size dataSize) {
  aeEventParts parts;
  if (!event || !aeParseEvent(*event, &parts)) return errAENotAppleEvent;
  PutKeyed(part == Part::kAttribute ? parts.attributes : parts.parameters,
           MakeItem(keyword, typeCode, BytesOf(dataPtr, dataSize)));
  aeStoreEvent(event, parts);
  return noErr;
}

// The found item is copied into `out` because the parsed parts are freed on return.
OSErr FindPart(const AppleEvent* event, Part part, AEKeyword keyword, aeItem* out) {
  aeEventParts parts;
  if (!event || !aeParseEvent(*event, &parts)) return errAENotAppleEvent;
  const aeItem* item = FindKeyed(part == Part::kAttribute ? parts.attributes : parts.parameters, keyword);
  if (!item) return errAEDescNotFound;
  *out = *item;
  return noErr;
}

}  // namespace

OSErr AEPutParamPtr(AppleEvent* event, AEKeyword keyword, DescType typeCode, const void* dataPtr, Size dataSize) {
  return PutPart(event, Part::kParameter, keyword, typeCode, dataPtr, dataSize);
}

OSErr AEPutParamDesc(AppleEvent* event, AEKeyword keyword, const AEDesc* desc) {
  if (!desc) return paramErr;
  const std::vector<UInt8> bytes = aeBytes(*desc);
  // Copies the descriptor's bytes; the caller keeps ownership of `desc`.
  return AEPutParamPtr(event, keyword, desc->descriptorType, bytes.data(), static_cast<Size>(bytes.size()));
}

OSErr AEGetParamPtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType, DescType* typeCode,
                    void* dataPtr, Size maximumSize, Size* actualSize) {
  aeItem item;
  OSErr err = FindPart(event, Part::kParameter, keyword, &item);
  return err == noErr ? ItemPtr(item, desiredType, typeCode, dataPtr, maximumSize, actualSize) : err;
}

OSErr AEGetParamDesc(const AppleEvent* event, AEKeyword keyword, DescType desiredType, AEDesc* result) {
  // Set to null first, so a missing keyword leaves `result` as a null descriptor along with
  // errAEDescNotFound.
  AEInitializeDesc(result);
  aeItem item;
  OSErr err = FindPart(event, Part::kParameter, keyword, &item);
  return err == noErr ? ItemDesc(item, desiredType, result) : err;
}

OSErr AEPutAttributePtr(AppleEvent* event, AEKeyword keyword, DescType typeCode, const void* dataPtr, Size dataSize) {
  return PutPart(event, Part::kAttribute, keyword, typeCode, dataPtr, dataSize);
}

OSErr AEGetAttributePtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType, DescType* typeCode,
                        void* dataPtr, Size maximumSize, Size* actualSize) {
  aeItem item;
  OSErr err = FindPart(event, Part::kAttribute, keyword, &item);
  return err == noErr ? ItemPtr(item, desiredType, typeCode, dataPtr, maximumSize, actualSize) : err;
}

OSErr AEGetAttributeDesc(const AppleEvent* event, AEKeyword keyword, DescType desiredType, AEDesc* result) {
  // Set to null first, as in AEGetParamDesc, so a failed lookup returns a null descriptor.
  AEInitializeDesc(result);
  aeItem item;
  OSErr err = FindPart(event, Part::kAttribute, keyword, &item);
  return err == noErr ? ItemDesc(item, desiredType, result) : err;
}
