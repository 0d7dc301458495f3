/*
 * Shared machinery of the view tests: one-time GTK setup, main-loop pumping, widget-tree search,
 * screenshots, synthetic clicks and the ViewsTest fixture. buildWindow starts the controller,
 * lends it to the frame's dependency registry and shows the frame in a 1200x640 window. TearDown
 * destroys that window before ControllerTest tears down the borrowed controller. clickAt finds the
 * GdkWindow under the point and passes enter, press and release events straight to
 * gtk_main_do_event.
 */
#include "views_fixture.hpp"

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <gtkmm/container.h>
#include <gtkmm/main.h>

#include <cstdlib>
#include <filesystem>

#include "orvex/lang/translation_mgr.hpp"

namespace orvex::testing {

bool initGtkOnce() {
  // The static is initialised once, so every later call returns the first result, and a failed
  // init is never retried.
  static const bool ready = [] {
    if (!gtk_init_check(nullptr, nullptr)) return false;
    // GTK is started with gtk_init_check rather than through Gtk::Main, so gtkmm's wrapper types
    // must be set up here.
    Gtk::Main::init_gtkmm_internals();
    return true;
  }();
  return ready;
}

void pumpFor(std::chrono::milliseconds span) { runFor(span); }

std::vector<Gtk::Widget*> descendants(Gtk::Widget& root) {
  std::vector<Gtk::Widget*> all{&root};
  // Indexing a vector that grows during the loop gives a breadth-first walk, so findByName returns
  // the shallowest match.
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (auto* container = dynamic_cast<Gtk::Container*>(all[i])) {
      // Internal children too (a button's label, an overlay's children).
      container->forall([&all](Gtk::Widget& child) { all.push_back(&child); });
    }
  }
  return all;
}

Gtk::Widget* findByName(Gtk::Widget& root, const std::string& name) {
  for (Gtk::Widget* widget : descendants(root)) {
    if (widget->get_name() == name) return widget;
  }
  return nullptr;
}

bool isShowing(Gtk::Widget& widget) { return widget.get_is_drawable(); }

bool saveScreenshot(Gtk::Window& window, const std::string& name) {
  const char* dir = std::getenv("ORVEX_SCREENSHOT_DIR");
  // Writes nothing and returns false when the variable is unset or does not name a directory.
  if (dir == nullptr || !std::filesystem::is_directory(dir)) return false;
  pumpFor(std::chrono::milliseconds(200));
  // Drawn off screen from the widgets themselves: on a shared display
  // another test's window may cover this one.
  const auto area = window.get_allocation();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, area.get_width(), area.get_height());
  auto context = Cairo::Context::create(surface);
  // A white background fills any area that the widgets leave transparent.
  context->set_source_rgb(1, 1, 1);
  context->paint();
  gtk_widget_draw(GTK_WIDGET(window.gobj()), context->cobj());
  surface->write_to_png(std::string(dir) + "/" + name + ".png");
  return true;
}

namespace {
// The innermost visible window under (x, y) of `parent`, as the X server
// would pick it: children are searched topmost first.
GdkWindow* windowAt(GdkWindow* parent, int x, int y, int& localX, int& localY) {
  // Coordinates are relative to the parent. For a child at (10,20) of size 100x50, the point
  // (30,40) falls inside, and the search recurses with (20,20).
  for (GList* it = gdk_window_peek_children(parent); it; it = it->next) {
    auto* child = GDK_WINDOW(it->data);
    if (!gdk_window_is_visible(child)) continue;
    int cx = 0, cy = 0;
    gdk_window_get_position(child, &cx, &cy);
    const int w = gdk_window_get_width(child), h = gdk_window_get_height(child);
    if (x >= cx && x < cx + w && y >= cy && y < cy + h) return windowAt(child, x - cx, y - cy, localX, localY);
  }
  localX = x;
  localY = y;
  return parent;
}

void deliver(GdkEventType type, GdkWindow* window, int x, int y, unsigned button = 1) {
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window)));
  GdkEvent* event = gdk_event_new(type);
  if (type == GDK_ENTER_NOTIFY) {
    event->crossing.window = GDK_WINDOW(g_object_ref(window));
    event->crossing.x = x;
    event->crossing.y = y;
    event->crossing.mode = GDK_CROSSING_NORMAL;
    event->crossing.detail = GDK_NOTIFY_NONLINEAR;
    event->crossing.time = GDK_CURRENT_TIME;
  } else {
    event->button.window = GDK_WINDOW(g_object_ref(window));
    event->button.x = x;
    event->button.y = y;
    event->button.button = button;
    event->button.time = GDK_CURRENT_TIME;
    // Only the release carries a button mask, shifted by button number: button 3 gives
    // GDK_BUTTON3_MASK.
    event->button.state = type == GDK_BUTTON_RELEASE ? (GDK_BUTTON1_MASK << (button - 1)) : 0;
    int originX = 0, originY = 0;
    gdk_window_get_origin(window, &originX, &originY);
    // Root coordinates are the window's screen origin plus the local point.
    event->button.x_root = originX + x;
    event->button.y_root = originY + y;
  }
  gdk_event_set_device(event, pointer);
  gtk_main_do_event(event);
  gdk_event_free(event);
}
}  // namespace

void clickAt(Gtk::Widget& widget, int x, int y, unsigned button) {
  Gtk::Widget* top = widget.get_toplevel();
  int wx = 0, wy = 0;
  const auto area = widget.get_allocation();
  // A negative coordinate means the centre: a 200x40 widget is clicked at (100,20).
  if (x < 0) x = area.get_width() / 2;
  if (y < 0) y = area.get_height() / 2;
  widget.translate_coordinates(*top, x, y, wx, wy);
  int localX = 0, localY = 0;
  GdkWindow* target = windowAt(top->get_window()->gobj(), wx, wy, localX, localY);
  // The enter event comes first, so widgets that track the pointer see it inside before the press.
  deliver(GDK_ENTER_NOTIFY, target, localX, localY);
  deliver(GDK_BUTTON_PRESS, target, localX, localY, button);
  deliver(GDK_BUTTON_RELEASE, target, localX, localY, button);
  pumpFor(std::chrono::milliseconds(150));
}

void ViewsTest::SetUp() {
  ControllerTest::SetUp();
  if (!initGtkOnce()) GTEST_SKIP() << "no display";
  TranslationMgr::instance().setLocale("en", "");
}

void ViewsTest::TearDown() {
  // The window owns the managed frame, so resetting it destroys the frame while the controller it
  // borrowed still exists.
  window_.reset();
  home_ = nullptr;
  frame_ = nullptr;
  pumpFor(std::chrono::milliseconds(50));
  ControllerTest::TearDown();
}

HomePage& ViewsTest::buildWindow() {
  answerStartupDefaults();
  auto& controller = start();
  window_ = std::make_unique<Gtk::Window>();
  window_->set_default_size(1200, 640);
  auto registration = [&controller](DependencyRegistry& registry, AppContext&) {
    // The fixture owns the controller; the registry only lends it out.
    registry.lazyPut<HomePageController>(
        [&controller] { return std::shared_ptr<HomePageController>(&controller, [](HomePageController*) {}); });
  };
  frame_ = Gtk::manage(new MyApp(Locale{"en", ""}, services_, {}, registration));
  window_->add(*frame_);
  window_->show_all();
  // The pump lets the frame lay out and build its pages, so home() is available.
  pumpFor(std::chrono::milliseconds(300));
  home_ = dynamic_cast<HomePage*>(frame_->home());
  if (!home_) throw std::runtime_error("the frame built no HomePage");
  return *home_;
}

void ViewsTest::signInLocally(const std::string& username, const std::string& email, std::int64_t balance) {
  LoginInfoModel info;
  info.username = username;
  info.email = email;
  LoginModel model;
  model.info = info;
  controller_->loginModel.set(model);
  controller_->isLogin.set(true);
  controller_->ipBalance.set(balance);
  pumpFor(std::chrono::milliseconds(50));
}

bool ViewsTest::hasToast(ToastKind kind, const std::string& text) const {
  // Toasts are matched as recorded strings: Info with "Saved" is looked up as "info: Saved". Any
  // kind other than Error or Info maps to "success: ".
  const char* prefix = kind == ToastKind::Error ? "error: " : kind == ToastKind::Info ? "info: " : "success: ";
  const std::string wanted = prefix + text;
  for (const auto& event : feedback_->events) {
    if (event == wanted) return true;
  }
  return false;
}

}  // namespace orvex::testing
