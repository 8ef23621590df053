/*
 * Answers yes or no before a command runs, and in some checks tells the surveyor why not.
 * InstrumentCan and NotInGnssMode return a callable that keeps its refusal text by value and looks
 * up the instrument or mode at each call, so one built early still follows later changes.
 */
#include "corvane/frame/preconditions.h"

#include "corvane/settings/settings.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr TextId kInstrumentLacks{7698};
constexpr TextId kReflectorless{2405};

bool ActiveInstrumentCan(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

}  // namespace

Precondition InstrumentCan(InstCaps capability, TextId refusal) {
  return [capability, refusal] {
    if (ActiveInstrumentCan(capability)) return true;
    MessageBoxById(refusal);
    return false;
  };
}

bool CheckReflectorlessSupported() {
  if (ActiveInstrumentCan(InstCaps::Reflectorless)) return true;
  MessageBoxText(FormatResourceStringValue(kInstrumentLacks, LoadResourceString(kReflectorless)));
  return false;
}

bool SmartConnectActiveInstrument() {
  const InstrumentHandle instrument = iGetInstrument();
  // An instrument without the capability passes at once, as does one already detected; only the
  // rest go on to connect, and they need an instrument header first.
  if (!iGetCaps(instrument, InstCaps::SmartConnection) || iSmartDetect(instrument)) return true;
  return iGetInstrumentHeader(-1) && iSmartConnect(instrument, true);
}

bool RequireConventionalMode() {
  return GetSettings().IsConventionalMode();
}

Precondition NotInGnssMode(TextId refusal) {
  return [refusal] {
    if (GetSettings().m_general.operatingMode != OperatingMode::Gnss) return true;
    PlayFeedbackSound(FeedbackSound::Error);
    if (refusal) MessageBoxById(refusal);
    return false;
  };
}

}  // namespace corvane
