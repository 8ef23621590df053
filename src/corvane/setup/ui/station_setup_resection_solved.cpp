/*
 * Shows a solved resection or a set of several backsights on a wizard page and turns it into the
 * job's station setup. The solution comes from whichever engine the current setup holds; the
 * resection engine is looked at first. Storing copies station name, backsight name and circle
 * reading into the wizard, may turn the instrument's circle so that the backsight reads its true
 * azimuth, and then hands over to the wizard's own StoreSetup. The engines are deleted only after
 * that has succeeded, so after a failure the page still has its solution to show and to store
 * again.
 */
#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_setup_records.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/unit_names.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/multi_backsight_engine.h"
#include "corvane/setup/resection_engine.h"
#include "corvane/setup/ui/instrument_steps.h"
#include "corvane/setup/ui/point_description.h"
#include "corvane/setup/ui/station_setup_resection.h"
#include "corvane/setup/ui/station_setup_wizard.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21052};
constexpr DialogId kObservationsPage{21029};
constexpr DialogId kBacksightPage{21021};
constexpr ControlId kInstrumentHeight{432};
constexpr ControlId kResults{1187};
constexpr ControlId kStationName{3872};
constexpr ControlId kBacksightName{3873};
constexpr ControlId kBacksightAzimuth{3874};
constexpr ControlId kBacksightCircle{3875};

constexpr TextId kPointLabel{2950};
constexpr TextId kDescriptionLabel{2065};
constexpr TextId kCoordinatesLabel{2549};
constexpr TextId kCodesLabel{4987};
constexpr TextId kErrorsHeading{7230};
constexpr TextId kErrorsHeadingValue{7232};
constexpr TextId kErrorsPrefix{4804};
constexpr TextId kOrientationError{7231};
constexpr TextId kFace1Correction{7640};
constexpr TextId kFace2Correction{7641};
constexpr TextId kNoElevation{6289};
constexpr TextId kStoreWithoutElevation{6785};
constexpr TextId kHorizontalOnly{6290};
constexpr TextId kKeepLooking{6786};
constexpr TextId kCircleNotRead{3538};
constexpr TextId kCircleNotSet{3539};

// Any non-zero capability value counts as yes.
bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

const CPointRecord* FindPoint(const JobHandle& job, const QString& name) {
  return job.Document().GetPointDatabase().FindPointByName(name);
}

/// The azimuth, as the surveyor reads it, from the station to the point.
double AzimuthTo(const JobHandle& job, const CLocation& station, const QString& name) {
  const CPointRecord* point = FindPoint(job, name);
  // A point that is not found gives kUnset, the same marker as a missing direction, so callers
  // have one case to test.
  const double direction = point ? station.InverseTo(point->GetGridLocation()).direction : kUnset;
  // The marker is tested before the conversion so that it never enters the angle arithmetic. The
  // outer mod2PI brings the converted azimuth back into one turn.
  return IsSet(direction) ? mod2PI(DirectionToAzimuthRadians(mod2PI(direction))) : kUnset;
}

}  // namespace

CStationSetupResectionSolved::CStationSetupResectionSolved(CStationSetupWizard& wizard)
    : CWizardCEPage(kLayout), m_wizard(wizard) {
  SetCloseWithOthers(false);
  m_results.SetExportAllowed(false);
  m_results.SetRecordPastResults(false);
}

void CStationSetupResectionSolved::DoDataExchange(CDataExchange& dx) {
  DDX_ResultList(dx, kResults, m_results);
}

// The page is filled here, each time the wizard finds it available, so the rows follow the
// engine's present solution.
bool CStationSetupResectionSolved::IsPageAvailable(bool forward) {
  const bool available = CWizardCEPage::IsPageAvailable(forward);
  if (available) ShowSolution();
  return available;
}

PageChoice CStationSetupResectionSolved::OnWizardBack() {
  return kObservationsPage;
}

// With neither engine present the page keeps what it last showed.
void CStationSetupResectionSolved::ShowSolution() {
  if (m_wizard.Job().Setup().GetResectionEngine()) {
    ShowResection();
  } else if (m_wizard.Job().Setup().GetMultiBacksightEngine()) {
    ShowMultipleBacksights();
  }
}

// The azimuth shown is computed from the coordinates of the station passed in, because a resected
// station need not be in the point database yet.
void CStationSetupResectionSolved::ShowBacksight(const CLocation& station, const QString& backsightName,
                                                 double referenceCircle) {
  SetDlgItemText(kInstrumentHeight, FormatDistance3Decimals(m_wizard.m_instrumentHeight, kWithUnit));
  SetDlgItemText(kBacksightName, backsightName);
  const double azimuth = AzimuthTo(m_wizard.Job(), station, backsightName);
  SetDlgItemText(kBacksightAzimuth, FormatAngle(azimuth, kSettingsDecimals));
  // With true azimuths on, storing turns the circle until the backsight reads its azimuth, so that
  // value is shown in place of the observed one. An instrument whose circle cannot be set keeps
  // the reference reading.
  const bool readsAzimuth = GetSettings().m_surveying.trueAz && !Can(InstCaps::CircleCannotBeSet);
  SetDlgItemText(kBacksightCircle, FormatAngle(readsAzimuth ? azimuth : referenceCircle, kSettingsDecimals));
}

// Dereferences the resection engine unchecked; ShowSolution has tested it.
void CStationSetupResectionSolved::ShowResection() {
  const ResectionEngineV2& solver = *m_wizard.Job().Setup().GetResectionEngine();
  const ResectionSolution& solution = solver.GetSolution();
  // Shown explicitly because ShowMultipleBacksights hides the same button.
  ShowDlgItem(kIdWizardNext);
  // Finish, which stores the setup, is the page's one primary action; Next, to a backsight besides, is the other way
  // on.
  Item<PushButton>(kIdWizardNext).SetDefault(false);
  // The page can be filled more than once, so the old rows go first.
  m_results.DeleteAllLines();
  m_results.AddLine(kPointLabel, solver.m_stationName);
  m_results.AddLine(kDescriptionLabel, solver.m_stationDescription);
  m_results.AddCoordinatesLines(LoadResourceString(kCoordinatesLabel), solution.station);
  m_results.AddBlankLine();
  m_results.AddLine(kErrorsHeading, LoadResourceString(kErrorsHeadingValue));
  m_results.AddGridCoordinateLines(LoadResourceString(kErrorsPrefix), GetDistanceUnitName(), solution.precision, false);
  m_results.AddAngleLine(kOrientationError, solution.face1Precision);
  m_results.AutoSizeColumns();
  SetDlgItemText(kStationName, solver.m_stationName);
  ShowBacksight(solution.station, solver.m_referencePointName, solver.m_referenceCircle);
}

// Here the station is an existing point, looked up by record id, and the results are the
// orientation corrections rather than coordinates and their errors. Needs the multi-backsight
// engine to exist.
void CStationSetupResectionSolved::ShowMultipleBacksights() {
  const CMultiBacksightEngine& solver = *m_wizard.Job().Setup().GetMultiBacksightEngine();
  // From several backsights there is no going on to a further backsight page.
  ShowDlgItem(kIdWizardNext, false);
  m_results.DeleteAllLines();
  const CPointRecord* station = m_wizard.Job().Document().GetPointDatabase().FindPointById(solver.m_stationRecordId);
  if (station) {
    m_results.AddLine(kPointLabel, station->GetName());
    if (!station->GetDescription().isEmpty()) m_results.AddLine(kDescriptionLabel, station->GetDescription());
    if (!station->GetCodesText().isEmpty())
      m_results.AddLine(LoadResourceString(kCodesLabel) + u':', station->GetCodesText());
    m_results.AddBlankLine();
  }
  m_results.AddAngleLine2(kFace1Correction, solver.GetFace1Correction());
  // The face 2 correction may be unset, and then gets no row.
  if (IsSet(solver.GetFace2Correction())) m_results.AddAngleLine2(kFace2Correction, solver.GetFace2Correction());
  m_results.AutoSizeColumns();
  SetDlgItemText(kStationName, station ? station->GetName() : QString());
  ShowBacksight(station ? station->GetGridLocation() : CLocation::InitNull(), solver.m_referencePointName,
                solver.GetReferenceBearing());
}

// Turns the circle so that the backsight reads its azimuth, and returns that azimuth. An empty
// result means that nothing may be stored. It reads the occupied and backsight names from the
// wizard, so both must be set before the call.
std::optional<double> CStationSetupResectionSolved::OrientOnTrueAzimuth(const KnownPointSolver& solver) {
  const CPointRecord* station = FindPoint(m_wizard.Job(), m_wizard.m_occupiedName);
  const double azimuth =
      station ? AzimuthTo(m_wizard.Job(), station->GetGridLocation(), m_wizard.m_backsightName) : kUnset;
  if (!IsSet(azimuth)) return std::nullopt;
  // With keyed-in readings the azimuth is taken as it is and no circle is read or set.
  if (Can(InstCaps::KeyedIn)) return azimuth;

  const CWaitCursor wait;
  // The face 1 angles used below only match a circle that is read on face 1.
  if (!IsInstrumentFace1()) return std::nullopt;
  const std::optional<double> circle = iGetCircle(iGetInstrument());
  if (!circle) {
    MessageBoxById(kCircleNotRead);
    return std::nullopt;
  }
  const auto& observations = solver.Observations();
  const auto backsight = std::ranges::find_if(observations, [&](const ResectionEngineDataV2& observation) {
    return observation.m_point && observation.m_point->GetName() == m_wizard.m_backsightName;
  });
  // Without an observation of the backsight there is no reading to relate the present circle to.
  if (backsight == observations.end() || backsight->m_sets.empty()) return std::nullopt;
  // Several backsights turn the circle by their mean orientation: the backsight's own reading would orient the
  // shots on it alone.
  const CMultiBacksightEngine* backsights = m_wizard.Job().Setup().GetMultiBacksightEngine();
  // The reference bearing plus the mean correction is the backsight reading that fits all the
  // backsights together. With a bearing of 40° and a correction of 2° it is 42°.
  const double meanReading = backsights && IsSet(backsights->GetFace1Correction())
                                 ? backsights->GetReferenceBearing() + backsights->GetFace1Correction()
                                 : kUnset;
  const double reading =
      IsSet(meanReading) ? meanReading : backsight->m_sets.front().m_foresightFace1.m_reducedHorizontalAngle;
  // The telescope need not point at the backsight: the present reading is shifted by azimuth minus
  // reading, which shifts every direction alike. For a circle at 100°, an azimuth of 90° and a
  // reading of 42°, the circle is set to 148°, a shift of 48°. The sum can leave the range of one
  // turn, hence mod2PI.
  if (!iSetCircle(iGetInstrument(), mod2PI(*circle + azimuth - reading))) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxById(kCircleNotSet);
    return std::nullopt;
  }
  return azimuth;
}

// Returns true only when the wizard has stored the setup. The steps depend on each other: the
// station point is stored first, then the names are set, then the circle is turned, and the
// engines go last.
bool CStationSetupResectionSolved::StoreSetup() {
  CurrentSetup& setup = m_wizard.Job().Setup();
  ResectionEngineV2* resection = setup.GetResectionEngine();
  CMultiBacksightEngine* backsights = setup.GetMultiBacksightEngine();
  if (!resection && !backsights) return false;
  // Both engines are handled through their common base; the cast gives the two branches of the
  // conditional one type.
  KnownPointSolver& solver = resection ? static_cast<KnownPointSolver&>(*resection) : *backsights;
  double referenceCircle = kUnset;
  if (resection) {
    // Asked only when the solution has no elevation and the user has not already settled for a
    // horizontal setup.
    if (!m_wizard.m_horizontalOnly && !resection->GetSolution().station.HasElevation()) {
      const QString question = LoadResourceString(kNoElevation) + u' ' + LoadResourceString(kStoreWithoutElevation);
      if (MessageBoxTextWithLabels(question, MessageStyle::YesNo, LoadResourceString(kHorizontalOnly),
                                   LoadResourceString(kKeepLooking)) != DialogResult::Yes)
        return false;
      // Kept in the wizard, so a repeated attempt does not ask again, and CheckOccupiedPoint below
      // takes its horizontal branch.
      m_wizard.m_horizontalOnly = true;
    }
    CStationSetupType& typePage = m_wizard.GetTypePage();
    CNewCogoPoint point = resection->MakeStationPoint(m_wizard.Job().Document());
    TakeDescriptionRow(point, typePage.GetResectionTab().GetDescriptionRow(), PromptGroup::General);
    // The station's name is held from other screens, where the point prompt would find it taken.
    typePage.ReleaseStationName();
    if (!m_wizard.Job().Document().SetupRecords().StoreStationPoint(*resection, true, point)) {
      // The point was not stored, so the name is held again for the next attempt.
      typePage.ReserveStationName(resection->m_stationName);
      return false;
    }
    m_wizard.m_occupiedName = resection->m_stationName;
    referenceCircle = resection->m_referenceCircle;
  } else {
    const CPointRecord* station =
        m_wizard.Job().Document().GetPointDatabase().FindPointById(backsights->m_stationRecordId);
    if (station) m_wizard.m_occupiedName = station->GetName();
    referenceCircle = backsights->GetReferenceBearing();
  }
  // Looks up the occupied name, so it has to follow the branches that set it.
  if (!m_wizard.CheckOccupiedPoint()) return false;
  // Set before OrientOnTrueAzimuth, which finds the backsight's point and observation by this
  // name.
  m_wizard.m_backsightName = solver.m_referencePointName;
  m_wizard.m_backsightCircle = referenceCircle;

  if (GetSettings().m_surveying.trueAz) {
    const std::optional<double> azimuth = OrientOnTrueAzimuth(solver);
    // The circle could not be oriented, so the setup is not stored and the engines stay.
    if (!azimuth) return false;
    // The setup adds its face-1 correction to the circle that it stores, to give what the backsight now reads.
    m_wizard.m_backsightCircle = backsights ? mod2PI(*azimuth - backsights->GetFace1Correction()) : *azimuth;
  }
  m_wizard.m_setupChanged = true;
  PlayFeedbackSound(FeedbackSound::Success);
  if (!m_wizard.StoreSetup()) return false;
  m_wizard.m_backsightDone = true;
  // The wizard's StoreSetup passes both engines on in its parameter block, and the solver
  // reference points into one of them, so they may not be deleted any earlier.
  setup.DeleteResectionEngine();
  setup.DeleteMultiBacksightEngine();
  return true;
}

// Stores the setup and goes on to take another backsight. The done mark and circle reading left by
// StoreSetup belong to the solved setup, so they are cleared for the next page; if storing failed,
// the page stays.
PageChoice CStationSetupResectionSolved::OnWizardNext() {
  const bool stored = StoreSetup();
  m_wizard.m_backsightDone = false;
  m_wizard.m_backsightCircle = 0;
  return stored ? kBacksightPage : kStayOnPage;
}

}  // namespace corvane
