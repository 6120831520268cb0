/*
 * Keeps the program's menus and its menu bar. Menus are built in code or parsed from 'MENU'
 * resources, edited item by item, and listed left to right in the bar's vector. DrawMenuBar paints
 * the titles into a plain window along the top of the main screen. MenuSelect maps a global point
 * to a title through TitleEdges and drops that menu down with the same popup tracking
 * PopUpMenuSelect uses. Every choice comes back as the menu ID in the high 16 bits and the 1-based
 * item in the low 16. A choice stored by MenuSetNextChoice answers the next MenuSelect or
 * PopUpMenuSelect without showing anything.
 */
#include "windows/Menus.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "quickdraw/QDOffscreen.h"
#include "quickdraw/QuickDraw.h"
#include "quickdraw/QuickDrawText.h"
#include "toolbox/Clock.h"
#include "toolbox/MacErrors.h"
#include "toolbox/MacMemory.h"
#include "toolbox/Resources.h"
#include "windows/Events.h"
#include "windows/MacWindows.h"
#include "windows/wmEventLink.h"

// The enabled flag here is only part of the answer: IsMenuItemEnabled and Popup::Choosable also
// require the menu's own flag.
struct MenuItem {
  std::string text;
  bool enabled = true;
  CharParameter mark = noMark;
  CharParameter key = 0;
  MenuCommand command = 0;
};

// A nonzero resourceID means ResourceMenus owns this menu, and DisposeMenu relies on that to
// decide between erasing the map entry and deleting the menu.
struct OpaqueMenuRef {
  MenuID id = 0;
  std::string title;
  bool enabled = true;
  std::vector<MenuItem> items;
  SInt16 resourceID = 0;  // 0 when made in code
};

namespace {

// Menus loaded from resources, one per ID, freed at exit or by DisposeMenu.
std::map<SInt16, std::unique_ptr<OpaqueMenuRef>>& ResourceMenus() {
  // The map owns every menu loaded from a resource, so pointers handed out by GetMenu stay valid
  // until DisposeMenu erases the entry.
  static std::map<SInt16, std::unique_ptr<OpaqueMenuRef>> menus;
  return menus;
}

// Holds non-owning pointers in title order. DisposeMenu removes a menu from here before freeing
// it, so the bar never keeps a freed pointer.
std::vector<MenuRef>& MenuBar() {
  static std::vector<MenuRef> bar;
  return bar;
}

// `set` tells a stored choice apart from none. A stored item of 0 still counts and makes the next
// selection return 0.
struct NextChoice {
  bool set = false;
  MenuID menu = 0;
  MenuItemIndex item = 0;
};
NextChoice gNextChoice;

// Reads a Pascal string: a length byte followed by that many bytes. A null pointer gives an empty
// string.
std::string Text(ConstStr255Param s) { return s ? std::string(reinterpret_cast<const char*>(s + 1), s[0]) : ""; }

void ToPString(const std::string& text, Str255 out) {
  // Text longer than 255 bytes is cut, since the length byte cannot count more.
  size_t n = std::min<size_t>(text.size(), 255);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, text.data(), n);
}

MenuItem* ItemAt(MenuRef menu, MenuItemIndex item) {
  // Items are 1-based, so index 0 and any index past the end give null.
  if (!menu || item < 1 || item > menu->items.size()) return nullptr;
  return &menu->items[item - 1];
}

void InsertItems(MenuRef menu, std::vector<MenuItem> items, MenuItemIndex afterItem) {
  // An afterItem past the end appends and 0 inserts at the front. For example, 3 items with
  // afterItem 10 give at = 3, which appends.
  size_t at = std::min<size_t>(afterItem, menu->items.size());
  menu->items.insert(menu->items.begin() + static_cast<long>(at), items.begin(), items.end());
}

// Items of a string with metacharacters: ';' or return separates items.
std::vector<MenuItem> ParseItems(const std::string& data) {
  std::vector<MenuItem> items;
  MenuItem item;
  bool any = false;
  for (size_t i = 0; i < data.size(); ++i) {
    char c = data[i];
    if (c == ';' || c == '\r') {
      items.push_back(item);
      item = MenuItem{};
      any = false;
      continue;
    }
    any = true;
    if (c == '(') {
      item.enabled = false;
    } else if ((c == '!' || c == '/' || c == '^' || c == '<') && i + 1 < data.size()) {
      char arg = data[++i];
      if (c == '!') item.mark = static_cast<unsigned char>(arg);
      if (c == '/') item.key = static_cast<unsigned char>(arg);
    } else {
      item.text += c;
    }
  }
  // A trailing separator adds no empty item ("A;" gives one item). Data with no separator always
  // gives one item, even when it is empty.
  if (any || items.empty()) items.push_back(item);
  return items;
}

MenuRef ParseMenuResource(const UInt8* p, size_t size, SInt16 resourceID) {
  // The layout read here: the menu ID big-endian in bytes 0–1, enable flags in bytes 10–13, then
  // the title as a Pascal string. Items follow, each a Pascal string and 4 bytes, and the list
  // ends at a zero length byte or at the end of the data.
  size_t pos = 14;
  if (size < pos + 1) return nullptr;
  auto menu = std::make_unique<OpaqueMenuRef>();
  menu->id = static_cast<MenuID>((p[0] << 8) | p[1]);
  UInt32 enableFlags = (UInt32(p[10]) << 24) | (UInt32(p[11]) << 16) | (UInt32(p[12]) << 8) | p[13];
  menu->enabled = enableFlags & 1;
  menu->resourceID = resourceID;
  size_t len = p[pos];
  if (pos + 1 + len > size) return nullptr;
  menu->title.assign(reinterpret_cast<const char*>(p + pos + 1), len);
  pos += 1 + len;
  while (pos < size && p[pos] != 0) {
    len = p[pos];
    // The item text and its 4 trailing bytes must fit. On a truncated resource the unique_ptr
    // frees the partial menu and null is returned.
    if (pos + 1 + len + 4 > size) return nullptr;
    MenuItem item;
    item.text.assign(reinterpret_cast<const char*>(p + pos + 1), len);
    pos += 1 + len;
    item.key = p[pos + 1];
    item.mark = p[pos + 2];
    size_t index = menu->items.size() + 1;
    // Bit n of the flags enables item n, so item 3 tests bit 3. Items from the 32nd on are always
    // enabled because the flags have no bit for them.
    item.enabled = index >= 32 || (enableFlags >> index) & 1;
    menu->items.push_back(item);
    pos += 4;
  }
  // The caller takes ownership; GetMenu gives it to ResourceMenus.
  return menu.release();
}

// ---- The popup: a plain window listing the items, following the mouse -----------------
//
// A press held and let go over an item chooses it. A plain click leaves the menu open
// until the next click, which chooses the item under it (or closes the menu outside it).
// A menu taller than the screen shows as many rows as fit and scrolls while the pointer
// rests on the arrow at its top or bottom.

constexpr SInt16 kItemHeight = 18;
// Ticks between two rows of scrolling.
constexpr UInt32 kScrollTicks = 3;
// What a row of the window shows besides an item.
constexpr int kUpArrow = -1, kDownArrow = -2, kNoRow = 0;

// Describes one open popup. Only arrows change `first`, and an arrow shows only while it can
// scroll, so `first` stays within 0..Count()-rows.
struct Popup {
  MenuRef menu = nullptr;
  WindowRef window = nullptr;
  SInt16 width = 0;
  int rows = 0;   // rows the window shows
  int first = 0;  // items above the window's first row
  int hilited = kNoRow;
  UInt32 lastScroll = 0;

  int Count() const { return static_cast<int>(menu->items.size()); }
  // The item (1-based) or arrow the window's row shows.
  int RowShows(int row) const {
    // Arrows take the place of the items in the first or last row. With 50 items, 20 rows and
    // first 5: row 0 is the up arrow, row 19 the down arrow (since 25 < 50), and row 3 is item 9.
    if (row == 0 && first > 0) return kUpArrow;
    if (row == rows - 1 && first + rows < Count()) return kDownArrow;
    return first + row + 1;
  }
  // What lies under a point of the window.
  int At(Point pt) const {
    // Rows start at v = 1, below the one-pixel frame. So v = 19 falls in row (19-1)/18 = 1.
    if (pt.h < 0 || pt.h >= width || pt.v < 1) return kNoRow;
    int row = (pt.v - 1) / kItemHeight;
    return row < rows ? RowShows(row) : kNoRow;
  }
  bool Choosable(int item) const {
    // A value below 1 rejects kNoRow and both arrows. A disabled menu makes every item
    // unchoosable.
    if (item < 1 || !menu->enabled) return false;
    const MenuItem& it = menu->items[item - 1];
    return it.enabled && it.text != "-";
  }
};

// Draws the triangle as horizontal lines that widen by a pixel on each side. For an 18-pixel row
// that is 8 lines, the widest 15 pixels, with the point at the top for an up arrow.
void DrawArrow(const Rect& r, bool up) {
  SInt16 mid = static_cast<SInt16>((r.left + r.right) / 2), top = static_cast<SInt16>(r.top + 5),
         bottom = static_cast<SInt16>(r.bottom - 6);
  for (SInt16 i = 0; i <= bottom - top; ++i) {
    SInt16 v = up ? static_cast<SInt16>(top + i) : static_cast<SInt16>(bottom - i);
    MoveTo(static_cast<SInt16>(mid - i), v);
    LineTo(static_cast<SInt16>(mid + i), v);
  }
}

// Repaints the whole popup on every call. Follow calls it only when the hilite or the scroll
// position changed.
void DrawPopup(const Popup& p) {
  SetPortWindowPort(p.window);
  // The height is rows × 18, plus 2 for the top and bottom frame lines.
  Rect all = {0, 0, static_cast<SInt16>(p.rows * kItemHeight + 2), p.width};
  RGBColor white = {0xFFFF, 0xFFFF, 0xFFFF}, black = {0, 0, 0}, grey = {0x8888, 0x8888, 0x8888},
           hilite = {0x3333, 0x6666, 0xCCCC};
  RGBBackColor(&white);
  EraseRect(&all);
  TextFont(0);
  TextSize(12);
  for (int row = 0; row < p.rows; ++row) {
    Rect r = {static_cast<SInt16>(1 + row * kItemHeight), 1, static_cast<SInt16>(1 + (row + 1) * kItemHeight),
              static_cast<SInt16>(p.width - 1)};
    const int shows = p.RowShows(row);
    if (shows < 0) {
      RGBForeColor(&black);
      DrawArrow(r, shows == kUpArrow);
      continue;
    }
    const MenuItem& item = p.menu->items[shows - 1];
    bool separator = item.text == "-";
    // Only enabled items other than separators show the hilite, even while the pointer rests on
    // others.
    if (shows == p.hilited && item.enabled && !separator) {
      RGBForeColor(&hilite);
      PaintRect(&r);
      RGBForeColor(&white);
    } else {
      RGBForeColor(item.enabled ? &black : &grey);
    }
    if (separator) {
      RGBForeColor(&grey);
      MoveTo(r.left + 2, (r.top + r.bottom) / 2);
      LineTo(r.right - 3, (r.top + r.bottom) / 2);
      continue;
    }
    if (item.mark) {  // a tick
      PenSize(2, 2);
      MoveTo(r.left + 4, r.top + 8);
      LineTo(r.left + 7, r.top + 11);
      LineTo(r.left + 12, r.top + 4);
      PenSize(1, 1);
    }
    Str255 text;
    ToPString(item.text, text);
    MoveTo(r.left + 18, r.bottom - 5);
    DrawString(text);
  }
  RGBForeColor(&black);
  FrameRect(&all);
  // The flush is needed for the drawing to show on screen while the tracking loops run.
  QDFlushPortBuffer(GetWindowPort(p.window), nullptr);
}

// Hilites what lies under the pointer and scrolls while it rests on an arrow; what it is.
int Follow(Popup& p) {
  // GetMouse answers in the current port's coordinates, and At expects window-local ones, so the
  // popup's port is set first.
  SetPortWindowPort(p.window);
  Point where;
  GetMouse(&where);
  int now = p.At(where);
  bool changed = now != p.hilited;
  // While the pointer rests on an arrow, scrolling moves one row at most every kScrollTicks ticks.
  if (now < 0 && TickCount() - p.lastScroll >= kScrollTicks) {
    p.first += now == kUpArrow ? -1 : 1;
    p.lastScroll = TickCount();
    changed = true;
  }
  p.hilited = now;
  if (changed) DrawPopup(p);
  return now;
}

// The menu's window placed with item `popUpItem` at top/left where it fits; false when it
// cannot be made.
bool OpenPopup(Popup& p, SInt16 top, SInt16 left, SInt16 popUpItem) {
  // The width is the widest item text plus 40, at least 60 and capped at the screen's width.
  SInt16 width = 60;
  SetPort(nullptr);
  for (const MenuItem& item : p.menu->items) {
    Str255 text;
    ToPString(item.text, text);
    width = std::max<SInt16>(width, static_cast<SInt16>(StringWidth(text) + 40));
  }
  // Wholly on the screen, as every menu of the desktop, even where the item chosen before then
  // leaves the pointer.
  Rect screen;
  GetDeviceBounds(GetMainDevice(), &screen);
  p.width = std::min<SInt16>(width, static_cast<SInt16>(screen.right - screen.left));
  // The popup shows at least 3 rows unless the menu has fewer items, and never more than fit on
  // the screen.
  p.rows = std::min(p.Count(), std::max(3, (screen.bottom - screen.top - 2) / kItemHeight));
  // The item chosen before stands at the popup's place, scrolled into the window if need be.
  const int above = std::max(0, popUpItem - 1);
  // Example: popUpItem 10 with top 100 pixels below the screen's top. Then above = 9, (100-1)/18 =
  // 5 rows fit above, first = 4 (given Count()-rows ≥ 4), and y = top-90. Item 10 then sits in row
  // 5, whose top is y+1+90 = top+1.
  p.first = std::clamp(above - (top - screen.top - 1) / kItemHeight, 0, p.Count() - p.rows);
  SInt16 y = static_cast<SInt16>(top - (above - p.first) * kItemHeight);
  Rect bounds = {y, left, static_cast<SInt16>(y + p.rows * kItemHeight + 2), static_cast<SInt16>(left + p.width)};
  // Shifts left past the right edge, then right past the left edge, so the left edge wins. The
  // vertical pair works the same way, with the top edge winning.
  OffsetRect(&bounds, static_cast<SInt16>(std::min(0, screen.right - bounds.right)), 0);
  OffsetRect(&bounds, static_cast<SInt16>(std::max(0, screen.left - bounds.left)), 0);
  OffsetRect(&bounds, 0, static_cast<SInt16>(std::min(0, screen.bottom - bounds.bottom)));
  OffsetRect(&bounds, 0, static_cast<SInt16>(std::max(0, screen.top - bounds.top)));
  if (wmCreateMenuWindow(&bounds, &p.window) != noErr) return false;
  ShowWindow(p.window);
  return true;
}

// Follows the held press; what lies under the pointer where it went up, and whether the
// pointer ever left what lay under it at first.
int FollowPress(Popup& p, bool* moved) {
  // `moved` stays false only if the pointer stayed on its first row, arrow or empty spot the whole
  // time. TrackPopup takes that as a plain click.
  const int start = Follow(p);
  *moved = false;
  int now = start;
  while (StillDown()) {
    now = Follow(p);
    *moved = *moved || now != start;
  }
  // One last Follow after release, so the answer is what lay under the pointer where the button
  // went up.
  return Follow(p);
}

// The menu left open after a click, until the next click or key: the item chosen, or 0.
int WaitForChoice(Popup& p) {
  for (;;) {
    while (StillUp()) Follow(p);
    // Only a press or a key is taken here; anything else closes the menu and waits its turn.
    EventRecord event;
    if (EventAvail(mDownMask, &event)) {
      GetNextEvent(mDownMask, &event);
      bool moved = false;
      const int at = FollowPress(p, &moved);
      // Letting go over an item, an empty spot or outside ends the menu (kNoRow is 0, so nothing
      // is chosen). Only letting go on an arrow keeps it open.
      if (at >= 0) return at;
      continue;  // let go on an arrow: still open
    }
    if (!EventAvail(keyDownMask | autoKeyMask, &event)) return 0;
    GetNextEvent(keyDownMask | autoKeyMask, &event);
    const UInt8 key = event.message & charCodeMask;
    if (key == kEscapeCharCode) return 0;
    // A hilited arrow is negative and so gives 0. Other keys are used up and waiting goes on.
    if (key == kReturnCharCode || key == kEnterCharCode) return p.hilited > 0 ? p.hilited : 0;
  }
}

SInt32 TrackPopup(MenuRef menu, SInt16 top, SInt16 left, SInt16 popUpItem) {
  // An empty menu returns 0 without opening a window.
  if (menu->items.empty()) return 0;
  Popup p;
  p.menu = menu;
  if (!OpenPopup(p, top, left, popUpItem)) return 0;
  DrawPopup(p);
  bool moved = false;
  int chosen = FollowPress(p, &moved);
  if (!moved) chosen = WaitForChoice(p);
  DisposeWindow(p.window);
  // Example: menu ID 128 and item 3 give (128 << 16) | 3 = 0x00800003. An unchoosable item gives
  // 0.
  return p.Choosable(chosen) ? (SInt32(menu->id) << 16) | chosen : 0;
}

}  // namespace

MenuRef NewMenu(MenuID menuID, ConstStr255Param title) {
  // Its resourceID stays 0, so the caller owns it and DisposeMenu deletes it.
  auto* menu = new OpaqueMenuRef;
  menu->id = menuID;
  menu->title = Text(title);
  return menu;
}

MenuRef GetMenu(SInt16 resourceID) {
  auto found = ResourceMenus().find(resourceID);
  if (found != ResourceMenus().end()) return found->second.get();
  // A failed load or parse is not cached, so later calls try again. Repeated calls for a loaded ID
  // return the same pointer.
  Handle data = GetResource('MENU', resourceID);
  if (!data) return nullptr;
  MenuRef menu = ParseMenuResource(reinterpret_cast<const UInt8*>(*data), static_cast<size_t>(GetHandleSize(data)),
                                   resourceID);
  if (menu) ResourceMenus()[resourceID].reset(menu);
  return menu;
}

void DisposeMenu(MenuRef menu) {
  if (!menu) return;
  std::erase(MenuBar(), menu);
  // Erasing the map entry frees a resource menu, and a later GetMenu with that ID parses it
  // afresh.
  if (menu->resourceID)
    ResourceMenus().erase(menu->resourceID);
  else
    delete menu;
}

OSStatus DuplicateMenu(MenuRef source, MenuRef* outMenu) {
  if (!source || !outMenu) return paramErr;
  *outMenu = new OpaqueMenuRef(*source);
  (*outMenu)->resourceID = 0;
  return noErr;
}

MenuID GetMenuID(MenuRef menu) { return menu ? menu->id : 0; }

UInt16 CountMenuItems(MenuRef menu) { return menu ? static_cast<UInt16>(menu->items.size()) : 0; }

void AppendMenu(MenuRef menu, ConstStr255Param data) {
  if (menu) InsertItems(menu, ParseItems(Text(data)), static_cast<MenuItemIndex>(menu->items.size()));
}

void InsertMenuItem(MenuRef menu, ConstStr255Param itemString, MenuItemIndex afterItem) {
  if (menu) InsertItems(menu, ParseItems(Text(itemString)), afterItem);
}

OSStatus InsertMenuItemText(MenuRef menu, ConstStr255Param text, MenuItemIndex afterItem) {
  if (!menu) return paramErr;
  MenuItem item;
  item.text = Text(text);
  InsertItems(menu, {item}, afterItem);
  return noErr;
}

void DeleteMenuItem(MenuRef menu, MenuItemIndex item) {
  if (ItemAt(menu, item)) menu->items.erase(menu->items.begin() + (item - 1));
}

OSStatus DeleteMenuItems(MenuRef menu, MenuItemIndex firstItem, UInt32 numItems) {
  if (!menu || firstItem < 1) return paramErr;
  size_t first = firstItem - 1;
  // A start past the end does nothing and still succeeds. A count that runs past the end is
  // clipped.
  if (first >= menu->items.size()) return noErr;
  size_t last = std::min<size_t>(menu->items.size(), first + numItems);
  menu->items.erase(menu->items.begin() + static_cast<long>(first), menu->items.begin() + static_cast<long>(last));
  return noErr;
}

void GetMenuItemText(MenuRef menu, MenuItemIndex item, Str255 text) {
  MenuItem* it = ItemAt(menu, item);
  ToPString(it ? it->text : "", text);
}

void SetMenuItemText(MenuRef menu, MenuItemIndex item, ConstStr255Param text) {
  if (MenuItem* it = ItemAt(menu, item)) it->text = Text(text);
}

void EnableMenuItem(MenuRef menu, MenuItemIndex item) {
  // Item 0 stands for the whole menu. ItemAt rejects 0, so only one of the two lines can act.
  if (menu && item == 0) menu->enabled = true;
  if (MenuItem* it = ItemAt(menu, item)) it->enabled = true;
}

void DisableMenuItem(MenuRef menu, MenuItemIndex item) {
  if (menu && item == 0) menu->enabled = false;
  if (MenuItem* it = ItemAt(menu, item)) it->enabled = false;
}

Boolean IsMenuItemEnabled(MenuRef menu, MenuItemIndex item) {
  if (!menu) return false;
  if (item == 0) return menu->enabled;
  MenuItem* it = ItemAt(menu, item);
  // An item counts as enabled only while its menu is enabled too.
  return it && it->enabled && menu->enabled;
}

void CheckMenuItem(MenuRef menu, MenuItemIndex item, Boolean checked) {
  SetItemMark(menu, item, checked ? checkMark : noMark);
}

void SetItemMark(MenuRef menu, MenuItemIndex item, CharParameter mark) {
  if (MenuItem* it = ItemAt(menu, item)) it->mark = mark;
}

void GetItemMark(MenuRef menu, MenuItemIndex item, CharParameter* mark) {
  MenuItem* it = ItemAt(menu, item);
  *mark = it ? it->mark : static_cast<CharParameter>(noMark);
}

void GetItemCmd(MenuRef menu, MenuItemIndex item, CharParameter* cmdChar) {
  MenuItem* it = ItemAt(menu, item);
  *cmdChar = it ? it->key : CharParameter(0);
}

OSStatus SetMenuItemCommandID(MenuRef menu, MenuItemIndex item, MenuCommand command) {
  MenuItem* it = ItemAt(menu, item);
  if (!it) return paramErr;
  it->command = command;
  return noErr;
}

OSStatus GetMenuItemCommandID(MenuRef menu, MenuItemIndex item, MenuCommand* command) {
  MenuItem* it = ItemAt(menu, item);
  if (!it) return paramErr;
  *command = it->command;
  return noErr;
}

void InsertMenu(MenuRef menu, MenuID beforeID) {
  if (!menu) return;
  // Removing the menu first makes a second insertion move it rather than list it twice. A beforeID
  // of 0 or an unknown ID appends, since find_if then returns end(). The bar is not redrawn here.
  std::erase(MenuBar(), menu);
  auto at = std::find_if(MenuBar().begin(), MenuBar().end(), [&](MenuRef m) { return m->id == beforeID; });
  MenuBar().insert(beforeID == 0 ? MenuBar().end() : at, menu);
}

void ClearMenuBar() {
  // The menus stay alive and are only taken off the bar. DrawMenuBar then disposes the bar's
  // window because the bar is empty.
  MenuBar().clear();
  DrawMenuBar();
}

MenuRef GetMenuHandle(MenuID menuID) {
  // The bar is searched first, then resource menus. A menu made in code but not in the bar is not
  // found.
  for (MenuRef m : MenuBar())
    if (m->id == menuID) return m;
  for (auto& [id, m] : ResourceMenus())
    if (m->id == menuID) return m.get();
  return nullptr;
}

UInt16 CountMenuBarMenus() { return static_cast<UInt16>(MenuBar().size()); }

MenuRef GetIndMenuInBar(UInt16 index) {
  return index >= 1 && index <= MenuBar().size() ? MenuBar()[index - 1] : nullptr;
}

namespace {

WindowRef gMenuBarWindow = nullptr;
bool gMenuBarHidden = false;
constexpr SInt16 kTitleGap = 18;

// The menu titles' left edges along the bar, with the right end last.
std::vector<SInt16> TitleEdges() {
  // Measures with the font and size DrawMenuBar draws with, so the edges match the drawn titles.
  // Example: titles 30 and 40 pixels wide give edges 10, 58, 116.
  std::vector<SInt16> edges;
  SInt16 h = 10;
  TextFont(0);
  TextSize(12);
  for (MenuRef m : MenuBar()) {
    edges.push_back(h);
    Str255 title;
    ToPString(m->title, title);
    h = static_cast<SInt16>(h + StringWidth(title) + kTitleGap);
  }
  edges.push_back(h);
  return edges;
}

}  // namespace

WindowRef MenuBarWindow() { return gMenuBarWindow; }

void HideMenuBar() {
  // DrawMenuBar then disposes the bar's window, and it keeps doing so on later calls while this
  // flag is set.
  gMenuBarHidden = true;
  DrawMenuBar();
}

void DrawMenuBar() {
  // The bar is a strip along the top of the main screen, drawn only when it has menus.
  if (MenuBar().empty() || gMenuBarHidden) {
    if (gMenuBarWindow) DisposeWindow(gMenuBarWindow);
    gMenuBarWindow = nullptr;
    return;
  }
  Rect screen;
  GetDeviceBounds(GetMainDevice(), &screen);
  // The bar is at least 20 pixels tall, whatever GetMBarHeight reports.
  SInt16 height = std::max<SInt16>(GetMBarHeight(), 20);
  if (!gMenuBarWindow) {
    Rect bounds = {screen.top, screen.left, static_cast<SInt16>(screen.top + height), screen.right};
    if (CreateNewWindow(kPlainWindowClass, kWindowNoActivatesAttribute, &bounds, &gMenuBarWindow) != noErr) return;
    SendBehind(gMenuBarWindow, nullptr);  // the desktop's strip, behind every window
    ShowWindow(gMenuBarWindow);
  }
  GrafPtr saved;
  // The caller's port is saved and then restored at the end.
  GetPort(&saved);
  SetPortWindowPort(gMenuBarWindow);
  Rect all = {0, 0, height, static_cast<SInt16>(screen.right - screen.left)};
  RGBColor back = {0xF4F4, 0xF4F4, 0xF4F4}, black = {0, 0, 0}, grey = {0x8888, 0x8888, 0x8888};
  RGBForeColor(&back);
  PaintRect(&all);
  std::vector<SInt16> edges = TitleEdges();
  for (size_t i = 0; i < MenuBar().size(); ++i) {
    Str255 title;
    ToPString(MenuBar()[i]->title, title);
    RGBForeColor(MenuBar()[i]->enabled ? &black : &grey);
    MoveTo(edges[i], static_cast<SInt16>(height - 6));
    DrawString(title);
  }
  RGBForeColor(&grey);
  MoveTo(0, static_cast<SInt16>(height - 1));
  LineTo(all.right, static_cast<SInt16>(height - 1));
  QDFlushPortBuffer(GetWindowPort(gMenuBarWindow), nullptr);
  SetPort(saved);
}

void MenuSetNextChoice(MenuID menuID, MenuItemIndex item) { gNextChoice = NextChoice{true, menuID, item}; }

static bool TakeNextChoice(SInt32* result) {
  // The choice is used once: the flag is cleared before the stored result is returned.
  if (!gNextChoice.set) return false;
  gNextChoice.set = false;
  *result = gNextChoice.item ? (SInt32(gNextChoice.menu) << 16) | gNextChoice.item : 0;
  return true;
}

SInt32 PopUpMenuSelect(MenuRef menu, SInt16 top, SInt16 left, SInt16 popUpItem) {
  SInt32 result = 0;
  if (TakeNextChoice(&result)) return result;
  return menu ? TrackPopup(menu, top, left, popUpItem) : 0;
}

SInt32 MenuSelect(Point startPt) {
  SInt32 result = 0;
  // Without a bar window nothing can be hit, and 0 is returned.
  if (TakeNextChoice(&result) || !gMenuBarWindow) return result;
  // The menu whose title is under the mouse drops down below the bar.
  Rect bar;
  GetWindowBounds(gMenuBarWindow, kWindowContentRgn, &bar);
  std::vector<SInt16> edges = TitleEdges();
  // Bar-local h is compared with the title edges. A point past the last title, or on a disabled
  // menu's title, gives 0.
  SInt16 h = static_cast<SInt16>(startPt.h - bar.left);
  for (size_t i = 0; i + 1 < edges.size(); ++i)
    if (h >= edges[i] && h < edges[i + 1] && MenuBar()[i]->enabled)
      return TrackPopup(MenuBar()[i], bar.bottom, static_cast<SInt16>(bar.left + edges[i]), 1);
  return 0;
}

SInt32 MenuKey(CharParameter key) {
  // Matches ignore case. The first enabled item with that key wins, in bar order and then item
  // order. Items with no key (0) never match, and a stored next choice is not consulted here.
  int wanted = std::tolower(key & 0xFF);
  for (MenuRef m : MenuBar()) {
    if (!m->enabled) continue;
    for (size_t i = 0; i < m->items.size(); ++i)
      if (m->items[i].enabled && m->items[i].key && std::tolower(m->items[i].key & 0xFF) == wanted)
        return (SInt32(m->id) << 16) | static_cast<SInt32>(i + 1);
  }
  return 0;
}
