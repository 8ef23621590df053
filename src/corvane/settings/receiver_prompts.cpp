#include "corvane/settings/receiver_prompts.h"

#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

bool Succeeded(rtkReceiverError result) {
  return result == rtkReceiverError::Ok || result == rtkReceiverError::DialogCancelled;
}

/// The surveyor's answer; none when there was nothing to report.
DialogResult ReportFailure(rtkReceiverError result, MessageStyle style, const QString& suffix = {}) {
  if (Succeeded(result) || result == rtkReceiverError::Cancelled) return DialogResult::None;
  PlayFeedbackSound(FeedbackSound::Warning);
  return MessageBoxTextType(rtkGetErrorString(result) + suffix, style);
}

}  // namespace

bool CheckRtkResult(rtkReceiverError result, bool quiet) {
  if (!quiet) ReportFailure(result, MessageStyle::Ok);
  return Succeeded(result);
}

bool CheckRtkResultWithDetail(rtkReceiverError result, const QString& detail) {
  ReportFailure(result, MessageStyle::Ok, u' ' + detail);
  return Succeeded(result);
}

bool PromptRetryOnRtkError(rtkReceiverError result) {
  return Succeeded(result) || ReportFailure(result, MessageStyle::RetryCancel) == DialogResult::Retry;
}

}  // namespace corvane
