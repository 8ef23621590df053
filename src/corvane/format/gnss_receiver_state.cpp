/*
 * Answers questions about the active GNSS receiver and its antenna, and words the answers for the
 * screen. The receiver is not kept here: the functions that need it fetch its handle anew through
 * ActiveReceiver, so they follow a change of receiver at once. Logging state and capabilities
 * together decide whether surveying is offered and which measure mode is the default. The antenna
 * functions work on the antenna passed in and do not ask the receiver.
 */
#include "corvane/format/gnss_receiver_state.h"

#include "corvane/format/distance_format.h"
#include "corvane/format/raw_logging_interval.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "rtk/antennas/antenna.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr TextId kPortNotOpened{6171};
constexpr TextId kAntennaWithMeasure{1999};
constexpr TextId kSlantOffsets{2148};
constexpr TextId kSlantOffsetsUnknown{1643};
constexpr TextId kVerticalOffset{1698};
constexpr TextId kVerticalOffsetUnknown{2567};
constexpr TextId kVentrixNotice{2748};

// Fixed, whatever the distance decimals in the settings; the lengths also stay decimal in a job
// that shows feet and inches.
constexpr int kAntennaDecimals = 3;

ReceiverHandle ActiveReceiver() {
  return rtkGetInstrument({});
}

bool HasCapability(rtkReceiverCaps capability) {
  return rtkGetCaps(ActiveReceiver(), capability) != 0;
}

/// With its unit: the antenna's lengths are read beside heights that may be in feet.
QString FormatAntennaLength(double metres) {
  return FormatDistanceDecimalsWithUnit(metres, kAntennaDecimals, UnitText::JobUnit);
}

}  // namespace

// Also true for a receiver that merely has the PostProcessing capability, whether or not it is
// logging at the moment.
bool IsReceiverLoggingActive() {
  if (!ActiveReceiver()) return false;
  return HasCapability(rtkReceiverCaps::PostProcessing) || RawLoggingInterval::IsLogging();
}

bool ReceiverSupportsSurvey() {
  // The handle is tested first because ReceiverHasCapability23 does not test it itself.
  return ActiveReceiver() && (ReceiverHasCapability23() || IsReceiverLoggingActive());
}

bool ReceiverHasCapability23() {
  return HasCapability(rtkReceiverCaps::Surveys);
}

// The four results pair logging with the choice of mode: 2 and 3 with logging, 1 and 0 without,
// the first of each pair where the receiver offers a choice.
int GetDefaultGnssMeasureMode() {
  const bool choice = HasCapability(rtkReceiverCaps::MeasureModeChoice);
  if (IsReceiverLoggingActive()) return choice ? 2 : 3;
  return choice ? 1 : 0;
}

bool OpenReceiverPort(CSettings& settings, bool showError) {
  const rtkReceiverError result = rtkOpenCom(ActiveReceiver());
  if (result != rtkReceiverError::Ok) {
    // A cancelled attempt still returns false, but shows no error even when `showError` is set.
    const bool quiet = result == rtkReceiverError::Cancelled || result == rtkReceiverError::DialogCancelled;
    if (showError && !quiet) MessageBoxByIdType(kPortNotOpened, MessageStyle::Error);
    return false;
  }
  // Stored only after the port has opened, so a failed attempt leaves the name in the settings as
  // it was.
  settings.SetActiveReceiverName(rtkGetActiveInstrumentName());
  return true;
}

bool ReceiverMatchesAntenna() {
  const ReceiverHandle receiver = ActiveReceiver();
  CAntenna antenna;
  // The first call fills `antenna`, and the match is tested only if that succeeded.
  return rtkGetReceiverAntenna(receiver, antenna) == rtkReceiverError::Ok &&
         rtkVerifyRxAndAntennaMatch(receiver, antenna) == rtkReceiverError::Ok;
}

void ShowVentrixReceiverNotice() {
  if (rtkIsVentrix(ActiveReceiver())) MessageBoxById(kVentrixNotice);
}

// Kinds other than 1, 2 and 4, including 0 and 3, give an empty name.
QString GetPostProcessKindName(int kind) {
  switch (kind) {
    case 1:
      return LoadResourceString(TextId{4172});
    case 2:
      return LoadResourceString(TextId{4171});
    case 4:
      return LoadResourceString(TextId{4211});
    default:
      return {};
  }
}

// Translates between two numberings and must be applied only once: 1 becomes 9, and a second pass
// would turn that into 6.
int MapGnssSolutionKind(int kind) {
  switch (kind) {
    case 1:
      return 9;
    case 2:
      return 1;
    case 3:
      return 4;
    default:
      return 6;
  }
}

QString GetAntennaMeasureText(const CAntenna& antenna, bool withName) {
  const QString measuredTo = rtkGetAntennaMeasureMarkName(antenna.m_name, antenna.m_measureToIndex);
  return withName ? FormatResourceStringValue(kAntennaWithMeasure, antenna.m_name, measuredTo) : measuredTo;
}

// Sets `text` on every path and returns whether the offsets are known. An unset phase centre
// offset counts as 0, so that its mark does not enter the sum. `offset` is worked out early but
// used only after HasOffset has confirmed it.
bool GetAntennaOffsetText(const CAntenna& antenna, QString& text) {
  // The offset that heights are reduced with: the mark's, and the antenna file's own values for the type.
  const double offset =
      antenna.VerticalOffsetForRaw() + (platform::IsSet(antenna.m_phaseCentreOffset) ? antenna.m_phaseCentreOffset : 0);
  // An unknown type is taken as slant for any mark after the first, index 0; a known type is slant
  // when it has a radius.
  const bool slant = antenna.IsTypeUnknown() ? antenna.m_measureToIndex > 0 : antenna.HasRadius();
  if (slant) {
    // The radius is tested again for the unknown type, which can get here without one.
    const bool known = antenna.HasOffset() && antenna.HasRadius();
    text = known ? FormatResourceStringValue(kSlantOffsets, FormatAntennaLength(antenna.m_slantRadius),
                                             FormatAntennaLength(offset))
                 : LoadResourceString(kSlantOffsetsUnknown);
    return known;
  }
  if (!antenna.HasOffset()) {
    text = LoadResourceString(kVerticalOffsetUnknown);
    return false;
  }
  text = FormatResourceStringValue(kVerticalOffset, FormatAntennaLength(offset));
  return true;
}

}  // namespace corvane
