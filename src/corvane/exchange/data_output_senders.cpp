#include "corvane/exchange/data_output_senders.h"

#include <cmath>
#include <numbers>

#include "corvane/document/job_document.h"
#include "corvane/exchange/external_data_out.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/routines/manual_shot_forms.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "instruments/shot_data.h"
#include "rtk/antennas/antenna.h"
#include "rtk/records/output_data.h"

namespace corvane {
namespace {

constexpr TextId kCannotSend{6446};
constexpr double kLowestSetValue = -9.99e7;

const DataOutSettings& Settings() {
  return GetSettings().m_dataOut;
}

bool IsOn() {
  return Settings().enabled && CExternalDataOut::GetInstance().IsOpen();
}

bool Report(bool sent) {
  if (!sent) MessageBoxTextType(LoadResourceString(kCannotSend), MessageStyle::Error);
  return sent;
}

QString TypeOf(DataOutputShot kind) {
  switch (kind) {
    case DataOutputShot::Sideshot:
      return QStringLiteral("SS");
    case DataOutputShot::Observation:
      return QStringLiteral("OB");
    case DataOutputShot::Stake:
      return QStringLiteral("SK");
  }
  return {};
}

double Pick(double reduced, double raw) {
  return reduced > kLowestSetValue ? reduced : raw;
}

constexpr double kFullTurn = 2 * std::numbers::pi;

/// The shot's horizontal circle reading; the backsight record that precedes it gives the circle at the backsight.
/// Under true azimuths, and for a reading keyed in as an azimuth, it goes out within one turn; otherwise as it stands.
double HorizontalToSend(const CShotData& shot) {
  const double reading = Pick(shot.m_reducedHorizontalAngle, shot.m_horizontalAngle);
  const bool keyedIn = iGetCaps(iGetInstrument(), InstCaps::KeyedIn) != 0;
  const bool withinOneTurn = keyedIn ? LastManualShotKeyedAsAzimuth() : GetSettings().m_surveying.trueAz;
  return withinOneTurn ? mod2PI(reading) : reading;
}

/// Where directions are true azimuths, the zenith angle goes out as the instrument reads it on face 1. A keyed-in
/// reading goes out as the surveyor typed it.
double ZenithToSend(const CShotData& shot) {
  const double zenith = Pick(shot.m_reducedZenithAngle, shot.m_zenithAngle);
  const bool keyedIn = iGetCaps(iGetInstrument(), InstCaps::KeyedIn) != 0;
  if (keyedIn || !GetSettings().m_surveying.trueAz || zenith <= std::numbers::pi) return zenith;
  return std::fmod(kFullTurn - zenith + kFullTurn, kFullTurn);
}

}  // namespace

bool SendSetupToDataOutput() {
  if (!IsOn() || !Settings().sendObservations) return true;
  return Report(CExternalDataOut::GetInstance().SendCurrentSetup());
}

void SendShotToDataOutput(DataOutputShot kind, const CShotData& shot, const CPointRecord* point) {
  if (!IsOn()) return;
  CExternalDataOut& output = CExternalDataOut::GetInstance();
  if (Settings().sendObservations) {
    const bool sent = output.SendObservation(
        TypeOf(kind), point ? point->GetName() : QString(), point ? point->GetDescription() : QString(),
        HorizontalToSend(shot), ZenithToSend(shot), Pick(shot.m_reducedSlopeDistance, shot.m_slopeDistance));
    // The surveyor is told, and the point still goes out.
    std::ignore = Report(sent);
  }
  if (Settings().sendCoordinates && point && kind != DataOutputShot::Observation) {
    // Report tells the surveyor of a point that did not go out; nothing follows it.
    std::ignore = Report(output.SendPoint(QDateTime::currentDateTime(), point->GetName(), point->GetDescription(),
                                          point->GetNorthing(), point->GetEasting(), point->GetElevation()));
  }
}

void SendGnssPointToDataOutput(DataOutputShot kind, const CRtkPositionOutputData& position, const CPointRecord* point) {
  if (!IsOn()) return;
  CExternalDataOut& output = CExternalDataOut::GetInstance();
  const QDateTime now = QDateTime::currentDateTime();
  // The job keeps a vector only from a base that the GNSS setup has complete; a point it placed by its position alone
  // goes out as a position.
  const CurrentSetup& setup = GetJobDocument()->GetCurrentSetup();
  const bool storedVector = position.m_baseline.IsBaselineValid() && setup.GetGnssSetup().IsGnssSetupComplete();
  if (Settings().sendObservations && storedVector) {
    const Vector3& delta = position.m_baseline.m_delta;
    const double antennaHeight = setup.GetGnssSetup().m_roverAntenna.AntennaHeightReferencePc();
    const bool sent =
        output.SendBaseline(now, TypeOf(kind), point ? point->GetName() : QString(),
                            point ? point->GetDescription() : QString(), delta.x, delta.y, delta.z, antennaHeight);
    // The surveyor is told, and the point still goes out.
    std::ignore = Report(sent);
  }
  if (!Settings().sendCoordinates || !point || kind == DataOutputShot::Observation) return;
  if (!Report(output.SendPoint(now, point->GetName(), point->GetDescription(), point->GetNorthing(),
                               point->GetEasting(), point->GetElevation()))) {
    return;
  }
  const LatLngHt& mark = position.m_position;
  // Report tells the surveyor of a point that did not go out; nothing follows it.
  std::ignore = Report(
      output.SendGnssPoint(now, point->GetName(), point->GetDescription(), mark.latitude, mark.longitude, mark.height));
}

bool SendGnssBaseToDataOutput(const CPointRecord& base, const CAntenna& antenna) {
  if (!IsOn() || !Settings().sendObservations) return true;
  return Report(CExternalDataOut::GetInstance().SendBasePoint(QDateTime::currentDateTime(), base.GetName(),
                                                              antenna.AntennaHeightReferencePc(), base.GetLatitude(),
                                                              base.GetLongitude(), base.GetGeodeticHeight()));
}

void SendNoteToDataOutput(const QString& text) {
  // Report tells the surveyor of a note that did not go out.
  if (IsOn()) std::ignore = Report(CExternalDataOut::GetInstance().SendNote(text));
}

void NotifyDataOutputOfJob() {
  if (IsOn()) CExternalDataOut::GetInstance().MarkJobSettingsPending();
}

}  // namespace corvane
