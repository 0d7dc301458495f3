/*
 * A flat navigation button with an icon and an ellipsized label. Its look (icon, background
 * colour, label weight, colour and size) comes from an observable and is reapplied on every
 * change. The background is set through a CSS provider of its own.
 */
#include "orvex/views/navigation_entry.hpp"

#include <pangomm/attrlist.h>

#include "orvex/common/logger.hpp"
#include "orvex/views/bindings.hpp"

namespace orvex {

NavigationEntry::NavigationEntry(Observable<NavigationEntryLook>& look, const char* widgetName) {
  set_name(widgetName);
  set_size_request(-1, kHeight);
  set_relief(Gtk::RELIEF_NONE);
  get_style_context()->add_class("orvex-nav-entry");
  // One level above application priority, so this entry's own background rule overrides the app
  // style sheets.
  get_style_context()->add_provider(background_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  // The label gives way to the entry's width instead of widening the
  // navigation column.
  label_.set_ellipsize(Pango::ELLIPSIZE_END);
  label_.set_xalign(0);
  content_.pack_start(icon_, Gtk::PACK_SHRINK);
  content_.pack_start(label_, Gtk::PACK_EXPAND_WIDGET);
  add(content_);
  bindObservable(look, *this, [this, &look] { applyLook(look.get()); });
}

void NavigationEntry::applyLook(const NavigationEntryLook& look) {
  shown_ = look;
  showImage(icon_, look.icon);
  try {
    // A background value GTK's CSS parser rejects throws Glib::Error, which is only logged; the
    // rest of the look is still applied.
    background_->load_from_data("button { background: " + look.background + "; }");
  } catch (const Glib::Error& error) {
    Logger::line("navigation entry background rejected: " + std::string(error.what()));
  }
  Pango::AttrList attributes;
  auto weight = Pango::Attribute::create_attr_weight(static_cast<Pango::Weight>(look.labelWeight));
  attributes.insert(weight);
  // Gdk::RGBA parses `labelColour`, and the `_u` getters give the 16-bit channels Pango expects.
  Gdk::RGBA colour(look.labelColour);
  auto foreground = Pango::Attribute::create_attr_foreground(colour.get_red_u(), colour.get_green_u(),
                                                             colour.get_blue_u());
  attributes.insert(foreground);
  // PANGO_SCALE is 1024, so a `labelSize` of 14 becomes 14336 Pango units.
  auto size = Pango::Attribute::create_attr_size_absolute(look.labelSize * PANGO_SCALE);
  attributes.insert(size);
  label_.set_attributes(attributes);
  auto style = get_style_context();
  // A weight of 600 or more also adds the "selected" style class.
  if (look.labelWeight >= 600) {
    style->add_class("selected");
  } else {
    style->remove_class("selected");
  }
}

}  // namespace orvex
