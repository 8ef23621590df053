#pragma once

#include <chrono>

#include "corvane/namespace.h"
#include "rtk/rtk.h"

// The reads of the receiver's position, status, post-processing status and satellites through which every GNSS screen
// goes. Each watches the base that the receiver reports: when the job's rover suddenly works against another base, the
// job's GNSS setup cannot stand, and the surveyor is told. One read runs at a time in the program, since message loops
// run inside a read; a second returns Failed at once. UI thread only.

namespace corvane {

/// Two base positions closer than this, with the same antenna, are the same base.
inline constexpr double kBaseChangeTolerance = 0.02;

/// What CheckBaseChange made of the reported base.
enum class BaseChange { None = 0, Declined = 1, Taken = 2, WaitFailed = -1 };

rtkReceiverError ReadGpsPosition(ReceiverHandle receiver, CRtkPositionOutputData& position);
rtkReceiverError ReadReceiverStatus(ReceiverHandle receiver, CRtkStatusOutputData& status);
rtkReceiverError ReadPostProcessStatus(ReceiverHandle receiver, CRtkStatusOutputData& status);
rtkReceiverError ReadSatelliteInfo(ReceiverHandle receiver, CRtkSvOutputData& satellites);
/// Reads the status again every 50 ms until a read succeeds or the time is up. The result of the last read, or its
/// status's error where the read itself succeeded.
rtkReceiverError ReadReceiverStatusWithin(ReceiverHandle receiver, CRtkStatusOutputData& status,
                                          std::chrono::milliseconds time);

/// Hands a datum transformation that the correction stream brought since the last call to the job's coordinate system,
/// when that takes its datum from the stream. Ok also when there was nothing to hand on.
rtkReceiverError ApplyRtcmDatumParameters(ReceiverHandle receiver);
/// As ApplyRtcmDatumParameters, and tells the surveyor of a transformation that the job could not put in force: it is
/// taken with the read, and comes again only once the network changes it.
void ApplyRtcmDatumParametersOrTell(ReceiverHandle receiver);

/// The quick-start survey for a base that the rover hears in place of the job's, which the GNSS screens provide.
class NewBaseSurvey {
 public:
  virtual ~NewBaseSurvey() = default;
  [[nodiscard]] virtual bool IsRunning() const = 0;
  /// True when the survey may go on over the new base.
  [[nodiscard]] virtual bool Run(const LatLngHt& base, const CAntenna& antenna) = 0;
};

/// Borrows the survey; null when none is offered, and a changed base then only clears the job's GNSS setup.
void SetNewBaseSurvey(NewBaseSurvey* survey);

/// Whether the base reported with the data differs from the base of the job's setup, and what became of that.
[[nodiscard]] BaseChange CheckBaseChange(const LatLngHt& base, const CAntenna& antenna);

/// Whether two geodetic positions agree within a distance in metres on north, east and height.
[[nodiscard]] bool IsGeodeticWithinTolerance(const LatLngHt& first, const LatLngHt& second, double tolerance);

}  // namespace corvane
