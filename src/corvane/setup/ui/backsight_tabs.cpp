// The tabs of the backsight page: each orients the circle on its kind of backsight and stores the setup.

#include <cmath>
#include <numbers>

#include "corvane/core/tolerances.h"
#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/ui/backsight_sets.h"
#include "corvane/setup/ui/station_setup_wizard.h"
#include "framework/angles.h"
#include "framework/run_memory.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr DialogId kPointLayout{21022};
constexpr DialogId kAzimuthLayout{21024};
constexpr DialogId kLastUsedLayout{21040};
constexpr DialogId kTraverseLayout{21048};
constexpr ControlId kCircle{323};
constexpr ControlId kBacksightName{334};
constexpr ControlId kStationName{427};
constexpr ControlId kLastUsedText{984};
constexpr ControlId kInstruction{1290};
constexpr ControlId kHeight{2954};
constexpr ControlId kTargetRow{2953};
constexpr ControlId kTargetChoice{3650};
constexpr ControlId kOwnTarget{57330};
constexpr ControlId kNoOwnTarget{57329};
constexpr ControlId kAzimuthLabel{3648};
constexpr ControlId kAzimuth{3649};

constexpr TextId kBacksightWord{1687};
constexpr TextId kOwnTargetTitle{6302};
constexpr TextId kOwnTargetDescription{6303};
constexpr TextId kNoOwnTargetTitle{6304};
constexpr TextId kNoOwnTargetDescription{6305};
constexpr TextId kBearingLabel{1727};
constexpr TextId kAzimuthLabelText{1722};
constexpr TextId kBacksightAzimuth{1553};
constexpr TextId kSightBacksight{4308};
constexpr TextId kTrueAzimuth{6306};
constexpr TextId kLastAzimuth{6309};
constexpr TextId kLastPoint{6310};
constexpr TextId kReadCircle{7472};
constexpr TextId kSetCircle{7473};
constexpr TextId kSightBeforeOrienting{7474};

bool UsesTrueAzimuth() {
  return GetSettings().m_surveying.trueAz;
}

// A nonzero cap means the program cannot turn the circle to a value. OrientAndStore then reads the
// circle instead of setting it, and the azimuth tab leaves the wizard's circle value as it is.
bool CircleIsRead() {
  return iGetCaps(iGetInstrument(), InstCaps::CircleCannotBeSet) != 0;
}

/// The reading that a circle oriented on true azimuths gives in the direction.
double TrueAzimuthCircle(double direction) {
  return mod2PI(DirectionToAzimuthRadians(direction));
}

// The remainder folds the difference into half a turn either way, so readings on both sides of
// zero compare as neighbours: 359°59'59.6" against 0°00'00.2" differs by 0.6", not by almost a
// full turn. A difference of exactly one second still counts as equal.
bool WithinOneSecond(double first, double second) {
  return std::abs(std::remainder(first - second, 2 * std::numbers::pi)) <= kOneArcSecond;
}

// An empty name gives null without a search, so Recompute can judge both names by the pointer
// alone.
const CPointRecord* FindPoint(const JobHandle& job, const QString& name) {
  return name.isEmpty() ? nullptr : job.Document().GetPointDatabase().FindPointByName(name);
}

}  // namespace

// Returns a reference to a single value that outlives the tab object, so Measure and MeasureSets
// keep the azimuth by assigning to the call.
double& CBacksightAzimuthTab::LastAzimuth() {
  static framework::RunMemory<double> azimuth;
  return *azimuth;
}

BacksightTab::BacksightTab(DialogId layout, CStationSetupWizard& wizard) : CEasyTabPage(layout), m_wizard(wizard) {
  OnClick(kOwnTarget, [this] { ChooseOwnTarget(true); });
  OnClick(kNoOwnTarget, [this] { ChooseOwnTarget(false); });
}

void BacksightTab::DoDataExchange(CDataExchange& dx) {
  // The tabs share this exchange but not their layouts, so the control is bound only where the
  // layout has it. OnInitDialog makes the same test before it fills the choice.
  if (GetDlgItem(kTargetChoice)) DDX_Control(dx, kTargetChoice, m_targetChoice);
}

void BacksightTab::OnInitDialog() {
  // The tabs with a target row follow the target as the instrument's events tell it.
  SetAppWindow();
  CEasyTabPage::OnInitDialog();
  if (!GetDlgItem(kTargetChoice)) return;
  // The items carry the same ids as the click handlers of the constructor, which is how picking
  // one reaches ChooseOwnTarget.
  m_targetChoice.AddItem(kOwnTarget, LoadResourceString(kOwnTargetTitle), LoadResourceString(kOwnTargetDescription));
  m_targetChoice.AddItem(kNoOwnTarget, LoadResourceString(kNoOwnTargetTitle),
                         LoadResourceString(kNoOwnTargetDescription));
  m_targetChoice.SelectItem(m_wizard.m_useBacksightTarget ? kOwnTarget : kNoOwnTarget);
}

// Records only the wish. The target's name is taken when a measurement starts, so a target changed
// after this click still counts.
void BacksightTab::ChooseOwnTarget(bool own) {
  m_wizard.m_useBacksightTarget = own;
  m_targetChoice.SelectItem(own ? kOwnTarget : kNoOwnTarget);
}

// Must run before the wizard stores anything. It overwrites the name of an earlier measurement,
// with an empty one when the backsight has no target of its own or the setup has no current
// target.
void BacksightTab::TakeTargetChoice() {
  const CSmartTarget* current = m_wizard.Job().Setup().GetCurrentTarget();
  m_wizard.m_backsightTargetName = m_wizard.m_useBacksightTarget && current ? current->m_strName : QString();
}

void BacksightTab::OnActivate(bool active) {
  if (active) Refresh();
  CEasyTabPage::OnActivate(active);
}

bool BacksightTab::OrientAndStore() {
  TakeTargetChoice();
  return CircleIsRead() ? m_wizard.ReadCircleAndStore() : m_wizard.SetCircleAndStore();
}

// Measures a single set through the shared routine. The kind is passed as its integer value, and 0
// there means no distance, so renumbering BacksightType would change which backsights are measured
// with one.
bool BacksightTab::MeasureOneSet(BacksightType type, const QString& name) {
  TakeTargetChoice();
  // The routine gets the address of this copy, not of the wizard's member. ShowCircle below shows
  // the wizard's value, also after a failed or stopped run.
  double circle = m_wizard.m_backsightCircle;
  const bool measured = MeasureBacksightSets(m_wizard.Job(), 1, static_cast<int>(type), name, &m_wizard, &circle);
  ShowCircle();
  return measured;
}

void BacksightTab::ShowCircle() {
  SetDlgItemText(kCircle, FormatAngle(m_wizard.m_backsightCircle, kSettingsDecimals));
}

CBacksightPointTab::CBacksightPointTab(CStationSetupWizard& wizard) : BacksightTab(kPointLayout, wizard) {
  m_targetRow.m_bBacksightControl = true;
}

void CBacksightPointTab::DoDataExchange(CDataExchange& dx) {
  BacksightTab::DoDataExchange(dx);
  DDX_CompoundControl(dx, kTargetRow, m_targetRow);
}

// A target made current by another way than the row, as the laser pointer or the instrument switching its target
// does, is shown in the row; the setup is measured with it.
bool CBacksightPointTab::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<InstrumentEvent>() == InstrumentEvent::TargetChanged) m_targetRow.UpdateData(false);
  return false;
}

// Shows what the wizard holds and calculates nothing, so a changed station or backsight has to go
// through Recompute first.
void CBacksightPointTab::Refresh() {
  SetDlgItemText(kInstruction, kSightBeforeOrienting);
  SetDlgItemText(kAzimuthLabel, UsesTrueAzimuth() ? kTrueAzimuth : kBacksightAzimuth);
  SetDlgItemText(kAzimuth, FormatDirection(m_wizard.m_backsightAzimuth, GetSettings().m_units.direction));
  ShowCircle();
}

// Derives the azimuth from the grid coordinates of the occupied point and the backsight. It is
// unset when either point is missing or both names are the same, since a point has no direction to
// itself.
void CBacksightPointTab::Recompute(const QString& backsightName) {
  const CPointRecord* station = FindPoint(m_wizard.Job(), m_wizard.m_occupiedName);
  const CPointRecord* backsight = FindPoint(m_wizard.Job(), backsightName);
  const bool usable = station && backsight && m_wizard.m_occupiedName != backsightName;
  const double direction =
      usable ? station->GetGridLocation().InverseTo(backsight->GetGridLocation()).direction : kUnset;
  // The unset marker is kept out of mod2PI, which would treat it as an angle. The circle value
  // follows only with true azimuths; otherwise the wizard's value stands.
  m_wizard.m_backsightAzimuth = IsSet(direction) ? mod2PI(direction) : kUnset;
  if (IsSet(direction) && UsesTrueAzimuth()) m_wizard.m_backsightCircle = TrueAzimuthCircle(direction);
  Refresh();
}

bool CBacksightPointTab::Measure() {
  // The point has to be stored before Recompute, which looks it up by name in the job's database.
  // A failure here ends the measurement before the azimuth or the circle is touched.
  if (!StoreUnstoredPoint(m_wizard.Job(), m_wizard.m_backsightName)) return false;
  Recompute(m_wizard.m_backsightName);
  return OrientAndStore();
}

bool CBacksightPointTab::MeasureSets() {
  // Same preparation as in Measure: the azimuth is worked out afresh from the stored points, then
  // one set is measured under the point's name.
  if (!StoreUnstoredPoint(m_wizard.Job(), m_wizard.m_backsightName)) return false;
  Recompute(m_wizard.m_backsightName);
  return MeasureOneSet(BacksightType::Point, m_wizard.m_backsightName);
}

CBacksightAzimuthTab::CBacksightAzimuthTab(CStationSetupWizard& wizard) : BacksightTab(kAzimuthLayout, wizard) {}

void CBacksightAzimuthTab::Refresh() {
  SetDlgItemText(kInstruction, kSightBeforeOrienting);
  ShowCircle();
}

// Keeps the circle value in step with an azimuth being entered, which matters only when the circle
// is oriented on true azimuths. An unset azimuth leaves the last value standing.
void CBacksightAzimuthTab::FollowAzimuth(double azimuth) {
  if (!IsSet(azimuth) || !UsesTrueAzimuth()) return;
  const double circle = TrueAzimuthCircle(azimuth);
  // A change of up to one second is taken as the same circle, so a finished backsight stays
  // finished: with 45°00'00" held, 45°00'00.4" changes nothing, while 45°00'05" replaces it and
  // the backsight has to be done again.
  if (WithinOneSecond(circle, m_wizard.m_backsightCircle)) return;
  m_wizard.m_backsightCircle = circle;
  m_wizard.m_backsightDone = false;
  ShowCircle();
}

bool CBacksightAzimuthTab::Measure() {
  // An azimuth backsight has no point. The last-used tab tells the two kinds apart by this empty
  // name, so a name left from an earlier point backsight would make it show the wrong sentence.
  m_wizard.m_backsightName.clear();
  LastAzimuth() = m_wizard.m_backsightAzimuth;
  // A circle that can be set is given the azimuth itself with true azimuths, and zero otherwise.
  if (!CircleIsRead())
    m_wizard.m_backsightCircle = UsesTrueAzimuth() ? TrueAzimuthCircle(m_wizard.m_backsightAzimuth) : 0.0;
  return OrientAndStore();
}

bool CBacksightAzimuthTab::MeasureSets() {
  m_wizard.m_backsightName.clear();
  LastAzimuth() = m_wizard.m_backsightAzimuth;
  if (!CircleIsRead())
    m_wizard.m_backsightCircle = UsesTrueAzimuth() ? TrueAzimuthCircle(m_wizard.m_backsightAzimuth) : 0.0;
  // With no point to name the set after, it gets the general backsight word.
  return MeasureOneSet(BacksightType::Azimuth, LoadResourceString(kBacksightWord));
}

CBacksightLastUsedTab::CBacksightLastUsedTab(CStationSetupWizard& wizard) : BacksightTab(kLastUsedLayout, wizard) {}

void CBacksightLastUsedTab::Refresh() {
  const QString action = LoadResourceString(CircleIsRead() ? kReadCircle : kSetCircle);
  // A name means that the last backsight was a point; without one it was an azimuth, which the
  // text below words as azimuth or bearing by the units setting.
  if (!m_wizard.m_backsightName.isEmpty()) {
    SetDlgItemText(kLastUsedText, FormatResourceStringValue(kLastPoint, m_wizard.m_backsightName, action));
    return;
  }
  const bool asAzimuth = GetSettings().m_units.direction == DirectionStyle::Azimuth;
  const double azimuth = m_wizard.m_backsightAzimuth;
  // The label stands inside a sentence here.
  const QString kind = LoadResourceString(asAzimuth ? kAzimuthLabelText : kBearingLabel).toLower();
  SetDlgItemText(kLastUsedText,
                 FormatResourceStringValue(kLastAzimuth, kind,
                                           asAzimuth ? FormatAzimuth(azimuth) : FormatBearing(azimuth), action));
}

// Leaves the wizard's azimuth and circle untouched, as the point of this tab is to repeat them.
// The general word stands in when the last backsight had no point.
bool CBacksightLastUsedTab::MeasureSets() {
  const QString name =
      m_wizard.m_backsightName.isEmpty() ? LoadResourceString(kBacksightWord) : m_wizard.m_backsightName;
  return MeasureOneSet(BacksightType::LastUsed, name);
}

CBacksightTraverseTab::CBacksightTraverseTab(CStationSetupWizard& wizard) : BacksightTab(kTraverseLayout, wizard) {}

void CBacksightTraverseTab::DoDataExchange(CDataExchange& dx) {
  // Loading fills the height row in both cases, but saving skips it for a horizontal-only setup:
  // Refresh hides the row then, and the instrument height must not be taken from a field the
  // surveyor cannot see.
  if (!dx.IsSaving() || !m_wizard.m_horizontalOnly)
    DDX_CompoundDouble(dx, kHeight, m_heightRow, m_wizard.m_instrumentHeight);
}

void CBacksightTraverseTab::Refresh() {
  LoadControls();
  ShowDlgItem(kHeight, !m_wizard.m_horizontalOnly);
  SetDlgItemText(kStationName, m_wizard.m_occupiedName);
  SetDlgItemText(kBacksightName, m_wizard.m_backsightName);
  ShowCircle();
}

bool CBacksightTraverseTab::Measure() {
  if (MessageBoxByIdType(kSightBacksight, MessageStyle::OkCancel) != DialogResult::Ok) return false;
  // The height is read from the row before the setup is stored, so that the setup gets the value
  // on the screen. An entry that fails its check stops here, with nothing measured.
  if (!UpdateData()) return false;
  const bool oriented = OrientAndStore();
  // Shown again because the orientation may have read a new value from the instrument.
  ShowCircle();
  return oriented;
}

}  // namespace corvane

namespace corvane {

bool CBacksightTraverseTab::MeasureSets() {
  if (MessageBoxByIdType(kSightBacksight, MessageStyle::OkCancel) != DialogResult::Ok) return false;
  if (!UpdateData()) return false;
  // MeasureOneSet refreshes the circle display itself, so nothing follows it here as it does in
  // Measure.
  return MeasureOneSet(BacksightType::Traverse, LoadResourceString(kBacksightWord));
}

}  // namespace corvane
