/*
 * Builds the in-memory catalogue from the compiled tables and, each time the locale changes, works
 * out the ordered list of tables that lookups consult. setLocale replaces retired codes, rebuilds
 * searchOrder_ and then emits localeChanged. lookup walks that list and falls back to the key
 * itself.
 */
#include "orvex/lang/translation_mgr.hpp"

#include <algorithm>
#include <utility>

#include "catalogue_data.hpp"
#include "orvex/lang/locale_aliases.hpp"

namespace orvex {
namespace {

// The locale whose texts stand in for a missing entry.
const Locale kFallbackLocale{"en", ""};

// Always joins with "_", so ("en", "") gives "en_"; this is why the fallback also tries the plain
// name "en".
std::string tableName(const Locale& locale) { return locale.languageCode + "_" + locale.countryCode; }

// Keeps the text before the first '_', or the whole name when there is none: "zh_tw" gives "zh"
// and "en" stays "en".
std::string languagePart(const std::string& name) { return name.substr(0, name.find('_')); }

TranslationCatalogue loadBuiltInCatalogue() {
  TranslationCatalogue catalogue;
  for (const catalogue_data::Table& table : catalogue_data::tables()) {
    NamedTranslationTable named{std::string(table.name), {}};
    named.entries.reserve(table.entries.size());
    for (const catalogue_data::Entry& entry : table.entries) {
      // emplace keeps the first text when a key appears twice in one table.
      named.entries.emplace(entry.key, entry.text);
    }
    catalogue.push_back(std::move(named));
  }
  return catalogue;
}

}  // namespace

const TranslationCatalogue& TranslationMgr::builtInCatalogue() {
  static const TranslationCatalogue catalogue = loadBuiltInCatalogue();
  return catalogue;
}

TranslationMgr& TranslationMgr::instance() {
  static TranslationMgr manager;
  // English until the frame applies the stored choice.
  static const bool startedInEnglish = [] {
    manager.setLocale(kFallbackLocale.languageCode, kFallbackLocale.countryCode);
    return true;
  }();
  (void)startedInEnglish;
  return manager;
}

TranslationMgr::TranslationMgr() : TranslationMgr(builtInCatalogue()) {}

TranslationMgr::TranslationMgr(TranslationCatalogue catalogue) : catalogue_(std::move(catalogue)) {}

void TranslationMgr::setLocale(std::string languageCode, std::string countryCode) {
  // Retired codes are replaced before the tables are resolved, so "in" looks up the "id" tables.
  locale_ = Locale{replaceRetiredLanguageCode(languageCode), replaceRetiredCountryCode(countryCode)};
  resolveTables();
  localeChanged_.emit();
}

void TranslationMgr::clearLocale() {
  locale_.reset();
  searchOrder_.clear();
  localeChanged_.emit();
}

std::string TranslationMgr::lookup(const std::string& key) const {
  for (const TranslationTable* table : searchOrder_) {
    if (const auto found = table->find(key); found != table->end()) {
      return found->second;
    }
  }
  return key;
}

const TranslationTable* TranslationMgr::tableNamed(const std::string& name) const {
  // With repeated names the later table counts, as with the language match.
  const auto found = std::find_if(catalogue_.rbegin(), catalogue_.rend(),
                                  [&name](const NamedTranslationTable& table) { return table.name == name; });
  return found == catalogue_.rend() ? nullptr : &found->entries;
}

const TranslationTable* TranslationMgr::lastTableOfLanguage(const std::string& languageCode) const {
  // The code goes through languagePart too, so a code such as "zh_tw" still matches tables on
  // "zh".
  const std::string language = languagePart(languageCode);
  const auto found =
      std::find_if(catalogue_.rbegin(), catalogue_.rend(),
                   [&language](const NamedTranslationTable& table) { return languagePart(table.name) == language; });
  return found == catalogue_.rend() ? nullptr : &found->entries;
}

void TranslationMgr::resolveTables() {
  searchOrder_.clear();
  if (!locale_) {
    return;
  }
  // For ("zh", "tw") this gives zh_tw, the last table whose name starts with zh (possibly zh_tw
  // again), then en_, then en; any that are missing come back as nullptr.
  const TranslationTable* candidates[] = {
      tableNamed(tableName(*locale_)),
      lastTableOfLanguage(locale_->languageCode),
      tableNamed(tableName(kFallbackLocale)),
      tableNamed(kFallbackLocale.languageCode),
  };
  for (const TranslationTable* table : candidates) {
    // A table met twice cannot answer the second time what it did not the first.
    if (table && std::find(searchOrder_.begin(), searchOrder_.end(), table) == searchOrder_.end()) {
      searchOrder_.push_back(table);
    }
  }
}

std::string tr(const std::string& key) { return TranslationMgr::instance().lookup(key); }

}  // namespace orvex
