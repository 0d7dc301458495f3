#include "views_fixture.hpp"

#include <gdk/gdk.h>
#include <gtkmm/container.h>
#include <gtkmm/main.h>

#include "orvex/lang/translation_mgr.hpp"

namespace orvex::testing {

bool initGtkOnce() {
  static const bool ready = [] {
    if (!gtk_init_check(nullptr, nullptr)) return false;
    Gtk::Main::init_gtkmm_internals();
    return true;
  }();
  return ready;
}

void pumpFor(std::chrono::milliseconds span) { runFor(span); }

std::vector<Gtk::Widget*> descendants(Gtk::Widget& root) {
  std::vector<Gtk::Widget*> all{&root};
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

bool isShowing(Gtk::Widget& widget) { return widget.is_drawable(); }

void clickAt(Gtk::Widget& widget, int x, int y) {
  Gtk::Widget* top = widget.get_toplevel();
  int wx = 0, wy = 0;
  const auto area = widget.get_allocation();
  if (x < 0) x = area.get_width() / 2;
  if (y < 0) y = area.get_height() / 2;
  widget.translate_coordinates(*top, x, y, wx, wy);
  GdkWindow* window = top->get_window()->gobj();
  gdk_test_simulate_button(window, wx, wy, 1, GdkModifierType(0), GDK_BUTTON_PRESS);
  gdk_test_simulate_button(window, wx, wy, 1, GdkModifierType(0), GDK_BUTTON_RELEASE);
  pumpFor(std::chrono::milliseconds(150));
}

void ViewsTest::SetUp() {
  ControllerTest::SetUp();
  if (!initGtkOnce()) GTEST_SKIP() << "no display";
  TranslationMgr::instance().setLocale("en", "");
}

void ViewsTest::TearDown() {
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
  const char* prefix = kind == ToastKind::Error ? "error: " : kind == ToastKind::Info ? "info: " : "success: ";
  const std::string wanted = prefix + text;
  for (const auto& event : feedback_->events) {
    if (event == wanted) return true;
  }
  return false;
}

}  // namespace orvex::testing
