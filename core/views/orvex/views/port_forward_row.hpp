#pragma once
// One row of the port forward list window, 30 high: the LAN address, the
// port, "Free"/"Used", the bound line's address and city (cut with an
// ellipsis), the "free" link (used rows only) and the "Copy" link.
//
// Rows are kept and refilled when the table changes, so a redraw keeps the
// list's scroll position and costs no widget churn on a 500-port table.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>
#include <string>

#include "orvex/records/port_forward_model.hpp"

namespace orvex {

// Widths shared by the column titles and the rows, so both line up.
struct PortForwardColumns {
  static constexpr int kLocalIp = 120;
  static constexpr int kPort = 76;
  static constexpr int kState = 76;
  static constexpr int kBindIp = 150;
  static constexpr int kCity = 140;
  static constexpr int kOperate = 80;
  static constexpr int kCopy = 70;
  static constexpr int kRowHeight = 30;
};

// A one-line label of fixed width; longer text is cut with an ellipsis.
void setUpCell(Gtk::Label& label, int width);

class PortForwardRow : public Gtk::Box {
 public:
  using PortAction = std::function<void(const std::string& port)>;

  PortForwardRow(PortAction onFree, PortAction onCopy);

  // Shows `row` in the current interface language.
  void fill(const PortForwardModel& row, const std::string& deviceIp);

  const std::string& port() const { return port_; }
  Gtk::Label& localIpCell() { return localIp_; }
  Gtk::Label& portCell() { return portText_; }
  Gtk::Label& stateCell() { return state_; }
  Gtk::Label& bindIpCell() { return bindIp_; }
  Gtk::Label& cityCell() { return city_; }
  Gtk::Button& freeLink() { return free_; }
  Gtk::Button& copyLink() { return copy_; }

 private:
  std::string port_;
  Gtk::Label localIp_;
  Gtk::Label portText_;
  Gtk::Label state_;
  Gtk::Label bindIp_;
  Gtk::Label city_;
  Gtk::Box operateCell_;
  Gtk::Button free_;
  Gtk::Label freeText_;
  Gtk::Box copyCell_;
  Gtk::Button copy_;
  Gtk::Label copyText_;
};

}  // namespace orvex
