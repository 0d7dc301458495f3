/*
 * Assembles the ISP proxy page: the list type bar, the filter bar, a stack holding the proxy,
 * today and favorite lists, and the bottom bar, with one IP menu shared by the three lists. The
 * page is an overlay, and the filter bar's four drop-down lists float on it. Each is shown or
 * hidden by its open flag in the home search view model and placed right below its field through
 * the get-child-position signal. The controller's tab index, counted from 1, selects the visible
 * list.
 */
#include "orvex/views/isp_proxy_right_view.hpp"

#include "orvex/views/app_style.hpp"
#include "orvex/views/bindings.hpp"

namespace orvex {
namespace {

// Same order as the filter bar's table and the flag arrays below; index i ties field, list,
// drop-down and flag together.
constexpr std::array<IspFilterField, 4> kDropDownFields{IspFilterField::country, IspFilterField::state,
                                                        IspFilterField::city, IspFilterField::isp};
// Stack child names, where index 0 belongs to tab 1.
constexpr std::array<const char*, 3> kTabNames{"proxyList", "todayList", "favoriteList"};
constexpr int kPageMargin = 20;

// The ISP page's own look, beside the application's style sheet.
constexpr const char* kIspStyle = R"css(
.orvex-list-type-bar { background-color: #FFFFFF; }
.orvex-list-tab { background: none; border: none; box-shadow: none; padding: 0 4px; border-radius: 0; }
.orvex-list-tab label { font-size: 14px; }
.orvex-filter-field { min-height: 26px; padding-top: 0; padding-bottom: 0; border-radius: 4px; font-size: 13px; }
.orvex-filter-field.with-arrow { padding-right: 22px; }
.orvex-filter-button { min-height: 26px; padding-top: 0; padding-bottom: 0; border-radius: 4px; }
.orvex-search-dropdown { background-color: #FFFFFF; border: 1px solid #E6E9EF; }
.orvex-search-dropdown treeview { background-color: #FFFFFF; color: #43556B; font-size: 13px; }
.orvex-search-dropdown treeview:selected { background-color: #FFFFFF; color: #2F7CF6; }
.orvex-list-header { background-color: #F5F7FA; }
.orvex-list-title { color: #2D3A4B; font-size: 12px; }
.orvex-list-row { background-color: #FBFCFD; border-bottom: 1px solid #EEF1F5; }
.orvex-list-row.hoverable:hover { background-color: #EAF2FE; }
.orvex-list-cell { color: #2D2D2D; font-size: 12px; }
.orvex-list-cell.alert { color: #E03A3A; }
.orvex-remark-field { min-height: 22px; padding-top: 0; padding-bottom: 0; font-size: 12px; border-radius: 4px; }
.orvex-isp-bottom { background-color: #FFFFFF; padding: 8px 0; }
.orvex-isp-bottom label { font-size: 12px; color: #43556B; }
.orvex-isp-bottom .orvex-primary-button { min-height: 26px; padding: 0 14px; }
.orvex-isp-bottom .orvex-primary-button label { color: #FFFFFF; }
.orvex-bordered-button { background: none; border: 1px solid #2F7CF6; border-radius: 4px; box-shadow: none; min-height: 24px; }
.orvex-bordered-button label { color: #2F7CF6; font-size: 12px; }
)css";

// The static local adds the style sheet once per process, however many pages are built.
void installIspStyle() {
  static const bool installed = addStyleSheet(kIspStyle, "ISP page style");
  static_cast<void>(installed);
}

// Returns a function that reads the offered list on each call, so the drop-down shows the current
// entries. An empty slot gives an empty string to keep positions, so the index reported on a pick
// still matches the model list.
template <typename Entry, typename Text>
HomeSearchView::Texts textsOf(Observable<ModelList<Entry>>& offered, Text text) {
  return [&offered, text] {
    std::vector<std::string> texts;
    texts.reserve(offered.get().size());
    for (const auto& entry : offered.get()) texts.push_back(entry ? text(*entry) : std::string());
    return texts;
  };
}

}  // namespace

IspProxyRightView::IspProxyRightView(HomePageController& controller, std::string websiteUrl)
    : controller_(controller),
      ipMenu_(controller, *this),
      listTypeBar_(controller),
      filterBar_(controller),
      proxyList_(controller, ipMenu_),
      todayList_(controller, ipMenu_),
      favoriteList_(controller, ipMenu_),
      bottomBar_(controller, std::move(websiteUrl)) {
  installIspStyle();
  set_name("ispProxyPage");
  get_accessible()->set_name("Rotating Residential IPs");

  listTypeBar_.set_margin_start(kPageMargin);
  listTypeBar_.set_margin_end(kPageMargin);
  column_.pack_start(listTypeBar_, Gtk::PACK_SHRINK);
  divider_.set_size_request(-1, 1);
  divider_.get_style_context()->add_class("orvex-divider");
  column_.pack_start(divider_, Gtk::PACK_SHRINK);

  content_.set_margin_start(kPageMargin);
  content_.set_margin_end(kPageMargin);
  content_.set_margin_top(kPageMargin);
  content_.pack_start(filterBar_, Gtk::PACK_SHRINK);
  tabContent_.set_name("ispTabContent");
  tabContent_.set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
  tabContent_.add(proxyList_, kTabNames[0]);
  tabContent_.add(todayList_, kTabNames[1]);
  tabContent_.add(favoriteList_, kTabNames[2]);
  content_.pack_start(tabContent_, Gtk::PACK_EXPAND_WIDGET);
  column_.pack_start(content_, Gtk::PACK_EXPAND_WIDGET);

  bottomBar_.set_margin_start(kPageMargin);
  bottomBar_.set_margin_end(kPageMargin);
  column_.pack_start(bottomBar_, Gtk::PACK_SHRINK);
  add(column_);
  // This shows the page content; the drop-downs are added to the overlay afterwards and handled on
  // their own.
  column_.show_all();

  auto& search = controller.homeSearchViewModel;
  // Countries, states and cities are listed by code, ISPs by name.
  auto codeOf = [](const auto& entry) { return entry.code; };
  auto nameOf = [](const auto& entry) { return entry.name; };
  const std::array<std::pair<HomeSearchView::Texts, sigc::signal<void()>*>, 4> lists{{
      {textsOf(search.countryModels, codeOf), &search.countryModels.changed()},
      {textsOf(search.stateModels, codeOf), &search.stateModels.changed()},
      {textsOf(search.cityModels, codeOf), &search.cityModels.changed()},
      {textsOf(search.ispModels, nameOf), &search.ispModels.changed()},
  }};
  const std::array<Observable<bool>*, 4> openFlags{&search.showCountrySearch, &search.showStateSearch,
                                                   &search.showCitySearch, &search.showIspSearch};
  for (std::size_t i = 0; i < kDropDownFields.size(); ++i) {
    const IspFilterField field = kDropDownFields[i];
    // Drop-down names follow their field; for example, ispCountryField gives
    // ispCountryFieldDropdown.
    const std::string name = filterBar_.dropDownField(field).entry().get_name() + "Dropdown";
    dropDowns_[i] = std::make_unique<HomeSearchView>(
        name, *lists[i].second, lists[i].first,
        [&controller, field](std::size_t index) { ispFilterEntryPicked(controller, field, index); });
    add_overlay(*dropDowns_[i]);
    // show_all first shows the drop-down's own children. set_no_show_all then keeps later show_all
    // calls on the page from revealing it, so only its open flag makes it visible.
    dropDowns_[i]->show_all();
    dropDowns_[i]->set_no_show_all(true);
    Observable<bool>& open = *openFlags[i];
    HomeSearchView* dropDown = dropDowns_[i].get();
    // Only the ISP page shows these lists; the API page has its own.
    bindObservable(open, *this, [dropDown, &open] { dropDown->set_visible(open.get()); });
  }
  // Connected before the default handler, so placeDropDown decides where the drop-downs go.
  signal_get_child_position().connect(sigc::mem_fun(*this, &IspProxyRightView::placeDropDown), false);

  bindObservable(controller.ispProxyTabIndex, *this, [this] {
    const int index = controller_.ispProxyTabIndex.get();
    // Indexes outside 1..3 leave the visible list unchanged; for example, index 2 shows
    // "todayList".
    if (index >= 1 && index <= 3) tabContent_.set_visible_child(kTabNames[static_cast<std::size_t>(index - 1)]);
  });
}

// Lookup by table position; a field without a drop-down, such as postal, yields the country
// drop-down.
HomeSearchView& IspProxyRightView::dropDown(IspFilterField field) {
  for (std::size_t i = 0; i < kDropDownFields.size(); ++i) {
    if (kDropDownFields[i] == field) return *dropDowns_[i];
  }
  return *dropDowns_[0];
}

// Puts a drop-down under its field. The field's bottom-left corner, at (0, field height), is
// translated into page coordinates, and the drop-down gets the fixed filter width and drop-down
// height there. For other children, or when the translation fails, returning false leaves the
// default placement.
bool IspProxyRightView::placeDropDown(Gtk::Widget* child, Gdk::Rectangle& allocation) {
  for (std::size_t i = 0; i < kDropDownFields.size(); ++i) {
    if (child != dropDowns_[i].get()) continue;
    auto& field = filterBar_.dropDownField(kDropDownFields[i]);
    int x = 0, y = 0;
    if (!field.translate_coordinates(*this, 0, field.get_allocated_height(), x, y)) return false;
    allocation = Gdk::Rectangle(x, y, filterItemWidth, filterDropdownHeight);
    return true;
  }
  return false;
}

}  // namespace orvex
