#pragma once
// The compiled-in translation tables, as generated from data/catalogue.json.
// Private to the lang module: everything else reads the catalogue through
// TranslationMgr.
#include <cstddef>
#include <iterator>
#include <span>
#include <string_view>

namespace orvex::catalogue_data {

struct Entry {
  std::string_view key;
  std::string_view text;
};

struct Table {
  std::string_view name;
  std::span<const Entry> entries;
};

// The tables in catalogue order (defined in the generated catalogue_index.cpp).
std::span<const Table> tables();

}  // namespace orvex::catalogue_data
