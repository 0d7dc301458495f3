#pragma once
// The language dialog (HomeLanguageSelectView), opened by the top bar's
// language button: the logo, "Language" and a close mark, then one row per
// offered language (HomeLanguageSelectCell). A click on a row switches the
// interface language at once and stores the choice; the dialog stays open.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <functional>
#include <memory>
#include <vector>

#include "orvex/controller/home_page_controller.hpp"
#include "orvex/views/translated_texts.hpp"

namespace orvex {

// One language: its own name (never translated) and the selection marker.
// Blue name and "images/language_sel.png" when selected; otherwise
// blue-grey with "images/language_hov.png" under the pointer (and a light
// background) or "images/language_nor.png".
class HomeLanguageSelectCell : public Gtk::Button {
 public:
  HomeLanguageSelectCell(HomeSettingViewModel& settings, std::size_t index);

  Gtk::Label& nameLabel() { return name_; }
  Gtk::Image& marker() { return marker_; }
  bool hovered() const { return hover_; }

 private:
  void redraw();

  HomeSettingViewModel& settings_;
  std::size_t index_;
  bool hover_ = false;  // the row's own pointer state
  Gtk::Box content_{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Label name_;
  Gtk::Image marker_;
};

class HomeLanguageSelectView : public Gtk::Box {
 public:
  static constexpr int kWidth = 360;

  // `close` closes the dialog (the dialog layer's business).
  HomeLanguageSelectView(HomePageController& controller, std::function<void()> close);

  Gtk::Label& title() { return title_; }
  Gtk::Button& closeButton() { return close_; }
  std::vector<HomeLanguageSelectCell*> cells();

 private:
  std::function<void()> closeDialog_;
  TranslatedTexts texts_;
  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 10};
  Gtk::Image logo_;
  Gtk::Label title_;
  Gtk::Button close_;
  Gtk::Image closeImage_;
  Gtk::Box rows_{Gtk::ORIENTATION_VERTICAL, 4};
  std::vector<std::unique_ptr<HomeLanguageSelectCell>> cells_;
};

}  // namespace orvex
