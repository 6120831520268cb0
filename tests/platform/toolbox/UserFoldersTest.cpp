/*
 * Checks where the user domain's pictures and documents folders are found, through FindFolderPath
 * with kCreateFolder. The paths are read from an xdg-user-dirs list, or from the environment
 * outside a root. Found wraps FindFolderPath and expects noErr.
 */
#include <cstdlib>

#include "FilesFixture.h"
#include "toolbox/FolderLocations.h"

namespace fs = std::filesystem;

namespace {

class UserFolders : public wxtest::FilesFixture {
 protected:
  std::string Found(OSType type) {
    std::string path;
    EXPECT_EQ(FindFolderPath(kUserDomain, type, kCreateFolder, &path), noErr);
    return path;
  }
};

// The folders xdg-user-dirs names, in its own file format, moved below the root as every other.
TEST_F(UserFolders, PicturesAndDocumentsComeFromTheUsersFolderList) {
  struct Case {
    const char* list;
    std::string pictures, documents;
  };
  const std::string root = scratch.path().string();
  // $HOME is the root, and an absolute path is also placed below the root. Escaped quotes are
  // unescaped and a trailing slash is dropped. An unquoted value or a relative path is ignored,
  // and the default name is kept.
  const Case cases[] = {
      {"", root + "/Pictures", root + "/Documents"},
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
       "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
       root + "/Bilder", root + "/Dokumente"},
      {"XDG_PICTURES_DIR=\"$HOME/Mes \\\"images\\\"/\"\nXDG_DOCUMENTS_DIR=\"/srv/docs\"\n", root + "/Mes \"images\"",
       root + "/srv/docs"},
      {"XDG_PICTURES_DIR=$HOME/unquoted\nXDG_DOCUMENTS_DIR=\"relative/path\"\n", root + "/Pictures", root + "/Documents"},
  };
  for (const Case& c : cases) {
    fs::create_directories(scratch / ".config");
    wxtest::WriteText(scratch / ".config/user-dirs.dirs", c.list);
    EXPECT_EQ(Found(kPictureDocumentsFolderType), c.pictures) << c.list;
    EXPECT_EQ(Found(kDocumentsFolderType), c.documents) << c.list;
  }
}

// Outside a root the environment variable comes first, then the list of the configuration home.
TEST_F(UserFolders, TheEnvironmentComesBeforeTheList) {
  // Without WENDRIX_ROOT or XDG_CONFIG_HOME, the list is read from $HOME/.config.
  const std::string home = (scratch / "home").string();
  const char* realHome = std::getenv("HOME");
  const std::string savedHome = realHome ? realHome : "/";
  unsetenv("WENDRIX_ROOT");
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  fs::create_directories(scratch / "home/.config");
  wxtest::WriteText(scratch / "home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Images\"\n");
  unsetenv("XDG_PICTURES_DIR");
  EXPECT_EQ(Found(kPictureDocumentsFolderType), home + "/Images");
  const std::string chosen = (scratch / "chosen").string();
  // Once set, the variable wins over the list's "Images".
  setenv("XDG_PICTURES_DIR", chosen.c_str(), 1);
  EXPECT_EQ(Found(kPictureDocumentsFolderType), chosen);
  unsetenv("XDG_PICTURES_DIR");
  setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
