#pragma once
#include "routing.hpp"
#include "service_context.hpp"

namespace orvex::service {

// One function per area; each adds its paths to the routes of a server.
void addAccountRoutes(Routes& routes, ServiceContext& ctx);   // /api/login, register, logout, get_ip_balance
void addListRoutes(Routes& routes, ServiceContext& ctx);      // /api/get_today_info and the favourites
void addInfoRoutes(Routes& routes, ServiceContext& ctx);      // config, update, advert, check_ip, feedback, partner
void addResourceRoutes(Routes& routes, ServiceContext& ctx);  // /i/get_line_list, get_area_list, get_asn_list
void addEngineRoutes(Routes& routes, ServiceContext& ctx);    // /engine/bind
void addWebPages(Routes& routes, const ServiceContext& ctx);  // the website pages the client links to

// Shared by several areas.
Envelope needSession();
bool looksLikeEmail(const std::string& text);

}  // namespace orvex::service
