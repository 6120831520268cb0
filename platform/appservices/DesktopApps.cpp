/*
 * Finds and starts desktop applications through GIO, which is loaded on first use. Gio() resolves
 * every call listed in WX_GIO_CALLS and returns null if the library or any call is missing; each
 * entry point then fails. When a system prefix is set, GLib is shown the root's folder variables
 * while it caches them, and each launch goes through LaunchContext so started programs get the
 * user's own folder variables and none of the variables listed by LVSetHere. Programs are started
 * with file URIs, with one URL, or from a built command line, and DesktopAppComposeMail picks
 * among these with MailHandOnFor.
 */
#include "appservices/DesktopApps.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "appservices/AppleEvents.h"
#include "appservices/MailHandOn.h"
#include "toolbox/ChildSignals.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/LazyLibrary.h"
#include "toolbox/LibraryVariables.h"
#include "toolbox/MacErrors.h"

namespace {

// One list of GIO calls expands both into the members of GioCalls and into the lookup test in
// Gio(), so the two cannot drift apart.
#define WX_GIO_CALLS(X)                                                                                           \
  X(g_desktop_app_info_new_from_filename) X(g_desktop_app_info_get_is_hidden) X(g_desktop_app_info_get_filename)  \
  X(g_desktop_app_info_get_boolean) X(g_app_info_should_show) X(g_desktop_app_info_launch_uris_as_manager)        \
  X(g_app_info_get_all_for_type) X(g_app_info_get_default_for_type) X(g_app_info_supports_uris)                   \
  X(g_app_info_supports_files) X(g_app_info_get_executable) X(g_app_info_create_from_commandline)                 \
  X(g_app_launch_context_new) X(g_app_launch_context_setenv) X(g_app_launch_context_unsetenv)                     \
  X(g_content_type_guess) X(g_content_type_get_mime_type) X(g_filename_to_uri) X(g_key_file_new)                  \
  X(g_key_file_load_from_file) X(g_key_file_has_group) X(g_key_file_get_string) X(g_key_file_get_locale_string)   \
  X(g_key_file_free) X(g_shell_quote) X(g_get_user_data_dir) X(g_get_user_config_dir) X(g_get_system_data_dirs)   \
  X(g_get_system_config_dirs) X(g_list_append) X(g_list_free) X(g_list_free_full)                                 \
  X(g_object_unref) X(g_error_free) X(g_free)
struct GioCalls {
  WX_GIO_CALLS(WX_LAZY_CALL)
};

// The order must match the values array in ShowGLibTheFolders, because UsersFolderVariables is
// indexed the same way.
constexpr const char* kFolderVariables[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"};

struct UserVariable {
  bool set;
  std::string value;
};
// The user's own value of each folder variable, for the programs started; empty where the
// variables were left as they are.
std::vector<UserVariable>& UsersFolderVariables() {
  // Filled only by ShowGLibTheFolders when a system prefix is set; when it stays empty,
  // LaunchContext leaves the folder variables alone.
  static std::vector<UserVariable> variables;
  return variables;
}

std::string Joined(const std::vector<std::string>& folders) {
  std::string list;
  // Joined with colons as the XDG lists are: {"/a", "/b"} becomes "/a:/b".
  for (const std::string& folder : folders) list += (list.empty() ? "" : ":") + folder;
  return list;
}

// GLib takes its folders from the environment once per process: below the root they are
// set to the root's for that moment, then the user's values come back.
void ShowGLibTheFolders(const GioCalls& gio) {
  // With no system prefix, the environment is left untouched.
  if (FolderSystemPrefix().empty()) return;
  const std::string values[] = {FolderDataHome(), FolderConfigHome(), Joined(FolderDataDirs()),
                                Joined(FolderConfigDirs())};
  auto& users = UsersFolderVariables();
  for (size_t i = 0; i < std::size(kFolderVariables); ++i) {
    const char* user = std::getenv(kFolderVariables[i]);
    users.push_back({user != nullptr, user ? user : ""});
    setenv(kFolderVariables[i], values[i].c_str(), 1);
  }
  // These calls must run while the variables hold the root's values, because GLib reads them only
  // once; the user's values are restored afterwards.
  gio.g_get_user_data_dir();
  gio.g_get_user_config_dir();
  gio.g_get_system_data_dirs();
  gio.g_get_system_config_dirs();
  for (size_t i = 0; i < std::size(kFolderVariables); ++i) {
    if (users[i].set)
      setenv(kFolderVariables[i], users[i].value.c_str(), 1);
    else
      unsetenv(kFolderVariables[i]);
  }
}

const GioCalls* Gio() {
  static GioCalls calls;
  static LazyLibrary library(WX_GIO_SONAME, "Desktop applications");
  return library.Load([](LazyLibrary& library) {
    // The load fails unless every listed call resolves; the folder step runs only after that,
    // because it uses those calls.
    if (!(true WX_GIO_CALLS(WX_LAZY_FIND))) return false;
    ShowGLibTheFolders(calls);
    return true;
  })
             ? &calls
             : nullptr;
}

// The entry GIO reads at `path`, released with the holder.
class AppInfo {
 public:
  // When GIO is missing, both members are null and get() returns null, which callers treat as an
  // entry that cannot be used.
  explicit AppInfo(const std::string& path)
      : mGio(Gio()), mInfo(mGio ? mGio->g_desktop_app_info_new_from_filename(path.c_str()) : nullptr) {}
  ~AppInfo() {
    if (mInfo) mGio->g_object_unref(mInfo);
  }
  AppInfo(const AppInfo&) = delete;
  AppInfo& operator=(const AppInfo&) = delete;

  const GioCalls* gio() const { return mGio; }
  GDesktopAppInfo* desktop() const { return mInfo; }
  GAppInfo* get() const { return reinterpret_cast<GAppInfo*>(mInfo); }

 private:
  const GioCalls* mGio;
  GDesktopAppInfo* mInfo;
};

// A launch context whose programs get the user's own folders and variables, and none of ours.
class LaunchContext {
 public:
  // For each folder variable the user's value is set, or the variable is removed when the user had
  // none; then every variable that LVSetHere lists is removed.
  explicit LaunchContext(const GioCalls& gio) : mGio(gio), mContext(gio.g_app_launch_context_new()) {
    const auto& users = UsersFolderVariables();
    for (size_t i = 0; i < users.size(); ++i) {
      if (users[i].set)
        gio.g_app_launch_context_setenv(mContext, kFolderVariables[i], users[i].value.c_str());
      else
        gio.g_app_launch_context_unsetenv(mContext, kFolderVariables[i]);
    }
    for (const std::string& ours : LVSetHere()) gio.g_app_launch_context_unsetenv(mContext, ours.c_str());
  }
  ~LaunchContext() { mGio.g_object_unref(mContext); }
  LaunchContext(const LaunchContext&) = delete;
  LaunchContext& operator=(const LaunchContext&) = delete;
  GAppLaunchContext* get() const { return mContext; }

 private:
  const GioCalls& mGio;
  GAppLaunchContext* mContext;
};

// noErr when started; the reason on the standard error otherwise.
OSErr Started(const GioCalls& gio, bool started, GError* error, const std::string& path) {
  // Takes ownership of `error` and frees it after printing. A launch that did not start gives
  // connectionInvalid even when GLib gave no error.
  if (error) {
    std::fprintf(stderr, "wendrix: cannot start %s: %s\n", path.c_str(), error->message);
    gio.g_error_free(error);
  }
  return started ? OSErr(noErr) : OSErr(connectionInvalid);
}

// The program started with an empty signal mask and default actions, on whichever road GLib
// takes to it.
void FreeChild(gpointer) { CSFreeChild(); }

// Starts the entry `info` with `uris` (files as file: URIs, as GIO hands them on).
OSErr Launch(const GioCalls& gio, GDesktopAppInfo* info, GList* uris, const std::string& path) {
  LaunchContext context(gio);
  GError* error = nullptr;
  // G_SPAWN_SEARCH_PATH finds the program on PATH, and FreeChild runs in the child before the
  // program replaces it.
  const bool started = gio.g_desktop_app_info_launch_uris_as_manager(info, uris, context.get(), G_SPAWN_SEARCH_PATH,
                                                                     FreeChild, nullptr, nullptr, nullptr, &error);
  return Started(gio, started, error, path);
}

OSErr LaunchFiles(const AppInfo& info, const std::vector<std::string>& paths, const std::string& path) {
  const GioCalls& gio = *info.gio();
  GList* uris = nullptr;
  for (const std::string& p : paths)
    if (char* uri = gio.g_filename_to_uri(p.c_str(), nullptr, nullptr)) uris = gio.g_list_append(uris, uri);
  const OSErr err = Launch(gio, info.desktop(), uris, path);
  // The list and each URI string it holds were allocated by GLib and are freed here.
  gio.g_list_free_full(uris, gio.g_free);
  return err;
}

// The program run with `arguments` as its entry runs (in a terminal where it asks for one).
OSErr LaunchCommand(const AppInfo& info, const std::vector<std::string>& arguments, const std::string& path) {
  const GioCalls& gio = *info.gio();
  std::string line;
  for (const std::string& argument : arguments) {
    char* quoted = gio.g_shell_quote(argument.c_str());
    // The line is read as an Exec line, where "%%" is a '%'.
    for (const char* c = quoted; *c; ++c) line += *c == '%' ? std::string("%%") : std::string(1, *c);
    line += ' ';
    gio.g_free(quoted);
  }
  // Carries over the entry's Terminal key, so the command runs in a terminal when the entry asks
  // for one.
  const bool terminal = gio.g_desktop_app_info_get_boolean(info.desktop(), "Terminal");
  GError* error = nullptr;
  GAppInfo* command = gio.g_app_info_create_from_commandline(
      line.c_str(), nullptr, terminal ? G_APP_INFO_CREATE_NEEDS_TERMINAL : G_APP_INFO_CREATE_NONE, &error);
  // A command line GIO could not build is reported through Started, which prints and frees the
  // error.
  if (!command) return Started(gio, false, error, path);
  // On this system GIO's command line is a desktop entry of its own.
  const OSErr err = Launch(gio, reinterpret_cast<GDesktopAppInfo*>(command), nullptr, path);
  gio.g_object_unref(command);
  return err;
}

OSErr LaunchUrl(const AppInfo& info, const std::string& url, const std::string& path) {
  const GioCalls& gio = *info.gio();
  // The list only borrows `url`'s buffer, so g_list_free (not the _full variant) frees the list
  // without touching the string.
  GList* urls = gio.g_list_append(nullptr, const_cast<char*>(url.c_str()));
  const OSErr err = Launch(gio, info.desktop(), urls, path);
  gio.g_list_free(urls);
  return err;
}

// Gives an empty string for an application without a desktop file; callers skip those.
std::string FileOf(const GioCalls& gio, GAppInfo* app) {
  const char* file = gio.g_desktop_app_info_get_filename(reinterpret_cast<GDesktopAppInfo*>(app));
  return file ? std::string(file) : std::string();
}

// Only text exactly four bytes long gives a code, packed first byte highest: "ABCD" gives
// 0x41424344, and anything else gives 0.
OSType CodeOf(const char* text) {
  if (!text || std::string(text).size() != 4) return 0;
  OSType code = 0;
  for (const char* c = text; *c; ++c) code = (code << 8) | UInt8(*c);
  return code;
}

}  // namespace

void DesktopAppsTakeFolders() {
  // Loads GIO early only when a system prefix is set, so GLib caches the root's folders before
  // anything else uses it.
  if (!FolderSystemPrefix().empty()) Gio();
}

bool DesktopAppReadKeys(const std::string& path, DesktopAppKeys* keys) {
  const GioCalls* gio = Gio();
  if (!gio) return false;
  GKeyFile* file = gio->g_key_file_new();
  // Succeeds only when the file loads and has the desktop-entry group; otherwise `keys` is left
  // unchanged.
  const bool read = gio->g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_NONE, nullptr) &&
                    gio->g_key_file_has_group(file, G_KEY_FILE_DESKTOP_GROUP);
  if (read) {
    *keys = DesktopAppKeys();
    // Frees each returned string after use, including the null that a missing key returns.
    const auto take = [&](char* value, auto use) {
      if (value) use(value);
      gio->g_free(value);
    };
    take(gio->g_key_file_get_string(file, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_TYPE, nullptr),
         [&](const char* v) { keys->type = v; });
    take(gio->g_key_file_get_locale_string(file, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_NAME, nullptr, nullptr),
         [&](const char* v) { keys->name = v; });
    take(gio->g_key_file_get_string(file, G_KEY_FILE_DESKTOP_GROUP, "X-Wendrix-Creator", nullptr),
         [&](const char* v) { keys->creator = CodeOf(v); });
  }
  gio->g_key_file_free(file);
  return read;
}

bool DesktopAppCanLaunch(const std::string& path) {
  AppInfo info(path);
  // A hidden entry counts as deleted and cannot be launched.
  return info.get() && !info.gio()->g_desktop_app_info_get_is_hidden(info.desktop());
}

bool DesktopAppIsShown(const std::string& path) {
  // should_show alone does not exclude hidden entries, so this also requires DesktopAppCanLaunch.
  AppInfo info(path);
  // Hidden means deleted, which should_show leaves to the caller.
  return DesktopAppCanLaunch(path) && info.gio()->g_app_info_should_show(info.get());
}

std::vector<std::string> DesktopAppsForType(const std::string& type) {
  const GioCalls* gio = Gio();
  if (!gio) return {};
  std::vector<std::string> paths;
  // The default application comes first when it is shown; then every other shown entry follows,
  // without repeats by file path and without entries that have no file.
  const std::string first = DesktopAppDefaultForType(type);
  if (!first.empty() && DesktopAppIsShown(first)) paths.push_back(first);
  GList* all = gio->g_app_info_get_all_for_type(type.c_str());
  for (GList* item = all; item; item = item->next) {
    auto* app = static_cast<GAppInfo*>(item->data);
    const std::string path = FileOf(*gio, app);
    if (!path.empty() && gio->g_app_info_should_show(app) && std::find(paths.begin(), paths.end(), path) == paths.end())
      paths.push_back(path);
  }
  // Releases every GAppInfo in the list along with the list itself.
  gio->g_list_free_full(all, gio->g_object_unref);
  return paths;
}

std::string DesktopAppDefaultForType(const std::string& type) {
  const GioCalls* gio = Gio();
  if (!gio) return std::string();
  // Passing false accepts a default that does not support URIs.
  GAppInfo* app = gio->g_app_info_get_default_for_type(type.c_str(), false);
  if (!app) return std::string();
  const std::string path = FileOf(*gio, app);
  gio->g_object_unref(app);
  return path;
}

std::string DesktopMimeTypeForName(const std::string& name) {
  const GioCalls* gio = Gio();
  if (!gio) return std::string();
  gboolean uncertain = false;
  // The guess uses only the name (no data), and an uncertain guess gives an empty string.
  char* type = gio->g_content_type_guess(name.c_str(), nullptr, 0, &uncertain);
  char* mime = type && !uncertain ? gio->g_content_type_get_mime_type(type) : nullptr;
  const std::string found = mime ? mime : "";
  gio->g_free(mime);
  gio->g_free(type);
  return found;
}

OSErr DesktopAppLaunch(const std::string& path, const std::vector<std::string>& paths) {
  AppInfo info(path);
  // connectionInvalid when GIO is missing or the entry cannot be read.
  if (!info.get()) return connectionInvalid;
  return LaunchFiles(info, paths, path);
}

OSErr DesktopAppComposeMail(const std::string& path, const std::vector<std::string>& paths) {
  AppInfo info(path);
  if (!info.get()) return connectionInvalid;
  const GioCalls& gio = *info.gio();
  const char* executable = gio.g_app_info_get_executable(info.get());
  // MailHandOnFor chooses how to hand the files on, based on the executable and on whether the
  // entry takes URIs or files.
  const MailHandOn handOn = MailHandOnFor(executable ? executable : "", gio.g_app_info_supports_uris(info.get()),
                                          gio.g_app_info_supports_files(info.get()), paths);
  switch (handOn.road) {
    case MailRoad::kCommand: {
      // The executable comes first, followed by the arguments MailHandOnFor built.
      std::vector<std::string> command{executable};
      command.insert(command.end(), handOn.arguments.begin(), handOn.arguments.end());
      return LaunchCommand(info, command, path);
    }
    case MailRoad::kUrl:
      // The URL road uses only the first argument.
      return LaunchUrl(info, handOn.arguments[0], path);
    case MailRoad::kFiles:
      return LaunchFiles(info, paths, path);
    case MailRoad::kNone:
      break;
  }
  // Reached only on kNone: no road can hand the files to this application.
  return errAEEventNotHandled;
}
