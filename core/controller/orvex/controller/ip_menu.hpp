#pragma once
// The IP menu of a list row as data: the view draws it at the pointer and
// calls back into the controller with the entry chosen.
#include <optional>
#include <string>
#include <vector>

#include "orvex/bridge/set_port_request.hpp"
#include "orvex/records/port_forward_model.hpp"

namespace orvex {

// A pointer press on a row. Only a press whose pressed buttons are exactly
// the secondary button opens the menu.
struct PointerPress {
  bool primary = false;
  bool secondary = false;
  bool middle = false;
  double x = 0;  // where the menu opens
  double y = 0;

  bool isSecondaryOnly() const { return secondary && !primary && !middle; }
};

enum class IpMenuAction { forwardPortToProxy, addToFavorites, unfavorite };

struct IpMenuEntry {
  IpMenuAction action;
  std::string labelKey;  // translation key: "Forward Port To Proxy", ...

  bool operator==(const IpMenuEntry&) const = default;
};

// One local port of the second-level menu.
struct PortMenuEntry {
  std::string port;
  bool used = false;
  std::string label;  // port followed by the translation of "(free)" / "(used)"

  bool operator==(const PortMenuEntry&) const = default;
};

// What kind of row was clicked; decides the first-level entries.
enum class IpMenuRowKind { proxyLine, todayEntry, onlineFavorite, otherFavorite, none };

IpMenuRowKind rowKindOf(const SetPortRecords& records);
std::vector<IpMenuEntry> ipMenuEntriesFor(IpMenuRowKind kind);
// The source a binding from this row is recorded with.
SetPortType setPortTypeOf(const SetPortRecords& records);

struct IpMenu {
  SetPortRecords records;  // the row's record
  IpMenuRowKind kind = IpMenuRowKind::none;
  std::vector<IpMenuEntry> entries;
  std::vector<PortMenuEntry> ports;
  double x = 0;
  double y = 0;
};

// Second-level menu geometry: left edge at the entry's right edge, top 8
// units above the entry's top, at most 330 high (scrolling beyond).
inline constexpr double kPortMenuTopOffset = -8;
inline constexpr double kPortMenuMaxHeight = 330;

}  // namespace orvex
