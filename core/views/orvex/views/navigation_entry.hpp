#pragma once
// One entry of the left navigation: icon and label on one 44-high rounded
// row whose look (background, icon, label weight/colour/size) comes from the
// LeftNavigationViewModel.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "orvex/controller/left_navigation_view_model.hpp"

namespace orvex {

class NavigationEntry : public Gtk::Button {
 public:
  static constexpr int kHeight = 44;

  NavigationEntry(Observable<NavigationEntryLook>& look, const char* widgetName);

  Gtk::Label& label() { return label_; }
  Gtk::Image& icon() { return icon_; }
  const NavigationEntryLook& shownLook() const { return shown_; }

 private:
  void applyLook(const NavigationEntryLook& look);

  Gtk::Box content_{Gtk::ORIENTATION_HORIZONTAL, 10};
  Gtk::Image icon_;
  Gtk::Label label_;
  Glib::RefPtr<Gtk::CssProvider> background_ = Gtk::CssProvider::create();
  NavigationEntryLook shown_;
};

}  // namespace orvex
