/*
 * Keeps a text entry and an Observable string in step both ways and records which image a GtkImage
 * shows.
 */
#include "orvex/views/bindings.hpp"

#include "orvex/views/asset_locator.hpp"

namespace orvex {

void bindEntryText(Gtk::Entry& entry, Observable<std::string>& field) {
  bindObservable(field, entry, [&entry, &field] {
    // Each direction writes only when the texts differ, so set_text firing signal_changed, or
    // field.set notifying back, stops after one round instead of looping.
    if (entry.get_text() != field.get()) entry.set_text(field.get());
  });
  entry.signal_changed().connect([&entry, &field] {
    const std::string text = entry.get_text();
    if (text != field.get()) field.set(text);
  });
}

void showImage(Gtk::Image& image, const std::string& name) {
  auto surface = loadImage(name);
  if (surface) {
    image.set(surface);
  } else {
    image.clear();
  }
  // Surfaces carry no file name; keep it for checks of which picture shows.
  g_object_set_data_full(G_OBJECT(image.gobj()), "orvex-image", g_strdup(name.c_str()), g_free);
}

std::string shownImageName(const Gtk::Image& image) {
  const auto* name = static_cast<const char*>(g_object_get_data(G_OBJECT(image.gobj()), "orvex-image"));
  // An image never passed to showImage gives "".
  return name ? name : "";
}

}  // namespace orvex
