#pragma once
// Small helpers that tie widgets to the controller's observable fields. A
// binding runs once at once and again on every set; it is tracked by the
// widget, so it ends when the widget is destroyed.
#include <gtkmm/entry.h>
#include <gtkmm/image.h>
#include <sigc++/sigc++.h>

#include <string>
#include <utility>

#include "orvex/common/observable.hpp"

namespace orvex {

template <typename T, typename Redraw>
void bindObservable(Observable<T>& field, sigc::trackable& owner, Redraw redraw) {
  redraw();
  field.watch(sigc::track_obj(std::move(redraw), owner));
}

// Two-way: what the user types goes into `field`; a value the core sets is
// shown unless the entry already shows it (so the cursor stays put).
void bindEntryText(Gtk::Entry& entry, Observable<std::string>& field);

// Shows the image named as the screens name it ("images/up_blue.png").
void showImage(Gtk::Image& image, const std::string& name);
// The name last given to showImage ("" when none).
std::string shownImageName(const Gtk::Image& image);

}  // namespace orvex
