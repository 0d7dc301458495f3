/*
 * Chooses between a client-side header bar and a plain title for the main window, based on the
 * display type and, on X11, the window manager's name. The display query can be replaced through a
 * process-wide function object, so the choice can be checked without a real X11 screen.
 */
#include "title_style.hpp"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace orvex::shell {
namespace {
// A function-local static; while it is empty, applyTitleStyle calls queryDisplayIdentity.
DisplayIdentityQuery& identityQuery() {
  static DisplayIdentityQuery query;
  return query;
}
}  // namespace

bool shouldUseHeaderBar(const DisplayIdentity& identity) {
  if (!identity.isX11) return true;
  // An exact, case-sensitive comparison with the name the window manager reports.
  return identity.windowManagerName == kHeaderBarWindowManager;
}

DisplayIdentity queryDisplayIdentity(GtkWindow* window) {
  DisplayIdentity identity;
#ifdef GDK_WINDOWING_X11
  GdkScreen* screen = gtk_window_get_screen(window);
  // Without X11 support compiled in, or on another backend, isX11 stays false and the header bar
  // is chosen.
  if (GDK_IS_X11_SCREEN(screen)) {
    identity.isX11 = true;
    const char* name = gdk_x11_screen_get_window_manager_name(screen);
    identity.windowManagerName = name ? name : "";
  }
#else
  (void)window;
#endif
  return identity;
}

void setDisplayIdentityQuery(DisplayIdentityQuery query) { identityQuery() = std::move(query); }

void applyTitleStyle(GtkWindow* window) {
  const DisplayIdentity identity = identityQuery() ? identityQuery()(window) : queryDisplayIdentity(window);
  if (shouldUseHeaderBar(identity)) {
    GtkHeaderBar* headerBar = GTK_HEADER_BAR(gtk_header_bar_new());
    gtk_widget_show(GTK_WIDGET(headerBar));
    gtk_header_bar_set_title(headerBar, kWindowTitle);
    gtk_header_bar_set_show_close_button(headerBar, TRUE);
    gtk_window_set_titlebar(window, GTK_WIDGET(headerBar));
  } else {
    gtk_window_set_title(window, kWindowTitle);
  }
}

}  // namespace orvex::shell
