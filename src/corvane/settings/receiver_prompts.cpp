/*
 * Turns a receiver result into a yes or no for a screen. The checks share one reporting path,
 * which stays silent for success and for a cancelled operation. Only the retry prompt makes use of
 * the surveyor's answer.
 */
#include "corvane/settings/receiver_prompts.h"

#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

// A cancelled dialog counts as success, unlike a cancelled operation, which fails without a
// message.
bool Succeeded(rtkReceiverError result) {
  return result == rtkReceiverError::Ok || result == rtkReceiverError::DialogCancelled;
}

/// The surveyor's answer; none when there was nothing to report.
DialogResult ReportFailureInWords(rtkReceiverError result, MessageStyle style, const QString& words) {
  if (Succeeded(result) || result == rtkReceiverError::Cancelled) return DialogResult::None;
  PlayFeedbackSound(FeedbackSound::Warning);
  return MessageBoxTextType(words, style);
}

DialogResult ReportFailure(rtkReceiverError result, MessageStyle style, const QString& suffix = {}) {
  return ReportFailureInWords(result, style, rtkGetErrorString(result) + suffix);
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

bool CheckRtkLinkResult(rtkReceiverError result, RTKMODEM_SELECTION link) {
  if (Succeeded(result)) return true;
  ReportFailureInWords(result, MessageStyle::Ok, rtkGetLinkErrorString(rtkGetInstrument({}), result, link));
  return false;
}

bool PromptRetryOnRtkError(rtkReceiverError result) {
  // None is not Retry, so a cancelled operation gives false and ends the caller's loop without a
  // prompt.
  return Succeeded(result) || ReportFailure(result, MessageStyle::RetryCancel) == DialogResult::Retry;
}

}  // namespace corvane
