#pragma once
// The application frame's one shared overlay for the loading indicator and
// toasts. While either is shown it covers the whole window and swallows all
// pointer input, so nothing beneath can be used; a tap does not dismiss it.
// Toasts stay kToastSeconds; a newer toast replaces the one shown.
#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include <string>

#include "orvex/common/user_feedback.hpp"
#include "orvex/views/fading_circle.hpp"

namespace orvex {

class FeedbackOverlay : public Gtk::EventBox, public UserFeedback {
 public:
  static constexpr int kToastSeconds = 2;

  FeedbackOverlay();
  ~FeedbackOverlay() override;

  void showLoading() override;
  void dismissLoading() override;
  void showToast(ToastKind kind, const std::string& text) override;

  bool loadingShown() const { return loadingShown_; }
  bool toastShown() const { return toastShown_; }
  std::string toastText() const { return toastLabel_.get_text(); }
  ToastKind toastKind() const { return toastKind_; }

 protected:
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_button_release_event(GdkEventButton* event) override;
  bool on_scroll_event(GdkEventScroll* event) override;

 private:
  void hideToast();
  void updateVisibility();

  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Box loadingPanel_;
  FadingCircle indicator_{45};
  Gtk::Box toastPanel_;
  Gtk::Label toastLabel_;
  bool loadingShown_ = false;
  bool toastShown_ = false;
  ToastKind toastKind_ = ToastKind::Info;
  sigc::connection toastTimer_;
};

}  // namespace orvex
