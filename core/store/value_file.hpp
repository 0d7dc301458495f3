#pragma once
// On-disk form of one stored value and the crash-safe way to replace it.
//
// A value file is a one-line header followed by the payload:
//   "orvex-pref 1 <text|bool> <payload bytes> <crc32 hex>\n<payload>"
// The length and checksum let a reader tell a complete file from a torn or
// garbled one. Files are replaced by write-to-temp, fsync, rename, fsync of
// the directory, so a crash leaves either the old or the new file.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "orvex/store/preferences_store.hpp"

namespace orvex::value_file {

inline constexpr std::string_view kSuffix = ".pref";
inline constexpr std::string_view kTempMarker = ".tmp";
inline constexpr std::string_view kCorruptMarker = ".corrupt-";

std::string header(const PreferencesStore::Value& value, std::string_view payload);
// The payload text of a value ("true"/"false" for booleans).
std::string_view payloadOf(const PreferencesStore::Value& value, std::string& scratch);

// Nothing when the content is not a complete, intact value file.
std::optional<PreferencesStore::Value> decode(std::string_view content);

// Empty on success, else a message naming the failing step (no content).
std::string writeAtomically(const std::filesystem::path& directory, const std::string& fileName,
                            std::string_view headerText, std::string_view payload);
std::string removeDurably(const std::filesystem::path& directory, const std::string& fileName);

// Reads a whole file; nothing when it cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& file);

}  // namespace orvex::value_file
