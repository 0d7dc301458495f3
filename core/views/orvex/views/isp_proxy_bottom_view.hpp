#pragma once
// The ISP page's bottom bar: manual refresh, automatic refresh with its
// minutes, the address the service sees with its Check button, this
// machine's LAN address with a hint, the number of entries of the tab and
// the link to the website's country codes.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "orvex/controller/home_page_controller.hpp"
#include "orvex/views/rule_entry.hpp"
#include "orvex/views/translated_texts.hpp"

namespace orvex {

class IspProxyBottomView : public Gtk::Box {
 public:
  IspProxyBottomView(HomePageController& controller, std::string websiteUrl);

  Gtk::Button& refreshButton() { return refresh_; }
  Gtk::CheckButton& autoRefreshBox() { return autoRefresh_; }
  RuleEntry& minutesField() { return minutes_; }
  // Each address and the count: a translated title, then the value.
  Gtk::Label& localIpTitle() { return localIpTitle_; }
  Gtk::Label& localIpLabel() { return localIp_; }
  Gtk::Button& checkButton() { return check_; }
  Gtk::Label& lanTitle() { return lanTitle_; }
  Gtk::Label& lanLabel() { return lan_; }
  Gtk::EventBox& lanHelp() { return lanHelp_; }
  Gtk::Label& countTitle() { return countTitle_; }
  Gtk::Label& countLabel() { return count_; }
  Gtk::Button& countryCodeButton() { return countryCode_; }

 private:
  void addPart(Gtk::Widget& part);
  void redrawCount();

  HomePageController& controller_;
  std::string websiteUrl_;
  TranslatedTexts texts_;
  Gtk::Button refresh_;
  Gtk::Box autoRefreshPart_{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::CheckButton autoRefresh_;
  Gtk::Label autoRefreshLabel_;
  RuleEntry minutes_;
  Gtk::Label minutesUnit_;
  Gtk::Box localIpPart_{Gtk::ORIENTATION_HORIZONTAL, 0};
  Gtk::Label localIpTitle_;
  Gtk::Label localIp_;
  Gtk::Button check_;
  Gtk::Box lanPart_{Gtk::ORIENTATION_HORIZONTAL, 4};
  Gtk::Label lanTitle_;
  Gtk::Label lan_;
  Gtk::EventBox lanHelp_;
  Gtk::Image lanHelpImage_;
  Gtk::Box countPart_{Gtk::ORIENTATION_HORIZONTAL, 0};
  Gtk::Label countTitle_;
  Gtk::Label count_;
  Gtk::Button countryCode_;
  bool showingSetting_ = false;
};

}  // namespace orvex
