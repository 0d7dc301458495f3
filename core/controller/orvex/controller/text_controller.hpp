#pragma once
// The text of one input field as the core sees it. Views show `get()` and
// write what the user types with `set()`; the core writes it when a choice or
// a page switch fills the field. Every set notifies the readers.
#include <string>

#include "orvex/common/observable.hpp"

namespace orvex {

using TextController = Observable<std::string>;

}  // namespace orvex
