/*
 * Builds a centred 360 by 160 dialog panel whose heading and accessible name follow titleKey's
 * translation, shown only while the given flag is true. The close button clears the flag, and the
 * binding to that flag hides the panel.
 */
#include "orvex/views/overlay_placeholder.hpp"

#include <string>

#include "orvex/views/bindings.hpp"

namespace orvex {

OverlayPlaceholder::OverlayPlaceholder(Observable<bool>& flag, const char* widgetName, const char* titleKey)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12) {
  set_name(widgetName);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  set_size_request(360, 160);
  get_style_context()->add_class("orvex-dialog-panel");
  texts_.accessibleName(*this, titleKey);

  title_.get_style_context()->add_class("orvex-dialog-heading");
  title_.set_xalign(0);
  texts_.label(title_, titleKey);
  showImage(closeImage_, "images/PortForwardList_close.png");
  close_.set_image(closeImage_);
  close_.set_relief(Gtk::RELIEF_NONE);
  close_.set_name(std::string(widgetName) + "Close");
  close_.get_accessible()->set_name("Close");
  // The flag is captured by reference, so it must outlive this panel.
  close_.signal_clicked().connect([&flag] { flag.set(false); });
  header_.set_margin_start(18);
  header_.set_margin_end(10);
  header_.set_margin_top(10);
  header_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
  header_.pack_end(close_, Gtk::PACK_SHRINK);
  pack_start(header_, Gtk::PACK_SHRINK);

  show_all();
  // Children are shown first; no_show_all then keeps a parent's show_all from revealing the panel
  // while the flag is false.
  set_no_show_all(true);
  bindObservable(flag, *this, [this, &flag] { set_visible(flag.get()); });
}

}  // namespace orvex
