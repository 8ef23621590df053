/*
 * Walks a line at a fixed interval and stores points on it and at offsets to either side, by way
 * of a wizard that picks the line, sets the section and then shows the store page. The store page
 * reads the line and section from its wizard, so changes on the earlier pages reach it when it is
 * entered. A run plans its point sets, asks for the point data once, stores the sets and shows a
 * map. The page stays open for further runs, and m_stored gathers the points of them all.
 */
#include "corvane/editors/ui/store_offset_points_wizard.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/gnss/ui/quickstart/start_gnss_survey.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/ui/point_description.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr TextId kTitle{2651};
constexpr TextId kDefaultDescription{2608};
constexpr TextId kClearAll{2498};
constexpr TextId kCheckAll{3112};
constexpr TextId kIntervalIsZero{3271};
constexpr TextId kNameOnTheLine{7345};
constexpr TextId kStartAfterEnd{1225};
constexpr TextId kStartBeforeEnd{4286};
constexpr TextId kStoredCount{2642};
constexpr TextId kNotStored{8931};
constexpr TextId kMapText{2080};

constexpr ControlId kAlignmentPoint{703};
constexpr ControlId kLeftSecondOffset{789};
constexpr ControlId kLeftOffset{1391};
constexpr ControlId kRightSecondOffset{792};
constexpr ControlId kRightOffset{1392};
constexpr ControlId kStartStation{555};
constexpr ControlId kEndStation{673};
constexpr ControlId kInterval{520};
constexpr ControlId kPointName{559};
constexpr ControlId kDescription{336};
constexpr ControlId kToggleAll{1190};
constexpr ControlId kStore{922};
constexpr ControlId kMap{474};
constexpr ControlId kText{996};

constexpr DialogId kViewLayout{225};
constexpr unsigned kPickLineHelp = 33344;
constexpr unsigned kSectionHelp = 33345;
// Compared with the size of the interval, whatever its sign: 0.0005 is refused, -10 passes.
constexpr double kShortestInterval = 0.001;  // metres
constexpr ColorRef kLineColour = 0;
constexpr int kLineWidth = 1;

/// The name after the last point stored by any routine, or the first free one.
QString NextFreeName(const CCorvaneDoc& job) {
  return job.GetNextPointName(job.NextNames().currentPoint);
}

}  // namespace

// ---- The store page ----

CStoreOffsetPointsSetup::CStoreOffsetPointsSetup(CStoreOffsetPointsWizard& wizard)
    : CWizardCEPage(kPageId),
      m_wizard(wizard),
      m_pointName(NextFreeName(wizard.Job().Document())),
      m_description(LoadResourceString(kDefaultDescription)) {
  m_nameRow.m_takenName = TakenName::Accept;  // the store moves on to a free name itself
  OnClick(kStore, [this] { OnStore(); });
  OnClick(kToggleAll, [this] { OnToggleAll(); });
}

void CStoreOffsetPointsSetup::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_Check(dx, kAlignmentPoint, m_choice.alignmentPoint);
  DDX_Check(dx, kLeftSecondOffset, m_choice.leftSecondOffset);
  DDX_Check(dx, kLeftOffset, m_choice.leftOffset);
  DDX_Check(dx, kRightSecondOffset, m_choice.rightSecondOffset);
  DDX_Check(dx, kRightOffset, m_choice.rightOffset);
  // The interval lives behind StationIntervalOfTheRun(), not in a member, so the typed value goes
  // straight to where the checks and the walk read it. It may be negative for a run towards lower
  // stations.
  DDX_SignedDistance(dx, kInterval, StationIntervalOfTheRun());
  if (dx.IsSaving() && std::abs(StationIntervalOfTheRun()) < kShortestInterval) {
    MessageBoxById(kIntervalIsZero);
    dx.PrepareCtrl(kInterval);
    dx.Fail();
  }
  DDX_CompoundText(dx, kPointName, m_nameRow, m_pointName);
  // m_nameRow accepts names already taken, so the names of the line's own points have to be turned
  // away here.
  if (dx.IsSaving() && m_wizard.m_line.HasPointNamed(m_pointName)) {
    MessageBoxById(kNameOnTheLine);
    dx.PrepareCtrl(kPointName);
    dx.Fail();
  }
  DDX_SmartDescription(dx, kDescription, m_descriptionRow, m_description);
  DDX_CompoundDouble(dx, kStartStation, m_startRow, m_startStation);
  DDX_CompoundDouble(dx, kEndStation, m_endRow, m_endStation);
}

void CStoreOffsetPointsSetup::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  ShowToggleText();
}

bool CStoreOffsetPointsSetup::IsPageAvailable(bool forward) {
  if (!CWizardCEPage::IsPageAvailable(forward)) return false;
  const CPolyRecord& line = m_wizard.m_line;
  // The range is reset to the whole line on the first visit and when another line was picked.
  // Otherwise it is left alone: with 50 to 100 entered on a line from 0 to 250, going back to
  // alter the section and returning keeps 50 to 100.
  if (m_firstEntry || line.GetRecordKey() != m_shownLineKey) {
    m_startStation = line.GetStartStation();
    m_endStation = line.GetEndStation();
    m_startRow.SetStation(m_startStation);
    m_endRow.SetStation(m_endStation);
    m_firstEntry = false;
  }
  m_shownLineKey = line.GetRecordKey();
  ShowSecondOffsetChecks();
  return true;
}

void CStoreOffsetPointsSetup::ShowSecondOffsetChecks() {
  const bool second = m_wizard.m_section.useCurb;
  EnableDlgItems({kLeftSecondOffset, kRightSecondOffset}, second);
  // The boxes are cleared without a second offset, but m_choice is not touched here, so the
  // earlier choice can show again if the second offset returns before the page is read.
  CheckDlgButton(kLeftSecondOffset, second && m_choice.leftSecondOffset);
  CheckDlgButton(kRightSecondOffset, second && m_choice.rightSecondOffset);
}

bool CStoreOffsetPointsSetup::CanCloseAll(bool opening) {
  // The answer is true either way; the call serves to move the shown name on when opening is
  // false.
  if (!opening) ShowName(m_wizard.Job().Document().GetNextPointName(m_nameRow.GetPointName()));
  return true;
}

void CStoreOffsetPointsSetup::ShowName(const QString& name) {
  m_pointName = name;
  m_nameRow.SetPointName(m_pointName);
}

void CStoreOffsetPointsSetup::ShowToggleText() {
  SetDlgItemText(kToggleAll, LoadResourceString(m_toggle ? kClearAll : kCheckAll));
}

void CStoreOffsetPointsSetup::OnToggleAll() {
  m_toggle = !m_toggle;
  // Members and boxes are set together, without UpdateData, so a half-typed field elsewhere on the
  // page does not get in the way. The second offsets change only when the section has them.
  m_choice.alignmentPoint = m_choice.leftOffset = m_choice.rightOffset = m_toggle;
  CheckDlgButton(kAlignmentPoint, m_toggle);
  CheckDlgButton(kLeftOffset, m_toggle);
  CheckDlgButton(kRightOffset, m_toggle);
  if (m_wizard.m_section.useCurb) {
    m_choice.leftSecondOffset = m_choice.rightSecondOffset = m_toggle;
    CheckDlgButton(kLeftSecondOffset, m_toggle);
    CheckDlgButton(kRightSecondOffset, m_toggle);
  }
  ShowToggleText();
}

bool CStoreOffsetPointsSetup::CheckStations() {
  // The sign of the interval gives the direction of the run. With interval 10, stations 100 to 50
  // are refused; with -10 they pass. Equal stations pass either way.
  if (StationIntervalOfTheRun() > 0 && m_startStation > m_endStation) {
    MessageBoxById(kStartAfterEnd);
  } else if (StationIntervalOfTheRun() < 0 && m_startStation < m_endStation) {
    MessageBoxById(kStartBeforeEnd);
  } else {
    return true;
  }
  FocusDlgItem(kStartStation);
  return false;
}

void CStoreOffsetPointsSetup::OnStore() {
  if (!UpdateData() || !CheckStations()) return;
  if (m_pointName.isEmpty()) ShowName(NextFreeName(m_wizard.Job().Document()));
  const int stored = StoreOffsetPoints();
  if (stored > 0) PlayFeedbackSound(FeedbackSound::PointStored);
  // The count is for this run, whereas m_stored holds the points of earlier runs on this page too,
  // so the map can show more points than the text says.
  CViewStoreOffsetPointsDlg(FormatResourceStringValue(kStoredCount, stored), m_wizard.m_line, m_stored, this).DoModal();
  ShowName(NextFreeName(m_wizard.Job().Document()));
}

int CStoreOffsetPointsSetup::StoreOffsetPoints() {
  const framework::CWaitCursor wait;
  const StakeSettings& stake = m_wizard.Job().Settings().m_stake;
  const OffsetWalkOptions walk{.startStation = m_startStation,
                               .endStation = m_endStation,
                               .interval = StationIntervalOfTheRun(),
                               .junctions = stake.junctions,
                               .bisector = stake.bisector,
                               .perfectStationing = stake.perfectStationing};
  const std::vector<OffsetPointSet> sets = PlanOffsetPointSets(m_wizard.m_line, walk);
  if (std::abs(StationIntervalOfTheRun()) < kShortestInterval) return 0;

  CNewCogoPoint builder(m_wizard.Job().Document(), m_pointName, m_description);
  m_descriptionRow.SetPointName(m_pointName);
  TakeDescriptionRow(builder, m_descriptionRow, PromptGroup::General);
  // The staking prompts stand in for those of computed points, but for the description's.
  builder.m_prompts.description = m_wizard.Job().Settings().m_general.promptDesc;
  builder.m_prompts.layer = stake.promptLayer;
  builder.m_prompts.picture = stake.promptStillPicture;
  // One set of answers serves the whole run. Declining returns 0 with nothing stored, and the
  // row's codes keep their values.
  const bool answered = JobPointStore(m_wizard.Job().Document()).PromptForPointData(builder);
  // The row takes part in the prompt alone; it is detached before the early return and before the
  // sets are stored.
  builder.m_descriptionControl = nullptr;
  if (!answered) return 0;

  const StoredOffsetPoints stored =
      StoreOffsetPointSets(m_wizard.Job().Document(), sets, m_wizard.Definition(), m_choice, builder);
  // A store that breaks off still hands back the points it managed, and these are kept, counted
  // and shown after the error message.
  m_stored.insert(m_stored.end(), stored.points.begin(), stored.points.end());
  if (!stored.complete) MessageBoxByIdType(kNotStored, MessageStyle::Error);
  // The codes stay for the next run, with their values blanked.
  BlankRowAttributes(m_descriptionRow);
  return static_cast<int>(stored.points.size());
}

// ---- The map of what was stored ----

CViewStoreOffsetPointsDlg::CViewStoreOffsetPointsDlg(QString text, const CPolyRecord& line,
                                                     const std::vector<CPointRecord*>& points, Window* owner)
    : CDialogCE(kViewLayout, owner),
      m_text(std::move(text)),
      m_line(line),
      m_points(points),
      m_map(std::make_unique<CPreviewMapCtrl>()) {
  ShowOkCancelButtons();
}

// Defined here, where preview_map_ctrl.h makes CPreviewMapCtrl complete, as std::unique_ptr needs
// to delete it.
CViewStoreOffsetPointsDlg::~CViewStoreOffsetPointsDlg() = default;

void CViewStoreOffsetPointsDlg::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Control(dx, kMap, *m_map);
}

void CViewStoreOffsetPointsDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  SetDlgItemText(kText, m_text.isEmpty() ? LoadResourceString(kMapText) : m_text);
  m_map->ClearPreviewItems();
  m_map->ResetView();
  m_map->AddPreviewSet(m_line, kLineColour, kLineWidth);
  for (CPointRecord* point : m_points) m_map->AddPreviewPoint(*point);
  // Zooming comes last so that the extents take in the line and the points added above.
  m_map->ZoomToPreviewExtents(true);
}

// ---- The wizard ----

CStoreOffsetPointsWizard::CStoreOffsetPointsWizard(const JobHandle& job)
    : COffsetStakingWizardBaseClass(job), m_job(job), m_storePage(*this) {
  SetTitle(LoadResourceString(kTitle));
  AddLinePages();
  // The points are worked out from the line alone, so no instrument needs setting up for them.
  m_pickLinePage.m_showSetup = false;
  // New points are stored beside the line, never on it, so a setup on one of its points stays in force.
  m_pickLinePage.m_checkLinePoints = false;
  AddPage(m_storePage);
  m_setupPage.m_nextPageId = CStoreOffsetPointsSetup::kPageId;
}

CStoreOffsetPointsWizard::~CStoreOffsetPointsWizard() = default;

unsigned CStoreOffsetPointsWizard::GetHelpId() const {
  const DialogId page = GetCurrentPageId();
  // The first two pages have help of their own for this wizard; the store page falls through to
  // the base class.
  if (page == COffsetStakingPickLine::kPageId) return kPickLineHelp;
  if (page == COffsetStakingSetup::kPageId) return kSectionHelp;
  return COffsetStakingWizardBaseClass::GetHelpId();
}

// Built afresh from m_section on each call, so a run uses the section as it now stands. The second
// offset is carried by the curb fields, and useCurb says whether it applies.
OffsetDefinition CStoreOffsetPointsWizard::Definition() const {
  return {.leftOffset = m_section.leftWidth,
          .leftGrade = m_section.leftSlope,
          .rightOffset = m_section.rightWidth,
          .rightGrade = m_section.rightSlope,
          .secondOffset = m_section.useCurb,
          .secondHorizontal = m_section.curbOffset,
          .secondVertical = m_section.curbHeight};
}

void RunStoreOffsetPoints(const JobHandle& job) {
  constexpr int kSurveyStart = 1;
  // Conventional mode opens the wizard straight away. Otherwise a GNSS survey must start first,
  // and when StartGnssSurvey returns false the wizard does not open.
  if (!job.Settings().IsConventionalMode() && !StartGnssSurvey(job, kSurveyStart)) return;
  CStoreOffsetPointsWizard(job).DoModal();
}

}  // namespace corvane
