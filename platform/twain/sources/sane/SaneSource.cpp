// The SANE bridge: every SANE device is a data source, opened in a driver program of its own
// (sbDriver.h). Capabilities are kept as the application sets them and turned into SANE
// options, asked in one request, when a scan is enabled; each memory block carries the whole
// rows the device delivered.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "sbCapabilities.h"
#include "sbConfig.h"
#include "sbDevices.h"
#include "sbDriver.h"
#include "sbSession.h"
#include "sbTransfer.h"

namespace {

std::vector<SbDevice> gDevices;

bool sbHostHasWindows() {
  return gHost->size >= offsetof(TwainHost, closeSourceWindow) + sizeof gHost->closeSourceWindow && gHost->openSourceWindow;
}

// The user's choice in the settings window: a scan of the chosen kind is ready, or the
// source asks to be closed.
void sbWindowDone(void*, int scan, TW_UINT16 pixelType) {
  if (!scan) {
    gSession.closeRequested = true;
    return;
  }
  sbSetValue(ICAP_PIXELTYPE, TWTY_UINT16, pixelType);
  sbSetValue(ICAP_BITDEPTH, TWTY_UINT16, pixelType == TWPT_BW ? 1 : 8);
  sbSetValue(ICAP_PIXELFLAVOR, TWTY_UINT16, TWPF_VANILLA);
  sbAskOptions();
}

void sbCloseWindow() {
  if (gSession.window) gHost->closeSourceWindow(gSession.window);
  gSession.window = nullptr;
  gSession.closeRequested = false;
}

TW_UINT16 sbEnable(const TW_USERINTERFACE* ui) {
  gSession.enabled = true;
  gSession.transferStarted = false;
  if (ui->ShowUI && sbHostHasWindows()) {
    TwainSourceWindowInfo info{};
    sbSetPstr(info.productName, 33, gSession.product);
    info.pixelType = static_cast<TW_UINT16>(sbValueOr(ICAP_PIXELTYPE, TWPT_RGB));
    info.resolution = static_cast<int>(sbResolution(ICAP_XRESOLUTION));
    gSession.window = gHost->openSourceWindow(&info, sbWindowDone, nullptr);
    if (gSession.window) {
      gSession.pagesLeft = 0;  // nothing to transfer until the user clicks Scan
      return TWRC_SUCCESS;
    }
  }
  sbAskOptions();
  return TWRC_SUCCESS;
}

TW_UINT16 sbOpen(int index) {
  if (gSession.open) return sbFail(TWCC_OPERATIONERROR);
  if (index < 0 || index >= static_cast<int>(gDevices.size())) return sbFail(TWCC_NODS);
  SbFrame reply;
  switch (sbDriverOpen(sbOpenSteps().Request(SbFrame(SbOp::kOpen).Put(gDevices[index].saneName)), &reply)) {
    case SbOpened::kOpened: break;
    case SbOpened::kStopped: return TWRC_CANCEL;
    case SbOpened::kNoAnswer: return sbFail(TWCC_CHECKDEVICEONLINE);
    case SbOpened::kRefused: return sbFail(TWCC_NODS);
  }
  gSession = SbSession{};
  // A driver that answers an open with what cannot be is believed no further.
  if (!sbTakeOpenAnswers(reply)) {
    sbDriverClose();
    return sbFail(TWCC_NODS);
  }
  gSession.open = true;
  gSession.product = gDevices[index].product;
  gSession.documentSource = sbDocumentSource(gDevices[index].saneName);
  return TWRC_SUCCESS;
}

TW_UINT16 sbHandle(TW_UINT32 DG, TW_UINT16 DAT, TW_UINT16 MSG, TW_MEMREF data) {
  SbSession& s = gSession;
  if (DG == DG_CONTROL && DAT == DAT_IDENTITY && MSG == MSG_CLOSEDS) {
    sbCloseWindow();
    sbEndScan();
    sbDriverClose();
    s = SbSession{};
    return TWRC_SUCCESS;
  }
  // Also of an open that failed: why it did.
  if (DG == DG_CONTROL && DAT == DAT_STATUS) {
    reinterpret_cast<TW_STATUS*>(data)->ConditionCode = s.condition;
    s.condition = TWCC_SUCCESS;
    return TWRC_SUCCESS;
  }
  if (!s.open) return sbFail(TWCC_SEQERROR);
  // A device let go is asked nothing more: only the end of the scan is answered.
  const bool ending = DAT == DAT_PENDINGXFERS || (DAT == DAT_USERINTERFACE && MSG == MSG_DISABLEDS);
  if (sbDriverLost() && DG == DG_CONTROL && DAT == DAT_EVENT) return TWRC_NOTDSEVENT;
  if (sbDriverLost() && !(DG == DG_CONTROL && ending)) return sbFail(TWCC_OPERATIONERROR);
  if (DG == DG_CONTROL) {
    switch (DAT) {
      case DAT_CAPABILITY: {
        auto* cap = reinterpret_cast<TW_CAPABILITY*>(data);
        if (MSG == MSG_SET) return sbSetCapability(cap);
        if (MSG == MSG_GET || MSG == MSG_GETCURRENT) return sbGetCapability(cap);
        return sbFail(TWCC_CAPUNSUPPORTED);
      }
      case DAT_USERINTERFACE:
        if (MSG == MSG_ENABLEDS) return sbEnable(reinterpret_cast<TW_USERINTERFACE*>(data));
        sbCloseWindow();
        sbEndScan();
        s.enabled = false;
        return TWRC_SUCCESS;
      case DAT_EVENT: {
        auto* event = reinterpret_cast<TW_EVENT*>(data);
        if (s.closeRequested) {
          s.closeRequested = false;
          event->TWMessage = MSG_CLOSEDSREQ;
          return TWRC_DSEVENT;
        }
        if (!s.enabled || s.transferStarted || s.pagesLeft == 0) return TWRC_NOTDSEVENT;
        event->TWMessage = MSG_XFERREADY;
        return TWRC_DSEVENT;
      }
      case DAT_SETUPMEMXFER: {
        auto* setup = reinterpret_cast<TW_SETUPMEMXFER*>(data);
        setup->MinBufSize = 1024;
        setup->MaxBufSize = kSbLargestBlock;
        setup->Preferred = 64 * 1024;
        return TWRC_SUCCESS;
      }
      case DAT_PENDINGXFERS: {
        auto* pending = reinterpret_cast<TW_PENDINGXFERS*>(data);
        if (MSG == MSG_ENDXFER) return sbEndTransfer(pending);
        if (MSG == MSG_RESET) sbEndScan();
        pending->Count = static_cast<TW_UINT16>(s.pagesLeft);
        return TWRC_SUCCESS;
      }
    }
  } else if (DG == DG_IMAGE) {
    if (DAT == DAT_IMAGEINFO) return sbImageInfo(reinterpret_cast<TW_IMAGEINFO*>(data));
    if (DAT == DAT_IMAGEMEMXFER) return sbBlock(reinterpret_cast<TW_IMAGEMEMXFER*>(data));
  }
  return sbFail(TWCC_BADPROTOCOL);
}

// The host's product names, when its table has them.
std::vector<std::string> sbHostProducts() {
  std::vector<std::string> products;
  if (gHost->size < offsetof(TwainHost, productNames) + sizeof gHost->productNames || !gHost->productNames)
    return products;
  for (const char* const* name = gHost->productNames; *name; ++name) products.emplace_back(*name);
  return products;
}

}  // namespace

extern "C" int TwainSourceList(const TwainHost* host, TW_IDENTITY* ids, int max) {
  gHost = host;
  // An open device keeps its place: the manager addresses it by its index.
  if (gSession.open) return static_cast<int>(std::min<size_t>(gDevices.size(), max));
  sbPrepareProductNames();
  gDevices = sbDevices(sbHostProducts());
  // A scan is near: its driver starts now, not when the device is opened.
  sbDriverStartAhead();
  if (gDevices.size() > static_cast<size_t>(max)) gDevices.resize(max);
  for (size_t i = 0; i < gDevices.size(); ++i) {
    TW_IDENTITY& id = ids[i];
    id.Version.MajorNum = 1;
    id.ProtocolMajor = 1;
    id.SupportedGroups = DG_SUPPORTED;
    // Which device the product stands for, for the user to tell them apart: SANE's vendor,
    // model and device name.
    sbSetPstr(id.Manufacturer, sizeof id.Manufacturer, gDevices[i].vendor);
    sbSetPstr(id.ProductFamily, sizeof id.ProductFamily, gDevices[i].model);
    sbSetPstr(id.Version.Info, sizeof id.Version.Info, gDevices[i].saneName);
    sbSetPstr(id.ProductName, 33, gDevices[i].product);
  }
  return static_cast<int>(gDevices.size());
}

extern "C" void TwainSourceSearch() { sbSearchDevices(); }

extern "C" TW_UINT16 TwainSourceEntry(int index, pTW_IDENTITY, TW_UINT32 DG, TW_UINT16 DAT, TW_UINT16 MSG, TW_MEMREF data) {
  if (DG == DG_CONTROL && DAT == DAT_IDENTITY && MSG == MSG_OPENDS) return sbOpen(index);
  return sbHandle(DG, DAT, MSG, data);
}
