#pragma once

#include <QString>

#include "corvane/namespace.h"

// What GNSS routines ask of the active receiver and of the job's GNSS setup before they measure: what the receiver
// can do, whether the survey is set up and its port open, and how its antenna is described. Without an active receiver
// every capability is absent and the port does not open.

namespace rtk {
class CAntenna;
}

namespace corvane {

/// Whether the receiver logs raw data for post-processing, by itself or at the rover's logging interval.
[[nodiscard]] bool IsReceiverLoggingActive();
/// Whether the receiver can survey at all: in real time, or by logging.
[[nodiscard]] bool ReceiverSupportsSurvey();
[[nodiscard]] bool ReceiverHasCapability23();
/// The receiver's measuring mode that a new measurement starts in, from 0 to 3.
[[nodiscard]] int GetDefaultGnssMeasureMode();

/// Opens the receiver's port and makes the receiver the active one of the settings. A cancelled or refused opening
/// is not reported.
[[nodiscard]] bool OpenReceiverPort(bool showError);
/// A base is set, the rover is complete and the job's coordinates can be transformed.
[[nodiscard]] bool IsGnssSurveyReady();
struct GnssSurveyState {
  bool connected = false;  ///< Ready, the port open, and the active receiver the rover that the job recorded.
  bool portOpen = false;
};
[[nodiscard]] GnssSurveyState GetGnssSurveyState();
[[nodiscard]] bool IsGnssSurveyConnected();

/// Whether the receiver's own antenna belongs to it.
[[nodiscard]] bool ReceiverMatchesAntenna();
/// Whether the active receiver is the rover that the job recorded, with its antenna. False, with a message, when the
/// receiver does not say who it is.
[[nodiscard]] bool IsGnssReceiverRecorded();
/// Makes the active receiver the job's rover, with its antenna, after asking where the receiver wants it. True to go
/// on.
[[nodiscard]] bool SetupGnssReceiverAndAntenna();

/// Tells the surveyor what a receiver of the Ventrix brand asks before it is used.
void ShowVentrixReceiverNotice();
/// A site ID that the receiver takes: `id`, or the receiver's own form of it, which the surveyor is told of and, unless
/// only logging asks and the rover does not log, the job notes.
[[nodiscard]] QString GetValidSiteId(const QString& id, bool forLogging);
/// Sets the receiver up to log the session for post-processing, static or moving, and notes it in the job. False,
/// after the receiver's reason, when it refuses.
[[nodiscard]] bool SetupPostProcessSession(bool staticSession, const QString& name);

/// The kind of a receiver's logging session, as status lines name it; empty for another kind.
[[nodiscard]] QString GetPostProcessKindName(int kind);
/// The job's code of the receiver's kind of solution.
[[nodiscard]] int MapGnssSolutionKind(int kind);

/// What the antenna height is measured to; with `withName`, behind the antenna's name.
[[nodiscard]] QString GetAntennaMeasureText(const CAntenna& antenna, bool withName);
/// The antenna's offsets from the mark to what its height is measured to. False, with a text that says so, when they
/// are not known.
[[nodiscard]] bool GetAntennaOffsetText(const CAntenna& antenna, QString& text);

/// How a grid point is to be measured with GNSS, as the surveyor chose for a calibration point.
enum class GnssControlPairing { New = 0, ReplacePartner = 6, AveragePartner = 8 };
/// Whether the grid point may be measured with GNSS; tells the surveyor why not, and asks how a calibration point's
/// partner is to be treated.
[[nodiscard]] bool CheckGridPointForGnssMeasure(const QString& gridName, GnssControlPairing& pairing);

}  // namespace corvane
