/*
 * A loading spinner: twelve white dots on a ring, one of them the opaque lead, with the others
 * fading the further they trail it. While the widget is mapped, a frame-clock tick callback moves
 * the lead one dot every 100 ms and queues a redraw; on_draw reads leadDot_ to set each dot's
 * opacity. Unmapping removes the tick callback, so the spinner only advances while it is on
 * screen.
 */
#include "orvex/views/fading_circle.hpp"

#include <gdkmm/frameclock.h>

#include <cmath>
#include <numbers>

namespace orvex {
namespace {
constexpr int kDots = 12;
// 1,200,000 / 12 = 100,000 microseconds between steps.
constexpr gint64 kStepUs = 1'200'000 / kDots;  // one turn in 1.2 s
}  // namespace

FadingCircle::FadingCircle(int size) : size_(size) {
  set_size_request(size_, size_);
  set_name("loadingIndicator");
}

bool FadingCircle::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double centre = size_ / 2.0;
  // The ring is inset by one dot radius, so the dots just touch the edge; for size 40 the centre
  // is 20, the radius 3 and the ring 17.
  const double dotRadius = size_ * 0.075;
  const double ring = centre - dotRadius;
  for (int i = 0; i < kDots; ++i) {
    // Dots behind the lead fade out: the lead is opaque, the one after it
    // almost transparent.
    const int behind = (leadDot_ - i + kDots) % kDots;
    const double alpha = 1.0 - static_cast<double>(behind) / kDots;
    // The -pi/2 offset puts dot 0 at the top; since Cairo's y axis points down, the dot index
    // rises clockwise.
    const double angle = 2 * std::numbers::pi * i / kDots - std::numbers::pi / 2;
    cr->set_source_rgba(1, 1, 1, alpha);
    cr->arc(centre + ring * std::cos(angle), centre + ring * std::sin(angle), dotRadius, 0, 2 * std::numbers::pi);
    cr->fill();
  }
  return true;
}

void FadingCircle::on_map() {
  Gtk::DrawingArea::on_map();
  tickId_ = add_tick_callback(sigc::mem_fun(*this, &FadingCircle::onTick));
}

void FadingCircle::on_unmap() {
  if (tickId_) remove_tick_callback(tickId_);
  tickId_ = 0;
  Gtk::DrawingArea::on_unmap();
}

bool FadingCircle::onTick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
  const gint64 now = clock->get_frame_time();
  if (now - lastStepUs_ >= kStepUs) {
    lastStepUs_ = now;
    leadDot_ = (leadDot_ + 1) % kDots;
    queue_draw();
  }
  return true;
}

}  // namespace orvex
