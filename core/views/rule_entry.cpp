#include "orvex/views/rule_entry.hpp"

#include <memory>

#include "orvex/views/bindings.hpp"

namespace orvex {

RuleEntry::RuleEntry(Rule rule) : rule_(std::move(rule)) {}

void RuleEntry::on_insert_text(const Glib::ustring& text, int* position) {
  const std::string kept = rule_ ? rule_(text.raw()) : text.raw();
  if (kept.empty()) return;
  Gtk::Entry::on_insert_text(Glib::ustring(kept), position);
}

void bindUserEditedText(Gtk::Entry& entry, Observable<std::string>& field,
                        std::function<void(const std::string&)> userEdited) {
  // Set while the core's text is being put into the entry, so that change
  // is not taken for the user's.
  auto showingCore = std::make_shared<bool>(false);
  bindObservable(field, entry, [&entry, &field, showingCore] {
    if (entry.get_text() == field.get()) return;
    *showingCore = true;
    entry.set_text(field.get());
    *showingCore = false;
  });
  entry.signal_changed().connect([&entry, &field, showingCore, userEdited = std::move(userEdited)] {
    if (*showingCore) return;
    const std::string text = entry.get_text();
    if (text != field.get()) field.set(text);
    if (userEdited) userEdited(text);
  });
}

}  // namespace orvex
