/*
 * Routes every TWAIN message through DSM_Entry. A message with no destination is handled by the
 * manager itself: opening and closing, status, listing sources and opening them. A message with a
 * destination is checked against the source's state, then passed to the entry of the module that
 * listed that source. One TwManager, built on first use, holds the loaded modules, the sources
 * found so far with their Ids and states, the listing cursor and the last condition. After each
 * answered source message, twAdvance moves the source's state; searches run apart on a detached
 * thread.
 */
#include "twain/twManager.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "framework/UWaiting.h"
#include "quickdraw/qdBusyCursor.h"
#include "toolbox/MacMemory.h"
#include "twain/twModules.h"
#include "twain/twSourceWindow.h"

namespace {

// A source as the manager knows it: `module` indexes TwManager::modules, and `index` is what that
// module's entry takes to tell its sources apart.
struct TwSource {
  TW_IDENTITY identity;
  size_t module;
  int index;   // in the module's last listing
  int state;   // 0 closed, else 4..7
  bool listed; // offered by the last listing
  // Answered by the source's next status message in place of asking the module, then cleared.
  TW_UINT16 refusedCondition;  // a condition the manager set on a refused message
};

// `condition` is reported and reset by the manager's status message. `nextListed` is the GETNEXT
// cursor into `sources`. `nextId` starts at 1 so a listed source's Id is nonzero, which
// twFindSource takes as asking by Id.
struct TwManager {
  int state = 2;
  std::vector<TwModule> modules;
  std::vector<TwSource> sources;
  size_t nextListed = 0;
  TW_UINT16 condition = TWCC_SUCCESS;
  TW_UINT32 nextId = 1;
};

TwManager& twManager() {
  static TwManager manager;
  return manager;
}

// The host's memory calls, handed to modules through kTwHost.
Handle twHostNewHandle(Size size) { return NewHandleClear(size); }
void twHostDisposeHandle(Handle h) { DisposeHandle(h); }
Size twHostHandleSize(Handle h) { return GetHandleSize(h); }

// The user is served while a source waits long on its device, the watch showing.
int twWaitTurn(int ended) {
  // Made once and never deleted, so every source's waits share the one watch.
  static auto* const watch = new qdBusyCursor;
  // A source passes a nonzero `ended` when its wait is over: the watch is put away and 1 returned.
  if (ended) {
    watch->End();
    return 1;
  }
  watch->Waiting();
  // 1 while waiting should go on, 0 once UWaiting::Serve answers anything but kGoOn.
  return UWaiting::Serve(true) == UWaiting::kGoOn;
}

std::vector<std::string> gProductNames;
// A null-ended array of pointers into gProductNames; it starts as just the null, so modules see an
// empty list before TWSetProductNames.
std::vector<const char*> gProductNamePointers{nullptr};

TwainHost kTwHost = {sizeof(TwainHost),          twHostNewHandle,     twHostDisposeHandle,
                     twHostHandleSize,           twOpenSourceWindow,  twCloseSourceWindow,
                     gProductNamePointers.data(), twWaitTurn};

// gSearchRunning keeps a second search from starting while one runs; gSearchesEnded counts those
// finished.
std::atomic<bool> gSearchRunning{false};
std::atomic<int> gSearchesEnded{0};

// Compares length-prefixed names: the length byte, then that many bytes; twListSources caps stored
// lengths at 32.
bool twSameName(const TW_STR32 a, const TW_STR32 b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

// Asks every module for its sources. Sources keep their Id across listings (same module,
// same product name); an open source stays even when its module no longer lists it.
void twListSources(TwManager& m) {
  // Only modules not loaded yet are appended, so the `module` index of each known source stays
  // valid.
  twLoadModules(m.modules);
  // A source not matched again stays in `sources` with its Id but is no longer offered.
  for (TwSource& s : m.sources) s.listed = false;
  for (size_t mod = 0; mod < m.modules.size(); ++mod) {
    TW_IDENTITY ids[kTwainMaxSourcesPerModule];
    // Zeroed so fields a module leaves unset are zero in the identities kept.
    std::memset(ids, 0, sizeof ids);
    int count = m.modules[mod].list(&kTwHost, ids, kTwainMaxSourcesPerModule);
    // A module claiming more sources than the array holds is cut to the array's size.
    if (count > kTwainMaxSourcesPerModule) count = kTwainMaxSourcesPerModule;
    for (int i = 0; i < count; ++i) {
      ids[i].ProductName[0] = std::min<unsigned char>(ids[i].ProductName[0], 32);
      TwSource* found = nullptr;
      for (TwSource& s : m.sources) {
        // No break: when two sources share module and name, the last matches.
        if (s.module == mod && twSameName(s.identity.ProductName, ids[i].ProductName)) found = &s;
      }
      if (!found) {
        // A new source starts closed and listed; its Id comes from nextId, so a first listing of
        // two sources gives Ids 1 and 2.
        m.sources.push_back(TwSource{ids[i], mod, i, 0, true, TWCC_SUCCESS});
        found = &m.sources.back();
        found->identity.Id = m.nextId++;
      } else {
        TW_UINT32 id = found->identity.Id;
        // An open source keeps the identity it was opened with; a closed one takes the module's
        // fresh identity, with the manager's Id put back.
        if (found->state == 0) found->identity = ids[i];
        found->identity.Id = id;
        found->index = i;
        found->listed = true;
      }
    }
  }
  // Offered in the modules' order: a module lists its best source first.
  std::stable_sort(m.sources.begin(), m.sources.end(), [](const TwSource& a, const TwSource& b) {
    // Listed before unlisted, then by module and by index within it; stable_sort keeps ties in
    // their former order.
    return std::make_tuple(!a.listed, a.module, a.index) < std::make_tuple(!b.listed, b.module, b.index);
  });
  // Restarts the GETNEXT cursor, which the sort has made stale.
  m.nextListed = 0;
}

TwSource* twSourceById(TwManager& m, TW_UINT32 id) {
  for (TwSource& s : m.sources) {
    if (s.identity.Id == id) return &s;
  }
  return nullptr;
}

// Records the condition in the given slot, the manager's or a source's, and returns failure.
TW_UINT16 twFail(TW_UINT16& conditionSlot, TW_UINT16 condition) {
  conditionSlot = condition;
  return TWRC_FAILURE;
}

// Any source in states 4 to 7 keeps the manager from closing.
bool twAnySourceOpen(const TwManager& m) {
  for (const TwSource& s : m.sources) {
    if (s.state != 0) return true;
  }
  return false;
}

// Skips unlisted sources; ENDOFLIST once the cursor is past the last.
TW_UINT16 twNextIdentity(TwManager& m, TW_IDENTITY* out) {
  while (m.nextListed < m.sources.size()) {
    const TwSource& s = m.sources[m.nextListed++];
    if (s.listed) {
      *out = s.identity;
      return TWRC_SUCCESS;
    }
  }
  return TWRC_ENDOFLIST;
}

// A nonzero Id asks for that source; Id 0 asks by product name, and an empty name takes the first
// candidate in listing order. Only a listed or open source counts.
static TwSource* twFindSource(TwManager& m, const TW_IDENTITY& wanted) {
  for (TwSource& s : m.sources) {
    bool match = wanted.Id != 0 ? s.identity.Id == wanted.Id
                                : (wanted.ProductName[0] == 0 || twSameName(s.identity.ProductName, wanted.ProductName));
    if (match && (s.listed || s.state != 0)) return &s;
  }
  return nullptr;
}

// Lists first when nothing is known yet.
TW_UINT16 twOpenSource(TwManager& m, pTW_IDENTITY origin, TW_IDENTITY* wanted) {
  if (m.sources.empty()) twListSources(m);
  TwSource* source = twFindSource(m, *wanted);
  // A scanner attached since the last listing is asked for by name before any listing.
  if (!source && wanted->Id == 0) {
    twListSources(m);
    source = twFindSource(m, *wanted);
  }
  if (!source) return twFail(m.condition, TWCC_NODS);
  // An open source is refused with a sequence error, not opened twice.
  if (source->state != 0) return twFail(m.condition, TWCC_SEQERROR);
  // The module gets a copy, so it cannot change the manager's record.
  TW_IDENTITY self = source->identity;
  const TwainSourceEntryProc entry = m.modules[source->module].entry;
  TW_UINT16 rc = entry(source->index, origin, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, reinterpret_cast<TW_MEMREF>(&self));
  // The user stopped the wait: nothing failed.
  if (rc == TWRC_CANCEL) return rc;
  // On failure the module's status is asked; only the device-offline condition is passed on,
  // anything else becomes an operation error.
  if (rc != TWRC_SUCCESS) {
    TW_STATUS why{};
    entry(source->index, origin, DG_CONTROL, DAT_STATUS, MSG_GET, reinterpret_cast<TW_MEMREF>(&why));
    return twFail(m.condition, why.ConditionCode == TWCC_CHECKDEVICEONLINE ? why.ConditionCode : TWCC_OPERATIONERROR);
  }
  // Opened: state 4, any old refusal dropped, and the caller's identity filled in, the manager's
  // Id included, which later messages name as destination.
  source->state = 4;
  source->refusedCondition = TWCC_SUCCESS;
  *wanted = source->identity;
  return TWRC_SUCCESS;
}

TW_UINT16 twManagerMessage(TwManager& m, pTW_IDENTITY origin, TW_UINT32 DG, TW_UINT16 DAT, TW_UINT16 MSG,
                           TW_MEMREF data) {
  // The manager takes only control messages.
  if (DG != DG_CONTROL) return twFail(m.condition, TWCC_BADPROTOCOL);
  if (DAT == DAT_PARENT) {
    if (MSG == MSG_OPENDSM) {
      // A second open (the application registers again after ending a session) is fine.
      if (m.state == 2) twLoadModules(m.modules);
      m.state = 3;
      return TWRC_SUCCESS;
    }
    if (MSG == MSG_CLOSEDSM) {
      // Closing needs state 3 and every source closed.
      if (m.state != 3 || twAnySourceOpen(m)) return twFail(m.condition, TWCC_SEQERROR);
      m.state = 2;
      return TWRC_SUCCESS;
    }
    return twFail(m.condition, TWCC_BADPROTOCOL);
  }
  // Reports the manager's last condition and resets it, so a second status call reports success.
  if (DAT == DAT_STATUS && MSG == MSG_GET) {
    if (!data) return twFail(m.condition, TWCC_BADVALUE);
    auto* status = reinterpret_cast<TW_STATUS*>(data);
    status->ConditionCode = m.condition;
    status->Reserved = 0;
    m.condition = TWCC_SUCCESS;
    return TWRC_SUCCESS;
  }
  // Identity messages need the manager open.
  if (m.state != 3) return twFail(m.condition, TWCC_SEQERROR);
  if (DAT != DAT_IDENTITY) return twFail(m.condition, TWCC_BADPROTOCOL);
  auto* identity = reinterpret_cast<TW_IDENTITY*>(data);
  if (!identity) return twFail(m.condition, TWCC_BADVALUE);
  switch (MSG) {
    case MSG_GETFIRST:
      // GETFIRST relists, picking up modules and sources added since.
      twListSources(m);
      return twNextIdentity(m, identity);
    case MSG_GETNEXT:
      return twNextIdentity(m, identity);
    case MSG_OPENDS:
      return twOpenSource(m, origin, identity);
    case MSG_CLOSEDS: {
      // Closing is allowed only from state 4. The module gets the caller's identity, and the
      // source is marked closed only on success, so a refused close leaves it open.
      TwSource* source = twSourceById(m, identity->Id);
      if (!source || source->state == 0) return twFail(m.condition, TWCC_NODS);
      if (source->state != 4) return twFail(m.condition, TWCC_SEQERROR);
      TW_UINT16 rc = m.modules[source->module].entry(source->index, origin, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, data);
      if (rc == TWRC_SUCCESS) source->state = 0;
      return rc;
    }
    default:
      return twFail(m.condition, TWCC_BADPROTOCOL);
  }
}

// The states in which a source accepts a message; 0 for a message the manager does not know.
struct TwAllowed {
  int low;
  int high;
};

// Ranges are inclusive: MSG_SET on a capability needs exactly 4, so a source enabled (5) refuses
// it.
TwAllowed twAllowedStates(TW_UINT32 DG, TW_UINT16 DAT, TW_UINT16 MSG) {
  if (DG == DG_CONTROL) {
    switch (DAT) {
      case DAT_CAPABILITY:
        if (MSG == MSG_GET || MSG == MSG_GETCURRENT || MSG == MSG_GETDEFAULT) return {4, 7};
        if (MSG == MSG_SET || MSG == MSG_RESET) return {4, 4};
        break;
      case DAT_EVENT:
        if (MSG == MSG_PROCESSEVENT) return {5, 7};
        break;
      case DAT_USERINTERFACE:
        if (MSG == MSG_ENABLEDS) return {4, 4};
        if (MSG == MSG_DISABLEDS) return {5, 5};
        break;
      case DAT_PENDINGXFERS:
        if (MSG == MSG_GET) return {4, 7};
        // Reset is taken in the middle of a page too, so an aborted transfer can always end.
        if (MSG == MSG_ENDXFER || MSG == MSG_RESET) return {6, 7};
        break;
      case DAT_SETUPMEMXFER:
        if (MSG == MSG_GET) return {4, 6};
        break;
      case DAT_STATUS:
        if (MSG == MSG_GET) return {4, 7};
        break;
    }
  } else if (DG == DG_IMAGE) {
    if (DAT == DAT_IMAGEINFO && MSG == MSG_GET) return {6, 7};
    if (DAT == DAT_IMAGEMEMXFER && MSG == MSG_GET) return {6, 7};
  }
  // Any other message gives low 0, refused as bad protocol.
  return {0, 0};
}

// ENABLEDS succeeding gives 5, DISABLEDS 4; an event in state 5 that comes back as XFERREADY gives
// 6; ENDXFER with Count 2 gives 6, with Count 0 gives 5, as RESET does; a memory transfer that
// succeeds, finishes or is cancelled gives 7.
void twAdvance(TwSource& s, TW_UINT32 DG, TW_UINT16 DAT, TW_UINT16 MSG, TW_MEMREF data, TW_UINT16 rc) {
  if (DG == DG_CONTROL && DAT == DAT_USERINTERFACE && rc == TWRC_SUCCESS) {
    s.state = MSG == MSG_ENABLEDS ? 5 : 4;
  } else if (DG == DG_CONTROL && DAT == DAT_EVENT && s.state == 5 && data) {
    if (reinterpret_cast<TW_EVENT*>(data)->TWMessage == MSG_XFERREADY) s.state = 6;
  } else if (DG == DG_CONTROL && DAT == DAT_PENDINGXFERS && MSG != MSG_GET && rc == TWRC_SUCCESS) {
    bool more = MSG == MSG_ENDXFER && data && reinterpret_cast<TW_PENDINGXFERS*>(data)->Count != 0;
    s.state = more ? 6 : 5;
  } else if (DG == DG_IMAGE && DAT == DAT_IMAGEMEMXFER &&
             (rc == TWRC_SUCCESS || rc == TWRC_XFERDONE || rc == TWRC_CANCEL)) {
    s.state = 7;
  }
}

TW_UINT16 twSourceMessage(TwManager& m, pTW_IDENTITY origin, pTW_IDENTITY dest, TW_UINT32 DG, TW_UINT16 DAT,
                          TW_UINT16 MSG, TW_MEMREF data) {
  TwSource* source = twSourceById(m, dest->Id);
  if (!source || source->state == 0) return twFail(m.condition, TWCC_BADDEST);
  // While a refusal's condition waits, the manager answers the status itself and clears it;
  // otherwise the status goes to the module.
  if (DG == DG_CONTROL && DAT == DAT_STATUS && MSG == MSG_GET && source->refusedCondition != TWCC_SUCCESS) {
    if (!data) return twFail(m.condition, TWCC_BADVALUE);
    auto* status = reinterpret_cast<TW_STATUS*>(data);
    status->ConditionCode = source->refusedCondition;
    status->Reserved = 0;
    source->refusedCondition = TWCC_SUCCESS;
    return TWRC_SUCCESS;
  }
  TwAllowed allowed = twAllowedStates(DG, DAT, MSG);
  // Refusals are kept on the source, so a status message to that source reports them.
  if (allowed.low == 0) return twFail(source->refusedCondition, TWCC_BADPROTOCOL);
  if (source->state < allowed.low || source->state > allowed.high) return twFail(source->refusedCondition, TWCC_SEQERROR);
  if (!data) return twFail(source->refusedCondition, TWCC_BADVALUE);
  // Cleared first, so twAdvance sees XFERREADY only when the module set it.
  if (DG == DG_CONTROL && DAT == DAT_EVENT) reinterpret_cast<TW_EVENT*>(data)->TWMessage = MSG_NULL;
  TW_UINT16 rc = m.modules[source->module].entry(source->index, origin, DG, DAT, MSG, data);
  twAdvance(*source, DG, DAT, MSG, data, rc);
  return rc;
}

}  // namespace

// An origin is required; no destination means the manager; any source message needs the manager
// open.
extern "C" TW_UINT16 DSM_Entry(pTW_IDENTITY pOrigin, pTW_IDENTITY pDest, TW_UINT32 DG, TW_UINT16 DAT, TW_UINT16 MSG,
                               TW_MEMREF pData) {
  TwManager& m = twManager();
  if (!pOrigin) return twFail(m.condition, TWCC_BADPROTOCOL);
  if (!pDest) return twManagerMessage(m, pOrigin, DG, DAT, MSG, pData);
  if (m.state != 3) return twFail(m.condition, TWCC_SEQERROR);
  return twSourceMessage(m, pOrigin, pDest, DG, DAT, MSG, pData);
}

int TWManagerState() { return twManager().state; }

// 0 for an unknown Id as for a closed source.
int TWManagerSourceState(TW_UINT32 sourceId) {
  TwSource* s = twSourceById(twManager(), sourceId);
  return s ? s->state : 0;
}

// Rebuilds the null-ended pointer array after copying the names, then repoints the host, since
// rebuilding can move the array.
void TWSetProductNames(const std::vector<std::string>& names) {
  gProductNames = names;
  gProductNamePointers.clear();
  for (const std::string& name : gProductNames) gProductNamePointers.push_back(name.c_str());
  gProductNamePointers.push_back(nullptr);
  kTwHost.productNames = gProductNamePointers.data();
}

// Returns at once while a search runs. Modules are loaded on the caller's thread; the thread only
// calls their search functions, in module order, then counts the end and allows the next search.
void TWStartSourceSearch() {
  if (gSearchRunning.exchange(true)) return;
  TwManager& m = twManager();
  twLoadModules(m.modules);
  std::vector<TwainSourceSearchProc> searches;
  for (const TwModule& module : m.modules) {
    if (module.search) searches.push_back(module.search);
  }
  std::thread([searches] {
    for (TwainSourceSearchProc search : searches) search();
    ++gSearchesEnded;
    gSearchRunning = false;
  }).detach();
}

int TWSourceSearchesEnded() { return gSearchesEnded; }
