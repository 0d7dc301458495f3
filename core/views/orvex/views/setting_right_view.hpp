#pragma once
// The general settings page (SettingRightView), the third page of the main
// view. Under the title "General Settings" with the "Port Forward List"
// button: the launch-at-login toggle, the local port range ("Used"), the
// country limit of the location search ("Save") and the freeze time.
// Fields are bound to HomeSettingViewModel; the buttons call the
// controller's settings operations.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "orvex/controller/home_page_controller.hpp"
#include "orvex/views/settings_fields.hpp"
#include "orvex/views/translated_texts.hpp"

namespace orvex {

class SettingRightView : public Gtk::Box {
 public:
  explicit SettingRightView(HomePageController& controller);

  Gtk::Label& title() { return title_; }
  Gtk::Button& portForwardListButton() { return portForwardList_; }
  Gtk::Button& launchToggle() { return launchToggle_; }
  Gtk::Image& launchImage() { return launchImage_; }
  Gtk::Entry& beginPortField() { return beginPort_; }
  DigitEntry& portNumField() { return portNum_; }
  Gtk::Button& usedButton() { return used_; }
  Gtk::Entry& limitCountryField() { return limitCountry_; }
  Gtk::Button& limitCountrySaveButton() { return limitCountrySave_; }
  DigitEntry& freezeTimeField() { return freezeTime_; }
  Gtk::Button& freezeTimeSaveButton() { return freezeTimeSave_; }

 private:
  void buildTitleRow();
  void buildLaunchRow();
  void buildPortRow();
  void buildLimitCountryRow();
  void buildFreezeTimeRow();
  // A caption followed by a grey explanation, wrapping as one paragraph.
  Gtk::Box& captionRow(Gtk::Label& caption, const char* captionKey, Gtk::Label& note, const char* noteKey,
                       const char* widgetName);
  void redrawLaunchToggle();

  HomePageController& controller_;
  HomeSettingViewModel& settings_;
  TranslatedTexts texts_;

  Gtk::Box titleRow_{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Label title_;
  Gtk::Button portForwardList_;

  Gtk::Box launchRow_{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Label launchText_;
  Gtk::Button launchToggle_;
  Gtk::Image launchImage_;

  Gtk::Box portRow_{Gtk::ORIENTATION_HORIZONTAL, 10};
  Gtk::Label beginPortText_;
  Gtk::Entry beginPort_;
  Gtk::Label portNumText_;
  DigitEntry portNum_;
  Gtk::Button used_;

  Gtk::Box limitCountryRow_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Label limitCountryText_;
  Gtk::Label limitCountryNote_;
  Gtk::Box limitCountryInput_{Gtk::ORIENTATION_HORIZONTAL, 10};
  Gtk::Entry limitCountry_;
  Gtk::Button limitCountrySave_;

  Gtk::Box freezeTimeRow_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Label freezeTimeText_;
  Gtk::Label freezeTimeNote_;
  Gtk::Box freezeTimeInput_{Gtk::ORIENTATION_HORIZONTAL, 10};
  DigitEntry freezeTime_;
  Gtk::Button freezeTimeSave_;
};

}  // namespace orvex
