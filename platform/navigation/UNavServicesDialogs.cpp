/*
 * Runs the file and folder chooser. LFileChooser::Run builds the dialog from kNavChooserLayout and
 * lets a Browser fill it with one folder at a time. It then turns the dialog's messages into moves
 * (the path popup, entering a folder) until Choose yields an item or Cancel ends the run. Browser
 * keeps the shown folder and its ancestors in the same order as the path popup's first items, with
 * the places after a separator. An item is offered when it is a folder, or, when choosing files,
 * when it is of a listed type; the client's filter then decides. The chosen FSSpec is kept for
 * GetFileSpec.
 */
#include "navigation/UNavServicesDialogs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "framework/LCaption.h"
#include "framework/LException.h"
#include "framework/LEditText.h"
#include "framework/LStr255.h"
#include "framework/LPopupButton.h"
#include "framework/LScroller.h"
#include "framework/LWindow.h"
#include "framework/StDialogHandler.h"
#include "framework/TRegistrar.h"
#include "navigation/LNavItemTable.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/TextConvert.h"

namespace fs = std::filesystem;

namespace UNavServicesDialogs {

namespace {

constexpr PaneIDT kMessage = 'MSG ';
constexpr PaneIDT kPathPopup = 'PATH';
constexpr PaneIDT kItems = 'ITEM';
constexpr PaneIDT kScroller = 'SCRL';
constexpr PaneIDT kLocation = 'LOCN';

template <class T>
T* Pane(LWindow* dialog, PaneIDT id) {
  // A missing pane, or one of another class, throws instead of giving null.
  T* pane = dynamic_cast<T*>(dialog->FindPaneByID(id));
  ThrowIfNil_(pane);
  return pane;
}

std::string HomeFolder() { return FolderRoot(); }

// Items of the chooser's string list: why a typed location cannot be followed.
enum : SInt16 { kNoReason = 0, kLinkLoops = 1, kLinkDangles = 2, kNotPermitted = 3, kNothingThere = 4 };

SInt16 UnfollowableReason(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    // A folder needs search permission as well as read permission to be entered.
    const int mode = S_ISDIR(st.st_mode) ? R_OK | X_OK : R_OK;
    // Other access errors are not reasons here; the path goes on to be followed.
    return access(path.c_str(), mode) != 0 && errno == EACCES ? kNotPermitted : kNoReason;
  }
  if (errno == ELOOP) return kLinkLoops;
  if (errno == EACCES) return kNotPermitted;
  // Other stat errors are not reasons here; NavMakeItem decides on such a path.
  if (errno != ENOENT && errno != ENOTDIR) return kNoReason;
  struct stat lst;
  // A name that lstat finds as a link while stat cannot reach its target is a dangling link.
  return lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode) ? kLinkDangles : kNothingThere;
}

// One dialog's browsing state: the shown folder and what it lists.
class Browser {
 public:
  Browser(LWindow* dialog, bool folders, const LFileTypeList& types, NavObjectFilterProcPtr filter, void* data,
          bool packages, const std::vector<std::string>& places)
      : mDialog(dialog),
        mFolders(folders),
        mTypes(types),
        mFilter(filter),
        mData(data),
        mPackages(packages),
        mPlaces(places) {}

  void Show(const std::string& folder, const std::string& select = {}) {
    // The path is normalized and a trailing slash dropped, except on the root, so "/a/b/" becomes
    // "/a/b".
    mFolder = fs::path(folder).lexically_normal().string();
    if (mFolder.size() > 1 && mFolder.ends_with('/')) mFolder.pop_back();
    std::vector<NavItem> shown;
    for (NavItem& item : NavListFolder(mFolder, mPackages))
      if (Offered(item) && NavFilterShows(item, mFilter, mData)) shown.push_back(std::move(item));
    auto* table = Pane<LNavItemTable>(mDialog, kItems);
    table->SetItems(std::move(shown));
    // Each new listing starts scrolled to the top.
    Pane<LScroller>(mDialog, kScroller)->ScrollImageTo(0, 0, true);
    // The row to select is matched by full path; table rows are numbered from 1.
    if (!select.empty())
      for (size_t i = 0; i < table->GetItems().size(); ++i)
        if (table->GetItems()[i].path == select) table->SelectCell({TableIndexT(i + 1), 1});
    auto* popup = Pane<LPopupButton>(mDialog, kPathPopup);
    popup->DeleteAllMenuItems();
    mAncestors.clear();
    // Ancestors run from the shown folder up to the root: "/home/u" gives "/home/u", "/home" and
    // "/", shown in the popup as "u", "home" and "/".
    for (fs::path p = mFolder;; p = p.parent_path()) {
      mAncestors.push_back(p.string());
      AppendItem(popup, p.has_filename() ? p.filename().string() : p.string());
      if (p == p.parent_path()) break;
    }
    // The places stand below a line, by their whole paths.
    if (!mPlaces.empty()) {
      // A Pascal string of length 1 holding '-'.
      const Str255 line = {1, '-'};
      popup->AppendMenuItem(line, false);
    }
    for (const std::string& place : mPlaces) AppendItem(popup, place);
    // The popup opens on the shown folder, its item 1.
    popup->SetValue(1);
  }

  // Goes to the ancestor or place chosen in the path popup.
  void FollowPath() {
    const size_t item = Pane<LPopupButton>(mDialog, kPathPopup)->GetValue();
    const size_t ancestors = mAncestors.size();
    // Item 1 is the folder already shown, so choosing it does nothing.
    if (item > 1 && item <= ancestors) Show(mAncestors[item - 1]);
    // Item ancestors+1 is the separator, so places start at ancestors+2: with 3 ancestors, item 5
    // is mPlaces[0].
    if (item > ancestors + 1 && item <= ancestors + 1 + mPlaces.size()) Show(mPlaces[item - ancestors - 2]);
  }

  // The item the answer takes, or null when the dialog goes on (a folder was entered).
  bool Answer(NavItem* chosen) {
    auto* field = Pane<LEditText>(mDialog, kLocation);
    if (!field->GetText().empty()) {
      std::string typed;
      // Text that cannot be converted keeps the dialog open.
      if (!ScriptToUTF8(field->GetText(), &typed)) return false;
      // A typed name is taken from the shown folder, and a typed absolute path replaces the folder
      // entirely.
      const std::string path = (fs::path(mFolder) / typed).lexically_normal().string();
      // What cannot be followed keeps its text, to be mended, and says why.
      if (const SInt16 reason = UnfollowableReason(path)) {
        Pane<LCaption>(mDialog, kMessage)->SetDescriptor(LStr255(kNavChooserLayout, reason));
        return false;
      }
      NavItem item;
      if (!NavMakeItem(path, mPackages, &item)) return false;
      // The field is cleared only once the typed path has given an item.
      const Str255 empty = {0};
      field->SetDescriptor(empty);
      return Take(item, chosen);
    }
    // With the field empty, the table's selection answers.
    const NavItem* selected = Pane<LNavItemTable>(mDialog, kItems)->SelectedItem();
    if (selected) return Take(*selected, chosen);
    // When choosing files with nothing selected, Choose does nothing.
    if (!mFolders) return false;
    // When choosing a folder with nothing selected, the shown folder is the answer.
    return NavMakeItem(mFolder, mPackages, chosen);
  }

  void Enter() {
    const NavItem* selected = Pane<LNavItemTable>(mDialog, kItems)->SelectedItem();
    // canonical resolves links, so the shown folder and its ancestors are real paths.
    if (selected && selected->folder) Show(fs::canonical(selected->path).string());
  }

 private:
  static void AppendItem(LPopupButton* popup, const std::string& label) {
    Str255 name;
    // A label that cannot be converted shows as "?", so the popup keeps one item for each ancestor
    // and place and its indexes stay in line with mAncestors.
    if (!UTF8ToPString(label, name, sizeof name)) UTF8ToPString("?", name, sizeof name);
    popup->AppendMenuItem(name);
  }

  // When choosing folders, files are never offered.
  bool Offered(const NavItem& item) const { return item.folder || (!mFolders && mTypes.Accepts(item.type)); }

  bool Take(const NavItem& item, NavItem* chosen) {
    // When choosing folders, a folder is answered rather than entered.
    if (mFolders && item.folder) {
      *chosen = item;
      return true;
    }
    // When choosing files, a typed or selected folder is entered.
    if (item.folder) {
      Show(fs::canonical(item.path).string());
      return false;
    }
    // A typed path never went through the listing, so its type and the filter are checked here.
    if (mFolders || !Offered(item) || !NavFilterShows(item, mFilter, mData)) return false;
    *chosen = item;
    return true;
  }

  LWindow* mDialog;
  bool mFolders;
  // mTypes and mPlaces are references, so a Browser lives only within Run, while the chooser and
  // the types it was given are alive.
  const LFileTypeList& mTypes;
  NavObjectFilterProcPtr mFilter;
  void* mData;
  bool mPackages;
  const std::vector<std::string>& mPlaces;
  std::string mFolder;
  std::vector<std::string> mAncestors;
};

}  // namespace

// Registration lets the layout build its item table.
LFileChooser::LFileChooser() { RegisterClass_(LNavItemTable); }

void LFileChooser::SetDefaultLocation(const FSSpec& location) {
  std::string path;
  // A spec with no path clears the default, so the chooser opens at the home folder.
  mDefaultPath = FSpGetPOSIXPath(&location, &path) == noErr ? path : std::string();
}

void LFileChooser::AddPlace(const std::string& folder) { mPlaces.push_back(folder); }

void LFileChooser::SetObjectFilterProc(NavObjectFilterProcPtr filter, void* userData) {
  mFilter = filter;
  mFilterData = userData;
}

bool LFileChooser::AskChooseOneFile(const LFileTypeList& types, FSSpec& outFileSpec) {
  if (!Run(false, types)) return false;
  outFileSpec = mChosen;
  return true;
}

bool LFileChooser::AskChooseFolder(FSSpec& outFolderSpec) {
  if (!Run(true, LFileTypeList())) return false;
  outFolderSpec = mChosen;
  return true;
}

void LFileChooser::GetFileSpec(SInt32 index, FSSpec& outFileSpec) const {
  // Only index 1 after a successful choice gives the chosen spec; anything else gives a zeroed
  // spec.
  outFileSpec = mHasChoice && index == 1 ? mChosen : FSSpec{};
}

bool LFileChooser::Run(bool folders, const LFileTypeList& types) {
  // Reset first, so a cancelled run leaves no earlier choice behind.
  mHasChoice = false;
  StDialogHandler handler(kNavChooserLayout, nullptr);
  LWindow* dialog = handler.GetDialog();
  ThrowIfNil_(dialog);
  Pane<LCaption>(dialog, kMessage)->SetDescriptor(mOptions.message);
  // The handler listens to the table, so the table's messages come back through DoDialog.
  Pane<LNavItemTable>(dialog, kItems)->AddListener(&handler);
  Browser browser(dialog, folders, types, mFilter, mFilterData, mOptions.dialogOptionFlags & kNavSupportPackages,
                  mPlaces);

  std::error_code ec;
  const fs::path start = mDefaultPath.empty() ? fs::path(HomeFolder()) : fs::path(mDefaultPath);
  // A folder is shown as it is; a path whose parent is a folder shows that parent with the path
  // selected; anything else opens at the home folder.
  if (fs::is_directory(start, ec))
    browser.Show(start.string());
  else if (fs::is_directory(start.parent_path(), ec))
    browser.Show(start.parent_path().string(), start.string());
  else
    browser.Show(HomeFolder());

  dialog->Show();
  for (;;) {
    const MessageT message = handler.DoDialog();
    if (message == msg_Cancel) return false;
    if (message == kPathPopup) browser.FollowPath();
    if (message == msg_NavEnterItem) browser.Enter();
    NavItem chosen;
    // When Answer gives false, the loop goes on with the dialog still open.
    if (message == msg_OK && browser.Answer(&chosen)) {
      mChosen = chosen.spec;
      // A package is answered as its folder: its own ID and an empty name.
      SInt32 dirID = 0;
      Boolean isFolder = false;
      // If the directory ID cannot be had, the package's own spec is kept.
      if (chosen.package && FSpGetDirectoryID(&chosen.spec, &dirID, &isFolder) == noErr)
        mChosen = FSSpec{chosen.spec.vRefNum, dirID, {0}};
      mHasChoice = true;
      return true;
    }
  }
}

}  // namespace UNavServicesDialogs
