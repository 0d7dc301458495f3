#pragma once
// Whether the main window gets a client-side header bar. Only GNOME Shell
// draws header bars as part of its own look; under any other X11 window
// manager a plain title keeps the native decorations. Non-X11 displays
// (Wayland) always get the header bar.
#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace orvex::shell {

inline constexpr const char* kWindowTitle = "ORVEX S5 Proxy";
inline constexpr const char* kHeaderBarWindowManager = "GNOME Shell";

struct DisplayIdentity {
  bool isX11 = false;
  std::string windowManagerName;  // only meaningful on X11
};

bool shouldUseHeaderBar(const DisplayIdentity& identity);

// Reads the identity of the window's screen; tests replace it.
using DisplayIdentityQuery = std::function<DisplayIdentity(GtkWindow*)>;
DisplayIdentity queryDisplayIdentity(GtkWindow* window);
void setDisplayIdentityQuery(DisplayIdentityQuery query);  // empty: the real query

// Installs a header bar titled kWindowTitle with a close button, or sets the
// title directly, by shouldUseHeaderBar on the current query.
void applyTitleStyle(GtkWindow* window);

}  // namespace orvex::shell
