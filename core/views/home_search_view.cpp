/*
 * A drop-down list of texts shown in a scrolled tree view: the texts function supplies the rows,
 * and picked gets the row index on a single click. A listChanged signal marks the list stale and
 * rebuilds at once only if the widget is mapped; otherwise the rebuild waits for the next map.
 */
#include "orvex/views/home_search_view.hpp"

#include <gtkmm/cellrenderertext.h>

#include "orvex/views/isp_layout.hpp"

namespace orvex {

HomeSearchView::HomeSearchView(const std::string& widgetName, sigc::signal<void()>& listChanged, Texts texts,
                               std::function<void(std::size_t)> picked)
    : store_(Gtk::ListStore::create(columns_)), texts_(std::move(texts)) {
  set_name(widgetName);
  set_size_request(filterItemWidth, filterDropdownHeight);
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_START);
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  set_shadow_type(Gtk::SHADOW_NONE);
  get_style_context()->add_class("orvex-search-dropdown");

  rows_.set_name(widgetName + "Rows");
  rows_.set_model(store_);
  rows_.set_headers_visible(false);
  rows_.set_enable_search(false);
  // With hover selection and single-click activation, the pointer highlights a row and one click
  // picks it.
  rows_.set_hover_selection(true);
  rows_.set_activate_on_single_click(true);
  auto* cell = Gtk::manage(new Gtk::CellRendererText());
  cell->property_ellipsize() = Pango::ELLIPSIZE_END;
  cell->set_fixed_size(-1, kRowHeight);
  cell->property_xpad() = 10;
  auto* column = Gtk::manage(new Gtk::TreeViewColumn());
  column->pack_start(*cell, true);
  column->add_attribute(cell->property_text(), columns_.text);
  column->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
  column->set_expand(true);
  rows_.append_column(*column);
  // Fixed height mode needs every column to use fixed sizing, as the one column does; every row is
  // then kRowHeight tall.
  rows_.set_fixed_height_mode(true);
  rows_.signal_row_activated().connect(
      [picked = std::move(picked)](const Gtk::TreeModel::Path& path, Gtk::TreeViewColumn*) {
        // path[0] is the top-level row's index, which is the position in texts_() at the last
        // rebuild; an empty picked is skipped.
        if (!path.empty() && picked) picked(static_cast<std::size_t>(path[0]));
      });
  add(rows_);

  listChanged.connect(sigc::track_obj(
      [this] {
        stale_ = true;
        // A hidden drop-down only keeps the stale mark, and on_map rebuilds it when it next
        // appears.
        if (get_mapped()) rebuild();
      },
      *this));
}

void HomeSearchView::on_map() {
  // The rows are rebuilt before the base on_map, so they are in place when the list appears.
  if (stale_) rebuild();
  Gtk::ScrolledWindow::on_map();
}

void HomeSearchView::rebuild() {
  stale_ = false;
  // Detached while filling: a model attached to a view redraws per row.
  rows_.unset_model();
  store_->clear();
  for (const auto& text : texts_()) (*store_->append())[columns_.text] = text;
  rows_.set_model(store_);
  // Each rebuild scrolls back to the top.
  get_vadjustment()->set_value(0);
}

std::vector<std::string> HomeSearchView::shownTexts() const {
  std::vector<std::string> texts;
  // Reads back what the store holds, that is the texts from the last rebuild, not the current
  // result of texts_().
  for (const auto& row : store_->children()) texts.push_back(Glib::ustring(row[columns_.text]).raw());
  return texts;
}

}  // namespace orvex
