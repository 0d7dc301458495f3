// The IP menu of a list row and the actions behind its entries, and the
// port-session operations the screens call.
#include "orvex/controller/home_page_controller.hpp"

namespace orvex {

// Returns a menu only for a press that is secondary alone and for a row whose kind has entries.
// Popups are closed only once a menu will be shown, so a rejected press leaves open popups alone.
std::optional<IpMenu> HomePageController::showIpMenu(const PointerPress& press, const SetPortRecords& row) {
  if (!press.isSecondaryOnly()) return std::nullopt;
  IpMenu menu;
  menu.records = row;
  menu.kind = rowKindOf(row);
  menu.entries = ipMenuEntriesFor(menu.kind);
  if (menu.entries.empty()) return std::nullopt;
  menu.ports = getPopupMenuItems(row);
  menu.x = press.x;
  menu.y = press.y;
  closeAllPopupView();
  return menu;
}

// Lists every forwarded port with its usage, labelled by appending the translated suffix, e.g.
// "30001(used)" when untranslated. The row argument is ignored.
std::vector<PortMenuEntry> HomePageController::getPopupMenuItems(const SetPortRecords&) const {
  std::vector<PortMenuEntry> entries;
  entries.reserve(portForwardList.get().size());
  const std::string freeText = translate("(free)");
  const std::string usedText = translate("(used)");
  for (const auto& row : portForwardList.get()) {
    const bool used = row.isUsed();
    entries.push_back({row.port, used, row.port + (used ? usedText : freeText)});
  }
  return entries;
}

// Favourite and today rows bind the chosen port at once. Proxy-list rows first query the remaining
// IP balance and bind only if it is positive.
void HomePageController::ipMenuChoosePort(const SetPortRecords& row, const std::string& port) {
  const SetPortType source = setPortTypeOf(row);
  if (source != SetPortType::fromProxyList) {
    setPortSession(port, source, row, true);
    return;
  }
  // Every proxy-list extraction costs one IP: ask the service first.
  getIpsNumber(true, guarded([this, row, port, source](std::optional<std::int64_t> balance) {
                 if (!balance) return;  // the failure toast has been shown
                 // A zero or negative balance only tells the user; nothing is bound.
                 if (*balance <= 0) {
                   toast(ToastKind::Info, "Your IP number has been used up, please renew.");
                   return;
                 }
                 setPortSession(port, source, row, true);
               }));
}

// Acts only on rows holding a today record. On success the favourites list is fetched again so the
// new entry shows.
void HomePageController::ipMenuAddToFavorites(const SetPortRecords& row) {
  if (!row.todayListModel) return;
  requests().addCollectRequest(row.todayListModel->ip, row.todayListModel->sn, guarded([this](const auto&) {
                                 toast(ToastKind::Success, "IP collection succeeded");
                                 getCollectListRequest();
                               }));
}

// Acts only on rows holding a favourite record, then refetches favourites on success.
void HomePageController::ipMenuUnfavorite(const SetPortRecords& row) {
  if (!row.favoriteListModel) return;
  requests().delCollectRequest(row.favoriteListModel->ip, row.favoriteListModel->sn, guarded([this](const auto&) {
                                 toast(ToastKind::Success, "Unfavorite succeeded");
                                 getCollectListRequest();
                               }));
}

void HomePageController::setPortSession(const std::string& port, SetPortType source, const SetPortRecords& records,
                                        bool isLoading, std::function<void(bool)> done) {
  portSessions_->setPortSession(port, source, records, isLoading, std::move(done));
}

void HomePageController::freePort(const std::string& port) { portSessions_->freePort(port); }

void HomePageController::freeAllPort() { portSessions_->freeAllPort(); }

// The success toast is shown even when no clipboard callback is given.
void HomePageController::copyAll(std::function<void(const std::string&)> toClipboard) {
  const std::string text = portSessions_->copyAllText();
  if (toClipboard) toClipboard(text);
  toast(ToastKind::Success, "Copy success!");
}

}  // namespace orvex
