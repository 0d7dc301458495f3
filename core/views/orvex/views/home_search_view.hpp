#pragma once
// The drop-down list under a filter field: the entries the location search
// offers for that field, one 30-high row each, cut with an ellipsis; the row
// under the pointer is drawn blue. A tap on a row reports its index; the
// owner applies the choice. The rows are rebuilt when the offered list
// changes, but only while the list is shown (a world catalogue offers
// thousands of cities, and most keystrokes happen with the list closed).
#include <gtkmm/liststore.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/treeview.h>
#include <sigc++/sigc++.h>

#include <functional>
#include <string>
#include <vector>

namespace orvex {

class HomeSearchView : public Gtk::ScrolledWindow {
 public:
  static constexpr int kRowHeight = 30;
  using Texts = std::function<std::vector<std::string>()>;

  HomeSearchView(const std::string& widgetName, sigc::signal<void()>& listChanged, Texts texts,
                 std::function<void(std::size_t)> picked);

  Gtk::TreeView& rows() { return rows_; }
  // The texts of the rows now drawn.
  std::vector<std::string> shownTexts() const;

 protected:
  void on_map() override;

 private:
  void rebuild();

  struct Columns : Gtk::TreeModel::ColumnRecord {
    Columns() { add(text); }
    Gtk::TreeModelColumn<Glib::ustring> text;
  };

  Columns columns_;
  Glib::RefPtr<Gtk::ListStore> store_;
  Gtk::TreeView rows_;
  Texts texts_;
  bool stale_ = true;
};

}  // namespace orvex
