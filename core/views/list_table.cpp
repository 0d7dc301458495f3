/*
 * Builds the header and rows of a list with fixed columns. A SortHeader packs one SortHeaderCell
 * per ListColumn, and a ListRow packs one empty cell box per column. Both follow the same width
 * rules, so header cells and row cells line up. Columns are numbered from 1: header cells pass
 * that number to `flagsOf` and to the click callback, and ListRow's `addText` and `addWidget` fill
 * a cell by number. Sortable header cells watch their column's ascending, descending and hovered
 * flags and redraw their arrows whenever any of them changes.
 */
#include "orvex/views/list_table.hpp"

#include "orvex/views/bindings.hpp"

namespace orvex {
namespace {

// A cell is exactly its column's width: the label asks for almost nothing
// and is cut with an ellipsis, so long values never push the columns apart.
void fitToColumn(Gtk::Label& label, const ListColumn& column) {
  label.set_ellipsize(Pango::ELLIPSIZE_END);
  // A max width of one character makes the label's natural width tiny, so the cell's size request
  // sets the width and the text never does.
  label.set_max_width_chars(1);
  label.set_xalign(column.centred ? 0.5f : 0.0f);
  label.set_single_line_mode(true);
}

void sizeCell(Gtk::Box& cell, const ListColumn& column) {
  // A kRestOfRow column asks for only 1 pixel and expands into the leftover space. Any other
  // column asks for exactly `column.width`. The height is always kListRowHeight.
  if (column.width == kRestOfRow) {
    cell.set_hexpand(true);
    cell.set_size_request(1, kListRowHeight);
  } else {
    cell.set_size_request(column.width, kListRowHeight);
  }
}

}  // namespace

SortHeaderCell::SortHeaderCell(const ListColumn& column, const std::string& widgetName, TranslatedTexts& texts,
                               ColumnSortFlags* flags, std::function<void()> clicked)
    : width_(column.width == kRestOfRow ? 1 : column.width) {
  set_name(widgetName);
  set_visible_window(false);
  get_accessible()->set_role(Atk::ROLE_TABLE_COLUMN_HEADER);
  title_.set_name(widgetName + "Title");
  title_.get_style_context()->add_class("orvex-list-title");
  title_.set_ellipsize(Pango::ELLIPSIZE_END);
  texts.label(title_, column.titleKey);
  content_.set_margin_start(column.centred ? 4 : 16);
  if (column.centred) {
    // Long titles ("Extract Time") may take two lines in their narrow cell.
    title_.set_line_wrap(true);
    title_.set_lines(2);
    title_.set_justify(Gtk::JUSTIFY_CENTER);
    title_.set_max_width_chars(1);
    content_.set_halign(Gtk::ALIGN_CENTER);
  }
  content_.pack_start(title_, column.centred ? Gtk::PACK_EXPAND_WIDGET : Gtk::PACK_SHRINK);
  // SortHeader passes non-null flags only for sortable columns. Only those cells get arrows,
  // pointer events and the click handler, so other header cells ignore clicks.
  if (flags) {
    arrows_.set_valign(Gtk::ALIGN_CENTER);
    arrows_.pack_start(up_, Gtk::PACK_SHRINK);
    arrows_.pack_start(down_, Gtk::PACK_SHRINK);
    content_.pack_start(arrows_, Gtk::PACK_SHRINK);
    add_events(Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK | Gdk::BUTTON_PRESS_MASK);
    signal_enter_notify_event().connect([flags](GdkEventCrossing*) {
      flags->hovered.set(true);
      return false;
    });
    signal_leave_notify_event().connect([flags](GdkEventCrossing* event) {
      // Moving into a child (the title or the arrows) reports GDK_NOTIFY_INFERIOR. Ignoring that
      // case keeps the hover state while the pointer is still inside the cell.
      if (event->detail != GDK_NOTIFY_INFERIOR) flags->hovered.set(false);
      return false;
    });
    signal_button_press_event().connect([clicked = std::move(clicked)](GdkEventButton* event) {
      // Only a single left-button press counts; double- and triple-click events and other buttons
      // fall through. Returning true stops any further handling of the press.
      if (event->button != 1 || event->type != GDK_BUTTON_PRESS) return false;
      clicked();
      return true;
    });
    // Each redraw dereferences `flags`, so the ColumnSortFlags must stay alive as long as this
    // cell. The bindings are tracked by this widget and end when it is destroyed.
    auto redraw = [this, flags] { redrawArrows(*flags); };
    bindObservable(flags->ascending, *this, redraw);
    bindObservable(flags->descending, *this, redraw);
    bindObservable(flags->hovered, *this, redraw);
  }
  add(content_);
}

// Fixing both widths stops the title and arrows from widening the header cell past its column.
void SortHeaderCell::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = width_;
  natural = width_;
}

void SortHeaderCell::redrawArrows(const ColumnSortFlags& flags) {
  // Hover only chooses between blue and gray for an arrow whose direction flag is set. For
  // example, ascending set, descending clear and the pointer away give up_nor and down_gray;
  // hovering turns down_gray into down_blue.
  const bool hovered = flags.hovered.get();
  // Up is lit while sorted largest first, down while sorted smallest first.
  showImage(up_, !flags.descending.get() ? "images/up_nor.png" : hovered ? "images/up_blue.png" : "images/up_gray.png");
  showImage(down_, !flags.ascending.get() ? "images/down_nor.png"
                   : hovered              ? "images/down_blue.png"
                                          : "images/down_gray.png");
}

SortHeader::SortHeader(const std::string& widgetName, const ListColumn* columns, std::size_t count,
                       std::function<ColumnSortFlags*(int)> flagsOf, std::function<void(int)> clicked)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0) {
  set_name(widgetName);
  set_size_request(-1, kListRowHeight);
  get_style_context()->add_class("orvex-list-header");
  for (std::size_t i = 0; i < count; ++i) {
    // Numbers are 1-based: the first column gets widget name `widgetName + "1"` and calls
    // `clicked(1)`.
    const int number = static_cast<int>(i) + 1;
    const ListColumn& column = columns[i];
    auto cell = std::make_unique<SortHeaderCell>(column, widgetName + std::to_string(number), texts_,
                                                 column.sortable ? flagsOf(number) : nullptr,
                                                 [clicked, number] { clicked(number); });
    // These are the same size rules as `sizeCell`, so header cells keep the widths of the row
    // cells beneath them.
    if (column.width == kRestOfRow) {
      cell->set_hexpand(true);
      cell->set_size_request(1, kListRowHeight);
      pack_start(*cell, Gtk::PACK_EXPAND_WIDGET);
    } else {
      cell->set_size_request(column.width, kListRowHeight);
      pack_start(*cell, Gtk::PACK_SHRINK);
    }
    // `cells_` owns each header cell, because packing an unmanaged widget does not hand it to the
    // box.
    cells_.push_back(std::move(cell));
  }
}

ListRow::ListRow(const std::string& widgetName, const ListColumn* columns, std::size_t count)
    : columns_(columns), count_(count) {
  set_name(widgetName);
  get_style_context()->add_class("orvex-list-row");
  add_events(Gdk::BUTTON_PRESS_MASK);
  for (std::size_t i = 0; i < count; ++i) {
    // Gtk::manage hands each cell box to `cells_`, which deletes it along with itself.
    auto* cell = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
    sizeCell(*cell, columns[i]);
    cells_.pack_start(*cell, columns[i].width == kRestOfRow ? Gtk::PACK_EXPAND_WIDGET : Gtk::PACK_SHRINK);
  }
  add(cells_);
}

Gtk::Box& ListRow::cellBox(int number) {
  auto children = cells_.get_children();
  // `number` is 1-based. `at()` throws std::out_of_range for a number outside 1..count, and each
  // child is one of the boxes created in the constructor.
  return *dynamic_cast<Gtk::Box*>(children.at(static_cast<std::size_t>(number - 1)));
}

Gtk::Label& ListRow::addText(int number, const std::string& text, int inset) {
  const ListColumn& column = columns_[number - 1];
  auto* label = Gtk::manage(new Gtk::Label(text));
  label->set_name(get_name() + "Cell" + std::to_string(number));
  fitToColumn(*label, column);
  // Centred columns ignore `inset`, so the margin does not shift their centring.
  label->set_margin_start(column.centred ? 0 : inset);
  label->get_style_context()->add_class("orvex-list-cell");
  cellBox(number).pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
  // `labels_` keeps text cells in the order they were added, and `texts()` returns them in that
  // order. Widgets added through `addWidget` are not recorded.
  labels_.emplace_back(number, label);
  return *label;
}

void ListRow::addWidget(int number, Gtk::Widget& content) {
  cellBox(number).pack_start(content, Gtk::PACK_EXPAND_WIDGET);
}

std::vector<std::string> ListRow::texts() const {
  std::vector<std::string> texts;
  for (const auto& [number, label] : labels_) texts.push_back(label->get_text());
  return texts;
}

// Returns the first label added for `number`, or nullptr when that cell has no text label.
Gtk::Label* ListRow::textCell(int number) {
  for (const auto& [cellNumber, label] : labels_) {
    if (cellNumber == number) return label;
  }
  return nullptr;
}

// Only text labels get or lose the "alert" class; widgets from `addWidget` are untouched.
void ListRow::setAlert(bool alert) {
  for (const auto& [number, label] : labels_) {
    if (alert) {
      label->get_style_context()->add_class("alert");
    } else {
      label->get_style_context()->remove_class("alert");
    }
  }
}

}  // namespace orvex
