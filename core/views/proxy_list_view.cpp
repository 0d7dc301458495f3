// The Proxy List tab: the lines of the last proxy search, addresses masked.
#include "orvex/controller/isp_page_actions.hpp"
#include "orvex/controller/list_sorting.hpp"
#include "orvex/views/bindings.hpp"
#include "orvex/views/isp_list_views.hpp"

namespace orvex {

// The sort header reads each column's flags from proxyListSortViewModel and uses the columns
// listed in columns::proxyListSort for its layout.
ProxyListView::ProxyListView(HomePageController& controller, IpMenuPopup& menu)
    : IspListView("proxyList", std::make_unique<SortHeader>(
                                   "proxyListHeader", columns::proxyListSort.data(), columns::proxyListSort.size(),
                                   [&controller](int k) { return controller.proxyListSortViewModel.column(k); },
                                   [&controller](int k) {
                                     // A click on column k re-sorts controller.lineList by k. It
                                     // passes the inverse of that column's current ascending flag,
                                     // so each click on the same column flips the order.
                                     auto* flags = controller.proxyListSortViewModel.column(k);
                                     proxyListSort(controller.proxyListSortViewModel, controller.lineList, k,
                                                   !flags->ascending.get());
                                   })),
      controller_(controller),
      menu_(menu) {
  // Dragging the rows down past their top reloads the list quietly.
  scroller().signal_edge_overshot().connect([this](Gtk::PositionType edge) {
    // Only an overshoot at the top edge reloads. The request reuses the current proxyListFilter
    // value, so the same search is repeated.
    if (edge == Gtk::POS_TOP) controller_.getLineListRequest(controller_.proxyListFilter.get());
  });
  // Every change of lineList rebuilds all rows from scratch; no row is updated in place.
  bindObservable(controller.lineList, *this, [this] { rebuild(); });
}

void ProxyListView::rebuild() {
  clearRows();
  const auto& lines = controller_.lineList.get();
  // Rows are named by their index, e.g. the third line becomes proxyListRow2. Absent postal and
  // ISP values show as empty cells.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const LineModel& line = lines[i];
    auto* row =
        new ListRow("proxyListRow" + std::to_string(i), columns::proxyListSort.data(), columns::proxyListSort.size());
    row->addText(1, maskProxyIp(line.ip));
    row->addText(2, line.ping.value_or("32"));
    row->addText(3, line.country);
    row->addText(4, line.state);
    row->addText(5, line.city);
    row->addText(6, line.postal.value_or(""));
    row->addText(7, line.isp.value_or(""));
    row->get_style_context()->add_class("hoverable");
    row->add_events(Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK);
    // Both crossing handlers return false, so any other handler of the same event still runs.
    row->signal_enter_notify_event().connect([row](GdkEventCrossing*) {
      row->set_state_flags(Gtk::STATE_FLAG_PRELIGHT, false);
      return false;
    });
    row->signal_leave_notify_event().connect([row](GdkEventCrossing* event) {
      // Moving from the row onto one of its own child cells sends a leave with detail
      // GDK_NOTIFY_INFERIOR. The pointer is still over the row then, so the highlight is kept.
      if (event->detail != GDK_NOTIFY_INFERIOR) row->unset_state_flags(Gtk::STATE_FLAG_PRELIGHT);
      return false;
    });
    // The line is captured by value, so the menu gets this row's data even after lineList is
    // replaced. pressOnRow's result decides whether the press is consumed.
    row->signal_button_press_event().connect([this, line](GdkEventButton* event) {
      SetPortRecords records;
      records.lineModel = line;
      return menu_.pressOnRow(event, records);
    });
    appendRow(*row);
  }
}

}  // namespace orvex
