/*
 * A text field that can mask its text with bullets and passes every insertion through
 * removeCjkIdeographs before Gtk::Entry takes it.
 */
#include "orvex/views/filtered_entry.hpp"

#include "orvex/common/text_utils.hpp"

namespace orvex {

FilteredEntry::FilteredEntry(bool masked) {
  set_invisible_char(U'\u2022');
  setMasked(masked);
  get_style_context()->add_class("orvex-field");
}

void FilteredEntry::setMasked(bool masked) { set_visibility(!masked); }

void FilteredEntry::on_insert_text(const Glib::ustring& text, int* position) {
  // Typing, pasting, input methods and set_text all arrive here.
  const std::string kept = removeCjkIdeographs(text.raw());
  // When nothing is left, the insertion is dropped entirely and position is not moved.
  if (kept.empty()) return;
  Gtk::Entry::on_insert_text(Glib::ustring(kept), position);
}

}  // namespace orvex
