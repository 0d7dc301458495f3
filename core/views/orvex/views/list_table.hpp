#pragma once
// The parts the three ISP lists share: a header row of sortable title cells
// with their two arrows, and rows whose cells are laid out by the same
// column table.
#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orvex/controller/list_sort_view_models.hpp"
#include "orvex/views/isp_layout.hpp"
#include "orvex/views/translated_texts.hpp"

namespace orvex {

// One header cell: the title, then the up arrow stacked over the down
// arrow. The whole cell tracks the pointer and takes clicks.
class SortHeaderCell : public Gtk::EventBox {
 public:
  SortHeaderCell(const ListColumn& column, const std::string& widgetName, TranslatedTexts& texts,
                 ColumnSortFlags* flags, std::function<void()> clicked);
  Gtk::Label& title() { return title_; }
  Gtk::Image& upArrow() { return up_; }
  Gtk::Image& downArrow() { return down_; }

 protected:
  // Exactly the column's width, however long the translated title: the
  // rows below are laid out by the same table.
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;

 private:
  void redrawArrows(const ColumnSortFlags& flags);

  int width_;
  Gtk::Box content_{Gtk::ORIENTATION_HORIZONTAL, 4};
  Gtk::Label title_;
  Gtk::Box arrows_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Image up_;
  Gtk::Image down_;
};

// The header row of a list; `flagsOf(k)` gives column k's sort flags
// (nothing for a column that does not sort), `clicked(k)` sorts.
class SortHeader : public Gtk::Box {
 public:
  SortHeader(const std::string& widgetName, const ListColumn* columns, std::size_t count,
             std::function<ColumnSortFlags*(int)> flagsOf, std::function<void(int)> clicked);
  SortHeaderCell& cell(int number) { return *cells_.at(static_cast<std::size_t>(number - 1)); }

 private:
  TranslatedTexts texts_;
  std::vector<std::unique_ptr<SortHeaderCell>> cells_;
};

// A 28-high row whose cells follow the column table.
class ListRow : public Gtk::EventBox {
 public:
  ListRow(const std::string& widgetName, const ListColumn* columns, std::size_t count);

  // A text cell for column `number`: one line, cut with an ellipsis.
  Gtk::Label& addText(int number, const std::string& text, int inset = 16);
  // Any widget as the cell of column `number`.
  void addWidget(int number, Gtk::Widget& content);
  // Texts of every text cell, in column order (for checks and accessibility).
  std::vector<std::string> texts() const;
  Gtk::Label* textCell(int number);
  // Every text cell drawn in the warning red (offline lines).
  void setAlert(bool alert);

 private:
  Gtk::Box& cellBox(int number);

  const ListColumn* columns_;
  std::size_t count_;
  Gtk::Box cells_{Gtk::ORIENTATION_HORIZONTAL, 0};
  std::vector<std::pair<int, Gtk::Label*>> labels_;
};

}  // namespace orvex
