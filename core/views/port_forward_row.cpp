#include "orvex/views/port_forward_row.hpp"

#include <glibmm/markup.h>

#include "orvex/lang/translation_mgr.hpp"

namespace orvex {
namespace {

void setText(Gtk::Label& label, const std::string& text) {
  label.set_text(text);
  label.get_accessible()->set_name(text);
}

void setTooltip(Gtk::Label& label, const std::string& text) {
  if (text.empty()) {
    label.set_has_tooltip(false);
  } else {
    label.set_tooltip_text(text);
  }
}

void setUpLinkButton(Gtk::Button& button, Gtk::Label& text, Gtk::Box& cell, int width) {
  button.set_relief(Gtk::RELIEF_NONE);
  button.get_style_context()->add_class("orvex-flat-button");
  button.set_halign(Gtk::ALIGN_START);
  button.set_valign(Gtk::ALIGN_CENTER);
  text.get_style_context()->add_class("orvex-link");
  button.add(text);
  cell.set_size_request(width, -1);
  cell.pack_start(button, Gtk::PACK_SHRINK);
}

void showLinkText(Gtk::Button& button, Gtk::Label& text, const std::string& key) {
  const std::string label = tr(key);
  text.set_markup("<u>" + Glib::Markup::escape_text(label) + "</u>");
  button.get_accessible()->set_name(label);
}

}  // namespace

void setUpCell(Gtk::Label& label, int width) {
  label.set_xalign(0);
  label.set_ellipsize(Pango::ELLIPSIZE_END);
  label.set_single_line_mode(true);
  // With an ellipsis the natural width follows max-width-chars; one char
  // lets the size request alone fix the column's width.
  label.set_max_width_chars(1);
  label.set_size_request(width, -1);
}

PortForwardRow::PortForwardRow(PortAction onFree, PortAction onCopy) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL) {
  get_style_context()->add_class("orvex-ports-row");
  // The height includes the separator line drawn at the bottom.
  set_size_request(-1, PortForwardColumns::kRowHeight);
  for (auto* cell : {&localIp_, &portText_, &state_, &bindIp_, &city_}) {
    cell->get_style_context()->add_class("orvex-ports-cell");
  }
  setUpCell(localIp_, PortForwardColumns::kLocalIp);
  setUpCell(portText_, PortForwardColumns::kPort);
  setUpCell(state_, PortForwardColumns::kState);
  setUpCell(bindIp_, PortForwardColumns::kBindIp);
  setUpCell(city_, PortForwardColumns::kCity);
  setUpLinkButton(free_, freeText_, operateCell_, PortForwardColumns::kOperate);
  setUpLinkButton(copy_, copyText_, copyCell_, PortForwardColumns::kCopy);
  for (Gtk::Widget* cell : std::initializer_list<Gtk::Widget*>{&localIp_, &portText_, &state_, &bindIp_, &city_,
                                                               &operateCell_, &copyCell_}) {
    pack_start(*cell, Gtk::PACK_SHRINK);
  }
  // The buttons read the port at click time: the row may have been refilled.
  free_.signal_clicked().connect([this, onFree = std::move(onFree)] {
    if (onFree) onFree(port_);
  });
  copy_.signal_clicked().connect([this, onCopy = std::move(onCopy)] {
    if (onCopy) onCopy(port_);
  });
  show_all();
  // Only fill() decides whether the link shows, whatever shows the window.
  free_.set_no_show_all(true);
}

void PortForwardRow::fill(const PortForwardModel& row, const std::string& deviceIp) {
  port_ = row.port;
  set_name("portForwardRow" + row.port);
  localIp_.set_name("portForwardLocalIp" + row.port);
  portText_.set_name("portForwardPort" + row.port);
  state_.set_name("portForwardState" + row.port);
  bindIp_.set_name("portForwardBindIp" + row.port);
  city_.set_name("portForwardCity" + row.port);
  free_.set_name("portForwardFree" + row.port);
  copy_.set_name("portForwardCopy" + row.port);

  const bool used = row.isUsed();
  setText(localIp_, deviceIp);
  setText(portText_, row.port);
  setText(state_, tr(used ? "Used" : "Free"));
  setText(bindIp_, row.bindIP.value_or(""));
  setText(city_, row.city.value_or(""));
  // Full texts stay readable on hover when the cell cuts them.
  setTooltip(bindIp_, row.bindIP.value_or(""));
  setTooltip(city_, row.city.value_or(""));
  state_.get_style_context()->remove_class(used ? "free" : "used");
  state_.get_style_context()->add_class(used ? "used" : "free");
  showLinkText(free_, freeText_, "free");
  showLinkText(copy_, copyText_, "Copy");
  // Every row's links read alike; the port tells them apart for assistive tools.
  free_.get_accessible()->set_description(row.port);
  copy_.get_accessible()->set_description(row.port);
  free_.set_visible(used);
}

}  // namespace orvex
