#include "appservices/DesktopApps.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <cstdio>

#include "appservices/AppleEvents.h"
#include "toolbox/LazyLibrary.h"
#include "toolbox/MacErrors.h"

namespace {

#define WX_GIO_CALLS(X)                                                                                    \
  X(g_desktop_app_info_new_from_filename) X(g_desktop_app_info_get_is_hidden) X(g_app_info_should_show) X(g_app_info_launch)                  \
  X(g_app_launch_context_new) X(g_app_launch_context_setenv) X(g_file_new_for_path) X(g_list_append)      \
  X(g_list_free_full) X(g_object_unref) X(g_error_free)
struct GioCalls {
  WX_GIO_CALLS(WX_LAZY_CALL)
};

const GioCalls* Gio() {
  static GioCalls calls;
  static LazyLibrary library(WX_GIO_SONAME, "Starting desktop applications");
  return library.Load([](LazyLibrary& library) { return true WX_GIO_CALLS(WX_LAZY_FIND); }) ? &calls : nullptr;
}

// The entry GIO reads at `path`, released with the holder.
class AppInfo {
 public:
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

}  // namespace

bool DesktopAppCanLaunch(const std::string& path) { return AppInfo(path).get() != nullptr; }

bool DesktopAppIsShown(const std::string& path) {
  AppInfo info(path);
  // Hidden means deleted, which should_show leaves to the caller.
  return info.get() && !info.gio()->g_desktop_app_info_get_is_hidden(info.desktop()) &&
         info.gio()->g_app_info_should_show(info.get());
}

OSErr DesktopAppLaunch(const std::string& path, const std::vector<std::string>& paths,
                       const std::vector<std::string>& environment) {
  AppInfo info(path);
  if (!info.get()) return connectionInvalid;
  const GioCalls& gio = *info.gio();
  GAppLaunchContext* context = gio.g_app_launch_context_new();
  for (const std::string& variable : environment) {
    const size_t eq = variable.find('=');
    if (eq != std::string::npos)
      gio.g_app_launch_context_setenv(context, variable.substr(0, eq).c_str(), variable.substr(eq + 1).c_str());
  }
  GList* files = nullptr;
  for (const std::string& p : paths) files = gio.g_list_append(files, gio.g_file_new_for_path(p.c_str()));
  GError* error = nullptr;
  const bool started = gio.g_app_info_launch(info.get(), files, context, &error);
  if (error) {
    std::fprintf(stderr, "wendrix: cannot start %s: %s\n", path.c_str(), error->message);
    gio.g_error_free(error);
  }
  gio.g_list_free_full(files, gio.g_object_unref);
  gio.g_object_unref(context);
  return started ? OSErr(noErr) : OSErr(connectionInvalid);
}
