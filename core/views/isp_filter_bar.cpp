/*
 * Builds the ISP filter bar. Its first row holds four drop-down fields (country, state, city,
 * ISP), and its second row holds zip, a start and end IP range and a search button. Each field's
 * text is bound to its TextController in the home search view model, and user edits go to
 * ispFilterFieldEdited along with the field they came from. Each drop-down field shares two
 * observables with the rest of the page, open and hover. Clicking the field or its arrow changes
 * open, and either flag redraws the arrow image. Index i of the drop-down array always matches
 * kDropDownFields[i].
 */
#include "orvex/views/isp_filter_bar.hpp"

#include <glibmm/main.h>

#include "orvex/common/text_utils.hpp"
#include "orvex/controller/input_rules.hpp"
#include "orvex/views/bindings.hpp"
#include "orvex/views/isp_layout.hpp"

namespace orvex {
namespace {

// One row of the table that drives the four drop-down fields: the filter field, its widget name,
// and the translation key used as placeholder and accessible name.
struct DropDownFieldInfo {
  IspFilterField field;
  const char* widgetName;
  const char* hintKey;
};
constexpr std::array<DropDownFieldInfo, 4> kDropDownFields{{
    {IspFilterField::country, "ispCountryField", "Country"},
    {IspFilterField::state, "ispStateField", "State"},
    {IspFilterField::city, "ispCityField", "City"},
    {IspFilterField::isp, "ispIspField", "ISP"},
}};

// Text rule for entries that take free text: the edited text is passed through removeCjkIdeographs
// before it is kept.
std::string withoutIdeographs(std::string_view text) { return removeCjkIdeographs(text); }

// Maps a filter field to its text controller; postal, and any value outside the enum, yields the
// postal controller.
TextController& textOf(HomeSearchViewModel& search, IspFilterField field) {
  switch (field) {
    case IspFilterField::country:
      return search.countryController;
    case IspFilterField::state:
      return search.stateController;
    case IspFilterField::city:
      return search.cityController;
    case IspFilterField::isp:
      return search.ispController;
    case IspFilterField::postal:
      break;
  }
  return search.postalController;
}

// Opening a list also closes the others and the account drop-down.
void openList(HomePageController& controller, IspFilterField field) {
  switch (field) {
    case IspFilterField::country:
      controller.showCountrySearchView();
      break;
    case IspFilterField::state:
      controller.showStateSearchView();
      break;
    case IspFilterField::city:
      controller.showCitySearchView();
      break;
    case IspFilterField::isp:
      controller.showIspSearchView();
      break;
    // Postal has no list, so nothing opens for it.
    case IspFilterField::postal:
      break;
  }
}

// Picks the arrow picture: up when the list is open and down when closed, blue when hovered and
// gray otherwise. For example, open=false and hovered=true gives images/down_blue.png.
const char* arrowImageFor(bool open, bool hovered) {
  if (open) return hovered ? "images/up_blue.png" : "images/up_gray.png";
  return hovered ? "images/down_blue.png" : "images/down_gray.png";
}

}  // namespace

// The handlers keep references to the controller and to the open and hover observables, so all
// three must outlive this widget.
DropDownField::DropDownField(HomePageController& controller, IspFilterField field, const std::string& widgetName,
                             Observable<bool>& open, Observable<bool>& hover)
    : entry_(withoutIdeographs) {
  set_name(widgetName + "Box");
  set_size_request(filterItemWidth, filterItemHeight);
  entry_.set_name(widgetName);
  // The field is as wide as the bar's grid, not as its default text width.
  entry_.set_width_chars(1);
  entry_.get_style_context()->add_class("orvex-filter-field");
  // The with-arrow class gives the text extra right padding, so typed text does not run under the
  // arrow overlay.
  entry_.get_style_context()->add_class("with-arrow");
  add(entry_);

  arrow_.set_name(widgetName + "Arrow");
  // The arrow box has no visible window, so it paints nothing behind the image and only catches
  // events.
  arrow_.set_visible_window(false);
  arrow_.set_halign(Gtk::ALIGN_END);
  arrow_.set_valign(Gtk::ALIGN_CENTER);
  arrow_.set_margin_end(6);
  arrow_.get_accessible()->set_role(Atk::ROLE_TOGGLE_BUTTON);
  // The arrow box receives crossing and press events only because they are requested here.
  arrow_.add_events(Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK | Gdk::BUTTON_PRESS_MASK);
  arrow_.add(arrowImage_);
  add_overlay(arrow_);

  // Text the user types is kept in the field's controller and reported with the field it belongs
  // to.
  bindUserEditedText(entry_, textOf(controller.homeSearchViewModel, field),
                     [&controller, field](const std::string& text) { ispFilterFieldEdited(controller, field, text); });
  // A click into the field opens its list; the press still places the
  // cursor, and the entry keeps it from closing the list again as a
  // background click would.
  entry_.signal_button_press_event().connect(
      [&controller, &open, field](GdkEventButton*) {
        // Only a closed list is opened; a click while it is open leaves it open.
        if (!open.get()) openList(controller, field);
        return false;
      },
      false);
  arrow_.signal_button_press_event().connect([&open](GdkEventButton*) {
    // The arrow toggles the list in both directions and returns true, so the press is not handled
    // further.
    open.set(!open.get());
    return true;
  });
  arrow_.signal_enter_notify_event().connect([&hover](GdkEventCrossing*) {
    hover.set(true);
    return false;
  });
  arrow_.signal_leave_notify_event().connect([&hover](GdkEventCrossing* event) {
    // Moving into a child window, such as the image, reports a leave with detail inferior.
    // Skipping that case keeps the hover state while the pointer is still over the arrow.
    if (event->detail != GDK_NOTIFY_INFERIOR) hover.set(false);
    return false;
  });
  // Both flags redraw the same image, so any change of open or hover selects one of the four arrow
  // pictures.
  auto redrawArrow = [this, &open, &hover] { showImage(arrowImage_, arrowImageFor(open.get(), hover.get())); };
  bindObservable(open, *this, redrawArrow);
  bindObservable(hover, *this, redrawArrow);
}

IspFilterBar::IspFilterBar(HomePageController& controller)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, filterItemSpace),
      controller_(controller),
      firstRow_(Gtk::ORIENTATION_HORIZONTAL, filterItemSpace),
      secondRow_(Gtk::ORIENTATION_HORIZONTAL, filterItemSpace),
      zip_(withoutIdeographs),
      startIp_(keepIpCharacters),
      endIp_(keepIpCharacters) {
  set_name("ispFilterBar");
  auto& search = controller.homeSearchViewModel;
  // Open and hover flags in the same order as kDropDownFields, so flags[i] belongs to the field
  // built at index i.
  const std::array<std::pair<Observable<bool>*, Observable<bool>*>, 4> flags{{
      {&search.showCountrySearch, &search.countryHover},
      {&search.showStateSearch, &search.stateHover},
      {&search.showCitySearch, &search.cityHover},
      {&search.showIspSearch, &search.ispHover},
  }};
  for (std::size_t i = 0; i < kDropDownFields.size(); ++i) {
    const auto& info = kDropDownFields[i];
    dropDownFields_[i] =
        std::make_unique<DropDownField>(controller, info.field, info.widgetName, *flags[i].first, *flags[i].second);
    // The hint key serves as placeholder text in the entry and as accessible name for the arrow.
    texts_.placeholder(dropDownFields_[i]->entry(), info.hintKey);
    texts_.accessibleName(dropDownFields_[i]->arrow(), info.hintKey);
    firstRow_.pack_start(*dropDownFields_[i], Gtk::PACK_SHRINK);
  }

  setUpEntry(zip_, "ispZipField", "Zip");
  // Zip is a plain entry, not a drop-down, and reports its edits as the postal field.
  bindUserEditedText(zip_, search.postalController, [&controller](const std::string& text) {
    ispFilterFieldEdited(controller, IspFilterField::postal, text);
  });
  secondRow_.pack_start(zip_, Gtk::PACK_SHRINK);
  // Both IP entries keep only IP characters; the third argument is the placeholder key.
  setUpIpEntry(startIp_, "ispStartIpField", "88.88.0.0", search.startIpController);
  secondRow_.pack_start(startIp_, Gtk::PACK_SHRINK);
  // The dash stays as written in every language.
  dash_.set_name("ispRangeDash");
  secondRow_.pack_start(dash_, Gtk::PACK_SHRINK);
  setUpIpEntry(endIp_, "ispEndIpField", "88.88.255.255", search.endIpController);
  secondRow_.pack_start(endIp_, Gtk::PACK_SHRINK);

  search_.set_name("ispSearchButton");
  search_.set_size_request(filterItemWidth, filterItemHeight);
  search_.get_style_context()->add_class("orvex-primary-button");
  search_.get_style_context()->add_class("orvex-filter-button");
  texts_.button(search_, "Search");
  search_.signal_clicked().connect([this] { searchIspTab(controller_); });
  secondRow_.pack_start(search_, Gtk::PACK_SHRINK);

  pack_start(firstRow_, Gtk::PACK_SHRINK);
  pack_start(secondRow_, Gtk::PACK_SHRINK);
}

// Finds the drop-down field for a filter field by table position; a field not in the table, such
// as postal, yields the country field.
DropDownField& IspFilterBar::dropDownField(IspFilterField field) {
  for (std::size_t i = 0; i < kDropDownFields.size(); ++i) {
    if (kDropDownFields[i].field == field) return *dropDownFields_[i];
  }
  return *dropDownFields_[0];
}

// The shared look of every entry in the bar: width comes from the size request rather than from
// the text length, with a fixed height, the filter style class and a translated placeholder.
void IspFilterBar::setUpEntry(Gtk::Entry& entry, const char* widgetName, const char* hintKey) {
  entry.set_name(widgetName);
  entry.set_width_chars(1);
  entry.set_size_request(filterItemWidth, filterItemHeight);
  entry.get_style_context()->add_class("orvex-filter-field");
  texts_.placeholder(entry, hintKey);
}

void IspFilterBar::setUpIpEntry(RuleEntry& entry, const char* widgetName, const char* hintKey, TextController& field) {
  setUpEntry(entry, widgetName, hintKey);
  bindUserEditedText(entry, field, [&entry, &field](const std::string& text) {
    // The cursor is moved only when correctInputIp returns true; otherwise it stays where the user
    // left it.
    if (!correctInputIp(text, field)) return;
    // The entry is still inside its own change; the cursor goes to the end
    // once the insertion has finished.
    Glib::signal_idle().connect_once(sigc::track_obj([&entry] { entry.set_position(-1); }, entry));
  });
}

}  // namespace orvex
