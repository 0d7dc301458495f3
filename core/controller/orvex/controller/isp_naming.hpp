#pragma once
// Names the service's ISP entries with the built-in ASN name list.
//
// For every entry, the value of its first key is looked up among the ASN
// keys; a match sets the entry's "name" (the last matching line wins), and
// entries left with fewer than two keys are dropped. The look-up goes through
// a hash map built once, so the cost is linear in lines plus entries rather
// than their product.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "orvex/http/asn_table.hpp"
#include "orvex/http/request_repository.hpp"

namespace orvex {

// The matching proper: `ispMap` maps a country code to an array of entries.
// A country whose value is not an array is dropped (it could not be read as
// an ISP list), as is an entry that is not an object. Pure; thread-safe.
template <typename Json>
Json mateOrvexAnsTxt(Json ispMap, const std::vector<AsnEntry>& ansList);

// The input of the ISP list answer as one map ({"ispMap", "ansList"}); the
// named map keeps the answer's country order.
AnswerJson mateOrvexAnsTxt(const IspListResult& input);

// Runs the matching on a background worker and hands the named map to
// `done` on the UI thread.
void getDataByIsolate(IspListResult input, std::function<void(AnswerJson)> done);

}  // namespace orvex
