/*
 * Loads the three gzip CSV tables that the line pool is drawn from and provides the CSV and IPv4
 * text helpers they need. loadPoolSources reads places, networks and ASN names in that order
 * through readGzipLines. It skips each file's header row and splits every record with
 * splitCsvRecord. The first unreadable file or malformed record ends the load, with a message
 * naming the file and the line.
 */
#include "pool_sources.hpp"

#include <zlib.h>

#include <charconv>

namespace orvex::service {

namespace {

// Reads a gzip file into lines; false when it cannot be opened or read.
bool readGzipLines(const std::string& path, std::vector<std::string>* lines) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) return false;
  std::string current;
  // Reads 64 KiB at a time. A line may span two chunks, so the unfinished line is carried in
  // current.
  char buffer[1 << 16];
  int got = 0;
  while ((got = gzread(file, buffer, sizeof buffer)) > 0) {
    for (int i = 0; i < got; ++i) {
      if (buffer[i] == '\n') {
        lines->push_back(std::move(current));
        current.clear();
      } else {
        current.push_back(buffer[i]);
      }
    }
  }
  // gzread returns 0 at end of file and a negative value on error, so only a clean end counts as
  // success.
  const bool ok = got == 0;
  gzclose(file);
  // A final line without a trailing newline is still kept, while a trailing newline adds no empty
  // line.
  if (!current.empty()) lines->push_back(std::move(current));
  return ok;
}

bool parseUnsigned(const std::string& text, std::uint32_t* out) {
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  // from_chars rejects signs, leading spaces, empty text and values above 2^32-1. The pointer
  // check rejects trailing text such as "12a".
  return ec == std::errc() && ptr == text.data() + text.size();
}

bool parseNetwork(const std::string& cidr, NetworkRow* row) {
  const auto slash = cidr.find('/');
  if (slash == std::string::npos) return false;
  const auto base = parseIpv4(cidr.substr(0, slash));
  std::uint32_t prefix = 0;
  if (!base || !parseUnsigned(cidr.substr(slash + 1), &prefix) || prefix > 32) return false;
  row->base = *base;
  row->prefix = static_cast<int>(prefix);
  return true;
}

}  // namespace

std::vector<std::string> splitCsvRecord(const std::string& line) {
  // Starts with one field, so an empty line yields a single empty field, which the loaders'
  // field-count checks refuse.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Inside quotes, a doubled quote is one literal quote and commas stay in the field:
      // "a,""b""" yields a,"b".
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back().push_back('"');
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back().push_back(c);
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c != '\r') {
      fields.back().push_back(c);
    }
  }
  return fields;
}

std::optional<std::uint32_t> parseIpv4(const std::string& text) {
  std::uint32_t value = 0;
  int parts = 0;
  std::size_t start = 0;
  while (true) {
    const auto end = text.find('.', start);
    const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::uint32_t octet = 0;
    if (++parts > 4 || part.empty() || part.size() > 3 || !parseUnsigned(part, &octet) || octet > 255) return std::nullopt;
    value = (value << 8) | octet;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (parts != 4) return std::nullopt;
  return value;
}

std::string formatIpv4(std::uint32_t a) {
  return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." + std::to_string((a >> 8) & 0xFF) + "." +
         std::to_string(a & 0xFF);
}

std::optional<PoolSources> loadPoolSources(const std::string& dir, std::string* error) {
  PoolSources sources;
  std::vector<std::string> lines;
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return std::nullopt;
  };
  if (!readGzipLines(dir + "/places.csv.gz", &lines)) return fail("cannot read " + dir + "/places.csv.gz");
  // i starts at 1 to skip the header. i + 1 in the messages is the line number within the file.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    auto f = splitCsvRecord(lines[i]);
    if (f.size() != 6) return fail("places.csv.gz line " + std::to_string(i + 1) + " is malformed");
    sources.places.push_back({f[0], f[1], f[2], f[3], f[4], f[5]});
  }
  lines.clear();
  if (!readGzipLines(dir + "/networks.csv.gz", &lines)) return fail("cannot read " + dir + "/networks.csv.gz");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    auto f = splitCsvRecord(lines[i]);
    NetworkRow row;
    row.country = f.size() == 3 ? f[0] : "";
    if (f.size() != 3 || !parseUnsigned(f[1], &row.asn) || !parseNetwork(f[2], &row)) {
      return fail("networks.csv.gz line " + std::to_string(i + 1) + " is malformed");
    }
    sources.networks.push_back(row);
  }
  lines.clear();
  if (!readGzipLines(dir + "/asns.csv.gz", &lines)) return fail("cannot read " + dir + "/asns.csv.gz");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    auto f = splitCsvRecord(lines[i]);
    std::uint32_t asn = 0;
    if (f.size() != 2 || !parseUnsigned(f[0], &asn)) return fail("asns.csv.gz line " + std::to_string(i + 1) + " is malformed");
    // A repeated ASN keeps the last name read.
    sources.asnNames[asn] = f[1];
  }
  // An empty asns table is not refused here; the generator then finds no network with a named ASN
  // and reports that it is not usable.
  if (sources.places.empty() || sources.networks.empty()) return fail("the pool sources in " + dir + " are empty");
  return sources;
}

}  // namespace orvex::service
