#pragma once
// The form fields of a binding request to the engine's control API.
#include <optional>
#include <string>

#include "orvex/common/crypto_utils.hpp"
#include "orvex/http/form_params.hpp"
#include "orvex/records/favorite_list_model.hpp"
#include "orvex/records/line_model.hpp"
#include "orvex/records/today_list_model.hpp"

namespace orvex {

enum class SetPortType { fromProxyList, fromTodayList, fromFavoriteList, other };

// The line to bind, in whichever form the caller has it.
struct SetPortRecords {
  std::optional<FavoriteListModel> favoriteListModel;
  std::optional<LineModel> lineModel;
  std::optional<TodayListModel> todayListModel;
};

// The fields of the one record that is used: the line if given, else the
// today-list record, else the favourite.
struct BoundLine {
  std::string sn, server, ip, country, state, city, postal;
  std::optional<std::string> serverRegion;
  bool fromLineRecord = false;  // a line's server is sent as is
};

std::optional<BoundLine> pickBoundLine(const SetPortRecords& records);

// country-city-state with all white space removed.
std::string areaOf(const BoundLine& line);

struct SetPortRequest {
  FormParams params;        // user_session, area, sn, server, client_ip, port, session_id, region
  std::string sentServer;   // the server field as sent
  std::optional<BoundLine> line;
};

SetPortRequest buildSetPortRequest(const std::string& port, const SetPortRecords& records,
                                   const std::string& userName, const std::string& machineId,
                                   const CryptoUtils& crypto);

}  // namespace orvex
