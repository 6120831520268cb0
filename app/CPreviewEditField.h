// The preview's in-place field for a thumbnail's caption; a forward delete in front of a
// two-byte character removes both of its bytes, as the framework's field does. Return ends
// the rename, as the main window's does: the field gives up the keyboard, and the dialog's
// default button is not pressed.
#pragma once

#include "framework/LEditField.h"

class CPreviewEditField : public LEditField {
 public:
  using LEditField::LEditField;

  bool HandleKeyPress(const EventRecord& event) override;
};
