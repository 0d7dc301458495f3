#pragma once
// Where the images live at run time. Assets sit beside the executable, so a
// build tree and an installation work without configuration:
//   1. $ORVEX_ASSETS_DIR, when set;
//   2. <exe dir>/assets;
//   3. <exe dir>/../share/orvex-s5-proxy/assets   (installed layout);
//   4. <ancestor of exe dir, up to 3 levels>/assets (build tree: the build
//      renders them into <build>/assets, executables sit in sub-folders).
// The first candidate holding "images/" wins.
#include <cairomm/surface.h>

#include <filesystem>
#include <optional>
#include <string>

namespace orvex {

// The assets folder for an executable at `executable`; nothing when no
// candidate holds images. `environmentOverride` is $ORVEX_ASSETS_DIR.
std::optional<std::filesystem::path> locateAssetsDir(const std::filesystem::path& executable,
                                                     const std::string& environmentOverride);

// The assets folder of this process (located once; logged when missing).
const std::optional<std::filesystem::path>& assetsDir();

// Full path of an asset named as the screens name it ("images/up_blue.png").
std::filesystem::path assetPath(const std::string& name);

// The image as a surface for widgets, at its drawn size: the files are
// rendered at twice that size, so they stay sharp on scaled displays.
// Cached per name; an image that cannot be read is logged once and comes
// back as an empty pointer (widgets then show nothing).
Cairo::RefPtr<Cairo::Surface> loadImage(const std::string& name);

}  // namespace orvex
