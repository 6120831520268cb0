// Sending Apple events, and this process's own queue of received ones.
#include <algorithm>
#include <cstring>
#include <vector>

#include "appservices/AppleEvents.h"
#include "appservices/Openers.h"
#include "appservices/Processes.h"
#include "appservices/aeItems.h"
#include "windows/Events.h"
#include "toolbox/MacErrors.h"

namespace {

// Received events, owned here until the one after them is taken. Never destroyed, so
// what is still queued at exit stays reachable.
std::vector<AppleEvent*>& Received() {
  static auto& received = *new std::vector<AppleEvent*>;
  return received;
}

// The event last handed out by AECurrentEventOf; it stays in the received list until a different
// payload is looked up, and is then removed and freed.
AppleEvent* sCurrent = nullptr;

// The process `event` is addressed to, or procNotFound / errAEUnknownAddressType.
OSErr TargetOf(const AppleEvent& event, ProcessSerialNumber* psn) {
  // The address is read into a 16-byte buffer: a serial number needs 8 bytes and a signature 4,
  // and any other type or size falls through to errAEUnknownAddressType.
  DescType type = typeNull;
  Size size = 0;
  UInt8 data[16];
  OSErr err = AEGetAttributePtr(&event, keyAddressAttr, typeWildCard, &type, data, sizeof data, &size);
  // Any failure to read the address, a missing address included, is reported as procNotFound.
  if (err != noErr) return procNotFound;
  if (type == typeProcessSerialNumber && size == sizeof(ProcessSerialNumber)) {
    std::memcpy(psn, data, sizeof *psn);
    // A serial-number address must name an entry of the process table; the length must be
    // kProcessInfoRecLength, or the lookup gives paramErr, which would also become procNotFound.
    ProcessInfoRec info{};
    info.processInfoLength = kProcessInfoRecLength;
    return GetProcessInformation(psn, &info) == noErr ? OSErr(noErr) : OSErr(procNotFound);
  }
  if (type == typeApplSignature && size == 4) {
    OSType signature;
    std::memcpy(&signature, data, 4);
    return GetProcessForSignature(signature, psn);
  }
  return errAEUnknownAddressType;
}

OSType Attribute(const AppleEvent& event, AEKeyword keyword) {
  OSType value = 0;
  DescType type;
  Size size;
  UInt8 bytes[4];
  // The four bytes are assembled most significant first; 0 when the attribute is missing or not
  // four bytes long.
  if (AEGetAttributePtr(&event, keyword, typeType, &type, bytes, 4, &size) == noErr && size == 4)
    value = (OSType(bytes[0]) << 24) | (OSType(bytes[1]) << 16) | (OSType(bytes[2]) << 8) | bytes[3];
  return value;
}

OSErr DocumentPaths(const AppleEvent& event, std::vector<std::string>* paths) {
  AEDesc direct;
  OSErr err = AEGetParamDesc(&event, keyDirectObject, typeWildCard, &direct);
  // An event with no direct object opens nothing and still succeeds, with an empty list.
  if (err == errAEDescNotFound) {
    paths->clear();
    return noErr;
  }
  if (err != noErr) return err;
  err = aePathsOfDesc(direct, paths);
  AEDisposeDesc(&direct);
  return err;
}

OSErr OpenWithOpener(const std::vector<std::string>& paths) {
  // Each path goes to OpenerStart as both arguments and its result is ignored, so opening through
  // the file manager always reports noErr.
  for (const std::string& path : paths) OpenerStart(OpenerKind::kItem, path, path);
  return noErr;
}

}  // namespace

OSErr AESend(const AppleEvent* event, AppleEvent* reply, AESendMode sendMode, AESendPriority, SInt32, void*, void*) {
  // The reply is nulled first so a caller can dispose it whatever happens; no reply is ever
  // filled.
  if (reply) AEInitializeDesc(reply);
  if (!event || event->descriptorType != typeAppleEvent) return errAENotAppleEvent;
  // Only no-reply sends are taken; any other reply mode in the low two bits gives
  // errAEUnknownSendMode.
  if ((sendMode & 3) != kAENoReply) return errAEUnknownSendMode;
  ProcessSerialNumber target;
  OSErr err = TargetOf(*event, &target);
  if (err != noErr) return err;

  ProcessSerialNumber self, fileManager;
  GetCurrentProcess(&self);
  GetProcessForSignature(kProcessSignatureFileManager, &fileManager);
  Boolean isSelf = false, isFileManager = false;
  SameProcess(&target, &self, &isSelf);
  SameProcess(&target, &fileManager, &isFileManager);
  if (isSelf) {
    // Received, the address names the sender: this process.
    AppleEvent copy;
    // Sending to this process posts a duplicate, so the caller still owns `event`; the copy's
    // address is rewritten to this process, which the receiver then sees as the sender.
    err = AEDuplicateDesc(event, &copy);
    if (err == noErr) err = AEPutAttributePtr(&copy, keyAddressAttr, typeProcessSerialNumber, &self, sizeof self);
    if (err == noErr) err = AEPostToSelf(&copy);
    // After a successful post the copy was nulled by AEPostToSelf, so this frees only a copy that
    // never reached the queue.
    AEDisposeDesc(&copy);
    return err;
  }
  // Other processes take open-documents events only; anything else gives errAEEventNotHandled.
  if (Attribute(*event, keyEventClassAttr) != kCoreEventClass || Attribute(*event, keyEventIDAttr) != kAEOpenDocuments)
    return errAEEventNotHandled;
  std::vector<std::string> paths;
  err = DocumentPaths(*event, &paths);
  if (err != noErr) return err;
  // The file manager opens each path with the desktop opener; a launched application is started
  // with the paths.
  return isFileManager ? OpenWithOpener(paths) : ProcessOpenDocuments(target, paths);
}

OSErr AEPostToSelf(AppleEvent* event) {
  if (!event || event->descriptorType != typeAppleEvent) return errAENotAppleEvent;
  const AEEventClass eventClass = Attribute(*event, keyEventClassAttr);
  const AEEventID eventID = Attribute(*event, keyEventIDAttr);
  AEDesc address;
  // The address is fetched only to learn whether one is set; the fetched copy is dropped at once.
  const bool addressed = AEGetAttributeDesc(event, keyAddressAttr, typeWildCard, &address) == noErr;
  AEDisposeDesc(&address);
  if (!addressed) {
    // An event made here without an address comes from this process.
    ProcessSerialNumber self;
    GetCurrentProcess(&self);
    AEPutAttributePtr(event, keyAddressAttr, typeProcessSerialNumber, &self, sizeof self);
  }
  // The descriptor moves into a heap record owned by the received list, and the caller's is nulled
  // so that disposing it afterwards frees nothing twice.
  auto* owned = new AppleEvent(*event);
  AEInitializeDesc(event);
  Received().push_back(owned);
  // The posted event carries the owned pointer as its payload, which AECurrentEventOf later looks
  // up.
  return PostHighLevelEvent(eventClass, eventID, owned);
}

const AppleEvent* AECurrentEventOf(const void* payload) {
  auto& received = Received();
  auto it = std::find(received.begin(), received.end(), payload);
  // A payload not in the list, because it was already freed or never queued, gives null.
  if (it == received.end()) return nullptr;
  // Taking a different event frees the previous current one; asking again for the same payload
  // returns it and frees nothing.
  if (sCurrent && sCurrent != *it) {
    received.erase(std::find(received.begin(), received.end(), sCurrent));
    AEDisposeDesc(sCurrent);
    delete sCurrent;
  }
  sCurrent = *it;
  return sCurrent;
}
