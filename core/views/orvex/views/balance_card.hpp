#pragma once
// The "My IP Balance" card that the left navigation and the personal centre
// both show: title, the balance in large figures, then "IPs".
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "orvex/views/translated_texts.hpp"

namespace orvex {

struct BalanceCardParts {
  Gtk::Box& card;
  Gtk::Label& title;
  Gtk::Box& row;
  Gtk::Label& value;
  Gtk::Label& unit;
};

// Styles the parts, binds their texts and packs title and row into the card.
// `valueName` is the widget name of the figure (tests find it by name).
void setUpBalanceCard(const BalanceCardParts& parts, TranslatedTexts& texts, const char* valueName);

}  // namespace orvex
