#pragma once
// Stand-in for an overlay whose own screen is built later (port forward
// list, update dialog, promotion): visible while its flag is set, a small
// panel with its title and a close mark that clears the flag.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "orvex/common/observable.hpp"
#include "orvex/views/translated_texts.hpp"

namespace orvex {

class OverlayPlaceholder : public Gtk::Box {
 public:
  OverlayPlaceholder(Observable<bool>& flag, const char* widgetName, const char* titleKey);

  Gtk::Button& closeButton() { return close_; }

 private:
  TranslatedTexts texts_;
  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label title_;
  Gtk::Button close_;
  Gtk::Image closeImage_;
};

}  // namespace orvex
