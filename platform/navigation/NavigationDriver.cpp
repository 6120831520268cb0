/*
 * Test helpers that drive an open chooser through its panes: the item table 'ITEM', the scroller
 * 'SCRL', the path popup 'PATH' and the location field 'LOCN'. Rows are clicked at their cells as
 * a user would, popup items are chosen by index, and names are read back from the table.
 */
#include "navigation/NavigationDriver.h"

#include <algorithm>

#include "framework/FrameworkDriver.h"
#include "framework/LException.h"
#include "framework/LPopupButton.h"
#include "framework/LScroller.h"
#include "framework/LWindow.h"
#include "navigation/LNavItemTable.h"
#include "toolbox/TextConvert.h"
#include "windows/TestDriver.h"

namespace wxnavigation {

namespace {

void ClickRow(LWindow* chooser, const std::string& name, int clicks) {
  auto* table = wxframework::FindPaneAs<LNavItemTable>(chooser, 'ITEM');
  // RowNamed gives 0 when no row carries that name.
  const TableIndexT row = table->RowNamed(name);
  if (row == 0) Throw_(err_NilPointer);
  Rect frame, shown;
  // A row out of sight is scrolled to the top first, as a user would.
  if (!table->FetchLocalCellFrame({row, 1}, frame) && table->CalcLocalFrameRect(shown)) {
    auto* scroller = wxframework::FindPaneAs<LScroller>(chooser, 'SCRL');
    // The image moves by the row's top less the view's top: at position 100, with a row top of 400
    // and a view top of 50, it goes to 450.
    scroller->ScrollImageTo(0, scroller->GetScrollPosition().v + frame.top - shown.top, true);
  }
  if (!table->FetchLocalCellFrame({row, 1}, frame)) Throw_(err_NilPointer);
  // Point is {v, h}: the click lands halfway down the cell and 30 pixels in from its left edge.
  const Point centre = {SInt16((frame.top + frame.bottom) / 2), SInt16(frame.left + 30)};
  // Two clicks in a row make the double click that enters a folder.
  for (int i = 0; i < clicks; ++i) wxdriver::ClickInWindow(chooser->GetMacWindow(), centre);
}

}  // namespace

void SelectItem(LWindow* chooser, const std::string& name) { ClickRow(chooser, name, 1); }
void EnterItem(LWindow* chooser, const std::string& name) { ClickRow(chooser, name, 2); }
void GoUp(LWindow* chooser, SInt16 level) { wxframework::ChoosePopupItem(chooser, 'PATH', level); }
std::vector<std::string> PathItems(LWindow* chooser) {
  auto* popup = wxframework::FindPaneAs<LPopupButton>(chooser, 'PATH');
  std::vector<std::string> items;
  // Popup menu items are numbered from 1.
  for (SInt16 i = 1; i <= popup->CountMenuItems(); ++i) {
    Str255 text;
    std::string utf8;
    PStringToUTF8(popup->GetMenuItemText(i, text), &utf8);
    items.push_back(utf8);
  }
  return items;
}

void GoToPlace(LWindow* chooser, const std::string& folder) {
  const std::vector<std::string> items = PathItems(chooser);
  const auto found = std::find(items.begin(), items.end(), folder);
  if (found == items.end()) Throw_(err_NilPointer);
  // The popup is 1-based, so the third entry in items is chosen as item 3.
  wxframework::ChoosePopupItem(chooser, 'PATH', SInt16(found - items.begin() + 1));
}

void TypeLocation(LWindow* chooser, const std::string& bytes) { wxframework::TypeIntoPane(chooser, 'LOCN', bytes); }

std::vector<std::string> ShownNames(LWindow* chooser) {
  std::vector<std::string> names;
  // Names come back in the table's order, the sorted order of the listing.
  for (const NavItem& item : wxframework::FindPaneAs<LNavItemTable>(chooser, 'ITEM')->GetItems())
    names.push_back(item.shown);
  return names;
}

}  // namespace wxnavigation
