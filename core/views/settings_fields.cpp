/*
 * Provides DigitEntry, an entry that keeps only the ASCII digits typed or pasted into it, and
 * bindEditedText, which keeps an entry and a TextController in step both ways. Text coming from
 * the core is written with filtering off, so a DigitEntry shows the stored value exactly as it is.
 */
#include "orvex/views/settings_fields.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "orvex/views/bindings.hpp"

namespace orvex {

DigitEntry::DigitEntry() { get_style_context()->add_class("orvex-field"); }

void DigitEntry::setTextAsIs(const Glib::ustring& text) {
  filtering_ = false;
  set_text(text);
  filtering_ = true;
}

void DigitEntry::on_insert_text(const Glib::ustring& text, int* position) {
  if (!filtering_) {
    Gtk::Entry::on_insert_text(text, position);
    return;
  }
  std::string digits = text.raw();
  // Filtering works on bytes: pasting "12a3" inserts "123". Every byte of a multi-byte UTF-8
  // character falls outside '0'..'9' and is dropped.
  digits.erase(std::remove_if(digits.begin(), digits.end(), [](char c) { return c < '0' || c > '9'; }), digits.end());
  // An insert with no digits at all, e.g. "abc", changes nothing.
  if (digits.empty()) return;
  Gtk::Entry::on_insert_text(Glib::ustring(digits), position);
}

void bindEditedText(Gtk::Entry& entry, TextController& field, std::function<void()> afterUserEdit) {
  // Shared by both directions: set while the core's text is put into the
  // field, so that the resulting change is not taken for an edit.
  auto fromCore = std::make_shared<bool>(false);
  bindObservable(field, entry, [&entry, &field, fromCore] {
    if (entry.get_text() == field.get()) return;
    *fromCore = true;
    if (auto* digits = dynamic_cast<DigitEntry*>(&entry)) {
      digits->setTextAsIs(field.get());
    } else {
      entry.set_text(field.get());
    }
    *fromCore = false;
  });
  entry.signal_changed().connect([&entry, &field, fromCore, afterUserEdit = std::move(afterUserEdit)] {
    if (*fromCore) return;
    const std::string text = entry.get_text();
    if (text != field.get()) field.set(text);
    // This runs after every user change, even when the text already equalled the field's, so
    // afterUserEdit must not be empty.
    afterUserEdit();
  });
}

}  // namespace orvex
