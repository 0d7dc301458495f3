#pragma once
// The ISP page's list-type bar: the tabs "Proxy List", "Today List" and
// "Favorite List" (the selected one underlined in the accent blue, its
// label dark and semibold), and the "Port Forward List" button at the
// right end.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/label.h>

#include <array>
#include <memory>

#include "orvex/controller/home_page_controller.hpp"
#include "orvex/views/translated_texts.hpp"

namespace orvex {

class ListTypeTab : public Gtk::Button {
 public:
  ListTypeTab(Observable<TabLook>& look, const char* widgetName);
  Gtk::Label& label() { return label_; }
  Gtk::Box& underline() { return underline_; }
  const TabLook& shownLook() const { return shown_; }

 private:
  void applyLook(const TabLook& look);

  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Label label_;
  Gtk::Box underline_;
  Glib::RefPtr<Gtk::CssProvider> underlineColour_ = Gtk::CssProvider::create();
  TabLook shown_;
};

class IspListTypeBar : public Gtk::Box {
 public:
  static constexpr int kHeight = 50;
  explicit IspListTypeBar(HomePageController& controller);

  ListTypeTab& tab(int index) { return *tabs_.at(static_cast<std::size_t>(index - 1)); }
  // Opens the port forward list window; its click is connected by the
  // window's owner.
  Gtk::Button& portForwardListButton() { return portForwardList_; }

 private:
  TranslatedTexts texts_;
  std::array<std::unique_ptr<ListTypeTab>, 3> tabs_;
  Gtk::Button portForwardList_;
};

}  // namespace orvex
