/*
 * Shows the backsight sets that the setup in force remembers, and runs the commands that measure,
 * include, delete or aim from them. The page keeps no copy of the sets: a handler changes the
 * setup's own list, and Refresh then rebuilds the rows and the summary from it. Rows are added in
 * list order, so a row number is also a position in that list, which deleting and ticking rely on.
 * The mode decides the title, the name shown while measuring and whether the distance columns are
 * filled.
 */
#include "corvane/setup/ui/backsight_add_set.h"

#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/robotic/ui/remote_control_launch.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/backsight_set_summary.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/station_readings.h"
#include "corvane/setup/ui/backsight_sets.h"
#include "corvane/setup/ui/instrument_steps.h"
#include "corvane/setup/ui/remembered_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21462};
constexpr ControlId kMeasure{606};
constexpr ControlId kSets{620};
constexpr ControlId kDelete{624};
constexpr ControlId kTurn{627};
constexpr ControlId kRemoteControl{648};
constexpr ControlId kTitle{873};
constexpr ControlId kSetCount{1222};
constexpr ControlId kObservationCount{1232};
constexpr ControlId kMeanDirection{1233};

constexpr TextId kAnglesOnlyTitle{6757};
constexpr TextId kBacksightLabel{1221};
constexpr TextId kWithDistancesTitle{7852};
constexpr TextId kBacksightWord{1687};
constexpr TextId kDeleteSet{1671};
constexpr TextId kNoStationSetup{3261};
constexpr TextId kObservations{7842};
constexpr TextId kOneObservation{6834};
constexpr TextId kMeanDirectionLabel{7853};

// One heading for each of the seven cells that RowOf returns, in the same order; a column added
// here needs its cell there.
constexpr TextId kHeadings[] = {TextId{6924}, TextId{1248}, TextId{3605}, TextId{7837},
                                TextId{7839}, TextId{7838}, TextId{3763}};

constexpr int kMostSets = 99;
constexpr int kDistanceDecimals = 3;

QString NoValue() {
  return QStringLiteral("---");
}

/// The value of a set read on both faces, or else that of the face it was read on.
QString FaceValue(const CRepSet& set, double mean, double CShotData::*reading, QString (*format)(double)) {
  const bool face1 = set.m_backsightFace1.IsValid();
  const bool face2 = set.m_backsightFace2.IsValid();
  // The mean and the differences of a set mean something only with both faces, so a set with one
  // face shows that face's raw reading and a set with neither shows dashes.
  if (face1 && face2) return format(mean);
  if (face1) return format(set.m_backsightFace1.*reading);
  if (face2) return format(set.m_backsightFace2.*reading);
  return NoValue();
}

QString AngleText(double angle) {
  return FormatAngle(angle, kSettingsDecimals);
}

QString DistanceText(double distance) {
  return FormatOffsetDistance(distance);
}

}  // namespace

CStationSetupBacksight_AddSet::CStationSetupBacksight_AddSet(const JobHandle& job, QString backsightName, int mode)
    : CDialogCE(kLayout), m_job(job), m_backsightName(std::move(backsightName)), m_mode(mode) {
  ShowCloseButton();
  ShowSettingsButton();
  // Raised to at least 1, so that the field opens with a count that its own range check accepts.
  m_setCount = std::max(1, RememberedSetupChoices().repetitionSets);
  OnClick(kMeasure, [this] { OnMeasure(); });
  OnClick(kDelete, [this] { OnDelete(); });
  OnClick(kTurn, [this] { OnTurnToBacksight(); });
  OnNotify(kSets, Notification::ItemClick, [this](const Command& click) { OnListClick(click.row, click.column); });
  OnNotify(kSets, Notification::DoubleClick, [this](const Command& click) { OnListClick(click.row, click.column); });
  OnClick(kRemoteControl, [this] { RunBacksightRemoteControl(m_job, m_job.Setup().HasBacksightTarget(), m_title); });
  OnClick(kIdSettings, [] { OpenProgramSettings(settings_pages::kRepetition); });
}

// The sets belong to the setup, not to the page, so a change made through this reference takes
// effect there at once, even though the method is const.
BacksightSets& CStationSetupBacksight_AddSet::Remembered() const {
  return m_job.Setup().GetBacksightSets();
}

void CStationSetupBacksight_AddSet::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kSets, m_list);
  DDX_TextInt(dx, kSetCount, m_setCount);
  // The range is checked on saving only; a count outside 1 to 99 makes UpdateData fail, and
  // OnMeasure then stops before it remembers the count or measures.
  if (dx.IsSaving()) DDV_MinMaxInt(dx, m_setCount, 1, kMostSets);
  DDX_Text(dx, kTitle, m_title);
}

void CStationSetupBacksight_AddSet::OnInitDialog() {
  const CurrentSetup& setup = m_job.Setup();
  // The title is worked out before the base class initialises, so that it is ready when
  // DoDataExchange first loads the controls. Mode 1 falls back on the name of the setup's
  // backsight point when none was passed; the other named modes have just the name they were
  // given, and without a name the title stays empty.
  if (m_mode == 0) {
    m_title = LoadResourceString(kAnglesOnlyTitle);
  } else if (m_mode == 2) {
    m_title = LoadResourceString(kWithDistancesTitle);
  } else {
    QString name = m_backsightName;
    if (m_mode == 1 && name.isEmpty() && setup.GetBacksightPoint()) name = setup.GetBacksightPoint()->GetName();
    if (!name.isEmpty()) m_title = Format("%s %s", LoadResourceString(kBacksightLabel), name);
  }
  CDialogCE::OnInitDialog();
  // The first column holds each set's box, which keeps the set in the setup's sets or leaves it out; a width of its
  // own would hide the box and stop the others fitting their texts.
  for (const TextId heading : kHeadings) m_list.AddColumn(LoadResourceString(heading));
  ShowDlgItems({kTurn, kRemoteControl}, iGetCaps(iGetInstrument(), InstCaps::RemoteControl) != 0);
  // The rows come last because the columns that take their cells must exist first.
  Refresh(false);
}

QStringList CStationSetupBacksight_AddSet::RowOf(std::size_t position, bool marked) const {
  const CRepSet& set = Remembered().sets[position];
  const bool bothFaces = set.m_backsightFace1.IsValid() && set.m_backsightFace2.IsValid();
  const bool withDistances = m_mode != 0;
  QString mean = FaceValue(set, set.m_meanHorizontal, &CShotData::m_horizontalAngle, AngleText);
  if (marked) mean.prepend(QStringLiteral("* "));
  // The empty first cell leaves room for the box. Differences compare the two faces and need both,
  // while the distance cells show dashes throughout in mode 0, which measures angles alone.
  return {QString(),
          bothFaces ? AngleText(set.m_horizontalDifference) : NoValue(),
          mean,
          bothFaces ? AngleText(set.m_zenithDifference) : NoValue(),
          FaceValue(set, set.m_meanZenith, &CShotData::m_zenithAngle, AngleText),
          withDistances && bothFaces ? FormatDistanceDecimals(set.m_distanceDifference, kDistanceDecimals) : NoValue(),
          withDistances ? FaceValue(set, set.m_meanDistance, &CShotData::m_slopeDistance, DistanceText) : NoValue()};
}

// Rebuilds the list and the summary from the setup's sets. With keepSelection false it scrolls to
// the newest set and disables Delete; with true it leaves the scrolling to the caller and enables
// Delete.
void CStationSetupBacksight_AddSet::Refresh(bool keepSelection) {
  const CRepSetList& sets = Remembered().sets;
  const std::optional<BacksightSetSummary> summary = SummariseBacksightSets(sets);
  m_list.DeleteAllItems();
  for (std::size_t position = 0; position < sets.size(); ++position) {
    // The star marks the set that the summary names as farthest; without a summary no row gets
    // one.
    const int row = m_list.AddRow(RowOf(position, summary && summary->farthestSet == position));
    m_list.SetCheck(row, sets[position].m_included);
  }
  if (!summary) {
    SetDlgItemText(kObservationCount, QString());
    SetDlgItemText(kMeanDirection, QString());
  } else {
    const int count = summary->face1Observations;
    SetDlgItemText(kObservationCount, count > 1 ? Format("%d %s", count, LoadResourceString(kObservations))
                                                : LoadResourceString(kOneObservation));
    SetDlgItemText(kMeanDirection,
                   Format("%s %s", LoadResourceString(kMeanDirectionLabel), FormatSignedAngle(summary->meanDirection)));
  }
  if (!keepSelection && !sets.empty()) m_list.EnsureVisible(static_cast<int>(sets.size()) - 1);
  EnableDlgItem(kDelete, keepSelection);
}

void CStationSetupBacksight_AddSet::OnMeasure() {
  if (!UpdateData()) return;
  RememberedSetupChoices().repetitionSets = m_setCount;
  const QString name = m_mode == 1 ? m_backsightName : LoadResourceString(kBacksightWord);
  // A run that fails adds nothing to the remembered sets, so the list is rebuilt only after a
  // success.
  if (MeasureBacksightSets(m_job, m_setCount, m_mode, name)) Refresh(false);
}

void CStationSetupBacksight_AddSet::OnDelete() {
  CRepSetList& sets = Remembered().sets;
  const int row = m_list.GetSelectedItem();
  // Without a selection the row is negative, and the list may be shorter than the row; either
  // would make the erase below run outside the sets.
  if (row < 0 || row >= static_cast<int>(sets.size())) return;
  if (MessageBoxByIdType(kDeleteSet, MessageStyle::OkCancel) != DialogResult::Ok) return;
  // Later sets move up by one, so the rows must be rebuilt before another click is handled: after
  // row 1 of three is erased, the old row 2 is row 1. The job's records of the set are not touched
  // here.
  sets.erase(sets.begin() + row);
  Refresh(true);
  // Refresh(true) has enabled Delete, but the set it applied to is gone.
  EnableDlgItem(kDelete, false);
}

void CStationSetupBacksight_AddSet::OnListClick(int row, int column) {
  CRepSetList& sets = Remembered().sets;
  if (row < 0 || row >= static_cast<int>(sets.size())) {
    EnableDlgItem(kDelete, false);
    return;
  }
  // A click beside the box picks a set for deletion; a click in the first column changes whether
  // the set is included.
  if (column != 0) {
    EnableDlgItem(kDelete, true);
    return;
  }
  sets[row].m_included = !sets[row].m_included;
  Refresh(true);
  // The rebuild empties the list first, so the clicked row is brought back into view.
  m_list.EnsureVisible(row);
}

void CStationSetupBacksight_AddSet::OnTurnToBacksight() {
  if (!m_job.Setup().IsBacksightKnown()) {
    MessageBoxById(kNoStationSetup);
    return;
  }
  // The present pointing is read before anything moves, as its zenith stands in when the setup has
  // no zenith for the backsight; the instrument then keeps its height of aim and changes direction
  // only.
  CShotData pointing(kShotAngles);
  if (!iTakeShot(iGetInstrument(), pointing)) return;
  const std::optional<CircleAndZenith> readings = GetBacksightReadingsOrCircle(m_job.Setup());
  if (!readings) return;
  // The surveyor sees what the instrument does until the turn has ended; one that stops short is seen to point
  // elsewhere, and is turned again from here.
  std::ignore = TurnInstrumentTo(readings->circle, IsSet(readings->zenith) ? readings->zenith : pointing.m_zenithAngle);
}

}  // namespace corvane
