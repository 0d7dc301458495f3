// The frame every ISP list shares: header, scroller, rows.
#include "orvex/views/isp_list_views.hpp"

namespace orvex {

// Stacks the header above a vertically scrolling box of rows; the view takes ownership of the
// header.
IspListView::IspListView(const std::string& widgetName, std::unique_ptr<SortHeader> header)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), header_(std::move(header)) {
  set_name(widgetName);
  pack_start(*header_, Gtk::PACK_SHRINK);
  scroller_.set_name(widgetName + "Scroller");
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.set_shadow_type(Gtk::SHADOW_NONE);
  rowBox_.set_name(widgetName + "Rows");
  rowBox_.set_valign(Gtk::ALIGN_START);
  scroller_.add(rowBox_);
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
}

// Collects only the children that are ListRow instances, in box order.
std::vector<ListRow*> IspListView::rows() {
  std::vector<ListRow*> rows;
  for (Gtk::Widget* child : rowBox_.get_children()) {
    if (auto* row = dynamic_cast<ListRow*>(child)) rows.push_back(row);
  }
  return rows;
}

// Each child is removed from the box and then deleted, so every widget placed in the row box must
// be heap-allocated and owned by this view.
void IspListView::clearRows() {
  for (Gtk::Widget* child : rowBox_.get_children()) {
    rowBox_.remove(*child);
    delete child;
  }
}

void IspListView::appendRow(ListRow& row) {
  rowBox_.pack_start(row, Gtk::PACK_SHRINK);
  // show_all makes the newly packed row and all of its cells visible.
  row.show_all();
}

}  // namespace orvex
