#include "corvane/frame/application.h"
#include "corvane/gnss/receivers/caster_requests.h"
#include "corvane/settings/receiver_prompts.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"
#include "rtk/library/receiver_messages.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

using rtk::ReceiverEvent;

constexpr TextId kLinkNotice{7422};
constexpr TextId kTechnologyNotice{7425};
constexpr TextId kDialAgain{7456};

void Warn(TextId text) {
  PlayFeedbackSound(FeedbackSound::Warning);
  MessageBoxByIdType(text, MessageStyle::Warning);
}

/// The receiver's data link has gone down; with the surveyor's consent the receiver dials its modem again.
void OfferToDialAgain() {
  if (MessageBoxByIdType(kDialAgain, MessageStyle::YesNo | MessageStyle::Warning) != DialogResult::Yes) return;
  // Dialled off the window's thread: a caster that does not answer holds the window only until the link gives up.
  const rtk::rtkReceiverError result = DialLink(rtk::rtkGetInstrument({}), RTKMODEM_SELECTION::Primary);
  PlayFeedbackSound(CheckRtkLinkResult(result, RTKMODEM_SELECTION::Primary) ? FeedbackSound::Success
                                                                            : FeedbackSound::Error);
}

}  // namespace

void CCorvaneApp::OnReceiverAutoMessage(int code) {
  switch (static_cast<ReceiverEvent>(code)) {
    case ReceiverEvent::LinkNotice:
      return Warn(kLinkNotice);
    case ReceiverEvent::TechnologyNotice:
      return Warn(kTechnologyNotice);
    case ReceiverEvent::EnteredFixedSolution:
      return PlayFeedbackSound(FeedbackSound::SecondError);
    case ReceiverEvent::LeftFixedSolution:
      return PlayFeedbackSound(FeedbackSound::Warning);
    case ReceiverEvent::LinkStateNotice:
      return OfferToDialAgain();
    default:
      return;
  }
}

}  // namespace corvane
