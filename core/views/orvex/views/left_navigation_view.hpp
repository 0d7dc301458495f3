/*
 * Declares the left navigation column, which holds a balance card, a scrolled area with the page
 * and help entries, and a footer. The owner reaches the three page entries, the recharge button
 * and the balance value through the accessors. Help entries are made one at a time by
 * addHelpEntry, and each gets its own action slot.
 */
#pragma once
// The left navigation (VuvudOzeziLeftView), 200 wide: logo, balance card
// with "Recharge", the three page entries, the help entries, and at the
// bottom the website link and the version.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <memory>
#include <string>
#include <vector>

#include "orvex/controller/home_page_controller.hpp"
#include "orvex/views/navigation_entry.hpp"
#include "orvex/views/translated_texts.hpp"

namespace orvex {

class VuvudOzeziLeftView : public Gtk::Box {
 public:
  static constexpr int kWidth = 200;

  // `websiteUrl` and `websiteLabel` are deployment settings.
  VuvudOzeziLeftView(HomePageController& controller, std::string websiteUrl, std::string websiteLabel);

  NavigationEntry& ispProxyEntry() { return ispProxyEntry_; }
  NavigationEntry& apiProxyEntry() { return apiProxyEntry_; }
  NavigationEntry& settingEntry() { return settingEntry_; }
  Gtk::Button& rechargeButton() { return recharge_; }
  Gtk::Label& balanceValue() { return balanceValue_; }

 private:
  // Holds one help entry's widgets together. helpEntries_ keeps each entry behind a unique_ptr, so
  // the widgets keep their addresses when the vector grows.
  struct HelpEntry {
    Gtk::Button button;
    Gtk::Box content{Gtk::ORIENTATION_HORIZONTAL, 8};
    Gtk::Image icon;
    Gtk::Label label;
  };

  void buildBalanceCard();
  void addHelpEntry(const char* widgetName, const char* key, const char* icon, sigc::slot<void()> action);
  void buildFooter();
  std::string websitePage(const std::string& path) const;
  void onRecharge();

  // Held by reference, so the controller must outlive this view.
  HomePageController& controller_;
  std::string websiteUrl_;
  std::string websiteLabel_;
  TranslatedTexts texts_;

  Gtk::Image logo_;
  Gtk::Box balanceCard_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Label balanceTitle_;
  Gtk::Box balanceRow_{Gtk::ORIENTATION_HORIZONTAL, 4};
  Gtk::Label balanceValue_;
  Gtk::Label balanceUnit_;
  Gtk::Button recharge_;

  Gtk::ScrolledWindow scroller_;
  Gtk::Box scrolled_{Gtk::ORIENTATION_VERTICAL, 6};
  NavigationEntry ispProxyEntry_;
  NavigationEntry apiProxyEntry_;
  NavigationEntry settingEntry_;
  Gtk::Label helpHeading_;
  std::vector<std::unique_ptr<HelpEntry>> helpEntries_;

  Gtk::Box footer_{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::Button websiteLink_;
  Gtk::Label websiteText_;
  Gtk::Label version_;
};

}  // namespace orvex
