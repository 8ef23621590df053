/*
 * Drives the screen that measures sideshots in sets against the backsight sets remembered with the
 * station setup. Refresh copies those sets from the setup, and CheckBacksightSets keeps them only
 * while the setup record they were taken under is still the one in force. OnMeasure leads through
 * MeasurePoint, which measures the foresight sets into m_foresightSets, to StoreFromSets, which
 * pairs, averages and stores them. The number of sets is therefore not a free choice here: it has
 * to equal the size of m_backsightSets before a measurement starts.
 */
#include "corvane/routines/ui/sets/multiple_sideshots.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_repetition_records.h"
#include "corvane/document/traverse.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/measure_key_handler.h"
#include "corvane/routines/ui/routine_page_support.h"
#include "corvane/routines/ui/station_setup_command.h"
#include "corvane/routines/ui/traverse_drawing.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/setup/smart_target.h"
#include "corvane/setup/station_readings.h"
#include "corvane/setup/ui/backsight_add_set.h"
#include "corvane/setup/ui/point_description.h"
#include "corvane/setup/ui/remembered_setup.h"
#include "corvane/setup/ui/repetition_measure.h"
#include "corvane/setup/ui/station_setup_wizard.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1895};
constexpr ControlId kMeasure{606};
constexpr ControlId kSummary{695};
constexpr ControlId kSetCount{463};
constexpr ControlId kTarget{2953};
constexpr ControlId kDescription{456};
constexpr ControlId kSetupText{465};
constexpr ControlId kPoint{446};
constexpr ControlId kStationSetup{351};
constexpr ControlId kAddBacksightSet{334};

constexpr TextId kTitle{3076};
constexpr TextId kNoBacksightSets{3084};
constexpr TextId kSetCountIsFixed{6537};
constexpr TextId kSetupChanged{7009};
constexpr TextId kBacksightSetsLabel{7285};
constexpr TextId kFace1Observations{7842};
constexpr TextId kPointLabel{2950};
constexpr TextId kHorizontalAngle{1376};
constexpr TextId kAzimuth{2338};
constexpr TextId kZenithAngle{1214};
constexpr TextId kSlopeDistance{2063};
constexpr TextId kHorizontalDistance{2664};

constexpr int kTargetChanged = 18;
constexpr int kMostSets = 99;
/// The observing order that measures the foresight on both faces against backsight readings already taken.
constexpr int kForesightAfterBacksight = 7;

}  // namespace

CMultipleSideshots::CMultipleSideshots(const JobHandle& job, const QString& pointName)
    : CMultipleSideshots(job, kLayout, pointName) {}

// The initialiser of m_description reads m_job, which works because the header declares m_job
// first; members are initialised in the order of declaration. The layout is a parameter so that a
// derived screen can bring its own dialog and still get the common button handlers. A remembered
// set count below 1 is raised to 1, the lowest value the field accepts.
CMultipleSideshots::CMultipleSideshots(const JobHandle& job, DialogId layout, const QString& pointName)
    : CSolutionInput(layout),
      m_job(job),
      m_description(RememberedRowText(m_job.Document().NextNames())),
      m_setCount(std::max(1, RememberedSetupChoices().repetitionSets)),
      m_pointName(pointName),
      m_pointRow(pointName),
      m_summary(std::make_unique<CResultListControl>()) {
  ShowSettingsButton();
  m_pointRow.m_existingPointOptions = {.keepExisting = true, .average = true};
  OnClick(kMeasure, [this] { OnMeasure(); });
  OnClick(kStationSetup, &CMultipleSideshots::OnStationSetup);
  OnClick(kAddBacksightSet, [this] { OnAddBacksightSet(); });
  OnClick(kIdSettings, [] { OpenProgramSettings(settings_pages::kSurveying | settings_pages::kRepetition); });
}

CMultipleSideshots::~CMultipleSideshots() = default;

QString CMultipleSideshots::GetTitle() const {
  return LoadResourceString(kTitle);
}

void CMultipleSideshots::ExchangeCommonControls(CDataExchange& dx) {
  DDX_ResultList(dx, kSummary, *m_summary);
  DDX_Text(dx, kSetupText, m_setupText);
  DDX_SmartDescription(dx, kDescription, m_descriptionRow, m_description);
}

// The range check runs only when values are read from the controls, so a count set by the code is
// shown without being checked. The point row also hands back the action chosen for an existing
// name in m_entryMode, which PreparePoint later turns into flags.
void CMultipleSideshots::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  ExchangeCommonControls(dx);
  DDX_TextInt(dx, kSetCount, m_setCount);
  if (dx.IsSaving()) DDV_MinMaxInt(dx, m_setCount, 1, kMostSets);
  DDX_CompoundTextMode(dx, kPoint, m_pointRow, m_pointName, m_entryMode);
}

// The base class comes before Refresh, which already writes to controls and to the summary list.
// LoadControls comes after Refresh, because Refresh may change m_setCount and m_setupText. The key
// registration is undone in OnDestroy.
void CMultipleSideshots::OnInitDialog() {
  SetAppWindow();
  CSolutionInput::OnInitDialog();
  Refresh();
  ShowTarget();
  LoadControls();
  GetMeasureKeyHandler().RegisterDialog(*this, kMeasure, MeasureKey::First | MeasureKey::SecondTarget);
}

void CMultipleSideshots::OnDestroy() {
  GetMeasureKeyHandler().UnregisterDialog(*this);
  m_backsightSets.clear();
  m_foresightSets.clear();
  CSolutionInput::OnDestroy();
}

bool CMultipleSideshots::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<int>() == kTargetChanged) ShowTarget();
  return false;
}

// The setup id has to be copied before CheckBacksightSets runs, since that method compares it with
// the setup in force. The sets are a copy, so clearing them on this screen leaves those held by
// the setup alone.
void CMultipleSideshots::Refresh() {
  const BacksightSets& remembered = m_job.Setup().GetBacksightSets();
  m_backsightSetupId = remembered.setupId;
  m_backsightSets = remembered.sets;
  m_ready = CheckBacksightSets();
  m_summary->DeleteAllLines();
  if (m_ready) {
    m_summary->AddLine(LoadResourceString(kBacksightSetsLabel) + u':',
                       QStringLiteral("%1 %2").arg(m_backsightSets.size()).arg(LoadResourceString(kFace1Observations)));
  }
  RefreshSetupText();
  RedrawTraverse();
}

// No remembered setup, or one without sets, gives false silently; only a changed setup is
// reported. In that case the sets, their setup id and the collected store ids are dropped
// together, so that readings of one station are not paired with foresights from another. On
// success the set count is overwritten: with 3 remembered sets both m_setCount and the field
// become 3.
bool CMultipleSideshots::CheckBacksightSets() {
  if (!m_backsightSetupId) return false;
  if (m_job.Setup().GetStationSetupRecordId() != m_backsightSetupId) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kSetupChanged, MessageStyle::Error);
    m_ready = false;
    m_backsightSets.clear();
    m_backsightSetupId = {};
    m_storeIds.clear();
    RefreshSetupText();
    return false;
  }
  if (m_backsightSets.empty()) return false;
  m_setCount = static_cast<int>(m_backsightSets.size());
  SetDlgItemText(kSetCount, QString::number(m_setCount));
  return true;
}

void CMultipleSideshots::RefreshSetupText() {
  m_setupText = GetCurrentSetupText(m_job.Setup(), false);
  SetDlgItemText(kSetupText, m_setupText);
}

void CMultipleSideshots::ShowTarget() {
  const CSmartTarget* target = m_job.Setup().GetCurrentTarget();
  SetDlgItemText(kTarget,
                 target ? target->m_strName + "  " + FormatDistance3Decimals(target->m_dHeight, kWithUnit) : QString());
}

void CMultipleSideshots::RedrawTraverse() {
  if (CPreviewMapCtrl* map = GetMapCtrl()) DrawTraverseOnMap(m_job.Traverse(), m_job.Setup(), *map, true);
}

// UpdateData has to come before MeasurePoint, which works from the members and not from the
// controls. The name moves on only after a point was stored, so a measurement that was stopped can
// be repeated under the same name. LoadControls runs in both cases and shows what the members hold
// by then.
void CMultipleSideshots::OnMeasure() {
  if (!EnsureStationSetup(true)) return RefreshSetupText();
  if (!UpdateData()) return;
  RememberedSetupChoices().repetitionSets = m_setCount;
  if (MeasurePoint()) MoveToNextPoint();
  LoadControls();
  FocusDlgItem(kMeasure);
}

// Resetting the entry mode keeps a choice such as averaging with an existing point from being
// applied to the next point as well.
void CMultipleSideshots::MoveToNextPoint() {
  m_pointRow.ProposeNextFreeName();
  m_pointName = m_pointRow.GetPointName();
  m_entryMode = ExistingPointAction::None;
}

bool CMultipleSideshots::MeasurePoint() {
  // Every foresight set needs a backsight set in its place. With 3 backsight sets and 4 typed into
  // the field, the message names 3 and nothing is measured.
  if (m_setCount != static_cast<int>(m_backsightSets.size())) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxTextType(FormatResourceStringValue(kSetCountIsFixed, static_cast<int>(m_backsightSets.size())),
                       MessageStyle::Error);
    return false;
  }
  // Checked again here because the station may have been set up anew since the sets were taken.
  m_ready = CheckBacksightSets();
  if (!m_ready) {
    MessageBoxById(kNoBacksightSets);
    return false;
  }
  m_summary->DeleteAllLines();
  if (CResultListControl* results = GetResultList()) results->DeleteAllLines();

  // Sets left from the previous point would otherwise enter the mean of this one.
  m_foresightSets.clear();
  if (!MeasureForesightSets()) return false;
  return StoreFromSets();
}

bool CMultipleSideshots::MeasureForesightSets() {
  return MeasureRepetitionSetsAfter(m_job.Document(), m_foresightSets, m_setCount, kForesightAfterBacksight,
                                    m_pointName, m_backsightSets);
}

// The three storing flags come from the single entry mode, so at most one of them is true; with
// None all three stay false. A derived screen can override this to prepare its points differently.
// The row gets the point's name before TakeDescriptionRow reads the row into the builder.
void CMultipleSideshots::PreparePoint(CNewTrssPoint& point) {
  point.m_name = m_pointName;
  point.m_description = m_description;
  point.m_isTraverseForesight = false;
  point.m_storeAsCheckShot = m_entryMode == ExistingPointAction::CheckShot;
  point.m_storeToExistingPoint = m_entryMode == ExistingPointAction::StoreToExisting;
  point.m_averageWithExistingPoint = m_entryMode == ExistingPointAction::AverageOnGrid;
  point.m_prompts.description = GetSettings().m_surveying.promptDesc;
  m_descriptionRow.SetPointName(m_pointName);
  TakeDescriptionRow(point, m_descriptionRow, PromptGroup::Surveying);
}

// The order matters: rejected sets go first, then the pairing stores each kept set, and only then
// are the mean formed and the point written. Any step that fails ends the method with false, and
// OnMeasure then keeps the point name.
bool CMultipleSideshots::StoreFromSets() {
  std::erase_if(m_foresightSets, [](const CRepSet& set) { return !set.IsAccepted(); });
  if (!PairWithBacksightSets()) return false;

  CNewTrssPoint point(m_job.Document());
  point.m_shot = CShotData(kShotEverything);
  if (!MeanOfRepSets(m_foresightSets, point.m_shot)) return false;
  PreparePoint(point);
  point.m_fromSetObservations = true;
  if (!JobPointStore(m_job.Document()).PromptForPointData(point)) return false;
  // The prompt may have changed the description, so the member takes it back and the next point
  // starts from the edited text.
  m_description = point.m_description;
  // The builder gets only a pointer to the member list, so m_foresightSets must not be changed or
  // cleared until StorePoint has returned.
  point.m_setObservations = &m_foresightSets;
  const CPointRecord* stored = JobPointStore(m_job.Document()).StorePoint(point);
  if (!stored) {
    point.ReportIfNotWritten();
    return false;
  }

  StoreRadialRecord(point.m_setRecordId);
  if (GetSettings().m_descriptions.addNewDescription && !stored->GetDescription().isEmpty())
    m_job.Document().GetDescriptionDatabase().AddDescription(stored->GetDescription());
  // For the results only: the point is stored from the raw shot, and one that the setup cannot reduce shows no values.
  std::ignore = m_job.Setup().ReduceShot(point.m_shot);
  ShowStoredPoint(*stored, point.m_shot);
  return true;
}

// If foresight sets 1, 2 and 3 were measured and set 2 was rejected, the list holds 1 and 3 by
// now, and set 3 is paired with backsight set 2. The loop ends with the shorter list.
bool CMultipleSideshots::PairWithBacksightSets() {
  CCorvaneDoc& document = m_job.Document();
  // By place in the lists: a foresight set that was not kept leaves its backsight set to the next one.
  for (std::size_t index = 0; index < m_foresightSets.size() && index < m_backsightSets.size(); ++index) {
    CRepSet& foresight = m_foresightSets[index];
    const CRepSet& backsight = m_backsightSets[index];
    foresight.m_backsightFace1 = backsight.m_backsightFace1;
    foresight.m_backsightFace2 = backsight.m_backsightFace2;
    if (!backsight.m_observationIds.empty()) {
      // The backsight ids follow the foresight's own, the last one ahead of the first: foresight
      // ids f1, f2 with backsight ids b1, b2 become f1, f2, b2, b1.
      foresight.m_observationIds.push_back(backsight.m_observationIds.back());
      foresight.m_observationIds.push_back(backsight.m_observationIds.front());
    }
    // The set is stored only after the backsight pointings and their ids were copied in, so that
    // its record is made from the complete set.
    foresight.m_setRecordId = JobRepetitionRecords(document).StoreRepetitionSet(foresight);
    if (!foresight.m_setRecordId) return false;
  }
  return true;
}

// The first point creates the radial record with one id. Each later call replaces that record with
// one built from the whole list, so after a third point it is written with three ids and not added
// to piece by piece.
void CMultipleSideshots::StoreRadialRecord(const CDbId& store) {
  m_storeIds.push_back(store);
  CCorvaneDoc& document = m_job.Document();
  m_radialId = m_radialId
                   ? JobRepetitionRecords(document).ReplaceRepetitionRadial(m_radialId, m_storeIds)
                   : JobRepetitionRecords(document).StoreRepetitionRadial(RepetitionType::UnequalSets, m_storeIds);
}

// Expects a shot that has been through ReduceShot, since nearly all the lines show reduced values.
// The summary is always filled; the result list and the map are optional and skipped when the
// screen has none.
void CMultipleSideshots::ShowStoredPoint(const CPointRecord& point, const CShotData& shot) {
  m_summary->AddLine(kPointLabel, point.GetName());
  m_summary->AddAngleLine(GetSettings().m_surveying.trueAz ? kAzimuth : kHorizontalAngle,
                          shot.m_reducedHorizontalAngle);
  m_summary->AddAngleLine(kZenithAngle, shot.m_reducedZenithAngle);
  m_summary->AddDistanceLine(kSlopeDistance, shot.m_reducedSlopeDistance);
  m_summary->AddDistanceLine(kHorizontalDistance, shot.m_horizontalDistance);
  m_summary->AutoSizeColumns();
  if (CResultListControl* results = GetResultList()) {
    results->AddPointLines(point);
    results->AutoSizeColumns();
  }
  if (CPreviewMapCtrl* map = GetMapCtrl()) {
    map->ClearPreviewAndRedraw(true);
    DrawTraverseOnMap(m_job.Traverse(), m_job.Setup(), *map, true);
    map->ZoomToPreviewExtents(false);
  }
  BlankRowAttributes(m_descriptionRow);
}

void CMultipleSideshots::OnStationSetup() {
  RunStationSetupFromRoutine(m_job);
  Refresh();
}

void CMultipleSideshots::OnAddBacksightSet() {
  if (!EnsureStationSetup(true)) return RefreshSetupText();
  RefreshSetupText();
  const CPointRecord* backsight = m_job.Setup().BacksightRecordExists() ? m_job.Setup().GetBacksightPoint() : nullptr;
  CStationSetupBacksight_AddSet addSet(m_job, backsight ? backsight->GetName() : QString(), backsight ? 1 : 0);
  addSet.DoModal();
  // Whatever the dialog returned, the local copy is thrown away and Refresh takes the sets from
  // the setup again, so sets added there count from the next measurement on.
  m_backsightSets.clear();
  Refresh();
}

// The work is done when the other screen has closed, not when it opens. The action is written back
// to the row after the name was renewed, so that row and m_entryMode agree.
bool CMultipleSideshots::CanCloseAll(bool opening) {
  if (!opening) {
    TakeNextFreeName(m_job, m_pointName, m_pointRow);
    m_pointRow.m_action = m_entryMode;
    // The screen over this one may have set the station up anew.
    RefreshSetupText();
    std::ignore = CheckBacksightSets();  // it says so itself, and Measure checks again
  }
  return CSolutionInput::CanCloseAll(opening);
}

}  // namespace corvane
