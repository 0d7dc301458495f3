/*
 * Gathers the values each request carries from stored preferences: session ID and user name from
 * the stored login, language code, machine UUID, build number and the current Unix time in whole
 * seconds. A missing login or language leaves those fields at their defaults.
 */
#include "orvex/http/stored_request_context.hpp"

#include <glib.h>

#include "orvex/common/version.hpp"
#include "orvex/store/app_preferences.hpp"

namespace orvex {

RequestContextValues StoredRequestContext::current() {
  RequestContextValues values;
  if (auto login = preferences_.getLoginModel()) {
    values.sessionId = login->sessionId.value_or("");
    if (login->info) values.userName = login->info->username;
  }
  if (auto language = preferences_.getLanguageModel()) values.languageCode = language->languageCode;
  values.machineId = preferences_.getUUID();
  values.buildNumber = getPackageBuildNum();
  values.timestamp = g_get_real_time() / G_USEC_PER_SEC;
  return values;
}

}  // namespace orvex
