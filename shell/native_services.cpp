/*
 * Implements the screen, URL and window services that proxy-core asks for, on top of one GTK
 * window. Each service borrows the window through WindowRef, whose weak pointer GObject clears
 * when the window is finalized, so later calls do nothing or return empty results. The window
 * manager applies the size, position, minimum size, taskbar and title options in an idle callback,
 * after the window is already visible.
 */
#include "native_services.hpp"

#include <memory>
#include <utility>

#include "orvex/common/logger.hpp"

namespace orvex::shell {
namespace {

// Prefers the monitor under the realized window, then the primary monitor, then the first monitor;
// if there is no monitor at all, the rectangle stays zero.
GdkRectangle monitorWorkArea(GtkWindow* window) {
  GdkRectangle area{0, 0, 0, 0};
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
  GdkMonitor* monitor = gdkWindow ? gdk_display_get_monitor_at_window(display, gdkWindow)
                                  : gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  if (monitor) gdk_monitor_get_workarea(monitor, &area);
  return area;
}

// The window is owned by the application; the services only borrow it and
// hold a weak pointer so a late call after the window closed does nothing.
class WindowRef {
 public:
  explicit WindowRef(GtkWindow* window) : window_(window) {
    // GObject writes NULL into window_ when the window is finalized, and get() reports that from
    // then on.
    g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  }
  ~WindowRef() {
    // Only a live window still has the weak pointer registered; after finalization there is
    // nothing left to remove.
    if (window_) g_object_remove_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  }
  WindowRef(const WindowRef&) = delete;
  WindowRef& operator=(const WindowRef&) = delete;
  GtkWindow* get() const { return window_; }

 private:
  GtkWindow* window_;
};

class GtkScreenInfo final : public ScreenInfo {
 public:
  explicit GtkScreenInfo(GtkWindow* window) : window_(window) {}
  LogicalSize workArea() const override {
    // An empty size means the window is gone.
    if (!window_.get()) return {};
    const GdkRectangle area = monitorWorkArea(window_.get());
    return {area.width, area.height};
  }

 private:
  WindowRef window_;
};

class GtkUrlOpener final : public UrlOpener {
 public:
  explicit GtkUrlOpener(GtkWindow* window) : window_(window) {}
  void open(const std::string& url) override {
    g_autoptr(GError) error = nullptr;
    // Failures are only logged and are never reported back to the caller.
    if (!gtk_show_uri_on_window(window_.get(), url.c_str(), GDK_CURRENT_TIME, &error)) {
      Logger::line(std::string("opening a web page failed: ") + (error ? error->message : "unknown error"));
    }
  }

 private:
  WindowRef window_;
};

class GtkWindowManager final : public WindowManager {
 public:
  explicit GtkWindowManager(GtkWindow* window) : window_(window) {}

  void waitUntilReadyToShow(const WindowOptions& options, std::function<void()> applied) override {
    // The window was shown by activate; the options go in on the next turn
    // so the first frame at the default size is not held up.
    auto* pending = new Pending{this, options, std::move(applied)};
    // The destroy notify frees Pending after the callback has run, and also if the source is
    // removed before it runs; returning G_SOURCE_REMOVE makes the callback run only once.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* p = static_cast<Pending*>(data);
          p->manager->apply(p->options);
          if (p->applied) p->applied();
          return G_SOURCE_REMOVE;
        },
        pending, [](gpointer data) { delete static_cast<Pending*>(data); });
  }

  void show() override {
    if (window_.get()) gtk_widget_show(GTK_WIDGET(window_.get()));
  }
  void focus() override {
    if (window_.get()) gtk_window_present(window_.get());
  }

 private:
  struct Pending {
    GtkWindowManager* manager;
    WindowOptions options;
    std::function<void()> applied;
  };

  void apply(const WindowOptions& options) {
    GtkWindow* window = window_.get();
    if (!window) return;
    gtk_window_resize(window, options.size.width, options.size.height);
    if (options.center) {
      const GdkRectangle area = monitorWorkArea(window);
      if (area.width > 0 && area.height > 0) {
        // Centring example: a 1920x1080 work area at 0,0 and a size of 1280x720 move the window to
        // 320,180.
        gtk_window_move(window, area.x + (area.width - options.size.width) / 2,
                        area.y + (area.height - options.size.height) / 2);
      } else {
        // With no known work area, GTK's own centring is used instead.
        gtk_window_set_position(window, GTK_WIN_POS_CENTER);
      }
    }
    // Only GDK_HINT_MIN_SIZE is passed, so the zero-initialised fields other than the minimum size
    // are ignored.
    GdkGeometry hints{};
    hints.min_width = options.minimumSize.width;
    hints.min_height = options.minimumSize.height;
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
    if (options.transparentBackground) {
      // The application frame paints every pixel itself; the window's own
      // background only shows while the frame is not built yet.
      gtk_style_context_add_class(gtk_widget_get_style_context(GTK_WIDGET(window)), "orvex-transparent");
    }
    gtk_window_set_skip_taskbar_hint(window, options.skipTaskbar);
    gtk_window_set_title(window, options.title.c_str());
    // TitleBarStyle::Normal keeps whatever title style activate chose.
  }

  WindowRef window_;
};

}  // namespace

void registerNativeServices(PlatformServiceRegistry& registry, GtkWindow* window) {
  // Each service gets its own WindowRef to the same window.
  registry.registerScreenInfo(std::make_shared<GtkScreenInfo>(window));
  registry.registerUrlOpener(std::make_shared<GtkUrlOpener>(window));
  registry.registerWindowManager(std::make_shared<GtkWindowManager>(window));
}

}  // namespace orvex::shell
