/*
 * A port forward table drawn over a dimmed backdrop: a fixed-size centred panel with a header,
 * column titles, a scrolling list of rows and a footer with Free All and Copy All. Visibility
 * follows controller_.showPortForwardList. The rows follow portForwardList, deviceIp and the
 * interface language, but they are only built or refreshed while the list is shown; rowsStale_
 * records that a refresh was skipped. Row widgets are reused: redrawRows trims or grows rows_ to
 * the table's length and then refills each row. Clicks go to the controller, and presses on the
 * backdrop outside the panel close its popups.
 */
#include "orvex/views/home_port_forward_list_view.hpp"

#include <gtkmm/clipboard.h>
#include <gtkmm/viewport.h>

#include "orvex/lang/translation_mgr.hpp"
#include "orvex/views/app_style.hpp"
#include "orvex/views/bindings.hpp"

namespace orvex {
namespace {

// Column titles and rows share the same horizontal padding, so their cells line up under each
// other.
constexpr const char* kStyleSheet = R"css(
.orvex-ports-backdrop { background-color: rgba(0, 0, 0, 0.3); }
.orvex-ports-panel { background-color: #FFFFFF; border-radius: 10px; box-shadow: 0 4px 18px rgba(0, 0, 0, 0.25); }
.orvex-ports-title { font-size: 16px; font-weight: 600; color: #1F2D3D; }
.orvex-ports-titles { background-color: #F5F8FD; border-radius: 6px; }
.orvex-ports-titles label { color: #6B7A90; font-size: 13px; font-weight: 600; padding-right: 8px; }
.orvex-ports-titles, .orvex-ports-row { padding: 0 10px; }
.orvex-ports-row { border-bottom: 1px solid #EEF1F5; }
.orvex-ports-row button.orvex-flat-button { padding: 0; }
.orvex-ports-cell { color: #2D2D2D; font-size: 13px; padding-right: 8px; }
.orvex-ports-cell.used { color: #2E9E5B; }
.orvex-ports-cell.free { color: #8C96A5; }
.orvex-ports-secondary { background: #FFFFFF; color: #2F7CF6; border: 1px solid #2F7CF6; border-radius: 6px; box-shadow: none; min-height: 30px; min-width: 96px; }
.orvex-ports-secondary label { color: #2F7CF6; }
.orvex-ports-primary { min-width: 96px; }
)css";

void installStyleOnce() {
  // The function-local static calls addStyleSheet only on the first call, so building more than
  // one view adds the sheet once.
  static const bool installed = addStyleSheet(kStyleSheet, "port forward list style");
  static_cast<void>(installed);
}

// Column title keys, left to right; "Local IP " is the catalogue's key as
// written, trailing space included.
constexpr std::array<const char*, 7> kColumnKeys{"Local IP ", "Port", "State", "Bind IP", "City", "Operate", "Copy"};
// The widths come in the same order as kColumnKeys; titles and rows both use the
// PortForwardColumns widths, so the columns line up.
constexpr std::array<int, 7> kColumnWidths{
    PortForwardColumns::kLocalIp, PortForwardColumns::kPort,    PortForwardColumns::kState, PortForwardColumns::kBindIp,
    PortForwardColumns::kCity,    PortForwardColumns::kOperate, PortForwardColumns::kCopy};
constexpr int kSideMargin = 20;
constexpr int kTitleRowHeight = 36;

}  // namespace

HomePortForwardListView::HomePortForwardListView(HomePageController& controller, const char* widgetName)
    : controller_(controller) {
  installStyleOnce();
  set_name(widgetName);
  get_style_context()->add_class("orvex-ports-backdrop");
  add_events(Gdk::BUTTON_PRESS_MASK);
  texts_.accessibleName(*this, "Port Forward List");

  panel_.set_name("portForwardListPanel");
  panel_.get_style_context()->add_class("orvex-ports-panel");
  panel_.set_size_request(kPanelWidth, kPanelHeight);
  panel_.set_halign(Gtk::ALIGN_CENTER);
  panel_.set_valign(Gtk::ALIGN_CENTER);
  buildHeader();
  buildColumnTitles();

  scroller_.set_name("portForwardListScroller");
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.set_margin_start(kSideMargin);
  scroller_.set_margin_end(kSideMargin);
  list_.set_name("portForwardListRows");
  scroller_.set_shadow_type(Gtk::SHADOW_NONE);
  scroller_.add(list_);
  // The viewport made for the box would frame the rows and shift them off
  // the column titles.
  if (auto* viewport = dynamic_cast<Gtk::Viewport*>(scroller_.get_child())) viewport->set_shadow_type(Gtk::SHADOW_NONE);
  panel_.pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  buildFooter();
  add(panel_);

  show_all();
  // The children are shown first, so this setting only keeps an outside show_all from revealing
  // the backdrop; after that, the binding below alone decides visibility.
  set_no_show_all(true);
  bindObservable(controller_.showPortForwardList, *this, [this] {
    const bool shown = controller_.showPortForwardList.get();
    set_visible(shown);
    // Opening the list after changes that came while it was hidden refreshes the rows at that
    // point.
    if (shown && rowsStale_) redrawRows();
  });
  bindObservable(controller_.portForwardList, *this, [this] { redrawRows(); });
  bindObservable(controller_.deviceIp, *this, [this] { redrawRows(); });
  // Row texts ("Free", "Used", the links) follow the interface language.
  texts_.custom([this] { redrawRows(); });
}

void HomePortForwardListView::buildHeader() {
  showImage(logo_, "images/PortForwardList_logo.png");
  logo_.set_name("portForwardListLogo");
  title_.set_name("portForwardListTitle");
  title_.get_style_context()->add_class("orvex-ports-title");
  title_.set_xalign(0);
  texts_.label(title_, "Port Forward List");
  showImage(closeImage_, "images/PortForwardList_close.png");
  close_.set_image(closeImage_);
  close_.set_relief(Gtk::RELIEF_NONE);
  close_.get_style_context()->add_class("orvex-flat-button");
  close_.set_name("portForwardListClose");
  close_.get_accessible()->set_name("Close");
  // Close only clears the flag; the binding on showPortForwardList then hides the view.
  close_.signal_clicked().connect([this] { controller_.showPortForwardList.set(false); });

  header_.set_margin_start(kSideMargin);
  header_.set_margin_end(12);
  header_.set_margin_top(14);
  header_.set_margin_bottom(12);
  header_.pack_start(logo_, Gtk::PACK_SHRINK);
  header_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
  header_.pack_end(close_, Gtk::PACK_SHRINK);
  panel_.pack_start(header_, Gtk::PACK_SHRINK);
}

void HomePortForwardListView::buildColumnTitles() {
  titleRow_.set_name("portForwardListColumns");
  titleRow_.get_style_context()->add_class("orvex-ports-titles");
  titleRow_.set_margin_start(kSideMargin);
  titleRow_.set_margin_end(kSideMargin);
  titleRow_.set_size_request(-1, kTitleRowHeight);
  // titles_ must have the same seven entries as kColumnKeys and kColumnWidths, since all three are
  // read with the same index.
  for (std::size_t i = 0; i < titles_.size(); ++i) {
    auto& title = titles_[i];
    title.set_name(std::string("portForwardColumn") + std::to_string(i));
    setUpCell(title, kColumnWidths[i]);
    texts_.label(title, kColumnKeys[i]);
    titleRow_.pack_start(title, Gtk::PACK_SHRINK);
  }
  panel_.pack_start(titleRow_, Gtk::PACK_SHRINK);
}

void HomePortForwardListView::buildFooter() {
  freeAll_.set_name("portForwardFreeAll");
  freeAll_.get_style_context()->add_class("orvex-ports-secondary");
  texts_.button(freeAll_, "Free All");
  freeAll_.signal_clicked().connect([this] { controller_.freeAllPort(); });
  copyAll_.set_name("portForwardCopyAll");
  copyAll_.get_style_context()->add_class("orvex-primary-button");
  copyAll_.get_style_context()->add_class("orvex-ports-primary");
  texts_.button(copyAll_, "Copy All");
  // toClipboard is static, so it can be passed as a plain function pointer.
  copyAll_.signal_clicked().connect([this] { controller_.copyAll(&HomePortForwardListView::toClipboard); });

  footer_.set_halign(Gtk::ALIGN_END);
  footer_.set_margin_end(kSideMargin);
  footer_.set_margin_top(12);
  footer_.set_margin_bottom(16);
  footer_.pack_start(freeAll_, Gtk::PACK_SHRINK);
  footer_.pack_start(copyAll_, Gtk::PACK_SHRINK);
  panel_.pack_end(footer_, Gtk::PACK_SHRINK);
}

void HomePortForwardListView::redrawRows() {
  // A table of up to 500 ports is thousands of widgets: build them when the
  // window is first shown, not with the main window, and catch up on
  // changes made while it was closed when it opens again.
  if (!controller_.showPortForwardList.get()) {
    rowsStale_ = true;
    return;
  }
  // The flag is cleared before refilling, so the next open with no new changes does not rebuild.
  rowsStale_ = false;
  const auto& table = controller_.portForwardList.get();
  // With 5 rows and a 3-entry table, the last two are removed; with an 8-entry table, three are
  // added instead.
  while (rows_.size() > table.size()) {
    list_.remove(*rows_.back());
    rows_.pop_back();
  }
  while (rows_.size() < table.size()) {
    // Each row's callbacks take the port as an argument, so a reused row needs no new callbacks
    // when it is refilled.
    auto row = std::make_unique<PortForwardRow>(
        [this](const std::string& port) { controller_.freePort(port); },
        [this](const std::string& port) { controller_.copyPortAddress(port, &toClipboard); });
    list_.pack_start(*row, Gtk::PACK_SHRINK);
    rows_.push_back(std::move(row));
  }
  const std::string& deviceIp = controller_.deviceIp.get();
  // Every row is refilled, changed or not, with the current device IP.
  for (std::size_t i = 0; i < table.size(); ++i) rows_[i]->fill(table[i], deviceIp);
}

// Uses the default clipboard of the default display.
void HomePortForwardListView::toClipboard(const std::string& text) { Gtk::Clipboard::get()->set_text(text); }

bool HomePortForwardListView::on_button_press_event(GdkEventButton* event) {
  // Nothing beneath the dimmed backdrop takes input. A press on the
  // backdrop itself, outside the panel, is a click no control takes: it
  // closes the drop-downs as anywhere else in the window.
  if (event->window == get_window()->gobj()) {
    const Gtk::Allocation area = panel_.get_allocation();
    const bool inside = event->x >= area.get_x() && event->x < area.get_x() + area.get_width() &&
                        event->y >= area.get_y() && event->y < area.get_y() + area.get_height();
    if (!inside) controller_.closeAllPopupView();
  }
  // Always true, so no press gets past the backdrop to the widgets beneath it.
  return true;
}

}  // namespace orvex
