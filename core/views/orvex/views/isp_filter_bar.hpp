#pragma once
// The ISP filter bar: country, state, city and ISP fields (each with an
// arrow that opens its drop-down list), then zip, the IP range and Search.
// The fields show the location search's one shared set of texts; the tab
// switches reload them from the tab's filter. The drop-down lists are drawn
// by the pane over the content beneath (see IspProxyRightView).
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include <array>
#include <memory>

#include "orvex/controller/home_page_controller.hpp"
#include "orvex/controller/isp_page_actions.hpp"
#include "orvex/views/rule_entry.hpp"
#include "orvex/views/translated_texts.hpp"

namespace orvex {

// A filter field with the arrow of its drop-down list at its right end.
class DropDownField : public Gtk::Overlay {
 public:
  DropDownField(HomePageController& controller, IspFilterField field, const std::string& widgetName,
                Observable<bool>& open, Observable<bool>& hover);
  RuleEntry& entry() { return entry_; }
  Gtk::EventBox& arrow() { return arrow_; }
  Gtk::Image& arrowImage() { return arrowImage_; }

 private:
  RuleEntry entry_;
  Gtk::EventBox arrow_;
  Gtk::Image arrowImage_;
};

class IspFilterBar : public Gtk::Box {
 public:
  explicit IspFilterBar(HomePageController& controller);

  // Fields with a drop-down, in the order country, state, city, ISP.
  DropDownField& dropDownField(IspFilterField field);
  RuleEntry& zipEntry() { return zip_; }
  RuleEntry& startIpEntry() { return startIp_; }
  RuleEntry& endIpEntry() { return endIp_; }
  Gtk::Button& searchButton() { return search_; }

 private:
  void setUpEntry(Gtk::Entry& entry, const char* widgetName, const char* hintKey);
  void setUpIpEntry(RuleEntry& entry, const char* widgetName, const char* hintKey, TextController& field);

  HomePageController& controller_;
  TranslatedTexts texts_;
  Gtk::Box firstRow_;
  Gtk::Box secondRow_;
  std::array<std::unique_ptr<DropDownField>, 4> dropDownFields_;
  RuleEntry zip_;
  RuleEntry startIp_;
  Gtk::Label dash_{"-"};
  RuleEntry endIp_;
  Gtk::Button search_;
};

}  // namespace orvex
