#include "orvex/views/dialog_layer.hpp"

namespace orvex {

DialogLayer::DialogLayer() {
  set_name("dialogLayer");
  get_accessible()->set_name("Dialog");
  set_visible_window(true);
  get_style_context()->add_class("orvex-dim");
  add_events(Gdk::BUTTON_PRESS_MASK);
  set_no_show_all(true);
  hide();
}

void DialogLayer::present(Gtk::Widget& dialog) {
  if (current_ == &dialog) return;
  if (current_) remove();
  current_ = &dialog;
  dialog.set_halign(Gtk::ALIGN_CENTER);
  dialog.set_valign(Gtk::ALIGN_CENTER);
  add(dialog);
  dialog.show_all();
  show();
}

void DialogLayer::close() {
  if (!current_) return;
  remove();
  current_ = nullptr;
  hide();
  closed_.emit();
}

bool DialogLayer::on_button_press_event(GdkEventButton* event) {
  if (!current_) return true;
  // Presses on the dialog's own controls never reach here; a press on the
  // dialog's background does, so only one outside its area closes it.
  // Presses from a child's own window (text fields) are inside by nature.
  if (event->window != get_window()->gobj()) return true;
  // Child allocations are relative to this box's own window.
  const Gtk::Allocation area = current_->get_allocation();
  const double x = event->x;
  const double y = event->y;
  const bool inside = x >= area.get_x() && x < area.get_x() + area.get_width() && y >= area.get_y() &&
                      y < area.get_y() + area.get_height();
  if (!inside) close();
  return true;
}

}  // namespace orvex
