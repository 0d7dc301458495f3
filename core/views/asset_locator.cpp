/*
 * Finds the assets directory once and turns image names into Cairo surfaces for GTK widgets.
 * locateAssetsDir tries an environment override, then paths beside the executable, then up to
 * three parent directories; assetsDir caches that result for the process; loadImage caches one
 * surface per name, including failed loads.
 */
#include "orvex/views/asset_locator.hpp"

#include <gdk/gdk.h>
#include <gdkmm/pixbuf.h>
#include <glibmm/error.h>

#include <cstdlib>
#include <map>
#include <system_error>

#include "orvex/common/logger.hpp"

namespace orvex {
namespace fs = std::filesystem;

namespace {
// Rendered scale of the PNG files relative to the drawn size.
constexpr int kImageScale = 2;

bool holdsImages(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "images", ec);
}

fs::path currentExecutable() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path{} : exe;
}
}  // namespace

// Example: for /opt/x/build/bin/app the candidates are /opt/x/build/bin/assets,
// /opt/x/build/share/orvex-s5-proxy/assets, then /opt/x/build/assets, /opt/x/assets and
// /opt/assets. A candidate counts only if it has an images subdirectory.
std::optional<fs::path> locateAssetsDir(const fs::path& executable, const std::string& environmentOverride) {
  if (!environmentOverride.empty() && holdsImages(environmentOverride)) return fs::path(environmentOverride);
  if (executable.empty()) return std::nullopt;
  const fs::path exeDir = executable.parent_path();
  for (const fs::path& candidate : {exeDir / "assets", exeDir / ".." / "share" / "orvex-s5-proxy" / "assets"}) {
    if (holdsImages(candidate)) return candidate.lexically_normal();
  }
  fs::path ancestor = exeDir;
  // The climb also stops early at the filesystem root.
  for (int level = 0; level < 3 && ancestor.has_parent_path() && ancestor != ancestor.root_path(); ++level) {
    ancestor = ancestor.parent_path();
    if (holdsImages(ancestor / "assets")) return (ancestor / "assets").lexically_normal();
  }
  return std::nullopt;
}

const std::optional<fs::path>& assetsDir() {
  static const std::optional<fs::path> dir = [] {
    const char* env = std::getenv("ORVEX_ASSETS_DIR");
    auto found = locateAssetsDir(currentExecutable(), env ? env : "");
    if (!found) Logger::line("assets not found beside the executable; images stay empty");
    return found;
  }();
  return dir;
}

fs::path assetPath(const std::string& name) {
  const auto& dir = assetsDir();
  // Without an assets directory the bare name is returned, which is resolved against the current
  // working directory.
  return dir ? *dir / name : fs::path(name);
}

Cairo::RefPtr<Cairo::Surface> loadImage(const std::string& name) {
  static std::map<std::string, Cairo::RefPtr<Cairo::Surface>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;

  Cairo::RefPtr<Cairo::Surface> surface;
  try {
    auto pixbuf = Gdk::Pixbuf::create_from_file(assetPath(name).string());
    cairo_surface_t* raw = gdk_cairo_surface_create_from_pixbuf(pixbuf->gobj(), kImageScale, nullptr);
    surface = Cairo::RefPtr<Cairo::Surface>(new Cairo::Surface(raw, true));
  } catch (const Glib::Error& error) {
    Logger::line("image " + name + " could not be read: " + error.what());
  }
  // A failed load is cached as a null surface, so that name is not read or logged again.
  cache.emplace(name, surface);
  return surface;
}

}  // namespace orvex
