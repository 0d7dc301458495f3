/*
 * Two helpers that turn a plain Gtk::Button into a flat, named control: one into an image-only
 * close mark aligned to the end of its row, the other into an underlined link whose label and
 * accessible name are set by a callback handed to TranslatedTexts.
 */
#include "orvex/views/dialog_parts.hpp"

#include <glibmm/markup.h>

#include "orvex/lang/translation_mgr.hpp"
#include "orvex/views/bindings.hpp"

namespace orvex {

void setUpCloseMark(Gtk::Button& button, Gtk::Image& image, const char* widgetName) {
  showImage(image, "images/PortForwardList_close.png");
  button.set_image(image);
  button.set_relief(Gtk::RELIEF_NONE);
  button.get_style_context()->add_class("orvex-flat-button");
  button.set_name(widgetName);
  button.get_accessible()->set_name("Close");
  button.set_halign(Gtk::ALIGN_END);
}

void setUpLink(Gtk::Button& button, Gtk::Label& text, TranslatedTexts& texts, const char* widgetName,
               std::string key) {
  button.set_name(widgetName);
  button.set_relief(Gtk::RELIEF_NONE);
  button.get_style_context()->add_class("orvex-flat-button");
  text.get_style_context()->add_class("orvex-link");
  button.add(text);
  // The callback keeps references to button and text, so both must outlive texts; the key is moved
  // into the callback, so the caller's string need not live on.
  texts.custom([&button, &text, key = std::move(key)] {
    const std::string label = tr(key);
    // The translation is escaped so characters such as < or & in it show as text rather than being
    // read as markup.
    text.set_markup("<u>" + Glib::Markup::escape_text(label) + "</u>");
    button.get_accessible()->set_name(label);
  });
}

}  // namespace orvex
