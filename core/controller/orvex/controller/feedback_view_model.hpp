#pragma once
// State of the feedback dialog. The dialog's actions come with its screen.
#include <cstdint>

#include "orvex/common/observable.hpp"
#include "orvex/controller/text_controller.hpp"

namespace orvex {

class FeedbackViewModel {
 public:
  Observable<bool> helpCenterHover{false};
  Observable<bool> telegramHover{false};
  Observable<std::int64_t> tab{1};           // 1 "Question", 2 "Connect us"
  Observable<std::int64_t> questionType{0};  // 0 none, 1..4
  TextController descriptionController;
  TextController contactController;

  // What showFeedbackViewAlert does before the dialog opens.
  void resetForm() {
    questionType.set(0);
    descriptionController.set("");
    contactController.set("");
  }
};

}  // namespace orvex
