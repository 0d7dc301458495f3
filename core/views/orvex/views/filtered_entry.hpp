#pragma once
// A one-line field of the account dialogs: every CJK ideograph
// (U+4E00..U+9FA5) is dropped while it is typed, pasted or set, so the
// field never holds one. Optionally masked with "•".
#include <gtkmm/entry.h>

namespace orvex {

class FilteredEntry : public Gtk::Entry {
 public:
  explicit FilteredEntry(bool masked = false);
  void setMasked(bool masked);

 protected:
  void on_insert_text(const Glib::ustring& text, int* position) override;
};

}  // namespace orvex
