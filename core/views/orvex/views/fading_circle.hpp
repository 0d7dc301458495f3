#pragma once
// The loading indicator: twelve dots on a circle whose brightness fades
// behind a rotating lead dot. Animates only while mapped.
#include <gtkmm/drawingarea.h>

namespace orvex {

class FadingCircle : public Gtk::DrawingArea {
 public:
  explicit FadingCircle(int size = 45);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_map() override;
  void on_unmap() override;

 private:
  bool onTick(const Glib::RefPtr<Gdk::FrameClock>& clock);

  int size_;
  int leadDot_ = 0;
  gint64 lastStepUs_ = 0;
  guint tickId_ = 0;
};

}  // namespace orvex
