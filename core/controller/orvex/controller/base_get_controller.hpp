#pragma once
// The base of the application's controllers: its initialisation runs the
// framework part first and then takes the shared RequestRepository into
// `request`.
#include <functional>
#include <memory>

#include "orvex/http/request_repository.hpp"

namespace orvex {

class BaseGetController {
 public:
  using RepositoryLookup = std::function<std::shared_ptr<const RequestRepository>()>;

  explicit BaseGetController(RepositoryLookup lookup) : lookup_(std::move(lookup)) {}
  virtual ~BaseGetController() = default;

  // Derived controllers call this first in their own onInit().
  virtual void onInit() {
    initialized_ = true;
    if (lookup_) request = lookup_();
  }

  bool initialized() const { return initialized_; }

  std::shared_ptr<const RequestRepository> request;

 private:
  RepositoryLookup lookup_;
  bool initialized_ = false;
};

}  // namespace orvex
