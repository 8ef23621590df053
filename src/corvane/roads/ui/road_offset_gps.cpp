/*
 * Shows where a GNSS position lies along and beside a road, and chooses between this routine and
 * the total-station one by the job's operating mode. The measuring page passes its current
 * location to the RoadOffsetView that both routines use. Compute leaves station, offset and texts
 * in that view, and the previews, the description and the stored stake point are then taken from
 * there.
 */
#include "corvane/roads/ui/road_offset_gps.h"

#include "corvane/document/job_document.h"
#include "corvane/gnss/ui/quickstart/start_gnss_survey.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/road_station_offset.h"
#include "corvane/roads/ui/offset_settings.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/station_readings.h"
#include "framework/text/resource_strings.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr ControlId kTabs{1427};
constexpr ControlId kSetup{1179};
constexpr TextId kTitle{3480};
constexpr TextId kRoutineNote{6198};
/// The argument of the survey start that a road routine gives.
constexpr int kRoadSurveyStart = 1;
constexpr double kGridEast = 0.0;

}  // namespace

CRoadStationOffsetGps::CRoadStationOffsetGps(const JobHandle& job) : CRoadGpsBaseClass(job, kPageId) {
  // Called from a constructor, the virtual call runs this class's own version, which is the one
  // that clears m_view.
  ResetResults();
}

CRoadStationOffsetGps::~CRoadStationOffsetGps() = default;

void CRoadStationOffsetGps::DoDataExchange(CDataExchange& dx) {
  CRoadGpsBaseClass::DoDataExchange(dx);
  DDX_EasyTab(dx, kTabs, m_view.m_tabs);
  DDX_Text(dx, kSetup, m_setupText);
}

void CRoadStationOffsetGps::OnInitDialog() {
  CRoadGpsBaseClass::OnInitDialog();
  // The view gets a function instead of a road, since the pick-road page can change the road after
  // this page was made.
  m_view.Init(
      *this, [this] { return Road(); }, StationOffsetFlavour::Gnss);
}

bool CRoadStationOffsetGps::IsPageAvailable(bool forward) {
  CRoadRecord* road = Road();
  if (road) m_view.m_additionalPoints = PlaceAdditionalPoints(*road);
  // Notes are queued on the way forward only; coming back to the page leaves the list as it is.
  if (forward) {
    m_pendingNotes = {LoadResourceString(kTitle),
                      platform::Format(LoadResourceString(kRoutineNote), road ? road->GetName() : QString())};
  }
  m_view.m_previewStarted = false;
  m_view.m_lastZoomDistance = 0.0;
  m_setupText = GetCurrentSetupText(m_job.Setup(), false);
  SetDlgItemText(kSetup, m_setupText);
  return CRoadGpsBaseClass::IsPageAvailable(forward);
}

void CRoadStationOffsetGps::ResetResults() {
  m_view.Reset();
}

void CRoadStationOffsetGps::ClearPosition(bool reset) {
  CRoadGpsBaseClass::ClearPosition(reset);
  if (!IsWindow()) return;
  m_view.m_planPage.m_map.ClearPreviewAndRedraw(true);
  m_view.m_sectionPage.m_map.ClearPreviewAndRedraw(true);
}

void CRoadStationOffsetGps::ComputeAndShow() {
  CRoadRecord* road = Road();
  if (!road) return;
  m_view.SetMeasured(m_currentLocation);
  // The receiver knows no instrument to point the clock at: 12 o'clock is grid east.
  if (!m_view.Compute(*road, GetSettings().m_stake.GetLineTolerance(), kGridEast, StationOffsetFlavour::Gnss)) {
    m_view.m_sectionPage.m_map.ClearPreviewAndRedraw(true);
  }
  m_description = m_view.StakeCode();
}

void CRoadStationOffsetGps::UpdatePreviews() {
  if (IsWindow()) m_view.UpdatePreviews();
}

void CRoadStationOffsetGps::ShowTexts() {
  // The result pages take their texts in the page's exchange.
  if (IsWindow()) LoadControls();
}

void CRoadStationOffsetGps::FillStakePoint(CNewGpsStakeoutLinePoint& point) {
  // The measured place serves as its own design: at station 120 and offset 3.5 the design pair and
  // the as-staked pair both read 120 and 3.5, and no design location is given.
  point.m_designLocation = CLocation::InitNull();
  if (const CRoadRecord* road = Road()) point.SetDesignRecord(road->GetRecordDbId());
  point.m_designStation = point.m_asStakedStation = m_view.m_result.station;
  point.m_designOffset = point.m_asStakedOffset = m_view.m_result.offset;
}

CRoadStationOffsetGpsWizard::CRoadStationOffsetGpsWizard(const JobHandle& job) : m_job(job) {
  AddPage(m_pickRoad);
  m_pickRoad.SetHelpId(kStationOffsetPickRoadHelp);
  m_pickRoad.SetNextPage(CRoadStationOffsetGps::kPageId);
  AddPage(m_measure);
  // The slot holds the address of the other page's pointer, so a road picked later is seen too;
  // m_pickRoad is declared before m_measure and so outlives it.
  m_measure.m_roadSlot = &m_pickRoad.m_pRoad;
  SetTitle(LoadResourceString(kTitle));
  ShowSettingsButton();
  OnClick(kIdSettings, [this] {
    std::ignore = RunSettingsOverMeasuringPage(m_job, kStationOffsetSettings, GetCurrentPage(), false);
  });
}

CRoadStationOffsetGpsWizard::~CRoadStationOffsetGpsWizard() = default;

void RunRoadStationOffset(const JobHandle& job) {
  // A conventional job goes straight to the instrument's wizard; otherwise a GNSS survey has to
  // start first, and nothing opens when it does not.
  if (job.Settings().IsConventionalMode()) {
    CRoadStationOffsetWizard wizard(job);
    std::ignore = wizard.DoModal();  // the screen keeps or drops its own work either way
  } else if (StartGnssSurvey(job, kRoadSurveyStart)) {
    CRoadStationOffsetGpsWizard wizard(job);
    std::ignore = wizard.DoModal();  // the screen keeps or drops its own work either way
  }
}

}  // namespace corvane
