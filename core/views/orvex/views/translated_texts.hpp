#pragma once
// Keeps a screen's texts in the current interface language. A view binds
// each text to its translation key once; the binding sets it now and again
// after every locale change, together with the control's accessible name.
//
//   texts_.label(title_, "Welcome!");
//   texts_.button(loginButton_, "Log In");
//   texts_.custom([this] { balance_.set_text(tr("IPs")); });
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <sigc++/sigc++.h>

#include <functional>
#include <string>
#include <vector>

namespace orvex {

class TranslatedTexts : public sigc::trackable {
 public:
  TranslatedTexts();
  ~TranslatedTexts();
  TranslatedTexts(const TranslatedTexts&) = delete;
  TranslatedTexts& operator=(const TranslatedTexts&) = delete;

  // Label text = tr(key); its accessible name follows.
  void label(Gtk::Label& label, std::string key);
  // Button label = tr(key); its accessible name follows.
  void button(Gtk::Button& button, std::string key);
  // Hint text = tr(key); the entry's accessible name is tr(key) too unless
  // `accessibleKey` names another key.
  void placeholder(Gtk::Entry& entry, std::string key, std::string accessibleKey = {});
  // Accessible name only (image controls).
  void accessibleName(Gtk::Widget& widget, std::string key);
  // Anything else that depends on the language; runs now and on change.
  void custom(std::function<void()> redraw);

  void redrawAll();

 private:
  std::vector<std::function<void()>> redraws_;
  sigc::connection localeConnection_;
};

}  // namespace orvex
