// The Settings dialog (layout 8000): the scanner model among the TWAIN sources the model
// table knows (those known at once, then those a search finds), the function of each assignable scanner button, quitting after a scanner-button
// run. OK applies to the preferences file and the main window; closing, with or without OK,
// leaves the file as it stood after the last OK.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "app/CFunctionDialog.h"
#include "prefs/PrefRecords.h"
#include "framework/LDialogBox.h"
#include "framework/LHandleStream.h"
#include "framework/LPeriodical.h"
#include "framework/TArray.h"
#include "quickdraw/qdBusyCursor.h"
#include "twain/Twain.h"

class CCicnButton;
class CPopupButton;
class LControl;
class LPane;

class CSettingDialogBox : public LDialogBox, public CFunctionDialog, public LPeriodical {
 public:
  static constexpr ClassIDT class_ID = 'STlg';
  using Inherited = LDialogBox;

  explicit CSettingDialogBox(LStream* stream);
  ~CSettingDialogBox() override;

  // Settings has no scan to start.
  void SetStartFlag(UInt8) override {}
  UInt8 StartFlag() const override { return 0; }
  void ListenToMessage(MessageT message, void* param) override;
  // Adds the scanners that the search started at opening found, once it ends.
  void SpendTime(const EventRecord& event) override;

 protected:
  void FinishCreateSelf() override;

 private:
  struct Slot {
    CPopupButton* popup = nullptr;
    LPane* companion = nullptr;
    CCicnButton* icon = nullptr;
    LHandleStream place;  // the three panes' places at creation
  };

  RecordBytes All() { return RecordBytes(mPrefAll.data(), mPrefAll.size()); }
  RecordBytes Working() { return mWorking.view(); }
  bool FourButtons();
  void SetMenuItems(bool listSources);
  void SetDriverPopup();
  void SetSlotControls();
  // Hides the slot's group, puts its panes back at their places of creation and shows it.
  void PlaceGroup(Slot& slot);
  static std::array<LPane*, 3> GroupPanes(const Slot& slot);
  void SetIcon(uint32_t slot);
  void ShowBasePath();
  void OnSlotChanged(uint32_t slot);
  void OnModelChanged();
  void OnChooseBase();
  void OnDefaults();
  void OnOK();
  // Closing without OK: the working temporary folder goes and the saved one is there again.
  void RestoreSavedTempFolder();
  // Both temporary folder specifications of the working copy, into the file at once.
  void WriteTempFolders();

  std::vector<uint8_t> mPrefAll;  // the file's PREF_ALL at opening, with the tags as edited
  PREF_SETTING mWorking;          // what the controls show
  PREF_SETTING mSaved;            // the state after the last OK
  bool mLoaded = false;           // mSaved holds the file's record
  std::unique_ptr<TArray<TW_IDENTITY>> mSources;
  CPopupButton* mDriver = nullptr;
  // The model each scanner item stands for: the item itself also names the device.
  std::vector<std::array<unsigned char, 256>> mDriverModels;
  Slot mSlots[PREF_SETTING::kSlots];
  // The labels of the third and fourth rows as laid out (Button 3, Button 4).
  Str255 mRowLabels[2] = {{0}, {0}};
  LControl* mQuit = nullptr;
  LPane* mBasePath = nullptr;
  int mSearchesSeen = 0;  // searches ended when the scanner popup was last filled
  qdBusyCursor mSearching;
};
