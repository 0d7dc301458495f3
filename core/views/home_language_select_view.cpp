/*
 * A dialog panel that lists the languages from the settings view model, with one button cell per
 * entry and a close mark that calls the given close callback. Each cell keeps only an index into
 * languageList and rereads the list each time the list changes, restyling itself as selected,
 * hovered or normal. Clicking a cell passes a copy of its entry to selectLanguage. Cells are made
 * once, from the list's size at construction, so entries added later get no cell.
 */
#include "orvex/views/home_language_select_view.hpp"

#include "orvex/views/bindings.hpp"
#include "orvex/views/dialog_parts.hpp"
#include "orvex/views/settings_style.hpp"

namespace orvex {

HomeLanguageSelectCell::HomeLanguageSelectCell(HomeSettingViewModel& settings, std::size_t index)
    : settings_(settings), index_(index) {
  // at() throws for an index outside the list; the widget name uses the entry's language code.
  const SettingLanguageModel& entry = settings_.languageList.get().at(index_);
  set_name("languageCell_" + entry.languageCode);
  set_relief(Gtk::RELIEF_NONE);
  get_style_context()->add_class("orvex-language-cell");
  name_.set_xalign(0);
  name_.set_text(entry.name);
  name_.get_style_context()->add_class("orvex-language-name");
  get_accessible()->set_name(entry.name);
  content_.pack_start(name_, Gtk::PACK_EXPAND_WIDGET);
  content_.pack_end(marker_, Gtk::PACK_SHRINK);
  add(content_);

  // Hover is kept in its own flag because redraw combines it with the selection state.
  signal_enter_notify_event().connect([this](GdkEventCrossing*) {
    hover_ = true;
    redraw();
    return false;
  });
  signal_leave_notify_event().connect([this](GdkEventCrossing*) {
    hover_ = false;
    redraw();
    return false;
  });
  signal_clicked().connect([this] {
    // Copied: selecting replaces the list the entry lives in.
    const SettingLanguageModel chosen = settings_.languageList.get().at(index_);
    settings_.selectLanguage(chosen);
  });
  bindObservable(settings_.languageList, *this, [this] { redraw(); });
}

void HomeLanguageSelectCell::redraw() {
  const auto& list = settings_.languageList.get();
  // The bounds check makes a cell whose index is past the end of a shrunken list show as
  // unselected instead of reading past the end.
  const bool selected = index_ < list.size() && list[index_].isSelected;
  auto style = name_.get_style_context();
  if (selected) {
    style->add_class("selected");
  } else {
    style->remove_class("selected");
  }
  if (hover_) {
    get_style_context()->add_class("hover");
  } else {
    get_style_context()->remove_class("hover");
  }
  // Selection wins over hover: a selected cell keeps the selected marker while the pointer is on
  // it.
  showImage(marker_, selected ? "images/language_sel.png"
                     : hover_ ? "images/language_hov.png"
                              : "images/language_nor.png");
}

HomeLanguageSelectView::HomeLanguageSelectView(HomePageController& controller, std::function<void()> close)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10), closeDialog_(std::move(close)) {
  installSettingsStyle();
  set_name("languageSelectView");
  get_style_context()->add_class("orvex-dialog-panel");
  set_size_request(kWidth, -1);
  texts_.accessibleName(*this, "Language");

  showImage(logo_, "images/ispLeftLogoIcon.png");
  title_.set_name("languageTitle");
  title_.set_xalign(0);
  title_.get_style_context()->add_class("orvex-language-title");
  texts_.label(title_, "Language");
  setUpCloseMark(close_, closeImage_, "languageClose");
  close_.signal_clicked().connect([this] { closeDialog_(); });
  header_.set_margin_start(18);
  header_.set_margin_end(8);
  header_.set_margin_top(10);
  header_.pack_start(logo_, Gtk::PACK_SHRINK);
  header_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
  header_.pack_end(close_, Gtk::PACK_SHRINK);
  pack_start(header_, Gtk::PACK_SHRINK);

  rows_.set_margin_start(12);
  rows_.set_margin_end(12);
  rows_.set_margin_bottom(14);
  const std::size_t count = controller.homeSettingViewModel.languageList.get().size();
  for (std::size_t i = 0; i < count; ++i) {
    // cells_ owns the cells and rows_ only holds references to them, so each cell must live as
    // long as rows_ shows it.
    cells_.push_back(std::make_unique<HomeLanguageSelectCell>(controller.homeSettingViewModel, i));
    rows_.pack_start(*cells_.back(), Gtk::PACK_SHRINK);
  }
  pack_start(rows_, Gtk::PACK_SHRINK);
}

// The pointers still belong to the view and stay valid only while it lives.
std::vector<HomeLanguageSelectCell*> HomeLanguageSelectView::cells() {
  std::vector<HomeLanguageSelectCell*> all;
  for (auto& cell : cells_) all.push_back(cell.get());
  return all;
}

}  // namespace orvex
