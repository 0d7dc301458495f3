#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "binding_repo.hpp"
#include "favorite_repo.hpp"
#include "line_index.hpp"

namespace orvex::service {

// The record shapes the client reads: a proxy-list line, a today-list (or
// API history) entry and a favourite.
nlohmann::json lineJson(const LineView& line, const std::string& server);
// The same object as lineJson, appended as JSON text (the line list's hot path).
void appendLineJson(std::string& out, const LineView& line, const std::string& server);
nlohmann::json todayJson(const LineView& line, const std::string& server, const ExtractionRow& extraction,
                         const std::string& username);
nlohmann::json favoriteJson(const LineView& line, const std::string& server, const FavoriteRow& favorite,
                            const std::string& username);
// The host part of "host:port".
std::string serverHost(const std::string& server);

}  // namespace orvex::service
