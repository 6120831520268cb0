/*
 * Runs the Settings dialog. Creation copies the file's PREF_ALL into mPrefAll and its setting
 * record into mWorking, fills the slot popups and the scanner popup, and starts a source search
 * that SpendTime polls. Control messages edit mWorking, and button tags in mPrefAll. OK derives
 * the tags, opens the chosen driver to read its light path, remakes the temporary folder, then
 * writes mSaved to the file and updates the main window. Closing restores the saved temporary
 * folder and writes mSaved back. Each control refresh runs under StStopListening, so values set by
 * code do not re-enter ListenToMessage.
 */
#include "CSettingDialogBox.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "app/CAppearanceApp.h"
#include "app/CCicnButton.h"
#include "app/FunctionDialogRun.h"
#include "app/CMainWindow.h"
#include "app/CPopupButton.h"
#include "prefs/CPreferences.h"
#include "prefs/FactoryDefaults.h"
#include "prefs/LanguageTables.h"
#include "dialogs/print/SettingRules.h"
#include "framework/UReanimator.h"
#include "output/export/WXChoosers.h"
#include "output/hub/WXFolders.h"
#include "output/hub/WXLaunch.h"
#include "output/hub/WXText.h"
#include "output/hubdialogs/WXAlert.h"
#include "output/hubdialogs/WXPanes.h"
#include "output/hubdialogs/WXScan.h"
#include "quickdraw/Appearance.h"
#include "scanner/CTWAIN.h"
#include "toolbox/Files.h"
#include "toolbox/MacErrors.h"
#include "toolbox/MacMemory.h"
#include "toolbox/Resources.h"
#include "twain/twManager.h"

namespace {

constexpr ResIDT kSlotMenu = 8000, kScannerMenu = 8001, kControlLinks = 8000;
// The words that tell scanners apart: the test device, a device on a host (^0 on ^1).
constexpr SInt16 kDeviceList = 8001, kTestDeviceText = 1, kOnHostText = 2;
constexpr SInt16 kMessageList = 400;
constexpr SInt32 kAlertLayout = 400, kTaggedFunctionItem = 25;
constexpr SInt16 kPathMargin = 15;

// The pane IDs of one row. The popup's ID is also the message it broadcasts, which is how
// ListenToMessage finds the row.
struct SlotPanes {
  PaneIDT popup, companion, icon;
};
// Indexed by slot k. Slot 2 is the row SetSlotControls hides for models without four buttons, and
// slot 3's label is swapped for those models.
constexpr SlotPanes kSlotPanes[PREF_SETTING::kSlots] = {
    {'CPYP', 'CPYB', 'CPPC'}, {'SCNP', 'SCNB', 'SNPC'}, {'FILP', 'FILB', 'FLPC'}, {'MILP', 'MILB', 'MLPC'}};

// What a function item shows: its name in the popups, its colour icon and, where it hands
// files to an application, that application's icon.
struct FunctionLook {
  Str255 name = {0};
  ResIDT cicn = 0;
  FSSpec app{};
  bool hasApp = false;
};

template <class Record>
void TakeName(RecordBytes all, const PrefSub<Record>& record, FunctionLook* look) {
  Record::kButtonName.get(record.in(all), look->name);
}

// Maps a slot popup item number to its name and icons. Without four buttons item 8 is the settings
// entry, so the File case is never reached. With four buttons item 9 is the settings entry and
// item 8 is File. Items outside these cases keep cicn 0 and an empty name.
FunctionLook LookOf(RecordBytes all, RecordBytes working, uint32_t item, bool fourButtons) {
  FunctionLook look;
  // hasApp is set only when the spec names a file, that is, when its Pascal length byte is
  // nonzero.
  auto app = [&](const FSSpec& spec) {
    look.app = spec;
    look.hasApp = spec.name[0] != 0;
  };
  const uint32_t settingsItem = fourButtons ? 9 : 8;
  if (item == settingsItem) {
    PREF_SETTING::kPopupText.get(working, look.name);
    look.cicn = 380;
    return look;
  }
  switch (item) {
    case 1:
      TakeName(all, PREF_ALL::kCopy, &look);
      look.cicn = 300;
      break;
    case 2:
      TakeName(all, PREF_ALL::kPrint, &look);
      look.cicn = 390;
      break;
    case 3:
      TakeName(all, PREF_ALL::kMail, &look);
      look.cicn = 310;
      app(PREF_MAIL::kMailApp.get(PREF_ALL::kMail.in(all)));
      break;
    case 4:
      TakeName(all, PREF_ALL::kOCR, &look);
      look.cicn = 320;
      app(PREF_OCR::kOCRApp.get(PREF_ALL::kOCR.in(all)));
      break;
    case 5:
      TakeName(all, PREF_ALL::kSave, &look);
      look.cicn = 330;
      break;
    case 6:
    case 7: {
      const PrefSub<PREF_SCANX>& scan = item == 6 ? PREF_ALL::kScan1 : PREF_ALL::kScan2;
      TakeName(all, scan, &look);
      // An empty item would not show in the menu.
      if (look.name[0] == 0) std::memcpy(look.name, "\x01 ", 2);
      look.cicn = item == 6 ? 350 : 360;
      app(PREF_SCANX::kTargetApp.get(scan.in(all)));
      break;
    }
    case 8:
      TakeName(all, PREF_ALL::File(0), &look);
      look.cicn = 340;
      app(PREF_FILE::kTargetApp.get(PREF_ALL::File(0).in(all)));
      break;
    default:
      break;
  }
  return look;
}

// True only when the stored folder resolves without error and is a directory.
bool FolderExists(const FSSpec& folder) {
  SInt32 dirID = 0;
  Boolean isDirectory = false;
  return CWXUtility::StoredFolderID(folder, &dirID, &isDirectory) == noErr && isDirectory;
}

// Reads the length byte, then that many bytes.
std::string PascalText(ConstStr255Param text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

std::string IndText(SInt16 item) {
  Str255 text;
  GetIndString(text, kDeviceList, item);
  return PascalText(text);
}

// The device a data source of the SANE bridge stands for (SANE's vendor and model, else its
// device name), and the host of a network device: "Noname frontend-tester on 127.0.0.8".
// "" for a source that names no device.
std::string DeviceOf(const TW_IDENTITY& id) {
  const std::string saneName = PascalText(id.Version.Info);
  if (saneName.empty()) return std::string();
  std::string rest = saneName, host;
  // For a network device the host ends after ']' when bracketed, else at the first ':'. For
  // example, "net:[::1]:test:0" gives host "[::1]" and rest "test:0". With no ':' at all the whole
  // remainder becomes the host and rest is empty.
  if (rest.compare(0, 4, "net:") == 0) {
    rest.erase(0, 4);
    const size_t end = rest[0] == '[' ? rest.find(']') + 1 : rest.find(':');
    host = rest.substr(0, end);
    rest.erase(0, end == std::string::npos ? rest.size() : end + 1);
  }
  std::string device = rest.compare(0, 5, "test:") == 0 ? IndText(kTestDeviceText)
                                                        : PascalText(id.Manufacturer) + " " + PascalText(id.ProductFamily);
  // Empty manufacturer and family leave a lone space, so the raw device name stands in.
  if (device == " ") device = rest;
  if (host.empty()) return device;
  std::string onHost = IndText(kOnHostText);
  // Only the first "^0" and the first "^1" of the template are replaced.
  for (const auto& [mark, value] : {std::pair<std::string, std::string>{"^0", device}, {"^1", host}})
    if (const size_t at = onHost.find(mark); at != std::string::npos) onHost.replace(at, mark.size(), value);
  return onHost;
}

// A scanner item: the model name, then the device it stands for.
void ScannerItemText(const TW_IDENTITY& id, Str255 text) {
  // Gives, for example, "Model  (device)", truncated to 255 bytes to fit the Pascal string.
  std::string item = PascalText(id.ProductName);
  if (const std::string device = DeviceOf(id); !device.empty()) item += "  (" + device + ")";
  text[0] = static_cast<unsigned char>(std::min<size_t>(item.size(), 255));
  std::memcpy(text + 1, item.data(), text[0]);
}

}  // namespace

// The order here is the order SavePlace writes and RestorePlace reads in PlaceGroup, so it must
// stay the same for both.
std::array<LPane*, 3> CSettingDialogBox::GroupPanes(const Slot& slot) {
  return {slot.popup, slot.companion, slot.icon};
}

// The store is local: only the bytes are kept, and later tag edits change this copy, not the file.
CSettingDialogBox::CSettingDialogBox(LStream* stream) : LDialogBox(stream) {
  CPreferences store(PREFS_FILE_NAME, 0);
  RecordBytes all = store.PrefAll();
  mPrefAll.assign(all.data(), all.data() + all.size());
}

// mLoaded is set only at the end of FinishCreateSelf, so a dialog that never finished loading
// writes nothing back.
CSettingDialogBox::~CSettingDialogBox() {
  try {
    if (mLoaded) {
      RestoreSavedTempFolder();
      WriteSavedSetting(mSaved);
    }
  } catch (...) {
    // The window is going: nobody is left to tell, and the file keeps its last OK.
  }
  CAppearanceApp::FunctionDialogClosed(this);
}

void CSettingDialogBox::FinishCreateSelf() {
  LDialogBox::FinishCreateSelf();
  mDriver = CWXUtility::FindPaneAs<CPopupButton>(this, 'DRVR');
  for (uint32_t k = 0; k < PREF_SETTING::kSlots; ++k) {
    mSlots[k].popup = CWXUtility::FindPaneAs<CPopupButton>(this, kSlotPanes[k].popup);
    mSlots[k].companion = CWXUtility::FindPaneAs<LPane>(this, kSlotPanes[k].companion);
    mSlots[k].icon = CWXUtility::FindPaneAs<CCicnButton>(this, kSlotPanes[k].icon);
    // All three panes' places go into one stream, one after another; PlaceGroup rewinds it and
    // reads them back in the same order.
    for (LPane* pane : GroupPanes(mSlots[k])) pane->SavePlace(&mSlots[k].place);
  }
  // Read before SetSlotControls rewrites slot 3's label, so both original labels survive.
  mSlots[2].companion->GetDescriptor(mRowLabels[0]);
  mSlots[3].companion->GetDescriptor(mRowLabels[1]);
  mQuit = CWXUtility::FindPaneAs<LControl>(this, 'ECCB');
  CWXUtility::FindPaneAs<LControl>(this, 'TPBT');  // every pane of the layout is required
  mBasePath = CWXUtility::FindPaneAs<LPane>(this, 'TPTX');

  UReanimator::LinkListenerToControls(this, this, kControlLinks);
  CWXUtility::StStopListening quiet(this);
  // The setting record is copied out of mPrefAll; ClampSlots and the TWAIN flag then adjust only
  // the working copy.
  std::copy_n(PREF_ALL::kSetting.in(All()).data(), PREF_SETTING::kSize, mWorking.bytes.begin());
  ClampSlots(Working());
  PREF_SETTING::kTWAIN.set(Working(), 1);
  // The scanners known are shown at once (the local ones are listed once in a process, which
  // takes a moment while their drivers load: the dialog is on the screen first); a search
  // across the network adds the others while the dialog is in use, with the watch up meanwhile.
  if (IsVisibleSelf()) {
    Show();
    UpdatePort();
  }
  // SpendTime reacts only when the count of ended searches differs from this value.
  mSearchesSeen = TWSourceSearchesEnded();
  SetMenuItems(true);
  SetDriverPopup();
  TWStartSourceSearch();
  StartRepeating();
  // Taken after ClampSlots, the TWAIN flag and SetDriverPopup's model choice, so a close without
  // OK writes those adjustments too. The temp folder repairs below update mSaved for the same
  // reason.
  mSaved = mWorking;
  mLoaded = true;

  FSSpec base = PREF_SETTING::kTempBase.get(Working()), temp = PREF_SETTING::kTempFolder.get(Working());
  // A missing base gets both the default base and the default temporary folder.
  if (!FolderExists(base) && CWXUtility::Get_Default_TempDir(&temp, &base)) {
    PREF_SETTING::kTempBase.set(Working(), base);
    PREF_SETTING::kTempFolder.set(Working(), temp);
    mSaved = mWorking;
  }
  // A missing temporary folder is created under the current base.
  if (!FolderExists(temp) && CWXUtility::Create_Default_TempDir(base, &temp)) {
    PREF_SETTING::kTempFolder.set(Working(), temp);
    mSaved = mWorking;
  }
  SetSlotControls();
  ShowBasePath();
  // On the screen with its popups filled before the loop's first turn, not at its first
  // update.
  if (IsVisibleSelf()) {
    Show();
    UpdatePort();
  }
}

// Does nothing when the working folder is the saved one. Otherwise it deletes the working folder
// and recreates one under the saved base; the spec that comes back is not stored.
void CSettingDialogBox::RestoreSavedTempFolder() {
  const FSSpec working = PREF_SETTING::kTempFolder.get(Working());
  if (CWXUtility::SameSpec(working, PREF_SETTING::kTempFolder.get(mSaved.view()))) return;
  CWXUtility::Delete_Default_TempDir(working);
  FSSpec temp{};
  CWXUtility::Create_Default_TempDir(PREF_SETTING::kTempBase.get(mSaved.view()), &temp);
}

void CSettingDialogBox::SpendTime(const EventRecord&) {
  // While the count has not moved, the busy cursor keeps going. Once a search has ended, repeating
  // stops for good, so the popups are refilled only once.
  if (TWSourceSearchesEnded() == mSearchesSeen) {
    mSearching.Waiting();
    return;
  }
  StopRepeating();
  mSearching.End();
  CWXUtility::StStopListening quiet(this);
  SetMenuItems(true);
  SetDriverPopup();
  SetSlotControls();
}

bool CSettingDialogBox::FourButtons() { return IsFourButtonModel(Working()); }

// Slot popups are rebuilt from LookOf for SlotMenuItems items, so a model change that alters the
// button count also changes the menus. With listSources false the scanner popup and mSources stay
// as they are.
void CSettingDialogBox::SetMenuItems(bool listSources) {
  const bool four = FourButtons();
  for (uint32_t k = 0; k < PREF_SETTING::kSlots; ++k) {
    CPopupButton* popup = mSlots[k].popup;
    popup->SetMenuID(kSlotMenu);
    popup->DeleteAllMenuItems();
    for (uint32_t item = 1; item <= SlotMenuItems(four, k); ++item)
      popup->AppendMenuItem(LookOf(All(), Working(), item, four).name);
    popup->SetMaxValue(popup->CountMenuItems());
  }
  if (!listSources) return;
  mDriver->SetMenuID(kScannerMenu);
  mDriver->DeleteAllMenuItems();
  mDriverModels.clear();
  mSources.reset(CTWAIN::Get_DataSources());
  if (mSources) {
    for (ArrayIndexT i = 1; i <= mSources->GetCount(); ++i) {
      TW_IDENTITY id{};
      mSources->FetchItemAt(i, id);
      // Only sources whose product name the scanner table knows are listed; mDriverModels stays
      // parallel to the menu, with entry i-1 for item i.
      if (!ScannerTableFind(id.ProductName)) continue;
      Str255 text;
      ScannerItemText(id, text);
      mDriver->AppendMenuItem(text);
      mDriverModels.emplace_back();
      // The model's Pascal string is copied with its length byte.
      std::copy_n(id.ProductName, size_t(id.ProductName[0]) + 1, mDriverModels.back().begin());
    }
  }
  mDriver->SetMaxValue(mDriver->CountMenuItems());
}

void CSettingDialogBox::SetDriverPopup() {
  // Models are compared as whole Pascal strings, length byte included. For example, with 3
  // scanners listed and a model that matches none, item 3 is chosen and its model replaces
  // kModelName.
  const SInt16 count = SInt16(mDriverModels.size());
  Str255 model;
  PREF_SETTING::kModelName.get(Working(), model);
  SInt16 chosen = 0;
  for (SInt16 i = 1; i <= count && chosen == 0; ++i)
    if (std::memcmp(mDriverModels[i - 1].data(), model, size_t(model[0]) + 1) == 0) chosen = i;
  // A model not listed becomes the last scanner; with none listed it stays what it was.
  if (chosen == 0 && count > 0) {
    chosen = count;
    PREF_SETTING::kModelName.set(Working(), mDriverModels[chosen - 1].data());
  }
  if (chosen > 0) mDriver->SetValue(chosen);
  mDriver->Enable();
}

// Hiding first keeps the panes from drawing at intermediate places while they move.
void CSettingDialogBox::PlaceGroup(Slot& slot) {
  for (LPane* pane : GroupPanes(slot)) pane->Hide();
  // Rewinds the stream so each RestorePlace reads what SavePlace wrote at creation.
  slot.place.SetMarker(0);
  for (LPane* pane : GroupPanes(slot)) {
    pane->RestorePlace(&slot.place);
    // The place holds the visibility of creation too; the group is shown below.
    pane->Hide();
  }
  for (LPane* pane : GroupPanes(slot)) pane->Show();
}

void CSettingDialogBox::SetSlotControls() {
  const bool four = FourButtons();
  for (uint32_t k = 0; k < PREF_SETTING::kSlots; ++k) {
    Slot& slot = mSlots[k];
    // Slot 2 is placed only for four-button models and hidden otherwise; its popup value is still
    // set below.
    if (k != 2 || four) {
      PlaceGroup(slot);
    } else {
      for (LPane* pane : GroupPanes(slot)) pane->Hide();
    }
    slot.popup->SetValue(SInt32(PREF_SETTING::ButtonSlot(k).get(Working())));
    SetIcon(k);
  }
  // A seven-button scanner's button 3 runs the fourth row's function (its third row is
  // hidden): that row is labelled as the third.
  mSlots[3].companion->SetDescriptor(mRowLabels[four ? 1 : 0]);
  mQuit->SetValue(PREF_SETTING::kQuitOption.get(Working()));
}

// Items for which LookOf gives cicn 0 leave the icon as it was.
void CSettingDialogBox::SetIcon(uint32_t slot) {
  CCicnButton* icon = mSlots[slot].icon;
  const FunctionLook look = LookOf(All(), Working(), PREF_SETTING::ButtonSlot(slot).get(Working()), FourButtons());
  if (look.cicn == 0) return;
  // The previous icon ref is cleared first, so an application icon from an earlier item does not
  // remain.
  icon->SetIconRef(nullptr);
  icon->SetCicnIDs(look.cicn, look.cicn);
  if (look.hasApp) icon->SetIconRef(CWXUtility::GetIconFromFile(look.app));
  icon->Refresh();
}

void CSettingDialogBox::ShowBasePath() {
  Rect frame;
  mBasePath->CalcLocalFrameRect(frame);
  SInt16 length = 0;
  // The path is shortened to the pane's width less kPathMargin; the length is capped at 255, and a
  // null handle leaves the text empty.
  Handle path = CWXUtility::GetFullPathTrank(PREF_SETTING::kTempBase.get(Working()),
                                             SInt16(frame.right - frame.left - kPathMargin), &length);
  Str255 text = {0};
  if (path) {
    text[0] = static_cast<unsigned char>(std::min<SInt16>(length, 255));
    std::memcpy(text + 1, *path, text[0]);
    DisposeHandle(path);
  }
  mBasePath->SetDescriptor(text);
}

void CSettingDialogBox::ListenToMessage(MessageT message, void*) {
  switch (message) {
    case 'DRVR':
      OnModelChanged();
      break;
    case 'CPYP':
    case 'SCNP':
    case 'FILP':
    case 'MILP':
      for (uint32_t k = 0; k < PREF_SETTING::kSlots; ++k)
        if (kSlotPanes[k].popup == PaneIDT(message)) OnSlotChanged(k);
      break;
    case 'TPBT':
      OnChooseBase();
      break;
    case 'DFLT':
      OnDefaults();
      break;
    case 'ECCB':
      // Kept at once: a search that ends or a model chosen later redraws every control.
      PREF_SETTING::kQuitOption.set(Working(), mQuit->GetValue() ? 1 : 0);
      break;
    case msg_OK:
      OnOK();
      break;
    case msg_Cancel:
      DoClose();
      break;
    default:
      break;
  }
}

// Choosing the item the slot already holds does nothing. A function that is not free brings up the
// alert and quietly sets the popup back.
void CSettingDialogBox::OnSlotChanged(uint32_t slot) {
  CPopupButton* popup = mSlots[slot].popup;
  const uint32_t item = uint32_t(popup->GetValue());
  const uint32_t previous = PREF_SETTING::ButtonSlot(slot).get(Working());
  if (item == previous) return;
  if (!FunctionIsFree(All(), Working(), item)) {
    CWXUtility::Show_Error(kAlertLayout, this, kMessageList, kTaggedFunctionItem, 0, 1, nullptr, 0);
    CWXUtility::StStopListening quiet(this);
    popup->SetValue(SInt32(previous));
    return;
  }
  // MoveTag runs while the slot still holds the previous item, then the slot takes the new one.
  MoveTag(All(), Working(), item, previous);
  PREF_SETTING::ButtonSlot(slot).set(Working(), item);
  SetIcon(slot);
}

void CSettingDialogBox::OnModelChanged() {
  const SInt32 item = mDriver->GetValue();
  // A value outside the listed models is ignored.
  if (item < 1 || size_t(item) > mDriverModels.size()) return;
  Str255 model;
  std::copy_n(mDriverModels[item - 1].begin(), 256, model);
  CWXUtility::StStopListening quiet(this);
  ChangeModel(All(), Working(), model);
  // The source list is unchanged, but the new model may have another button count, so the slot
  // menus are rebuilt.
  SetMenuItems(false);
  SetSlotControls();
}

void CSettingDialogBox::OnChooseBase() {
  FSSpec start = PREF_SETTING::kTempBase.get(Working()), chosen{}, temp{};
  // Only a choice returning 1 goes on; a folder that cannot be created under the chosen base
  // changes nothing.
  if (CWXUtility::ChooseTempFolder(chosen, nullptr, start) != 1) return;
  if (!CWXUtility::Create_Default_TempDir(chosen, &temp)) return;
  const FSSpec previous = PREF_SETTING::kTempFolder.get(Working());
  // The old temporary folder is deleted only when it is not the newly made one.
  if (!CWXUtility::SameSpec(previous, temp)) CWXUtility::Delete_Default_TempDir(previous);
  PREF_SETTING::kTempBase.set(Working(), chosen);
  PREF_SETTING::kTempFolder.set(Working(), temp);
  WriteTempFolders();
  ShowBasePath();
}

void CSettingDialogBox::WriteTempFolders() {
  // Written at once, for whatever runs before this dialog closes.
  CPreferences store(PREFS_FILE_NAME, 0);
  // Only the two folder fields of the file's setting record change; its other fields stay as last
  // written.
  RecordBytes setting = PREF_ALL::kSetting.in(store.PrefAll());
  PREF_SETTING::kTempBase.set(setting, PREF_SETTING::kTempBase.get(Working()));
  PREF_SETTING::kTempFolder.set(setting, PREF_SETTING::kTempFolder.get(Working()));
}

void CSettingDialogBox::OnDefaults() {
  // The defaults follow the chosen model, so they are made on a copy that names it.
  std::vector<uint8_t> scratch = mPrefAll;
  RecordBytes all(scratch.data(), scratch.size());
  RecordBytes setting = PREF_ALL::kSetting.in(all);
  std::copy(mWorking.bytes.begin(), mWorking.bytes.end(), setting.data());
  // The working temporary folder goes before the default one takes its place: one that
  // "TPBT" made elsewhere would be left behind otherwise.
  CWXUtility::Delete_Default_TempDir(PREF_SETTING::kTempFolder.get(Working()));
  // FDSetting resets the setting record in the scratch copy, which is then copied back into
  // mWorking.
  FDSetting(all);
  std::copy_n(setting.data(), PREF_SETTING::kSize, mWorking.bytes.begin());
  WriteTempFolders();
  // The tag defaults are applied to mPrefAll itself, not to the scratch copy.
  SetDefaultTags(All(), FourButtons());
  FSSpec base = PREF_SETTING::kTempBase.get(Working()), temp{};
  if (!FolderExists(PREF_SETTING::kTempFolder.get(Working())) && CWXUtility::Get_Default_TempDir(&temp, &base)) {
    PREF_SETTING::kTempBase.set(Working(), base);
    PREF_SETTING::kTempFolder.set(Working(), temp);
  }
  CWXUtility::StStopListening quiet(this);
  SetDriverPopup();
  SetSlotControls();
  ShowBasePath();
}

void CSettingDialogBox::OnOK() {
  // The temporary folder of the last OK goes; the working one is made afresh below. After
  // "DFLT" it may be another base's, which nothing would remove otherwise.
  FSSpec savedTemp = PREF_SETTING::kTempFolder.get(mSaved.view());
  // A missing saved folder is first made under the saved base, and the spec that comes back is the
  // one deleted.
  if (!FolderExists(savedTemp) &&
      CWXUtility::Create_Default_TempDir(PREF_SETTING::kTempBase.get(mSaved.view()), &savedTemp))
    PREF_SETTING::kTempFolder.set(mSaved.view(), savedTemp);
  CWXUtility::Delete_Default_TempDir(savedTemp);

  Str255 savedModel;
  PREF_SETTING::kModelName.get(mSaved.view(), savedModel);
  // Compared with the new model's count below, to decide whether the main window must change
  // layout.
  const uint32_t oldCount = ButtonCountOf(savedModel);
  DeriveTags(All(), Working(), Working());

  Str255 model;
  PREF_SETTING::kModelName.get(Working(), model);
  long opened = 0;
  // Starts at 1, so a driver that fails to open clears the film adapter flag.
  short lightPath = 1;
  bool noAnswer = false;
  {
    // Scoped so the CTWAIN object is destroyed before the preferences change.
    CTWAIN twain;
    opened = twain.SetDriverAndOpen(model);
    if (opened) lightPath = twain.SetLightPath();
    else noAnswer = twain.GetOpenFault() == CTWAIN::OpenFault::kNoAnswer;
  }
  if (lightPath == 0) {
    PREF_SETTING::kFilmAdapter.set(Working(), 1);
    PREF_SETTING::kCheckDone.set(Working(), 1);
  } else {
    PREF_SETTING::kFilmAdapter.set(Working(), 0);
  }

  // A missing base falls back to the default. A temporary folder is then created under it, and
  // both specs are stored only when that succeeds.
  FSSpec base = PREF_SETTING::kTempBase.get(Working()), temp = PREF_SETTING::kTempFolder.get(Working());
  if (!FolderExists(base)) CWXUtility::Get_Default_TempDir(&temp, &base);
  if (CWXUtility::Create_Default_TempDir(base, &temp)) {
    PREF_SETTING::kTempBase.set(Working(), base);
    PREF_SETTING::kTempFolder.set(Working(), temp);
  }
  // mSaved, the setting in mPrefAll and the file all take the same bytes, so a later close writes
  // the same record again.
  mSaved = mWorking;
  std::copy(mSaved.bytes.begin(), mSaved.bytes.end(), PREF_ALL::kSetting.in(All()).data());
  WriteSavedSetting(mSaved);

  if (CMainWindow* window = CAppearanceApp::sMainWindow) {
    CPreferences store(PREFS_FILE_NAME, 0);
    // Buttons are rebuilt from the file just written; the window layout changes only when the
    // button count differs.
    window->CreateMoveButtons(store.PrefAll());
    if (ButtonCountOf(model) != oldCount) window->ChangeWindow(store.PrefAll());
    window->SearchHelpAlias();
  }
  Refresh();
  // The dialog closes only when the driver opened with 1. A no-answer fault shows its notice; any
  // other failure leaves the dialog open silently.
  if (opened == 1) DoClose();
  else if (noAnswer) CWXUtility::ShowNoAnswer(this);
}
