#pragma once
// Input pieces of the settings page: a field that takes digits only, and a
// binding that tells the user's edits apart from texts the core puts in.
#include <gtkmm/entry.h>

#include <functional>

#include "orvex/controller/text_controller.hpp"

namespace orvex {

// Drops every character but 0-9 as it is typed, pasted or set.
class DigitEntry : public Gtk::Entry {
 public:
  DigitEntry();
  // Shows a text the core supplies as it is, so that a stored value that
  // is not a number is seen, not silently changed.
  void setTextAsIs(const Glib::ustring& text);

 protected:
  void on_insert_text(const Glib::ustring& text, int* position) override;

 private:
  bool filtering_ = true;
};

// Two-way like bindEntryText, but `afterUserEdit` runs only after an edit
// made in the field: the input rules correct what the user types, never a
// text that the store or the core supplied (a hand-edited stored value is
// shown as it is).
void bindEditedText(Gtk::Entry& entry, TextController& field, std::function<void()> afterUserEdit);

}  // namespace orvex
