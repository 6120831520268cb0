// The program's SANE set-up, made once for the rows of all its files.
#include <gtest/gtest.h>

#include "tests/platform/twain/sane/SaneTestConfig.h"

namespace {

::testing::Environment* const gSaneEnvironment =
    ::testing::AddGlobalTestEnvironment(new wxsane::SaneTestEnvironment(WX_TWAIN_SOURCE_DIR));

}  // namespace
