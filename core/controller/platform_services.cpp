/*
 * Opens a URL in the desktop's default handler through GIO, logging a line instead of throwing
 * when the launch fails or raises a GLib error.
 */
#include "orvex/controller/platform_services.hpp"

#include <giomm/appinfo.h>
#include <glibmm/error.h>

#include "orvex/common/logger.hpp"

namespace orvex {

void GioUrlOpener::open(const std::string& url) {
  try {
    if (!Gio::AppInfo::launch_default_for_uri(url)) Logger::line("could not open the browser for " + url);
  } catch (const Glib::Error& error) {
    Logger::line("could not open the browser for " + url + ": " + error.what());
  }
}

}  // namespace orvex
