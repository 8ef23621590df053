#pragma once

#include <QString>

#include "corvane/namespace.h"

// What GNSS routines ask of the active receiver before they measure: what the receiver can do, whether its port
// opens, and how its antenna is described. Without an active receiver every capability is absent and the port does not
// open. What they ask of the job's GNSS setup is in document/gnss_survey_state.h.

namespace rtk {
class CAntenna;
}  // namespace rtk

namespace corvane {

class CSettings;

/// Whether the receiver logs raw data for post-processing, by itself or at the rover's logging interval.
[[nodiscard]] bool IsReceiverLoggingActive();
/// Whether the receiver can survey at all: in real time, or by logging.
[[nodiscard]] bool ReceiverSupportsSurvey();
[[nodiscard]] bool ReceiverHasCapability23();
/// The receiver's measuring mode that a new measurement starts in, from 0 to 3.
[[nodiscard]] int GetDefaultGnssMeasureMode();

/// Opens the receiver's port and makes the receiver the active one of the settings. A cancelled or refused opening
/// is not reported.
[[nodiscard]] bool OpenReceiverPort(CSettings& settings, bool showError);

/// Whether the receiver's own antenna belongs to it.
[[nodiscard]] bool ReceiverMatchesAntenna();

/// Tells the surveyor what a receiver of the Ventrix brand asks before it is used.
void ShowVentrixReceiverNotice();

/// The kind of a receiver's logging session, as status lines name it; empty for another kind.
[[nodiscard]] QString GetPostProcessKindName(int kind);
/// The job's code of the receiver's kind of solution.
[[nodiscard]] int MapGnssSolutionKind(int kind);

/// What the antenna height is measured to; with `withName`, behind the antenna's name.
[[nodiscard]] QString GetAntennaMeasureText(const CAntenna& antenna, bool withName);
/// The antenna's offsets from the mark to what its height is measured to. False, with a text that says so, when they
/// are not known.
[[nodiscard]] bool GetAntennaOffsetText(const CAntenna& antenna, QString& text);

}  // namespace corvane
