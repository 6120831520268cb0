/*
 * Maps the menu bar to command numbers. InstallMenuBar reads the 'MBAR' list and stores each
 * menu's 'Mcmd' numbers on its items before inserting it, and CommandOf reads them back, falling
 * back to a negative number built from menu and item. Choices from MenuSelect and MenuKey go
 * through ChoiceToCommand. UpdateMenuBar asks the target about each menu and item by the same
 * numbers, so commands and status handlers agree on one numbering.
 */
#include "framework/UMenus.h"

#include <cctype>

#include "framework/LCommander.h"
#include "framework/LDataStream.h"
#include "toolbox/MacMemory.h"
#include "toolbox/Resources.h"

namespace {

// The Menu Manager result packs the menu ID in the high 16 bits and the item in the low 16; 0
// means nothing chosen. Example: 0x00800003 is menu 128, item 3.
CommandT ChoiceToCommand(SInt32 choice) {
  if (choice == 0) return cmd_Nothing;
  return UMenus::CommandOf(static_cast<MenuID>(choice >> 16), static_cast<MenuItemIndex>(choice & 0xFFFF));
}

void LoadCommands(MenuRef menu) {
  Handle data = GetResource('Mcmd', GetMenuID(menu));
  if (!data) return;
  LDataStream stream(static_cast<const void*>(*data), static_cast<SInt32>(GetHandleSize(data)));
  UInt16 count = 0;
  stream >> count;
  // Stops at the smaller of the resource's count and the menu's item count; items past that keep
  // no command number and get the negative fallback.
  for (UInt16 item = 1; item <= count && item <= CountMenuItems(menu); ++item) {
    SInt32 command = 0;
    stream >> command;
    SetMenuItemCommandID(menu, item, static_cast<MenuCommand>(command));
  }
}

}  // namespace

void UMenus::InstallMenuBar(ResIDT menuBarID) {
  Handle data = GetResource('MBAR', menuBarID);
  if (!data) return;
  LDataStream stream(static_cast<const void*>(*data), static_cast<SInt32>(GetHandleSize(data)));
  UInt16 count = 0;
  stream >> count;
  for (UInt16 i = 0; i < count; ++i) {
    SInt16 id = 0;
    stream >> id;
    // A menu that fails to load is skipped; InsertMenu with 0 appends, so the bar keeps the
    // resource's order.
    if (MenuRef menu = GetMenu(id)) {
      LoadCommands(menu);
      InsertMenu(menu, 0);
    }
  }
  DrawMenuBar();
}

CommandT UMenus::CommandOf(MenuID menu, MenuItemIndex item) {
  MenuCommand command = 0;
  if (GetMenuItemCommandID(GetMenuHandle(menu), item, &command) == 0 && command != 0)
    return static_cast<CommandT>(command);
  // A stored 0 counts as none. Example: menu 128, item 3 with no number gives -(0x00800003) =
  // -8388611, kept apart from the positive resource numbers.
  return -((static_cast<CommandT>(menu) << 16) | item);
}

CommandT UMenus::MenuSelect(Point where) { return ChoiceToCommand(::MenuSelect(where)); }

// The cast to unsigned char keeps a high-bit key from being sign-extended.
CommandT UMenus::MenuKey(char key) { return ChoiceToCommand(::MenuKey(static_cast<unsigned char>(key))); }

// Compares without regard to case against each item's key equivalent, disabled items included; the
// first match in bar order wins.
CommandT UMenus::KeyCommand(char key) {
  const int wanted = std::tolower(static_cast<unsigned char>(key));
  for (UInt16 m = 1; m <= CountMenuBarMenus(); ++m) {
    MenuRef menu = GetIndMenuInBar(m);
    for (MenuItemIndex item = 1; item <= CountMenuItems(menu); ++item) {
      CharParameter itemKey = 0;
      GetItemCmd(menu, item, &itemKey);
      if (itemKey && std::tolower(itemKey & 0xFF) == wanted) return CommandOf(GetMenuID(menu), item);
    }
  }
  return cmd_Nothing;
}

void UMenus::UpdateMenuBar() {
  LCommander* target = LCommander::GetTarget();
  if (!target) return;
  for (UInt16 m = 1; m <= CountMenuBarMenus(); ++m) {
    MenuRef menu = GetIndMenuInBar(m);
    MenuID id = GetMenuID(menu);
    bool enabled = true, usesMark = false;
    UInt16 mark = 0;
    Str255 name;
    name[0] = 0;
    // The whole menu defaults to enabled, but each item below defaults to disabled, so an item no
    // handler answers for is greyed.
    target->ProcessCommandStatus(WholeMenuCommand(id), enabled, usesMark, mark, name);
    if (enabled)
      EnableMenuItem(menu, 0);
    else
      DisableMenuItem(menu, 0);
    for (MenuItemIndex item = 1; item <= CountMenuItems(menu); ++item) {
      enabled = false;
      usesMark = false;
      mark = 0;
      name[0] = 0;
      target->ProcessCommandStatus(CommandOf(id, item), enabled, usesMark, mark, name);
      if (enabled)
        EnableMenuItem(menu, item);
      else
        DisableMenuItem(menu, item);
      // The mark and text change only when a handler asked for a mark or wrote a non-empty name.
      if (usesMark) SetItemMark(menu, item, static_cast<CharParameter>(mark));
      if (name[0]) SetMenuItemText(menu, item, name);
    }
  }
  DrawMenuBar();
}
