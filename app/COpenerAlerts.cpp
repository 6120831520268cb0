#include "app/COpenerAlerts.h"

#include <string>

#include "appservices/Openers.h"
#include "output/hubdialogs/WXAlert.h"
#include "toolbox/TextConvert.h"

void COpenerAlerts::SpendTime(const EventRecord&) {
  if (mShowing) return;
  mShowing = true;
  OpenerKind kind = OpenerKind::kItem;
  std::string shown;
  while (OpenerTakeFailure(&kind, &shown)) {
    Str255 name;
    // A path too long for the alert keeps its last characters, where the name is.
    while (!UTF8ToPString(shown, name, sizeof name) && shown.size() > 1) shown.erase(0, 1);
    CWXUtility::Show_Error(CWXUtility::kAlertLayout, nullptr, 400,
                           kind == OpenerKind::kPage ? kItemPageNotOpened : kItemFolderNotOpened, 0, 1, name, 0);
  }
  mShowing = false;
}
