/*
 * A full-frame layer that shows a loading spinner, a toast message or both, stacked in one centred
 * column. loadingShown_ and toastShown_ decide what is visible: each show or hide method sets its
 * flag and then calls updateVisibility, which hides the whole layer when neither flag is set.
 * While shown, the layer takes every press, release and scroll, so nothing beneath it reacts. A
 * toast hides itself after kToastSeconds, and a newer toast replaces it and restarts the wait.
 */
#include "orvex/views/feedback_overlay.hpp"

#include <glibmm/main.h>

namespace orvex {
namespace {
// Success and Error get their own classes; Info, and any value the switch does not list, gets the
// info class.
const char* toastClass(ToastKind kind) {
  switch (kind) {
    case ToastKind::Success: return "orvex-toast-success";
    case ToastKind::Error: return "orvex-toast-error";
    case ToastKind::Info: break;
  }
  return "orvex-toast-info";
}
}  // namespace

FeedbackOverlay::FeedbackOverlay() {
  set_name("feedbackOverlay");
  get_accessible()->set_name("Loading and messages");
  // Invisible but input-taking: the event box's own window covers the
  // whole frame while shown.
  set_visible_window(true);
  // With above_child set, the event box's window lies over the column, so presses on the panels
  // reach this box too.
  set_above_child(true);
  get_style_context()->add_class("orvex-feedback-layer");
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::SCROLL_MASK);

  loadingPanel_.set_name("loadingPanel");
  loadingPanel_.get_style_context()->add_class("orvex-loading-panel");
  loadingPanel_.pack_start(indicator_, Gtk::PACK_SHRINK);
  loadingPanel_.set_halign(Gtk::ALIGN_CENTER);

  toastPanel_.set_name("toastPanel");
  toastPanel_.get_style_context()->add_class("orvex-toast");
  toastLabel_.set_name("toastText");
  toastLabel_.set_line_wrap(true);
  toastLabel_.set_max_width_chars(50);
  toastPanel_.pack_start(toastLabel_, Gtk::PACK_SHRINK);
  toastPanel_.set_halign(Gtk::ALIGN_CENTER);

  column_.set_halign(Gtk::ALIGN_CENTER);
  column_.set_valign(Gtk::ALIGN_CENTER);
  column_.pack_start(loadingPanel_, Gtk::PACK_SHRINK);
  column_.pack_start(toastPanel_, Gtk::PACK_SHRINK);
  add(column_);
  column_.show();
  indicator_.show();
  toastLabel_.show();
  // The children were shown one by one just before this, so a show_all from a parent leaves the
  // hidden layer alone, while a later show still displays its contents.
  set_no_show_all(true);
  hide();
}

// Disconnecting keeps a pending timeout from calling hideToast on a destroyed overlay.
FeedbackOverlay::~FeedbackOverlay() { toastTimer_.disconnect(); }

void FeedbackOverlay::showLoading() {
  loadingShown_ = true;
  updateVisibility();
}

void FeedbackOverlay::dismissLoading() {
  loadingShown_ = false;
  updateVisibility();
}

void FeedbackOverlay::showToast(ToastKind kind, const std::string& text) {
  auto style = toastPanel_.get_style_context();
  // The previous kind's class is removed before the new one is added, so only one kind's style
  // applies.
  style->remove_class(toastClass(toastKind_));
  toastKind_ = kind;
  style->add_class(toastClass(kind));
  toastLabel_.set_text(text);
  toastPanel_.get_accessible()->set_name(text);
  toastShown_ = true;
  // The old timer is dropped, so a second toast shown two seconds after the first still stays the
  // full kToastSeconds.
  toastTimer_.disconnect();
  toastTimer_ = Glib::signal_timeout().connect(
      [this] {
        hideToast();
        // Returning false runs the timeout only once.
        return false;
      },
      kToastSeconds * 1000);
  updateVisibility();
}

void FeedbackOverlay::hideToast() {
  toastShown_ = false;
  updateVisibility();
}

void FeedbackOverlay::updateVisibility() {
  loadingPanel_.set_visible(loadingShown_);
  toastPanel_.set_visible(toastShown_);
  set_visible(loadingShown_ || toastShown_);
}

// Every pointer event is taken and none dismisses anything.
bool FeedbackOverlay::on_button_press_event(GdkEventButton*) { return true; }
bool FeedbackOverlay::on_button_release_event(GdkEventButton*) { return true; }
bool FeedbackOverlay::on_scroll_event(GdkEventScroll*) { return true; }

}  // namespace orvex
