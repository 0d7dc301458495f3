#pragma once
// TranslationMgr: the translation catalogue and the current interface locale.
//
// Every user-visible text is written in English in the code (the key) and
// shown through tr(key), which returns the text of the current interface
// language. The catalogue holds one table per language ("en", "zh_tw", "vi",
// "id"), each mapping keys to display texts; keys compare exactly, including
// case, punctuation and blanks at either end. The tables are deliberately
// incomplete: a key no table holds is shown as written.
//
// Lookup of a key with the current locale (language L, country C):
//   1. no current locale: the key itself;
//   2. the table named L + "_" + C, if it holds the key;
//   3. the table whose name up to its first "_" is L (the last such table in
//      catalogue order), if it holds the key;
//   4. the table "en_", then the table "en", if it holds the key;
//   5. otherwise the key unchanged.
// Retired codes are replaced by current ones before the names are formed
// ("in" -> "id", "TP" -> "TL"; see locale_aliases.hpp).
//
// Use:
//   TranslationMgr::instance().setLocale("zh", "tw");   // language dialog
//   label.set_text(tr("Log In"));                        // "登錄"
//   connection_ = TranslationMgr::instance().localeChanged().connect(
//       sigc::mem_fun(*this, &MyView::redrawTexts));
//
// Screens redraw their texts on localeChanged. Like every screen, the manager
// lives on the user-interface thread; it is not meant to be shared with
// background workers.
#include <sigc++/sigc++.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvex {

// A language code with a country code ("zh", "tw"); "" for no country.
struct Locale {
  std::string languageCode;
  std::string countryCode;

  bool operator==(const Locale&) const = default;
};

using TranslationTable = std::unordered_map<std::string, std::string>;

struct NamedTranslationTable {
  std::string name;  // "en", "zh_tw", ...
  TranslationTable entries;
};

// Tables in catalogue order (the order matters when two share a language).
using TranslationCatalogue = std::vector<NamedTranslationTable>;

class TranslationMgr {
 public:
  // The catalogue compiled into the library (built from data/catalogue.json).
  static const TranslationCatalogue& builtInCatalogue();

  // The process-wide manager that tr() uses: the built-in catalogue, starting
  // with the locale ("en", "") until the stored choice is applied.
  static TranslationMgr& instance();

  // A manager over the built-in catalogue, with no current locale.
  TranslationMgr();
  // A manager over `catalogue`, with no current locale.
  explicit TranslationMgr(TranslationCatalogue catalogue);

  TranslationMgr(const TranslationMgr&) = delete;
  TranslationMgr& operator=(const TranslationMgr&) = delete;

  // The catalogue this manager looks keys up in.
  const TranslationCatalogue& keys() const { return catalogue_; }

  // Makes (languageCode, countryCode) the current locale, retired codes
  // replaced by current ones, and notifies localeChanged.
  void setLocale(std::string languageCode, std::string countryCode);
  // Forgets the current locale (every key then shows as written) and
  // notifies localeChanged.
  void clearLocale();
  // The current locale as used for lookups (retired codes already replaced).
  const std::optional<Locale>& currentLocale() const { return locale_; }

  // The display text for `key` under the current locale (see above).
  std::string lookup(const std::string& key) const;

  // Emitted after every setLocale() and clearLocale(), so that every screen
  // produces its texts again.
  sigc::signal<void()>& localeChanged() { return localeChanged_; }

 private:
  const TranslationTable* tableNamed(const std::string& name) const;
  const TranslationTable* lastTableOfLanguage(const std::string& languageCode) const;
  void resolveTables();

  TranslationCatalogue catalogue_;
  std::optional<Locale> locale_;
  // The tables of lookup steps 2 to 4 for the current locale, in order;
  // absent ones left out. Resolved when the locale changes.
  std::vector<const TranslationTable*> searchOrder_;
  sigc::signal<void()> localeChanged_;
};

// The display text of `key` under the process-wide manager's locale.
std::string tr(const std::string& key);

}  // namespace orvex
