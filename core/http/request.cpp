/*
 * Request::post sends through HttpRequest with three callbacks built here. onAnswer dismisses the
 * loading indicator and applies the envelope rules with the caller's callbacks. onError logs the
 * failure block, dismisses loading and, only when `fail` is given, calls it and shows an error
 * toast. onDone applies the envelope a second time, without callbacks, to get the value for
 * `done`. Each lambda holds its own copy of the feedback pointer, so a request still in flight
 * keeps that object alive.
 */
#include "orvex/http/request.hpp"

#include "orvex/common/logger.hpp"
#include "orvex/http/failure_log.hpp"
#include "orvex/http/response_envelope.hpp"

namespace orvex {
namespace {

std::optional<AnswerJson> applyEnvelope(const ResponseBody& body, const std::string& path,
                                            const Request::Success& success, const Request::Fail& fail,
                                            UserFeedback& feedback) {
  // Whether each callback exists is passed as a bool, which lets evaluateEnvelope pick CallFail or
  // Nothing and apply the update-check rule only when a success callback is present.
  EnvelopeOutcome outcome = evaluateEnvelope(body, path, static_cast<bool>(success), static_cast<bool>(fail));
  switch (outcome.action) {
    case EnvelopeOutcome::Action::CallSuccess:
      if (success) success(outcome.value);
      return outcome.value;
    case EnvelopeOutcome::Action::CallFail:
      if (fail) fail(outcome.code, outcome.message);
      // In the pass from onDone both callbacks are empty, so a failure there comes back as Nothing
      // and no second toast appears.
      if (outcome.toast) feedback.showToast(ToastKind::Error, outcome.message);
      return std::nullopt;
    case EnvelopeOutcome::Action::Drop:
    case EnvelopeOutcome::Action::Nothing:
      break;
  }
  return std::nullopt;
}

}  // namespace

Request::Request(std::shared_ptr<const HttpRequest> http, std::shared_ptr<UserFeedback> feedback)
    : http_(std::move(http)), feedback_(feedback ? std::move(feedback) : std::make_shared<NullUserFeedback>()) {}

std::optional<AnswerJson> Request::handleData(const ResponseBody& body, const std::string& path,
                                                  const Success& success, const Fail& fail) const {
  return applyEnvelope(body, path, success, fail, *feedback_);
}

void Request::post(const std::string& path, const FormParams& params, const std::string& baseUrl, Success success,
                   Fail fail, bool isLoading, Completion done,
                   const Glib::RefPtr<Gio::Cancellable>& cancellable) const {
  // Loading is shown before sending, and each outcome (an answer or an error) dismisses it.
  if (isLoading) feedback_->showLoading();
  auto feedback = feedback_;

  auto onAnswer = [feedback, path, isLoading, success, fail](const HttpAnswer& answer) {
    if (isLoading) feedback->dismissLoading();
    applyEnvelope(answer.body, path, success, fail, *feedback);
  };
  // params and baseUrl are copied in only for the failure log.
  auto onError = [feedback, path, params, baseUrl, isLoading, fail](int code, const std::string& message) {
    for (const auto& line : formatFailureLog(baseUrl, path, code, params, message)) Logger::line(line);
    if (isLoading) feedback->dismissLoading();
    if (fail) {
      fail(code, message);
      feedback->showToast(ToastKind::Error, message);
    }
  };
  // The second pass runs without callbacks: it only yields the value.
  auto onDone = [feedback, path, done = std::move(done)](const std::optional<HttpAnswer>& answer) {
    if (!done) return;
    std::optional<AnswerJson> value;
    // On a transport failure `answer` is empty, so `done` receives nothing.
    if (answer) value = applyEnvelope(answer->body, path, {}, {}, *feedback);
    done(value);
  };
  // HttpRequest calls onAnswer or onError first and then onDone, so the caller's callbacks and the
  // toast come before `done`.
  http_->request(path, params, baseUrl, std::move(onError), std::move(onAnswer), std::move(onDone), cancellable);
}

}  // namespace orvex
