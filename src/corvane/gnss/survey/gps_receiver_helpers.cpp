/*
 * Answers questions about the active receiver and the open job, and turns status numbers and
 * seconds into text. The job questions start from the open document and answer false when there is
 * none. Nothing is kept between calls: the receiver handle is fetched anew each time it is needed.
 */
#include "corvane/gnss/survey/gps_receiver_helpers.h"

#include "corvane/document/job_document.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/format/time_format.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr TextId kStatusKindOne{4749};
constexpr TextId kStatusKindTwo{4748};
constexpr TextId kStatusKindThree{1813};
constexpr TextId kStatusKindFour{1298};
constexpr TextId kCorrectionService{3420};
constexpr TextId kStatusKindOther{2731};

}  // namespace

bool CanStoreAutonomous() {
  return rtkGetCaps(rtkGetInstrument({}), rtkReceiverCaps::PostProcessing) != 0 || IsReceiverLoggingActive();
}

bool JobHasGnssBase() {
  const CCorvaneDoc* document = GetJobDocument();
  return document && document->GetCurrentSetup().GetGnssSetup().GetGnssBasePoint() != nullptr;
}

bool IsGnssSetupCompleteNow() {
  const CCorvaneDoc* document = GetJobDocument();
  return document && document->GetCurrentSetup().GetGnssSetup().IsGnssSetupComplete();
}

// A receiver without the mode, or one whose support query fails, counts as success with `state`
// false, even when `on` was true. Callers must therefore read `state` as well as the result.
bool SetFiveHzMode(bool on, bool& state) {
  const ReceiverHandle receiver = rtkGetInstrument({});
  bool supported = false;
  if (rtkSupports5HzMode(receiver, supported) != rtkReceiverError::Ok || !supported) {
    state = false;
    return true;
  }
  // A refusal is taken to leave the receiver as it was before the switch, so a refused `on` = true
  // gives `state` = false.
  if (!CheckRtkResult(rtkFiveHzMode(receiver, on))) {
    state = !on;
    return false;
  }
  state = on;
  return true;
}

QString GetStatusKindText(int kind) {
  switch (kind) {
    case 1:
      return LoadResourceString(kStatusKindOne);
    case 2:
      return LoadResourceString(kStatusKindTwo);
    case 3:
      return LoadResourceString(kStatusKindThree);
    case 4:
      return LoadResourceString(kStatusKindFour);
    // Kinds 5 and 6 have no text of their own and fall to the default, as 0 does.
    case 7:
      return LoadResourceString(kCorrectionService);
    default:
      return LoadResourceString(kStatusKindOther);
  }
}

QString FormatSecondsAsMinutes(unsigned seconds) {
  return FormatMinutesSeconds(seconds);
}

}  // namespace corvane
