#pragma once
// Modal dialogs over the main window: the window is dimmed, the dialog sits
// in the middle, nothing beneath takes input, and a click outside the
// dialog closes it. One dialog at a time; presenting another replaces it.
#include <gtkmm/eventbox.h>

namespace orvex {

class DialogLayer : public Gtk::EventBox {
 public:
  DialogLayer();

  // Shows `dialog` (owned by the caller, who keeps it alive).
  void present(Gtk::Widget& dialog);
  void close();
  Gtk::Widget* current() const { return current_; }

  // Emitted after a dialog was closed by any means.
  sigc::signal<void()>& closed() { return closed_; }

 protected:
  bool on_button_press_event(GdkEventButton* event) override;

 private:
  Gtk::Widget* current_ = nullptr;
  sigc::signal<void()> closed_;
};

}  // namespace orvex
