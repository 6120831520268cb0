#include "wendrix/StartUpSearch.h"

#include <chrono>
#include <memory>

#include "app/CAppearanceApp.h"
#include "app/CMainWindow.h"
#include "app/PushScanEvents.h"
#include "prefs/CPreferences.h"
#include "prefs/FactoryDefaults.h"
#include "prefs/LanguageTables.h"
#include "output/hub/WXDialogFlags.h"
#include "quickdraw/qdBusyCursor.h"
#include "scanner/CTWAIN.h"
#include "toolbox/TextUtils.h"
#include "twain/twManager.h"

namespace {

// A search that never ends (a host that takes the connection and never answers) holds a scan
// up this long at most; then the scan takes the scanner stored.
constexpr auto kLongestScanWait = std::chrono::seconds(30);
constexpr UInt32 kWaitTicks = 1;

bool gFirstStart = false;
int gSearchesBeforeFirstStart = 0;
// The devices a first start knew at once, from which it stored its model.
std::vector<std::vector<unsigned char>> gNamesAtFirstStart;
StartUpSearch* gSearch = nullptr;

bool SameName(ConstStr255Param a, ConstStr255Param b) { return EqualString(a, b, true, true); }

// Whether a data source of this product name is there now.
bool Listed(ConstStr255Param model) {
  std::vector<std::vector<unsigned char>> names;
  if (!StartUpSearch::DataSourceNames(&names)) return false;
  for (const std::vector<unsigned char>& name : names)
    if (SameName(name.data(), model)) return true;
  return false;
}

void StoredModel(RecordBytes all, Str255 model) { PREF_SETTING::kModelName.get(PREF_ALL::kSetting.in(all), model); }

// Listing the sources lets the open one go: never while a dialog may scan.
bool NoDialogOpen() { return !CAppearanceApp::sApplication->mFunctionDialogOpen && !CWXUtility::sIsQuellaneOpened; }

}  // namespace

bool StartUpSearch::DataSourceNames(std::vector<std::vector<unsigned char>>* names) {
  if (!gFirstStart && !CAppearanceApp::sMainWindow) {
    gFirstStart = true;
    gSearchesBeforeFirstStart = TWSourceSearchesEnded();
    TWStartSourceSearch();
  }
  const bool firstList = gFirstStart && !CAppearanceApp::sMainWindow && gNamesAtFirstStart.empty();
  std::unique_ptr<TArray<TW_IDENTITY>> sources(CTWAIN::Get_DataSources());
  if (!sources) return false;
  for (ArrayIndexT i = 1; i <= sources->GetCount(); ++i) {
    TW_IDENTITY id{};
    sources->FetchItemAt(i, id);
    names->emplace_back(id.ProductName, id.ProductName + id.ProductName[0] + 1);
  }
  if (firstList) gNamesAtFirstStart = *names;
  return true;
}

StartUpSearch::StartUpSearch() {
  gSearch = this;
  CMainWindow::sReadyToScan = &StartUpSearch::ReadyToScan;
  StartRepeating();
}

StartUpSearch::~StartUpSearch() {
  CMainWindow::sReadyToScan = nullptr;
  gSearch = nullptr;
}

bool StartUpSearch::ReadyToScan() {
  if (!gFirstStart || !gSearch || !gSearch->IsRepeating()) return true;
  LApplication* app = LApplication::GetApplication();
  qdBusyCursor watch;
  const auto limit = std::chrono::steady_clock::now() + kLongestScanWait;
  // Its own turn in the loop stores the scanner found, once no dialog is open.
  while (gSearch->IsRepeating() && std::chrono::steady_clock::now() < limit) {
    watch.Waiting();
    app->ProcessNextEvent(kWaitTicks);
    if (app->GetState() == programState_Quitting) return false;
  }
  return true;
}

void StartUpSearch::SpendTime(const EventRecord&) {
  if (!CAppearanceApp::sMainWindow || !NoDialogOpen()) return;
  if (!mLooked) {
    mLooked = true;
    CPreferences prefs(PREFS_FILE_NAME, 0);
    StoredModel(prefs.PrefAll(), mModelAtStart);
    if (gFirstStart) {
      // The model the first start stored, not one a push has named since: that one the user chose.
      FDSources atStart = CPreferences::sSources;
      atStart.dataSources = [](std::vector<std::vector<unsigned char>>* names) {
        *names = gNamesAtFirstStart;
        return true;
      };
      FactoryModel(atStart, mModelAtStart);
      mSearchesEnded = gSearchesBeforeFirstStart;
      return;
    }
    StopRepeating();
    if (!Listed(mModelAtStart)) TWStartSourceSearch();
    return;
  }
  if (TWSourceSearchesEnded() == mSearchesEnded) return;
  StopRepeating();
  TakeFoundModel();
}

void StartUpSearch::FactoryModel(const FDSources& sources, Str255 model) {
  std::vector<unsigned char> scratch(PREF_ALL::kSize);
  RecordBytes all(scratch.data(), scratch.size());
  FDScannerDriver(all, sources);
  StoredModel(all, model);
}

void StartUpSearch::TakeFoundModel() {
  CPreferences prefs(PREFS_FILE_NAME, 0);
  RecordBytes all = prefs.PrefAll();
  Str255 stored, found;
  StoredModel(all, stored);
  FactoryModel(CPreferences::sSources, found);
  const ScannerTableRow* row = ScannerTableFind(found);
  if (!SameName(stored, mModelAtStart) || !row || SameName(found, stored)) return;
  CMainWindow* window = CAppearanceApp::sMainWindow;
  if (TakeModel(all, row->productID, ButtonCountOf(all))) {
    window->CreateMoveButtons(all);
    window->ChangeWindow(all);
  }
  window->SearchHelpAlias();
}
