/*
 * Wires the app's services into a dependency registry. Both HTTP transports are built from a
 * StoredRequestContext over the preferences, plus the deployment's extra CA file. The request
 * repository wraps the service transport with user feedback, crypto settings and the deployment
 * endpoints. dependencies registers two factories: one for the repository and one for the home
 * controller. The controller factory finds the repository in the registry and runs onInit before
 * returning the controller.
 */
#include "orvex/controller/initial_binding.hpp"

#include "orvex/common/crypto_utils.hpp"
#include "orvex/common/deployment_settings.hpp"
#include "orvex/controller/home_page_controller.hpp"
#include "orvex/http/stored_request_context.hpp"
#include "orvex/store/app_preferences.hpp"

namespace orvex {
namespace {

HttpOptions deploymentOptions() {
  HttpOptions options;
  options.extraCaFile = DeploymentSettings::current().extraCaFile;
  return options;
}

}  // namespace

std::shared_ptr<const HttpRequest> makeServiceTransport(AppPreferences& preferences) {
  return std::make_shared<HttpRequest>(std::make_shared<StoredRequestContext>(preferences), deploymentOptions());
}

std::shared_ptr<const HttpRequest> makeEngineTransport(AppPreferences& preferences) {
  // The engine's control API takes the same common headers as the service.
  return makeServiceTransport(preferences);
}

std::shared_ptr<const RequestRepository> makeRequestRepository(AppPreferences& preferences,
                                                               std::shared_ptr<UserFeedback> feedback,
                                                               const std::string& asnFilePath) {
  const DeploymentSettings& settings = DeploymentSettings::current();
  auto request = std::make_shared<Request>(makeServiceTransport(preferences), std::move(feedback));
  return std::make_shared<RequestRepository>(
      std::move(request), preferences, CryptoUtils::fromSettings(),
      RepositoryEndpoints{settings.serviceApiUrl, settings.resourceApiUrl, asnFilePath});
}

void InitialBinding::dependencies(DependencyRegistry& registry, InitialBindingOptions options) {
  // A missing feedback sink is replaced by a no-op one, so later consumers can call it without a
  // null check. The filled-in options are captured by copy in both factories.
  if (!options.feedback) options.feedback = std::make_shared<NullUserFeedback>();
  registry.lazyPut<const RequestRepository>([options] {
    return makeRequestRepository(AppPreferences::shared(), options.feedback, options.asnFilePath);
  });
  // The registry is captured by reference, so it must outlive the first time this factory runs.
  registry.lazyPut<HomePageController>([&registry, options] {
    AppServices services;
    services.preferences = &AppPreferences::shared();
    services.request = registry.find<const RequestRepository>();
    services.engineHttp = makeEngineTransport(*services.preferences);
    services.feedback = options.feedback;
    services.urlOpener = options.urlOpener;
    services.launchAtLogin = options.launchAtLogin;
    auto controller = std::make_shared<HomePageController>(std::move(services));
    controller->onInit();
    return controller;
  });
}

}  // namespace orvex
