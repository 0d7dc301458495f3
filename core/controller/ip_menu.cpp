/*
 * Classifies a list row by which record it carries, and maps that class to its context-menu
 * entries and port source. A favourite record wins over a today record, which wins over a proxy
 * line. A favourite counts as online only when its status is exactly "Online". Online favourites,
 * today entries and proxy lines offer forwarding; other favourites only offer unfavouriting. A row
 * with no record gets no entries.
 */
#include "orvex/controller/ip_menu.hpp"

namespace orvex {

IpMenuRowKind rowKindOf(const SetPortRecords& records) {
  if (records.favoriteListModel) {
    return records.favoriteListModel->status == std::optional<std::string>("Online") ? IpMenuRowKind::onlineFavorite
                                                                                      : IpMenuRowKind::otherFavorite;
  }
  if (records.todayListModel) return IpMenuRowKind::todayEntry;
  if (records.lineModel) return IpMenuRowKind::proxyLine;
  return IpMenuRowKind::none;
}

std::vector<IpMenuEntry> ipMenuEntriesFor(IpMenuRowKind kind) {
  const IpMenuEntry forward{IpMenuAction::forwardPortToProxy, "Forward Port To Proxy"};
  switch (kind) {
    case IpMenuRowKind::todayEntry:
      return {forward, {IpMenuAction::addToFavorites, "Add To Favorites List"}};
    case IpMenuRowKind::onlineFavorite:
      return {forward, {IpMenuAction::unfavorite, "Unfavorite"}};
    case IpMenuRowKind::otherFavorite:
      return {{IpMenuAction::unfavorite, "Unfavorite"}};
    case IpMenuRowKind::proxyLine:
      return {forward};
    case IpMenuRowKind::none:
      break;
  }
  return {};
}

SetPortType setPortTypeOf(const SetPortRecords& records) {
  if (records.favoriteListModel) return SetPortType::fromFavoriteList;
  if (records.todayListModel) return SetPortType::fromTodayList;
  if (records.lineModel) return SetPortType::fromProxyList;
  return SetPortType::other;
}

}  // namespace orvex
