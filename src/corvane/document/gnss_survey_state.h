#pragma once

#include <QString>

#include "corvane/namespace.h"

// What GNSS routines ask of the job's GNSS setup and the active receiver together before they measure: whether the
// survey is set up and its receiver the job's rover, the site ID that the job notes, and whether a grid point may be
// measured as control.

namespace corvane {

class CCorvaneDoc;

/// A base is set, the rover is complete and the job's coordinates can be transformed.
[[nodiscard]] bool IsGnssSurveyReady(const CCorvaneDoc& document);
struct GnssSurveyState {
  bool connected = false;  ///< Ready, the port open, and the active receiver the rover that the job recorded.
  bool portOpen = false;
};
[[nodiscard]] GnssSurveyState GetGnssSurveyState(const CCorvaneDoc& document);
[[nodiscard]] bool IsGnssSurveyConnected(const CCorvaneDoc& document);

/// Whether the active receiver is the rover that the job recorded, with its antenna. False, with a message, when the
/// receiver does not say who it is.
[[nodiscard]] bool IsGnssReceiverRecorded(const CCorvaneDoc& document);
/// Makes the active receiver the job's rover, with its antenna, after asking where the receiver wants it. True to go
/// on.
[[nodiscard]] bool SetupGnssReceiverAndAntenna(CCorvaneDoc& document);

/// A site ID that the receiver takes: `id`, or the receiver's own form of it, which the surveyor is told of and, unless
/// only logging asks and the rover does not log, the job notes.
[[nodiscard]] QString GetValidSiteId(CCorvaneDoc& document, const QString& id, bool forLogging);
/// Sets the receiver up to log the session for post-processing, static or moving, and notes it in the job. False,
/// after the receiver's reason, when it refuses.
[[nodiscard]] bool SetupPostProcessSession(CCorvaneDoc& document, bool staticSession, const QString& name);

/// How a grid point is to be measured with GNSS, as the surveyor chose for a calibration point.
enum class GnssControlPairing { New = 0, ReplacePartner = 6, AveragePartner = 8 };
/// Whether the grid point may be measured with GNSS; tells the surveyor why not, and asks how a calibration point's
/// partner is to be treated.
[[nodiscard]] bool CheckGridPointForGnssMeasure(const CCorvaneDoc& document, const QString& gridName,
                                                GnssControlPairing& pairing);

}  // namespace corvane
