#pragma once
// GUI tests of the main window: a real application frame (MyApp) in a real
// window on the test's X display, with the controller of ControllerTest
// (scripted loopback servers, temporary store, manual clock) registered in
// place of the application's singletons.
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>
#include <vector>

#include "controller_fixture.hpp"
#include "orvex/views/home_page.hpp"
#include "orvex/views/my_app.hpp"

namespace orvex::testing {

// Initialises GTK and gtkmm once per process; false without a display.
bool initGtkOnce();

// Runs the default main context for `span` (GTK events included).
void pumpFor(std::chrono::milliseconds span = std::chrono::milliseconds(100));

// Depth-first search by widget name under `root` (root included).
Gtk::Widget* findByName(Gtk::Widget& root, const std::string& name);
template <typename T>
T& findAs(Gtk::Widget& root, const std::string& name) {
  auto* widget = dynamic_cast<T*>(findByName(root, name));
  if (!widget) throw std::runtime_error("no widget named " + name);
  return *widget;
}
// Every descendant of `root` (root included) of type T.
template <typename T>
std::vector<T*> findAll(Gtk::Widget& root);
std::vector<Gtk::Widget*> descendants(Gtk::Widget& root);
// Drawn on screen now: visible itself and all its ancestors.
bool isShowing(Gtk::Widget& widget);

// Sends a real pointer press and release through the X server at the
// centre of `widget` (or at `x`,`y` inside it), with `button` (3: right).
void clickAt(Gtk::Widget& widget, int x = -1, int y = -1, unsigned button = 1);

// Saves the window as "<dir>/<name>.png" when ORVEX_SCREENSHOT_DIR names a
// directory (for looking at the layout; nothing is compared); returns
// whether a file was written.
bool saveScreenshot(Gtk::Window& window, const std::string& name);

class ViewsTest : public ControllerTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the controller (onInit) and builds the frame in a shown window.
  HomePage& buildWindow();

  HomePage& home() { return *home_; }
  MyApp& frame() { return *frame_; }
  Gtk::Window& window() { return *window_; }
  // Puts the account into the signed-in state without the service.
  void signInLocally(const std::string& username, const std::string& email, std::int64_t balance);
  // The recorded feedback holds this toast.
  bool hasToast(ToastKind kind, const std::string& text) const;

  PlatformServiceRegistry services_;
  std::unique_ptr<Gtk::Window> window_;
  MyApp* frame_ = nullptr;
  HomePage* home_ = nullptr;
};

template <typename T>
std::vector<T*> findAll(Gtk::Widget& root) {
  std::vector<T*> found;
  for (Gtk::Widget* widget : descendants(root)) {
    if (auto* typed = dynamic_cast<T*>(widget)) found.push_back(typed);
  }
  return found;
}

}  // namespace orvex::testing
