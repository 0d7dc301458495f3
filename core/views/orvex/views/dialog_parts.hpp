#pragma once
// Pieces the account dialogs share: the close mark and underlined links.
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <string>

#include "orvex/views/translated_texts.hpp"

namespace orvex {

void setUpCloseMark(Gtk::Button& button, Gtk::Image& image, const char* widgetName);
// A flat button whose label is tr(key), underlined and blue.
void setUpLink(Gtk::Button& button, Gtk::Label& text, TranslatedTexts& texts, const char* widgetName,
               std::string key);

}  // namespace orvex
