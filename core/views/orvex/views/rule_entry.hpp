#pragma once
// A one-line field that keeps only what its input rule lets through, for
// typed, pasted and set text alike, and a binding to a controller text field
// that tells the user's edits apart from texts the core puts in.
#include <gtkmm/entry.h>

#include <functional>
#include <string>
#include <string_view>

#include "orvex/common/observable.hpp"

namespace orvex {

class RuleEntry : public Gtk::Entry {
 public:
  using Rule = std::function<std::string(std::string_view)>;
  explicit RuleEntry(Rule rule);

 protected:
  void on_insert_text(const Glib::ustring& text, int* position) override;

 private:
  Rule rule_;
};

// Two-way like bindEntryText, and `userEdited` runs with the new text after
// each change the user made (typing, pasting, deleting); a text the core
// sets is shown without it. It may set `field` again (a correction).
void bindUserEditedText(Gtk::Entry& entry, Observable<std::string>& field,
                        std::function<void(const std::string&)> userEdited);

}  // namespace orvex
