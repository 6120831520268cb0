// Which desktop entries are found and offered: every applications folder of XDG_DATA_DIRS,
// the desktop's own mimeapps.list, and entries hidden from this desktop left out.
#include <gtest/gtest.h>

#include "AppServicesFixture.h"
#include "appservices/LaunchServices.h"
#include "toolbox/MacErrors.h"

namespace {

namespace fs = std::filesystem;

class DesktopFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* variable : {"XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP"})
      if (const char* value = std::getenv(variable)) mSaved.emplace_back(variable, value);
    setenv("XDG_DATA_DIRS", "/opt/extra/share:/usr/share", 1);
    setenv("XDG_CURRENT_DESKTOP", "Dremlo:GNOME", 1);
    wxtest::WriteFile(mRoot / "bin/tool", "#!/bin/sh\nexit 0\n", 0755);
  }
  void TearDown() override {
    for (const char* variable : {"XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP"}) unsetenv(variable);
    for (const auto& [variable, value] : mSaved) setenv(variable.c_str(), value.c_str(), 1);
  }
  fs::path Entry(const std::string& folder, const std::string& name, const std::string& keys) {
    const fs::path path = mRoot / folder / name;
    wxtest::WriteFile(path, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + (mRoot / "bin/tool").string() +
                                " %F\n" + keys);
    return path;
  }
  std::string Found(OSType creator, const char* extension = nullptr) {
    CFStringRef ext = extension ? CFStringCreateWithCString(nullptr, extension, kCFStringEncodingUTF8) : nullptr;
    FSRef ref;
    OSStatus err = LSGetApplicationForInfo('????', creator, ext, kLSRolesAll, &ref, nullptr);
    if (ext) CFRelease(ext);
    if (err != noErr) return std::to_string(err);
    char path[1024];
    FSRefMakePath(&ref, reinterpret_cast<UInt8*>(path), sizeof path);
    return fs::path(path).filename().string();
  }

  wxtest::AppServicesRoot mRoot;
  std::vector<std::pair<std::string, std::string>> mSaved;
};

TEST_F(DesktopFolders, EntriesOfEveryDataFolderAreFound) {
  // Every file is in place before the first lookup: the desktop library learns of later
  // changes from a watch that answers on its own thread, some time after.
  Entry("opt/extra/share/applications", "extra.desktop", "X-Wendrix-Creator=XTRA\n");
  wxtest::WriteFile(mRoot / "usr/share/mime/globs2", "50:image/jpeg:*.jpg\n");
  Entry("usr/share/applications", "common.desktop", "MimeType=image/jpeg;\n");
  Entry("opt/extra/share/applications", "gnome-viewer.desktop", "MimeType=image/jpeg;\n");
  wxtest::WriteFile(mRoot / ".config/mimeapps.list", "[Default Applications]\nimage/jpeg=common.desktop\n");
  wxtest::WriteFile(mRoot / ".config/gnome-mimeapps.list", "[Default Applications]\nimage/jpeg=gnome-viewer.desktop\n");
  EXPECT_EQ(Found('XTRA'), "extra.desktop");
  // The desktop's own defaults come before the common ones.
  EXPECT_EQ(Found(0, "jpg"), "gnome-viewer.desktop");
}

TEST_F(DesktopFolders, EntriesHiddenFromThisDesktopAreNotOffered) {
  struct Case {
    const char* keys;
    bool offered;
  };
  const Case cases[] = {
      {"", true},
      {"NoDisplay=true\n", false},
      {"Hidden=true\n", false},
      {"OnlyShowIn=KDE;\n", false},
      {"OnlyShowIn=KDE;GNOME;\n", true},
      {"NotShowIn=Dremlo;\n", false},
  };
  for (const Case& c : cases) {
    const fs::path entry = Entry(".local/share/applications", "viewer.desktop", c.keys);
    EXPECT_EQ(LSPathIsOffered(entry.string()), c.offered) << c.keys;
  }
  EXPECT_TRUE(LSPathIsOffered((mRoot / "bin/tool").string()));
}

}  // namespace
