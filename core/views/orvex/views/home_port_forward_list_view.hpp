#pragma once
// HomePortForwardListView: the port table as a window over the main window
// (a 796 x 576 panel centred on a backdrop dimmed with 30 % black), shown
// while the controller's showPortForwardList is set.
//
// Header (logo, "Port Forward List", close mark), column titles, one row per
// row of portForwardList in table order (redrawn whenever the list or the
// LAN address changes while shown, and on opening after changes made while
// closed), and the footer's "Free All" and "Copy All". Every
// action is a controller operation; the view only puts texts on the
// clipboard that the controller hands it.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "orvex/controller/home_page_controller.hpp"
#include "orvex/views/port_forward_row.hpp"
#include "orvex/views/translated_texts.hpp"

namespace orvex {

class HomePortForwardListView : public Gtk::EventBox {
 public:
  static constexpr int kPanelWidth = 796;
  static constexpr int kPanelHeight = 576;

  HomePortForwardListView(HomePageController& controller, const char* widgetName);

  Gtk::Box& panel() { return panel_; }
  Gtk::Button& closeButton() { return close_; }
  Gtk::Button& freeAllButton() { return freeAll_; }
  Gtk::Button& copyAllButton() { return copyAll_; }
  Gtk::ScrolledWindow& scroller() { return scroller_; }
  // The column titles, left to right.
  std::array<Gtk::Label, 7>& columnTitles() { return titles_; }
  std::size_t rowCount() const { return rows_.size(); }
  PortForwardRow& row(std::size_t index) { return *rows_.at(index); }

 protected:
  bool on_button_press_event(GdkEventButton* event) override;

 private:
  void buildHeader();
  void buildColumnTitles();
  void buildFooter();
  void redrawRows();
  static void toClipboard(const std::string& text);

  HomePageController& controller_;
  TranslatedTexts texts_;
  Gtk::Box panel_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Image logo_;
  Gtk::Label title_;
  Gtk::Button close_;
  Gtk::Image closeImage_;
  Gtk::Box titleRow_{Gtk::ORIENTATION_HORIZONTAL};
  std::array<Gtk::Label, 7> titles_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box list_{Gtk::ORIENTATION_VERTICAL};
  std::vector<std::unique_ptr<PortForwardRow>> rows_;
  bool rowsStale_ = true;  // the table or the language changed while closed
  Gtk::Box footer_{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Button freeAll_;
  Gtk::Button copyAll_;
};

}  // namespace orvex
