// The Favorite List tab: the account's favourite lines with their status
// and a remark the user edits in place; leaving the remark field saves it.
#include <gtkmm/entry.h>
#include <gtkmm/image.h>

#include "orvex/controller/isp_page_actions.hpp"
#include "orvex/controller/list_sorting.hpp"
#include "orvex/lang/translation_mgr.hpp"
#include "orvex/views/bindings.hpp"
#include "orvex/views/isp_list_views.hpp"

namespace orvex {
namespace {

// Column of each row that holds the remark editor, after the text cells in columns 1 to 8.
constexpr int kRemarkColumn = 9;

// Edit icon, then the remark field, then a 20-pixel gap.
Gtk::Box& remarkEditor(HomePageController& controller, const FavoriteListModel& record, const std::string& rowName) {
  // Every widget here is Gtk::manage'd, so the row that takes the returned box owns it and all of
  // its children.
  auto* editor = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4));
  editor->set_margin_end(20);
  auto* icon = Gtk::manage(new Gtk::EventBox());
  icon->set_name(rowName + "RemarkIcon");
  icon->set_visible_window(false);
  icon->set_size_request(22, 22);
  icon->set_valign(Gtk::ALIGN_CENTER);
  auto* image = Gtk::manage(new Gtk::Image());
  showImage(*image, "images/favorite_edit.png");
  icon->add(*image);
  // The event box has no window of its own, so crossing events must be asked for before the enter
  // and leave handlers can fire.
  icon->add_events(Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK);
  icon->signal_enter_notify_event().connect([image](GdkEventCrossing*) {
    showImage(*image, "images/favorite_edit_hover.png");
    return false;
  });
  icon->signal_leave_notify_event().connect([image](GdkEventCrossing* event) {
    // A leave with detail GDK_NOTIFY_INFERIOR only means the pointer moved into a child, so the
    // hover image is kept.
    if (event->detail != GDK_NOTIFY_INFERIOR) showImage(*image, "images/favorite_edit.png");
    return false;
  });
  editor->pack_start(*icon, Gtk::PACK_SHRINK);

  auto* field = Gtk::manage(new Gtk::Entry());
  field->set_name(rowName + "Remark");
  field->set_text(record.remark.value_or(""));
  field->set_placeholder_text(tr("Please enter remarks"));
  field->get_accessible()->set_name(tr("Remark"));
  // One character is the smallest requested width, so the field takes whatever width
  // PACK_EXPAND_WIDGET leaves it.
  field->set_width_chars(1);
  field->set_valign(Gtk::ALIGN_CENTER);
  field->get_style_context()->add_class("orvex-remark-field");
  // The record is copied into the handler, so the save still has it after a rebuild replaces the
  // list; controller must outlive the field.
  field->signal_focus_out_event().connect([&controller, record, field](GdkEventFocus*) {
    // The remark is saved on every focus-out, even when the text did not change.
    saveFavoriteRemark(controller, record, field->get_text());
    return false;
  });
  editor->pack_start(*field, Gtk::PACK_EXPAND_WIDGET);
  return *editor;
}

}  // namespace

IspProxyFavoriteListView::IspProxyFavoriteListView(HomePageController& controller, IpMenuPopup& menu)
    : IspListView("favoriteList",
                  std::make_unique<SortHeader>(
                      "favoriteListHeader", columns::favoriteListSort.data(), columns::favoriteListSort.size(),
                      [&controller](int k) { return controller.favoriteListSortViewModel.column(k); },
                      [&controller](int k) {
                        // Each header click sorts by column k in the order opposite to that
                        // column's current ascending flag.
                        auto* flags = controller.favoriteListSortViewModel.column(k);
                        favoriteListSort(controller.favoriteListSortViewModel, controller.favoriteList, k,
                                         !flags->ascending.get());
                      })),
      controller_(controller),
      menu_(menu) {
  // Every change to favoriteList throws all rows away and builds them again.
  bindObservable(controller.favoriteList, *this, [this] { rebuild(); });
  // Cells show translated words ("True", "offline", the remark hint).
  TranslationMgr::instance().localeChanged().connect(sigc::track_obj([this] { rebuild(); }, *this));
}

void IspProxyFavoriteListView::rebuild() {
  // Rows from the previous list are removed before the new ones are appended, so none are shown
  // twice.
  clearRows();
  const auto& favorites = controller_.favoriteList.get();
  for (std::size_t i = 0; i < favorites.size(); ++i) {
    const FavoriteListModel& favorite = favorites[i];
    const bool online = isOnline(favorite.status);
    // Row names follow the position in the list, so after a sort the same name can belong to a
    // different favourite.
    const std::string rowName = "favoriteListRow" + std::to_string(i);
    auto* row = new ListRow(rowName, columns::favoriteListSort.data(), columns::favoriteListSort.size());
    row->addText(1, favorite.ip);
    // A missing ping is shown as the text "32", and a missing ISP as an empty cell.
    row->addText(2, favorite.ping.value_or("32"));
    row->addText(3, favorite.country);
    row->addText(4, favorite.state);
    row->addText(5, favorite.city);
    row->addText(6, favorite.postal);
    row->addText(7, favorite.isp.value_or(""));
    // The status word is translated when the row is built, which is why a locale change has to
    // rebuild.
    row->addText(8, tr(online ? "Online" : "offline"));
    row->setAlert(!online);
    row->addWidget(kRemarkColumn, remarkEditor(controller_, favorite, rowName));
    // The favourite is copied into the handler, so the menu gets the record as it was when the row
    // was built; pressOnRow's result decides whether the press goes on.
    row->signal_button_press_event().connect([this, favorite](GdkEventButton* event) {
      SetPortRecords records;
      records.favoriteListModel = favorite;
      return menu_.pressOnRow(event, records);
    });
    appendRow(*row);
  }
}

}  // namespace orvex
