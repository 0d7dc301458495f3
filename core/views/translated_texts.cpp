/*
 * Keeps a list of redraw callbacks that put translated text into widgets. custom runs each
 * callback once when it is added and then stores it. redrawAll runs all of them again, in the
 * order added, when TranslationMgr signals a locale change. The callbacks hold references to their
 * widgets, so those widgets must stay alive for as long as this object can redraw.
 */
#include "orvex/views/translated_texts.hpp"

#include "orvex/lang/translation_mgr.hpp"

namespace orvex {

TranslatedTexts::TranslatedTexts() {
  localeConnection_ =
      TranslationMgr::instance().localeChanged().connect(sigc::mem_fun(*this, &TranslatedTexts::redrawAll));
}

// Disconnecting keeps the locale signal from calling redrawAll on a destroyed object.
TranslatedTexts::~TranslatedTexts() { localeConnection_.disconnect(); }

void TranslatedTexts::label(Gtk::Label& label, std::string key) {
  custom([&label, key = std::move(key)] {
    const std::string text = tr(key);
    label.set_text(text);
    label.get_accessible()->set_name(text);
  });
}

void TranslatedTexts::button(Gtk::Button& button, std::string key) {
  custom([&button, key = std::move(key)] {
    const std::string text = tr(key);
    // Re-setting the button's label would replace its label widget; the
    // existing one keeps its identity (and its accessible object).
    if (auto* label = dynamic_cast<Gtk::Label*>(button.get_child())) {
      label->set_text(text);
    } else {
      button.set_label(text);
    }
    button.get_accessible()->set_name(text);
  });
}

void TranslatedTexts::placeholder(Gtk::Entry& entry, std::string key, std::string accessibleKey) {
  custom([&entry, key = std::move(key), accessibleKey = std::move(accessibleKey)] {
    entry.set_placeholder_text(tr(key));
    // An empty accessibleKey falls back to the hint key. For example, ("Enter", "Begin Port:")
    // gives the placeholder tr("Enter") and the name tr("Begin Port:").
    entry.get_accessible()->set_name(tr(accessibleKey.empty() ? key : accessibleKey));
  });
}

void TranslatedTexts::accessibleName(Gtk::Widget& widget, std::string key) {
  custom([&widget, key = std::move(key)] { widget.get_accessible()->set_name(tr(key)); });
}

void TranslatedTexts::custom(std::function<void()> redraw) {
  redraw();
  redraws_.push_back(std::move(redraw));
}

void TranslatedTexts::redrawAll() {
  for (const auto& redraw : redraws_) redraw();
}

}  // namespace orvex
