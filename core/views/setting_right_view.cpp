/*
 * Builds the general settings page as a vertical stack of rows: title with the port-forward list
 * button, the launch-at-login toggle, the port range, the country limit and the freeze time. Entry
 * fields are bound both ways to the homeSettingViewModel text controllers, and buttons call
 * HomePageController actions such as applyPortRange and saveLimitCountry. Every visible text is
 * registered with texts_, so it is set at once and set again on each locale change. The three
 * helpers in the anonymous namespace give buttons, fields and captions their widget name, style
 * classes and translated text.
 */
#include "orvex/views/setting_right_view.hpp"

#include <initializer_list>
#include <string>

#include "orvex/views/bindings.hpp"
#include "orvex/views/settings_style.hpp"

namespace orvex {
namespace {

void setUpButton(Gtk::Button& button, TranslatedTexts& texts, const char* widgetName, const char* key) {
  button.set_name(widgetName);
  button.get_style_context()->add_class("orvex-primary-button");
  button.get_style_context()->add_class("orvex-setting-button");
  // Centred vertically, the button keeps its own height instead of stretching to the height of its
  // row.
  button.set_valign(Gtk::ALIGN_CENTER);
  texts.button(button, key);
}

// The width is a minimum request with free height, e.g. 110 for the port fields and 320 for the
// country and freeze fields. The hint key becomes the placeholder and accessibleKey the accessible
// name, so each field is announced by its caption's text.
void setUpField(Gtk::Entry& field, TranslatedTexts& texts, const char* widgetName, const char* hintKey,
                const char* accessibleKey, int width) {
  field.set_name(widgetName);
  field.get_style_context()->add_class("orvex-field");
  field.set_size_request(width, -1);
  texts.placeholder(field, hintKey, accessibleKey);
}

void setUpCaption(Gtk::Label& label, TranslatedTexts& texts, const char* widgetName, const char* key) {
  label.set_name(widgetName);
  label.set_xalign(0);
  label.get_style_context()->add_class("orvex-setting-caption");
  texts.label(label, key);
}

}  // namespace

SettingRightView::SettingRightView(HomePageController& controller)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 28), controller_(controller), settings_(controller.homeSettingViewModel) {
  // installSettingsStyle adds its style sheet only on the first call in the process; later pages
  // only reach its static guard.
  installSettingsStyle();
  set_name("settingPage");
  get_style_context()->add_class("orvex-setting-page");
  texts_.accessibleName(*this, "General Settings");
  // Rows are packed in the order they are built, so this call order is their order on screen.
  buildTitleRow();
  buildLaunchRow();
  buildPortRow();
  buildLimitCountryRow();
  buildFreezeTimeRow();
}

void SettingRightView::buildTitleRow() {
  title_.set_name("settingTitle");
  title_.set_xalign(0);
  title_.get_style_context()->add_class("orvex-page-title");
  texts_.label(title_, "General Settings");
  setUpButton(portForwardList_, texts_, "settingPortForwardList", "Port Forward List");
  portForwardList_.signal_clicked().connect([this] { controller_.showPortForwardListView(); });
  titleRow_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
  titleRow_.pack_end(portForwardList_, Gtk::PACK_SHRINK);
  pack_start(titleRow_, Gtk::PACK_SHRINK);
}

void SettingRightView::buildLaunchRow() {
  setUpCaption(launchText_, texts_, "settingLaunchText",
               "Automatically launch VorirU5Zeraz when you turn on your device:");
  launchToggle_.set_name("settingLaunchToggle");
  launchToggle_.set_relief(Gtk::RELIEF_NONE);
  launchToggle_.get_style_context()->add_class("orvex-flat-button");
  launchToggle_.set_image(launchImage_);
  launchToggle_.set_valign(Gtk::ALIGN_CENTER);
  launchToggle_.signal_clicked().connect([this] { controller_.toggleLaunchAtLogin(); });
  // The hover flag is the pointer's own state, so the toggle writes it.
  launchToggle_.signal_enter_notify_event().connect([this](GdkEventCrossing*) {
    settings_.launchToggleHover.set(true);
    return false;
  });
  launchToggle_.signal_leave_notify_event().connect([this](GdkEventCrossing*) {
    settings_.launchToggleHover.set(false);
    return false;
  });
  // Either observable changing picks the image again, so both toggling and hovering redraw the
  // control.
  bindObservable(settings_.launchAtLogin, *this, [this] { redrawLaunchToggle(); });
  bindObservable(settings_.launchToggleHover, *this, [this] { redrawLaunchToggle(); });
  launchRow_.pack_start(launchText_, Gtk::PACK_SHRINK);
  launchRow_.pack_start(launchToggle_, Gtk::PACK_SHRINK);
  pack_start(launchRow_, Gtk::PACK_SHRINK);
}

void SettingRightView::redrawLaunchToggle() {
  const bool on = settings_.launchAtLogin.get();
  const bool hover = settings_.launchToggleHover.get();
  // The image follows from two flags, e.g. on with the pointer over it gives
  // launch_select_hov.png, and off without it gives launch_unselect_nor.png.
  showImage(launchImage_, on ? (hover ? "images/launch_select_hov.png" : "images/launch_select_nor.png")
                             : (hover ? "images/launch_unselect_hov.png" : "images/launch_unselect_nor.png"));
  // An image-only control: its name says what it does, its state whether
  // launching at login is on.
  launchToggle_.get_accessible()->set_name(on ? "Launch at login: on" : "Launch at login: off");
}

void SettingRightView::buildPortRow() {
  setUpCaption(beginPortText_, texts_, "settingBeginPortText", "Begin Port:");
  setUpField(beginPort_, texts_, "settingBeginPort", "Enter", "Begin Port:", 110);
  // onBeginPortChanged runs after each edit made in the field; text put in from the core does not
  // trigger it.
  bindEditedText(beginPort_, settings_.beginPortController, [this] { settings_.onBeginPortChanged(); });
  setUpCaption(portNumText_, texts_, "settingPortNumText", "Port Num:");
  portNumText_.set_margin_start(14);
  setUpField(portNum_, texts_, "settingPortNum", "Enter", "Port Num:", 110);
  bindEditedText(portNum_, settings_.portNumController, [this] { settings_.onPortNumChanged(); });
  setUpButton(used_, texts_, "settingPortUsed", "Used");
  used_.set_margin_start(14);
  used_.signal_clicked().connect([this] { controller_.applyPortRange(); });
  // The five widgets go left to right in this order: caption, field, caption, field, button.
  for (Gtk::Widget* part :
       std::initializer_list<Gtk::Widget*>{&beginPortText_, &beginPort_, &portNumText_, &portNum_, &used_}) {
    portRow_.pack_start(*part, Gtk::PACK_SHRINK);
  }
  pack_start(portRow_, Gtk::PACK_SHRINK);
}

// Returns a managed box holding the caption and its wrapping note; the box belongs to whatever
// container it is packed into. The note is named after the caption, e.g. settingLimitCountryText
// gives settingLimitCountryTextNote, and wraps at about 60 characters.
Gtk::Box& SettingRightView::captionRow(Gtk::Label& caption, const char* captionKey, Gtk::Label& note,
                                       const char* noteKey, const char* widgetName) {
  setUpCaption(caption, texts_, widgetName, captionKey);
  // Both labels align to the top, so a note wrapping onto several lines leaves the caption level
  // with its first line.
  caption.set_valign(Gtk::ALIGN_START);
  note.set_name(std::string(widgetName) + "Note");
  note.set_xalign(0);
  note.set_valign(Gtk::ALIGN_START);
  note.set_line_wrap(true);
  note.set_max_width_chars(60);
  note.get_style_context()->add_class("orvex-setting-note");
  texts_.label(note, noteKey);
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  row->pack_start(caption, Gtk::PACK_SHRINK);
  row->pack_start(note, Gtk::PACK_SHRINK);
  return *row;
}

void SettingRightView::buildLimitCountryRow() {
  limitCountryRow_.pack_start(captionRow(limitCountryText_, "Limit Country selection in ProxyList:", limitCountryNote_,
                                         "(e.g: US,JP,SG or All for no limit)", "settingLimitCountryText"),
                              Gtk::PACK_SHRINK);
  // The "all" key is only the placeholder hint; the value itself lives in limitCountryController,
  // and the Save button asks the controller to store it.
  setUpField(limitCountry_, texts_, "settingLimitCountry", "all", "Limit Country selection in ProxyList:", 320);
  bindEntryText(limitCountry_, settings_.limitCountryController);
  setUpButton(limitCountrySave_, texts_, "settingLimitCountrySave", "Save");
  limitCountrySave_.signal_clicked().connect([this] { controller_.saveLimitCountry(); });
  limitCountryInput_.pack_start(limitCountry_, Gtk::PACK_SHRINK);
  limitCountryInput_.pack_start(limitCountrySave_, Gtk::PACK_SHRINK);
  limitCountryRow_.pack_start(limitCountryInput_, Gtk::PACK_SHRINK);
  pack_start(limitCountryRow_, Gtk::PACK_SHRINK);
}

void SettingRightView::buildFreezeTimeRow() {
  freezeTimeRow_.pack_start(
      captionRow(
          freezeTimeText_, "Set proxy line freeze time: ", freezeTimeNote_,
          "(After setting the time, the extraced IP will no longer be displayed within the set time,[Unit:hour])",
          "settingFreezeTimeText"),
      Gtk::PACK_SHRINK);
  setUpField(freezeTime_, texts_, "settingFreezeTime", "100", "Set proxy line freeze time: ", 320);
  // bindEditedText calls its callback after each user edit without checking it, so a no-op is
  // passed where nothing should follow.
  bindEditedText(freezeTime_, settings_.freezeTimeController, [] {});
  setUpButton(freezeTimeSave_, texts_, "settingFreezeTimeSave", "Save");
  // The freeze time has no effect anywhere yet: the value is kept in the
  // field for this run and nothing is stored, so "Save" has nothing to do.
  freezeTimeInput_.pack_start(freezeTime_, Gtk::PACK_SHRINK);
  freezeTimeInput_.pack_start(freezeTimeSave_, Gtk::PACK_SHRINK);
  freezeTimeRow_.pack_start(freezeTimeInput_, Gtk::PACK_SHRINK);
  pack_start(freezeTimeRow_, Gtk::PACK_SHRINK);
}

}  // namespace orvex
