/*
 * Lets a surveyor measure one point in repeated sets, see the mean and the worst residual of each
 * component, leave out bad values and store the mean as a point. Measuring fills m_sets, new sets
 * are written to the job, and RefreshStatistics then recomputes m_statistics, which decides the
 * texts and which buttons are enabled. The statistics hold indexes into m_sets, so a change to the
 * list has to be followed by a refresh. Setup and target are remembered when measuring starts on
 * an empty list, and later steps compare against them so that one mean is not silently formed
 * across a change. Storing a point ends the run: the list is cleared, the next name proposed and,
 * for a traverse, the setup moved on.
 */
#include "corvane/routines/ui/sets/repetition_shots.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_repetition_records.h"
#include "corvane/document/traverse.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/traverse_report.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/routines/ui/station_setup_command.h"
#include "corvane/routines/ui/traverse_drawing.h"
#include "corvane/routines/ui/traverse_now.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/setup/station_readings.h"
#include "corvane/setup/ui/remembered_setup.h"
#include "corvane/setup/ui/repetition_measure.h"
#include "corvane/setup/ui/station_setup_wizard.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/statics.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1871};
constexpr ControlId kSetupText{465};
constexpr ControlId kMeanHorizontal{564};
constexpr ControlId kMeanZenith{711};
constexpr ControlId kMeanDistance{556};
constexpr ControlId kWorstHorizontal{717};
constexpr ControlId kWorstZenith{718};
constexpr ControlId kWorstDistance{719};
constexpr ControlId kSetCount{463};
constexpr ControlId kTarget{2953};
constexpr ControlId kPoint{446};
constexpr ControlId kMeasureAll{715};
constexpr ControlId kMeasureHorizontal{709};
constexpr ControlId kMeasureZenith{710};
constexpr ControlId kMeasureDistance{330};
constexpr ControlId kDropHorizontal{405};
constexpr ControlId kDropZenith{412};
constexpr ControlId kDropDistance{416};
constexpr ControlId kStore{606};
constexpr ControlId kStoreAndTraverse{454};
constexpr ControlId kStationSetup{351};

constexpr TextId kTitle{2991};
constexpr TextId kNoValue{3906};
constexpr TextId kAddOneSet{1733};
constexpr TextId kAddSets{2677};
constexpr TextId kKeepSets{3349};
constexpr TextId kNewSets{2992};
constexpr TextId kTargetChangedBeforeMeasuring{2213};
constexpr TextId kTargetChangedBeforeStoring{2214};
constexpr TextId kGoOn{6373};
constexpr TextId kNotStored{8984};
constexpr TextId kCancel{15003};
constexpr TextId kRemoteTargetsNeeded{4702};
constexpr TextId kMeasureByHand{1201};
constexpr TextId kSetupChanged{7009};
constexpr TextId kDropSet{2993};
constexpr TextId kHorizontalResidual{1940};
constexpr TextId kZenithResidual{3350};
constexpr TextId kDistanceResidual{3138};
constexpr TextId kLoseSets{2096};
constexpr TextId kTraverseStation{3599};

constexpr int kMostSets = 99;
constexpr int kTargetChanged = 18;

bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

// Gives a value even for a component the set does not measure, so the caller tests Counts first.
double ValueOf(const CRepSet& set, RepetitionFlag component) {
  switch (component) {
    case RepetitionFlag::HorizontalAngles:
      return set.m_meanHorizontal;
    case RepetitionFlag::ZenithAngles:
      return set.m_meanZenith;
    case RepetitionFlag::Distances:
      return set.m_meanDistance;
  }
  return 0;
}

// A component taken out of the mask stops counting while the others in the same set go on
// counting; an empty mask takes the whole set out of the statistics.
bool Counts(const CRepSet& set, RepetitionFlag component) {
  return set.IsAccepted() && set.Measures(component);
}

QString FormatResidual(RepetitionFlag component, double residual) {
  return component == RepetitionFlag::Distances ? FormatOffsetDistance(residual) : FormatAngleResidual(residual);
}

/// The direction's difference from the mean, the two aligned across north first.
double DirectionResidual(double mean, double direction) {
  // The parameters are copies, so aligning them leaves the caller's mean and set alone. Without
  // it, 359°59'58" against 0°00'02" would give a residual of almost a full circle instead of 4".
  AlignAnglePair(mean, direction);
  return std::abs(mean - direction);
}

}  // namespace

// Works in two passes, because ResidualOf reads the means of this same object: all means have to
// be final before the first residual is taken.
RepetitionStatistics RepetitionStatistics::Of(const CRepSetList& sets) {
  RepetitionStatistics statistics;
  RepetitionComponent& horizontal = statistics.horizontal;
  for (const CRepSet& set : sets) {
    if (!Counts(set, RepetitionFlag::HorizontalAngles)) continue;
    double mean = horizontal.mean;
    double direction = set.m_meanHorizontal;
    AlignAnglePair(mean, direction);
    // Running mean, with the old mean weighted by the directions already in it. For 359° and 1°
    // the pair is aligned to 359° and 361°, the mean is 360°, and mod2PI brings it back to north;
    // a plain average would give 180°. For the first direction the weight is 0, so the starting
    // mean has no influence.
    horizontal.mean = mod2PI((horizontal.count * mean + direction) / (horizontal.count + 1));
    ++horizontal.count;
  }
  horizontal.mean = mod2PI(horizontal.mean);
  // Zenith angles and distances are averaged without alignment, as a plain sum over count.
  for (const RepetitionFlag component : {RepetitionFlag::ZenithAngles, RepetitionFlag::Distances}) {
    RepetitionComponent& summed = component == RepetitionFlag::ZenithAngles ? statistics.zenith : statistics.distance;
    double sum = 0;
    for (const CRepSet& set : sets) {
      if (!Counts(set, component)) continue;
      sum += ValueOf(set, component);
      ++summed.count;
    }
    // With nothing counted the mean keeps its initial value, which also avoids a division by zero.
    if (summed.count > 0) summed.mean = sum / summed.count;
  }

  // One value has no residual, and two lie equally far from their mean: 10.00 and 10.02 both
  // differ by 0.01 from 10.01. Only from three values on can one stand out as the worst.
  constexpr int kFewestForResidual = 3;
  for (const RepetitionFlag component :
       {RepetitionFlag::HorizontalAngles, RepetitionFlag::ZenithAngles, RepetitionFlag::Distances}) {
    RepetitionComponent& values = component == RepetitionFlag::HorizontalAngles ? statistics.horizontal
                                  : component == RepetitionFlag::ZenithAngles   ? statistics.zenith
                                                                                : statistics.distance;
    if (values.count < kFewestForResidual) continue;
    for (std::size_t index = 0; index < sets.size(); ++index) {
      if (!Counts(sets[index], component)) continue;
      // For distances 10.00, 10.01 and 10.05 the mean is 10.02 and the residuals are 0.02, 0.01
      // and 0.03, so index 2 becomes the worst.
      const double residual = statistics.ResidualOf(sets[index], component);
      // Strictly larger: the first of equal residuals stays the worst, and no residual at all leaves none.
      if (residual > values.worstResidual) {
        values.worstResidual = residual;
        // The index counts skipped sets too, so it can be used directly on the list that was
        // passed in, as long as that list is not changed.
        values.worst = index;
      }
    }
  }
  return statistics;
}

// Absolute difference from the mean held here. It does not test whether the set counts; asking for
// a component the set does not measure gives a meaningless number.
double RepetitionStatistics::ResidualOf(const CRepSet& set, RepetitionFlag component) const {
  switch (component) {
    case RepetitionFlag::HorizontalAngles:
      return DirectionResidual(horizontal.mean, set.m_meanHorizontal);
    case RepetitionFlag::ZenithAngles:
      return std::abs(zenith.mean - set.m_meanZenith);
    case RepetitionFlag::Distances:
      return std::abs(distance.mean - set.m_meanDistance);
  }
  return 0;
}

// A remembered set count below 1 is raised to 1, the lowest value that the exchange accepts.
CRepetitionShots::CRepetitionShots(const JobHandle& job, const QString& pointName)
    : CSolutionInput(kLayout),
      m_job(job),
      m_setCount(std::max(1, RememberedSetupChoices().repetitionSets)),
      m_pointName(pointName),
      m_pointRow(pointName) {
  ShowSettingsButton();
  m_pointRow.m_existingPointOptions = {.keepExisting = true, .average = true};
  OnClick(kMeasureAll, [this] {
    // This combination of all three components is the one for which OnMeasure asks whether to add
    // to the present sets or start new ones.
    OnMeasure(RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles | RepetitionFlag::Distances);
  });
  OnClick(kMeasureHorizontal, [this] { OnMeasure(RepetitionFlag::HorizontalAngles); });
  OnClick(kMeasureZenith, [this] { OnMeasure(RepetitionFlag::ZenithAngles); });
  OnClick(kMeasureDistance, [this] { OnMeasure(RepetitionFlag::Distances); });
  OnClick(kDropHorizontal, [this] { OnDropWorst(RepetitionFlag::HorizontalAngles); });
  OnClick(kDropZenith, [this] { OnDropWorst(RepetitionFlag::ZenithAngles); });
  OnClick(kDropDistance, [this] { OnDropWorst(RepetitionFlag::Distances); });
  OnClick(kStore, [this] { OnStore(false); });
  OnClick(kStoreAndTraverse, [this] { OnStore(true); });
  OnClick(kStationSetup, [this] { OnStationSetup(); });
  OnClick(kIdSettings, [this] { OnSettings(); });
}

CRepetitionShots::~CRepetitionShots() = default;

QString CRepetitionShots::GetTitle() const {
  return LoadResourceString(kTitle);
}

void CRepetitionShots::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_Text(dx, kSetupText, m_setupText);
  DDX_TextInt(dx, kSetCount, m_setCount);
  if (dx.IsSaving()) DDV_MinMaxInt(dx, m_setCount, 1, kMostSets);
  DDX_CompoundControl(dx, kTarget, m_targetRow);
  // The name row is always filled, but read back only while m_validateName is set. OnMeasure
  // clears the flag around its read, so measuring leaves m_pointName and m_pointDecision as they
  // were and the name is settled when storing.
  if (!dx.IsSaving() || m_validateName) DDX_CompoundTextMode(dx, kPoint, m_pointRow, m_pointName, m_pointDecision);
  // Remembered outside this page, so that the constructor starts the next page with the same
  // count.
  if (dx.IsSaving()) RememberedSetupChoices().repetitionSets = m_setCount;
}

void CRepetitionShots::OnInitDialog() {
  SetAppWindow();
  CSolutionInput::OnInitDialog();
  RefreshStatistics();
  RedrawTraverse();
  OfferMapSnapping();
}

// Empties the list in memory only; set records already written to the job are not removed here.
void CRepetitionShots::OnDestroy() {
  m_sets.clear();
  CSolutionInput::OnDestroy();
}

// A new target does not touch the sets at this moment. The difference is found by
// IsTargetUnchanged at the next measurement or when storing.
bool CRepetitionShots::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<int>() == kTargetChanged) m_targetRow.UpdateData(false);
  return false;
}

bool CRepetitionShots::CanCloseAll(bool opening) {
  const bool closable = CSolutionInput::CanCloseAll(opening);
  // The refresh below is for the call with `opening` false; the base class's answer is returned
  // unchanged either way.
  if (opening) return closable;
  // Whatever covered the page may have stored points, or changed the setup.
  const QString next = m_job.Document().GetNextPointName(m_pointName);
  if (next != m_pointName) {
    m_pointName = next;
    m_pointRow.SetPointName(next);
  }
  m_setupText = GetCurrentSetupText(m_job.Setup(), false);
  SetDlgItemText(kSetupText, m_setupText);
  // Called for what it does when the setup has changed since the sets began: it tells the surveyor and clears them.
  std::ignore = IsSetupUnchanged();
  return closable;
}

// Without sets there is nothing to lose and no question is asked. Otherwise the second button, No,
// is the default, so a hasty Enter keeps the sets.
bool CRepetitionShots::QueryCancel() {
  return m_sets.empty() ||
         MessageBoxByIdType(kLoseSets, MessageStyle::YesNo | MessageStyle::SecondIsDefault) == DialogResult::Yes;
}

// Has to run after each change to m_sets or to the tolerances: the drop buttons act on the worst
// index found here, and a stale index would point at another set.
void CRepetitionShots::RefreshStatistics() {
  m_setupText = GetCurrentSetupText(m_job.Setup(), false);
  SetDlgItemText(kSetupText, m_setupText);
  m_statistics = RepetitionStatistics::Of(m_sets);
  const RepetitionSettings& limits = GetSettings().m_repetition;
  struct Row {
    const RepetitionComponent& values;
    RepetitionFlag component;
    ControlId mean;
    ControlId worst;
    ControlId drop;
    double tolerance;
  };
  const Row rows[] = {
      {m_statistics.horizontal, RepetitionFlag::HorizontalAngles, kMeanHorizontal, kWorstHorizontal, kDropHorizontal,
       limits.horizontalTolerance},
      {m_statistics.zenith, RepetitionFlag::ZenithAngles, kMeanZenith, kWorstZenith, kDropZenith,
       limits.zenithTolerance},
      {m_statistics.distance, RepetitionFlag::Distances, kMeanDistance, kWorstDistance, kDropDistance,
       limits.distanceTolerance},
  };
  const QString none = LoadResourceString(kNoValue);
  for (const Row& row : rows) {
    // Reset first, so that bold type from an earlier, larger residual does not stay once the value
    // is back within tolerance.
    SetWindowBoldFont(Item(row.worst), false);
    if (m_sets.empty()) {
      SetDlgItemText(row.mean, none);
    } else {
      const QString mean = row.component == RepetitionFlag::Distances ? FormatOffsetDistance(row.values.mean)
                                                                      : FormatAngleDefault(row.values.mean);
      // The number in brackets is how many sets count for this component, which can be less than
      // the size of the list: of four sets, one with its distance dropped, the distance row shows
      // (3) and the angle rows (4).
      SetDlgItemText(row.mean, QStringLiteral("%1 (%2)").arg(mean).arg(row.values.count));
    }
    SetDlgItemText(row.worst, row.values.worst ? FormatResidual(row.component, row.values.worstResidual) : none);
    // A residual equal to the tolerance is not marked. The tolerance affects the display alone; it
    // blocks neither dropping nor storing.
    if (row.values.worst && row.values.worstResidual > row.tolerance) SetWindowBoldFont(Item(row.worst), true);
    EnableDlgItem(row.drop, row.values.worst.has_value());
  }
  EnableDlgItems({kStore, kStoreAndTraverse}, m_statistics.IsComplete());
}

// Forgetting the setup id makes IsSetupUnchanged answer true until a new run begins. m_statistics
// still describes the old list afterwards, so callers go on to RefreshStatistics.
void CRepetitionShots::ClearSets() {
  m_sets.clear();
  m_rememberedSetup = {};
}

// Keeps a copy of the target rather than the pointer, so that the current target can change
// without the remembered one changing with it.
void CRepetitionShots::RememberSetupAndTarget() {
  const CSmartTarget* target = m_job.Setup().GetCurrentTarget();
  m_rememberedTarget = target ? std::optional(*target) : std::nullopt;
  m_rememberedSetup = m_job.Setup().GetStationSetupRecordId();
}

bool CRepetitionShots::IsTargetUnchanged() const {
  const CSmartTarget* target = m_job.Setup().GetCurrentTarget();
  // When either side has no target, the two match only if both have none: a target remembered and
  // none now counts as a change.
  if (!m_rememberedTarget || !target) return m_rememberedTarget.has_value() == (target != nullptr);
  return m_rememberedTarget->IsSameAs(*target, /*report=*/false);
}

// More than a query: on a change it warns the surveyor, discards the sets and refreshes the page
// before returning false. As clearing also forgets the setup id, the same change is reported once.
// With no id remembered the answer is true.
bool CRepetitionShots::IsSetupUnchanged() {
  if (!m_rememberedSetup || m_rememberedSetup == m_job.Setup().GetStationSetupRecordId()) return true;
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxByIdType(kSetupChanged, MessageStyle::Error);
  ClearSets();
  RefreshStatistics();
  return false;
}

// Returns whether measuring may go on. `repetition` refers to the settings themselves, so
// switching automatic off here lasts beyond this measurement.
bool CRepetitionShots::CheckAutomaticRepetition() {
  RepetitionSettings& repetition = GetSettings().m_repetition;
  if (!repetition.automatic) return true;
  if (!Can(InstCaps::AutoLock)) {
    repetition.automatic = false;
    return true;
  }
  const CurrentSetup& setup = m_job.Setup();
  // With a backsight target, automatic repetition goes ahead only if the instrument supports
  // remote targets and both the current target and the backsight are remote; otherwise the
  // measurement is refused and the setting stays on.
  if (setup.HasBacksightTarget()) {
    const CSmartTarget* target = setup.GetCurrentTarget();
    const CSmartTarget* backsight = setup.GetBacksightTarget();
    if (Can(InstCaps::RemoteTarget) && target && backsight && target->m_bRemoteTarget && backsight->m_bRemoteTarget)
      return true;
    MessageBoxByIdType(kRemoteTargetsNeeded, MessageStyle::Error);
    return false;
  }
  // With no backsight target the surveyor may go on by hand, which turns automatic off. Any other
  // answer stops the measurement and leaves the setting as it is.
  if (MessageBoxByIdType(kMeasureByHand, MessageStyle::YesNo | MessageStyle::Information) != DialogResult::Yes)
    return false;
  repetition.automatic = false;
  return true;
}

// The record id marks a set as stored, so repeated calls write no duplicates: if 2 of 5 sets have
// an id, 3 are written. A set that comes back without an id is tried again at the next call.
void CRepetitionShots::StoreNewSets() {
  CCorvaneDoc& document = m_job.Document();
  for (CRepSet& set : m_sets)
    if (!set.m_setRecordId) set.m_setRecordId = JobRepetitionRecords(document).StoreRepetitionSet(set);
}

// The checks run in a fixed order: station, input, automatic mode, keep or restart, target, setup.
// The setup comparison has to come before RememberSetupAndTarget, which would overwrite what it
// compares with.
void CRepetitionShots::OnMeasure(RepetitionFlags components) {
  if (!EnsureStationSetup(true)) return RefreshStatistics();
  m_validateName = false;
  const bool read = UpdateData();
  // Restored before the early return below, since storing relies on the name being read.
  m_validateName = true;
  if (!read || !CheckAutomaticRepetition()) return;

  const bool all =
      components == (RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles | RepetitionFlag::Distances);
  if (all && !m_sets.empty()) {
    const QString text = m_setCount == 1 ? FormatResourceStringValue(kAddOneSet, m_setCount)
                                         : FormatResourceStringValue(kAddSets, m_setCount);
    const DialogResult answer = MessageBoxTextWithLabels(text, MessageStyle::YesNoCancel | MessageStyle::Question,
                                                         LoadResourceString(kKeepSets), LoadResourceString(kNewSets));
    // No stands for the new-sets button and carries on with an empty list; the next line lets Yes
    // and No through and stops on anything else.
    if (answer == DialogResult::No) ClearSets();
    if (answer != DialogResult::Yes && answer != DialogResult::No) return;
  }
  // Sets to different targets are not mixed: the surveyor either starts new sets or gives up the
  // measurement.
  if (!m_sets.empty() && !IsTargetUnchanged()) {
    if (MessageBoxByIds(kTargetChangedBeforeMeasuring, MessageStyle::YesNo | MessageStyle::Question, kNewSets,
                        kCancel) != DialogResult::Yes) {
      return;
    }
    ClearSets();
  }
  // On a change the sets are already gone and the page refreshed, so the surveyor has to start the
  // measurement again.
  if (!m_sets.empty() && !IsSetupUnchanged()) return;
  // Whenever a measurement starts on an empty list: a later change of setup or target must be seen.
  if (m_sets.empty()) RememberSetupAndTarget();

  // A measurement stopped by the surveyor, or by a shot that failed and has said why, keeps the sets measured before
  // it, which are stored below.
  std::ignore = MeasureRepetitionSetsMask(m_job.Document(), m_sets, m_setCount, components, m_pointName);
  StoreNewSets();
  RefreshStatistics();
}

// Yes drops the whole set, No just the component whose button was pressed, and any other answer
// changes nothing in the mask. A set with a single component left needs no question, as both
// choices come to the same, so No is returned at once.
DialogResult CRepetitionShots::AskExcludeSet(const CRepSet& set) {
  const int used = set.Measures(RepetitionFlag::HorizontalAngles) + set.Measures(RepetitionFlag::ZenithAngles) +
                   set.Measures(RepetitionFlag::Distances);
  if (used < 2) return DialogResult::No;
  QString text = LoadResourceString(kDropSet);
  const auto add = [&](RepetitionFlag component, TextId label) {
    if (!set.Measures(component)) return;
    text += LoadResourceString(label) + FormatResidual(component, m_statistics.ResidualOf(set, component));
  };
  add(RepetitionFlag::HorizontalAngles, kHorizontalResidual);
  add(RepetitionFlag::ZenithAngles, kZenithResidual);
  add(RepetitionFlag::Distances, kDistanceResidual);
  text += u'\n';
  return MessageBoxTextType(text, MessageStyle::YesNoCancel | MessageStyle::Question);
}

void CRepetitionShots::OnDropWorst(RepetitionFlag component) {
  const RepetitionComponent& values = component == RepetitionFlag::HorizontalAngles ? m_statistics.horizontal
                                      : component == RepetitionFlag::ZenithAngles   ? m_statistics.zenith
                                                                                    : m_statistics.distance;
  // Guards the index, which is valid only for the list the statistics were computed from.
  if (!values.worst || *values.worst >= m_sets.size()) return;
  CRepSet& set = m_sets[*values.worst];
  const DialogResult answer = AskExcludeSet(set);
  // The set stays in the list with an empty mask instead of being erased. It no longer counts, but
  // the list does not become empty and the other indexes do not shift.
  if (answer == DialogResult::Yes) set.m_measureMask = {};
  if (answer == DialogResult::No) set.m_measureMask.setFlag(component, false);
  if (set.m_setRecordId && !JobRepetitionRecords(m_job.Document()).StoreRepetitionSetVersion(set))
    MessageBoxByIdType(kNotStored, MessageStyle::Error);
  // Finds the next worst among those left. From four values one drop leaves three and a new worst
  // may appear; a second drop leaves two, and the button is disabled.
  RefreshStatistics();
}

// Returns true once the point is in the job. On false no point was stored, and the sets are kept
// for another try unless a changed setup has cleared them.
bool CRepetitionShots::StorePoint(bool traverse) {
  if (m_sets.empty() || !IsSetupUnchanged()) return false;
  RefreshStatistics();

  CNewTrssPoint point(m_job.Document(), m_pointName,
                      traverse ? LoadResourceString(kTraverseStation) : m_job.Document().NextNames().lastDescription);
  point.m_isSideshot = !traverse;
  point.m_isTraverseForesight = traverse;
  // The one decision taken in the name row sets at most one of these three flags; with any other
  // decision all three stay false.
  point.m_storeAsCheckShot = m_pointDecision == ExistingPointAction::CheckShot;
  point.m_storeToExistingPoint = m_pointDecision == ExistingPointAction::StoreToExisting;
  point.m_averageWithExistingPoint = m_pointDecision == ExistingPointAction::AverageOnGrid;
  point.m_fromSetObservations = true;
  // Points at the member list rather than a copy, so m_sets must not be cleared while `point` is
  // in use; OnStore clears it after this method has returned.
  point.m_setObservations = &m_sets;
  point.m_shot = CShotData(kShotEverything);
  // Cannot fail: the sets are not empty here.
  std::ignore = MeanOfRepSets(m_sets, point.m_shot);
  point.m_prompts = PointPrompts::ForMeasuredPoints(m_job.Document());
  // A traverse station has its description prompted for whatever the general prompts say, and that
  // description is not to be remembered for later points.
  if (traverse) {
    point.m_prompts.description = true;
    point.m_rememberDescription = false;
  }
  if (!JobPointStore(m_job.Document()).PromptForPointData(point)) return false;
  const CPointRecord* stored = JobPointStore(m_job.Document()).StorePoint(point);
  if (!stored) {
    point.ReportIfNotWritten();
    return false;
  }
  // For the results only: the point is stored from the raw shot, and one that the setup cannot reduce shows no values.
  std::ignore = m_job.Setup().ReduceShot(point.m_shot);
  // The point is in the job; without this record it no longer tells that it was measured in sets.
  if (JobRepetitionRecords(m_job.Document())
          .StoreRepetitionRadial(RepetitionType::Repetition, {point.m_setRecordId})
          .IsNone())
    MessageBoxByIdType(kNotStored, MessageStyle::Error);

  if (CResultListControl* results = GetResultList()) {
    results->DeleteAllLines();
    results->AddPointLines(*stored);
    results->AutoSizeColumns();
  }
  if (CPreviewMapCtrl* map = GetMapCtrl()) map->ClearPreviewAndRedraw(true);
  // Taken from the stored record, as OnStore reads m_pointName next to learn which point the setup
  // may move to.
  m_pointName = stored->GetName();
  return true;
}

void CRepetitionShots::OnStore(bool traverse) {
  if (!EnsureStationSetup(true)) return RefreshStatistics();
  // Keeping the existing point is offered for a plain store but not for a traverse. The option is
  // put back before the early return, so it is withheld for this one read.
  m_pointRow.m_existingPointOptions.keepExisting = !traverse;
  const bool read = UpdateData();
  m_pointRow.m_existingPointOptions.keepExisting = true;
  if (!read) return;
  // Unlike in OnMeasure, agreeing here goes on with the present sets instead of clearing them.
  if (!IsTargetUnchanged() && MessageBoxByIds(kTargetChangedBeforeStoring, MessageStyle::YesNo | MessageStyle::Question,
                                              kGoOn, kCancel) != DialogResult::Yes) {
    return;
  }
  if (!StorePoint(traverse)) return;
  // Copied now because m_pointName is replaced by the next free name below, while MoveSetupTo
  // needs the point just stored.
  const QString storedName = m_pointName;

  // Comes before MoveSetupTo: with the sets and the remembered setup gone, the new setup is not
  // taken for a change in the middle of a run.
  ClearSets();
  RefreshStatistics();
  FocusDlgItem(kStore);
  m_pointRow.ProposeNextFreeName();
  m_pointName = m_pointRow.GetPointName();
  // Otherwise the decision made for the stored point, such as averaging, would carry over to the
  // next name.
  m_pointDecision = ExistingPointAction::None;
  LoadControls();
  RedrawTraverse();
  if (CPreviewMapCtrl* map = GetMapCtrl()) map->ZoomToPreviewExtents(false);
  if (traverse) MoveSetupTo(storedName);
  if (CSolutionDialog* dialog = GetSolutionDialog()) dialog->ShowResultsOrMap(CSolutionDialog::Forward::Results);
}

// Asks where to go next and runs the station setup there. Leaving the first dialog any other way,
// or naming a point that the database does not hold, leaves the setup as it was.
void CRepetitionShots::MoveSetupTo(const QString& pointName) {
  QString nextName = pointName;
  ExistingPointAction decision = ExistingPointAction::None;
  // `nextName` starts as the stored point and is read again after the dialog, since the surveyor
  // can choose a listed point instead.
  CTraverseNow where(m_job.Traverse(), nextName, decision);
  const DialogResult chosen = where.DoModal();
  if (chosen != DialogResult::Ok && chosen != CTraverseNow::kTraverseToListedPoint) return;
  CPointRecord* next = m_job.Document().GetPointDatabase().FindPointByName(nextName);
  if (!next) return;
  auto* wizard = new CStationSetupWizard(m_job, StationSetupMode::OnGivenPoint, next->GetName());
  // The wizard takes care of its own deletion, so it is not deleted here and must not be used
  // after DoModal.
  wizard->SetAutoDelete();
  // The traverse grows only if the wizard was completed and the setup now really occupies this
  // point; finishing on another point adds no station.
  if (wizard->DoModal() == DialogResult::Ok && m_job.Setup().GetOccupiedPoint() == next)
    m_job.Traverse().AddStation(*next);
  m_setupText = GetCurrentSetupText(m_job.Setup(), false);
  SetDlgItemText(kSetupText, m_setupText);
  RedrawTraverse();
  if (CPreviewMapCtrl* map = GetMapCtrl()) map->ZoomToPreviewExtents(false);
}

void CRepetitionShots::OnStationSetup() {
  RunStationSetupFromRoutine(m_job);
  // Called for what it does when the setup has changed since the sets began: it tells the surveyor and clears them.
  std::ignore = IsSetupUnchanged();
  RefreshStatistics();
  RedrawTraverse();
}

void CRepetitionShots::OnSettings() {
  OpenProgramSettings(settings_pages::kSurveying | settings_pages::kRepetitionShots);
  // The tolerances may have been changed, which can alter which residuals are shown in bold.
  RefreshStatistics();
}

void CRepetitionShots::RedrawTraverse() {
  // Without a map control there is nothing to draw, and callers need not check first.
  if (CPreviewMapCtrl* map = GetMapCtrl()) DrawTraverseOnMap(m_job.Traverse(), m_job.Setup(), *map, true);
}

}  // namespace corvane
