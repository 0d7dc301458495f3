// Where the client's endpoints and trust come from in a deployment.
#include "orvex/common/deployment_settings.hpp"
#include "orvex/http/http_options.hpp"
#include "orvex/http/request_repository.hpp"

namespace orvex {

HttpOptions httpOptionsFrom(const DeploymentSettings& settings) {
  HttpOptions options;
  options.extraCaFile = settings.extraCaFile;
  return options;
}

RepositoryEndpoints RepositoryEndpoints::fromSettings(const DeploymentSettings& settings, std::string asnFilePath) {
  return {settings.serviceApiUrl, settings.resourceApiUrl, std::move(asnFilePath)};
}

}  // namespace orvex
