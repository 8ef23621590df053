#include "corvane/gnss/survey/gps_receiver_reads.h"

#include <cmath>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_handle.h"
#include "corvane/gnss/quickstart/base_point_search.h"
#include "corvane/gnss/survey/gps_new_base.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/system/clock.h"

namespace corvane {
namespace {

constexpr TextId kBaseChanged{4385};
constexpr TextId kSetUpAgain{4393};
constexpr TextId kTryAgain{3591};
constexpr TextId kClearSetup{4451};
constexpr TextId kDatumNotApplied{4479};

/// A base heard this far from the point that a job's recorded base stands on is another base: farther than an
/// autonomous position strays, and as far as the quick start lets a base lie from the receiver's own position.
constexpr double kOtherBaseMetres = 30.0;

NewBaseSurvey* g_newBaseSurvey = nullptr;

bool& ReadInProgress() {
  static bool reading = false;
  return reading;
}

GnssSetup* CurrentGnssSetup() {
  CCorvaneDoc* document = GetJobDocument();
  return document ? &document->GetCurrentSetup().GetGnssSetup() : nullptr;
}

/// The recorded base position of the setup; the setup keeps latitude, longitude and height as x, y and z.
LatLngHt RecordedBase(const GnssSetup& setup) {
  const CLocation& base = setup.m_startedBasePosition;
  return {base.x, base.y, base.z};
}

/// A setup taken up again from the job's records, as a job that is opened goes on where it was left, knows where its
/// base stood only by the base's point; it never heard its base. A base reported well away from that point is another.
bool IsAwayFromTheBasePoint(const GnssSetup& setup, const LatLngHt& base) {
  const CPointRecord* point = setup.GetGnssBasePoint();
  if (!point) return false;
  const CLocation mark = point->GetGeodeticPosition();
  const LatLngHt at{mark.x, mark.y, mark.z};
  return IsSet(at.latitude) && IsSet(at.longitude) && HorizontalDistance(base, at) > kOtherBaseMetres;
}

/// Runs one library read under the program-wide guard, and lets the base that came with fresh data be checked.
template <class Output, class Read, class Reset>
rtkReceiverError GuardedRead(ReceiverHandle receiver, Output& output, Read read, Reset reset) {
  bool& reading = ReadInProgress();
  if (reading) return rtkReceiverError::Failed;
  reading = true;
  const rtkReceiverError result = read(receiver, output);
  if (result == rtkReceiverError::Ok && output.m_error == rtkReceiverError::Ok &&
      CheckBaseChange(output.m_basePosition, output.m_baseAntenna) == BaseChange::Taken) {
    reset(output);
    rtkResetAfterDcob(rtkGetInstrument({}));
  } else if (result == rtkReceiverError::Ok) {
    // After a change of base the transformation waits for a read that comes from the new one.
    ApplyRtcmDatumParametersOrTell(receiver);
  }
  reading = false;
  return result;
}

void ResetSatellites(CRtkSvOutputData& satellites) {
  satellites = {};
  satellites.m_error = rtkReceiverError::Failed;
}

}  // namespace

bool IsGeodeticWithinTolerance(const LatLngHt& first, const LatLngHt& second, double tolerance) {
  if (!first.IsValid() || !second.IsValid()) return false;
  const double north = NorthDistance(first.latitude - second.latitude, first.height);
  const double east = EastDistance(first.latitude, first.longitude - second.longitude, first.height);
  return std::abs(north) <= tolerance && std::abs(east) <= tolerance &&
         std::abs(first.height - second.height) <= tolerance;
}

rtkReceiverError ApplyRtcmDatumParameters(ReceiverHandle receiver) {
  CCorvaneDoc* document = GetJobDocument();
  if (!document || !document->HasJob()) return rtkReceiverError::Ok;
  CHvnProjection& engine = document->GetCurrentSetup().GetProjectionEngine();
  if (!engine.UsesRtdDatum() || !rtkNewRTCMDatumParameters(receiver)) return rtkReceiverError::Ok;
  CDatumRTCMParameters parameters;
  if (const rtkReceiverError result = rtkReturnRTCMDatumParameters(receiver, parameters);
      result != rtkReceiverError::Ok) {
    return result;
  }
  CDatumRTCMResGrid residuals;
  if (rtkNewRTCMDatumResGrid(receiver)) {
    if (const rtkReceiverError result = rtkReturnRTCMDatumResGrid(receiver, residuals); result != rtkReceiverError::Ok)
      return result;
  }
  return engine.ApplyRtcmTransformation(parameters, residuals) ? rtkReceiverError::Ok : rtkReceiverError::Failed;
}

void ApplyRtcmDatumParametersOrTell(ReceiverHandle receiver) {
  if (ApplyRtcmDatumParameters(receiver) != rtkReceiverError::Ok)
    MessageBoxByIdType(kDatumNotApplied, MessageStyle::Warning);
}

BaseChange CheckBaseChange(const LatLngHt& base, const CAntenna& antenna) {
  GnssSetup* setup = CurrentGnssSetup();
  if (!base.IsValid() || !setup || !setup->IsGnssSetupComplete()) return BaseChange::None;
  if (setup->CompareWithGnssBaseReceiver(rtkGetActiveInstrumentName()) != GnssReceiverRole::Rover)
    return BaseChange::None;
  const LatLngHt recorded = RecordedBase(*setup);
  if (!recorded.IsValid()) {
    if (!IsAwayFromTheBasePoint(*setup, base)) return BaseChange::None;
  } else if (IsGeodeticWithinTolerance(base, recorded, kBaseChangeTolerance) &&
             antenna == setup->m_startedBaseAntenna) {
    return BaseChange::None;
  }

  LatLngHt newBase = base;
  CAntenna newAntenna = antenna;
  if (rtkGetCaps(rtkGetInstrument({}), rtkReceiverCaps::ReportsBaseAntennaAtOnce) == 0 &&
      !WaitForBaseAntenna(*setup, newBase, newAntenna)) {
    return BaseChange::WaitFailed;
  }
  const bool surveyRunning = g_newBaseSurvey && g_newBaseSurvey->IsRunning();
  if (!surveyRunning && StoreNewBase(JobHandle::OpenJob().Document(), newBase, newAntenna)) return BaseChange::Taken;

  // The rover now works against another base, so the observations that follow cannot be reduced with the setup's
  // until the survey has been set up over the new one.
  MessageBoxByIdType(kBaseChanged, MessageStyle::Warning);
  if (surveyRunning) {
    setup->ClearGnssSetup();
    return BaseChange::None;
  }
  while (g_newBaseSurvey) {
    if (g_newBaseSurvey->Run(newBase, newAntenna)) return BaseChange::Taken;
    if (!AskYesNo(LoadResourceString(kSetUpAgain), LoadResourceString(kTryAgain), LoadResourceString(kClearSetup)))
      break;
  }
  if (GnssSetup* still = CurrentGnssSetup()) still->ClearGnssSetup();
  return BaseChange::Declined;
}

void SetNewBaseSurvey(NewBaseSurvey* survey) {
  g_newBaseSurvey = survey;
}

rtkReceiverError ReadGpsPosition(ReceiverHandle receiver, CRtkPositionOutputData& position) {
  return GuardedRead(receiver, position, rtkReturnGpsPosition, [](CRtkPositionOutputData& data) { data.InitData(); });
}

rtkReceiverError ReadReceiverStatus(ReceiverHandle receiver, CRtkStatusOutputData& status) {
  return GuardedRead(receiver, status, rtkReturnReceiverStatus, [](CRtkStatusOutputData& data) { data.InitData(); });
}

rtkReceiverError ReadPostProcessStatus(ReceiverHandle receiver, CRtkStatusOutputData& status) {
  return GuardedRead(receiver, status, rtkReturnPostProcessStatus, [](CRtkStatusOutputData& data) { data.InitData(); });
}

rtkReceiverError ReadSatelliteInfo(ReceiverHandle receiver, CRtkSvOutputData& satellites) {
  return GuardedRead(receiver, satellites, rtkReturnSatInfo, ResetSatellites);
}

rtkReceiverError ReadReceiverStatusWithin(ReceiverHandle receiver, CRtkStatusOutputData& status,
                                          std::chrono::milliseconds time) {
  constexpr auto kRetryWait = std::chrono::milliseconds(50);
  const Deadline deadline(time);
  while (true) {
    const rtkReceiverError result = ReadReceiverStatus(receiver, status);
    if (result != rtkReceiverError::Ok) {
      if (deadline.HasPassed()) return result;
    } else if (status.m_error == rtkReceiverError::Ok || deadline.HasPassed()) {
      return status.m_error;
    }
    Clock::Sleep(kRetryWait);
  }
}

}  // namespace corvane
