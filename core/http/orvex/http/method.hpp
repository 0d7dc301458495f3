#pragma once
#include <string>

namespace orvex {

// HTTP verbs the client uses. Every service and engine call is a POST; GET is
// kept so callers can name it without a second enumeration.
enum class Method { POST, GET };

// The verb as the client library spells it ("POST", "GET").
inline const char* methodVerb(Method method) { return method == Method::GET ? "GET" : "POST"; }

// The lower-case name of the member ("post", "get").
inline std::string methodName(Method method) { return method == Method::GET ? "get" : "post"; }

}  // namespace orvex
