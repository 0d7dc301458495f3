/*
 * Assembles the balance card's title, value and unit labels into its boxes and attaches style
 * classes. Title and unit texts go through texts.label. The value label is named valueName, and
 * the unit is aligned to the bottom with a 4 pixel margin so it sits low beside the larger value
 * text.
 */
#include "orvex/views/balance_card.hpp"

namespace orvex {

void setUpBalanceCard(const BalanceCardParts& parts, TranslatedTexts& texts, const char* valueName) {
  parts.card.get_style_context()->add_class("orvex-balance-card");
  parts.title.set_xalign(0);
  parts.title.get_style_context()->add_class("orvex-balance-title");
  texts.label(parts.title, "My IP Balance");
  parts.value.set_name(valueName);
  parts.value.get_style_context()->add_class("orvex-balance-value");
  parts.unit.set_valign(Gtk::ALIGN_END);
  parts.unit.set_margin_bottom(4);
  parts.unit.get_style_context()->add_class("orvex-balance-unit");
  texts.label(parts.unit, "IPs");
  parts.row.pack_start(parts.value, Gtk::PACK_SHRINK);
  parts.row.pack_start(parts.unit, Gtk::PACK_SHRINK);
  parts.card.pack_start(parts.title, Gtk::PACK_SHRINK);
  parts.card.pack_start(parts.row, Gtk::PACK_SHRINK);
}

}  // namespace orvex
