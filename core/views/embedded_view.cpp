#include "orvex/views/embedded_view.hpp"

#include "orvex/views/entry_sequence.hpp"

namespace orvex {

EmbeddedView::EmbeddedView(CoreProject project) : project_(std::move(project)) {
  widget_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_widget_set_name(widget_, "embeddedView");
  gtk_widget_set_can_focus(widget_, TRUE);
  g_signal_connect_swapped(widget_, "destroy", G_CALLBACK(&EmbeddedView::onWidgetDestroyed), this);
  // The shell registers its services after creating the view; the entry
  // sequence therefore starts on the next turn of the main loop.
  idleSource_ = g_idle_add(
      [](gpointer data) -> gboolean {
        auto* self = static_cast<EmbeddedView*>(data);
        self->idleSource_ = 0;
        runEntrySequence(*self);
        return G_SOURCE_REMOVE;
      },
      this);
}

void EmbeddedView::grabFocus() { gtk_widget_grab_focus(widget_); }

void EmbeddedView::onWidgetDestroyed(gpointer self) {
  auto* view = static_cast<EmbeddedView*>(self);
  if (view->idleSource_) g_source_remove(view->idleSource_);
  delete view;
}

}  // namespace orvex
