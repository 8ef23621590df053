#include "corvane/gnss/ui/survey/gps_control_occupy.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/gnss_survey_state.h"
#include "corvane/document/job_calibration_pairs.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_level_records.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/gnss/survey/far_gnss_position.h"
#include "corvane/gnss/survey/gnss_job_writes.h"
#include "corvane/gnss/survey/gps_receiver_helpers.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr CGpsControlScreen::Layout kLayouts{
    .plain = DialogId{1931}, .withBubble = DialogId{1939}, .solution = ControlId{878}, .pdop = ControlId{818}};
constexpr ControlId kUseVertical{507};
constexpr ControlId kUseHorizontal{814};
constexpr ControlId kLatitude{875};
constexpr ControlId kLongitude{876};
constexpr ControlId kHeight{877};

constexpr int kPositionDecimals = 5;

constexpr TextId kPointNotStored{8931};
constexpr TextId kPairNotStored{8991};

bool IsNoPosition(SolutionType type) {
  return type == SolutionType::Other || type == SolutionType::NoPosition;
}

/// The job's vertical mode 0 keeps heights by geoid or calibration; only then can a point be used vertically.
bool JobTakesVerticalCalibration(const JobHandle& job) {
  return job.Setup().GetProjectionEngine().GetVerticalMode() == 0;
}

/// Asks before a far measurement is paired with the control point; true to pair it. Far is from the point's own
/// position, or from the site calibration in force for what the pair is to serve.
bool AcceptFarMeasurement(const JobHandle& job, const CPointRecord& control, const CRtkPositionOutputData& position,
                          bool horizontal, bool vertical) {
  const geodesy::LatLon measured{position.m_position.latitude, position.m_position.longitude};
  return AcceptFarPairing(job.Document(), control.GetName(),
                          DistanceFromKnownPosition(job.Document(), control, measured), measured, horizontal, vertical);
}

}  // namespace

CGpsControlOccupy::CGpsControlOccupy(const JobHandle& job, const QString& gnssName, Window* parent)
    : CGpsControlScreen(job, gnssName, kLayouts, GnssCriteriaMode::Control, parent), m_gnssName(gnssName) {
  m_readsControls = true;
}

CGpsControlOccupy::~CGpsControlOccupy() = default;

void CGpsControlOccupy::DoDataExchange(CDataExchange& dx) {
  CGpsControlScreen::DoDataExchange(dx);
  DDX_Text(dx, kLatitude, m_latitudeText);
  DDX_Text(dx, kLongitude, m_longitudeText);
  DDX_Text(dx, kHeight, m_heightText);
  DDX_Check(dx, kUseVertical, m_useVertical);
  DDX_Check(dx, kUseHorizontal, m_useHorizontal);
}

void CGpsControlOccupy::OnInitDialog() {
  CGpsControlScreen::OnInitDialog();
  ShowUseBoxes();
  // A receiver with a tilt sensor shows its bubble and status in the place of the position rows.
  ShowRowsForReceiver({kLatitude, kLongitude, kHeight});
  LoadControls();
  StartUpdates();
}

void CGpsControlOccupy::ShowUseBoxes() {
  if (m_kind == ControlOccupationKind::OccupyOnly) {
    // The benchmark is measured for its elevation alone.
    ShowDlgItem(kUseHorizontal, false);
    m_useVertical = m_controlPoint && m_controlPoint->HasElevation();
    EnableDlgItem(kUseVertical, false);
    return;
  }
  ShowDlgItem(kUseHorizontal, m_controlPoint && m_controlPoint->HasHorizontal());
  ShowDlgItem(kUseVertical, JobTakesVerticalCalibration(m_job) && m_controlPoint && m_controlPoint->HasElevation());
}

bool CGpsControlOccupy::ShowPosition() {
  if (IsNoPosition(m_polledPosition.m_solutionType)) {
    ShowNoPosition();
    return true;
  }
  m_position = m_polledPosition;
  const LatLngHt& mark = m_position.m_position;
  m_latitudeText = FormatLatitude(mark.latitude, kPositionDecimals);
  m_longitudeText = FormatLongitude(mark.longitude, kPositionDecimals);
  m_heightText = FormatElevation(mark.height, {.withUnit = true});
  ShowQuality();
  return true;
}

void CGpsControlOccupy::ClearPosition(bool clearAll) {
  ClearQuality(clearAll);
  for (QString* text : {&m_latitudeText, &m_longitudeText, &m_heightText}) text->clear();
  ShowMembers();
}

bool CGpsControlOccupy::StorePosition() {
  if (!StopCollectionForStore(ReceiverSupportsSurvey())) return false;
  if (m_kind == ControlOccupationKind::OccupyOnly) {
    CloseWithResult(DialogResult::Ok);
    return false;
  }
  // Not refused, as the surveyor may mean it; on No the screen stays open to be left, as when no site can be placed.
  if (m_controlPoint && !AcceptFarMeasurement(m_job, *m_controlPoint, m_position,
                                              m_useHorizontal && m_controlPoint->HasHorizontal(), m_useVertical))
    return false;
  if (m_kind == ControlOccupationKind::Pair && !DefineProjectionIfNone()) return false;
  if (!m_controlPoint || !StoreCalibrationPartner(m_job.Document(), *m_controlPoint, m_gnssName, m_measurementKind,
                                                  m_position, m_useHorizontal, m_useVertical)) {
    CloseWithResult(DialogResult::Cancel);
    return false;
  }
  CloseWithResult(DialogResult::Ok);
  return false;
}

bool CGpsControlOccupy::DefineProjectionIfNone() {
  CHvnProjection& engine = m_job.Setup().GetProjectionEngine();
  if (!engine.HasNoProjection() || !m_controlPoint) return true;
  // The first control point occupied on a job without a coordinate system places a local site there. The engine has
  // shown why it could not; the screen stays open for the surveyor to cancel.
  const LatLngHt& mark = m_position.m_position;
  return engine.CreateSiteFromPosition({mark.latitude, mark.longitude, mark.height},
                                       {m_controlPoint->GetNorthing(), m_controlPoint->GetEasting()},
                                       m_controlPoint->GetName(), true);
}

bool StoreCalibrationPartner(CCorvaneDoc& document, CPointRecord& control, const QString& gnssName, int pairMode,
                             const CRtkPositionOutputData& position, bool horizontal, bool vertical) {
  const bool averages = pairMode == static_cast<int>(GnssControlPairing::AveragePartner);
  const auto refuse = [](TextId why) {
    MessageBoxByIdType(why, MessageStyle::Error);
    return false;
  };
  // An old partner that stays would stand beside the new measurement in the calibration; one that a level loop
  // opens or closes on is kept, as by every measurement stored under a benchmark's name.
  if (CPointRecord* old = document.GetPointDatabase().FindPointByName(gnssName); old && !averages) {
    if (RefuseMeasurementOverBenchmark(document, *old)) return false;
    if (!document.DeletePoint(old)) return refuse(kPointNotStored);
  }
  const QString controlName = control.GetName();
  CNewGpsPoint builder(
      document, gnssName, controlName,
      position.m_solutionType == SolutionType::Autonomous ? GnssPointKind::Autonomous : GnssPointKind::Data);
  builder.m_referencePointName = controlName;
  builder.m_geodeticPosition = GeodeticOf(position);
  builder.m_existingPointAction = static_cast<ExistingPointAction>(pairMode);
  builder.m_prompts = PointPrompts{};
  if (!StoreGnssPoint(document, builder, position)) return false;
  // The store has sent the observation to the data output.
  JobCalibrationPairs pairs(document);
  const bool paired = averages || pairs.AddCalibrationPair(controlName, gnssName, false);
  if (!paired || !pairs.SetCalibrationHorizontal(controlName, horizontal) ||
      !pairs.SetCalibrationVertical(controlName, vertical)) {
    return refuse(kPairNotStored);
  }
  return true;
}

}  // namespace corvane
