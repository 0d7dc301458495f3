#pragma once
#include "database.hpp"

namespace orvex::service {

// Creates the tables and indexes when missing; safe on every start.
bool ensureSchema(Database& db);

}  // namespace orvex::service
