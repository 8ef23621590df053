/*
 * Tells a surveyor who stands at one point and faces a reference where the next point lies, as an
 * hour on a clock face, a distance and a direction. The setup page gathers the names, and its
 * Validate turns them into locations, directions and a distance kept in its members. The solved
 * page holds a reference to the setup page and reads those members, so Validate must have
 * succeeded before it is shown. Names that pass are remembered for the next use, the two point
 * names in the memory shared with staking.
 */
#include "corvane/frame/dialogs/where_is_next_point.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/angles.h"
#include "framework/run_memory.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/color.h"

namespace corvane {
namespace {

constexpr DialogId kSetupLayout{1994};
constexpr DialogId kSolvedLayout{1995};
constexpr ControlId kCurrentPoint{604};
constexpr ControlId kNextPoint{605};
constexpr ControlId kReference{1026};
constexpr ControlId kIncrement{897};
constexpr ControlId kNextPair{879};
constexpr ControlId kClock{583};
constexpr ControlId kClockText{1027};
constexpr ControlId kDistance{401};
constexpr ControlId kDirectionLabel{1018};
constexpr ControlId kDirection{395};
constexpr ControlId kMap{578};

constexpr TextId kTitle{1365};
constexpr TextId kFacingPoint{1204};
constexpr TextId kFacingDirection{1203};
constexpr TextId kNoPosition{7455};
constexpr TextId kReferenceHere{2013};
constexpr TextId kNextPointHere{1889};
constexpr TextId kNoNextPoint{2481};
constexpr TextId kNoSuchPoint{2005};
constexpr TextId kHourText{2480};
constexpr TextId kAzimuthLabel{2338};
constexpr TextId kBearingLabel{3095};

constexpr IconId kStationIcon{151};
constexpr ColorRef kReferenceLineColour = MakeColor(0, 0, 255);
constexpr ColorRef kNextPointLineColour = MakeColor(255, 0, 0);
constexpr int kReferenceLineWidth = 1;
constexpr int kNextPointLineWidth = 2;

// Below this distance two points count as one place, since the direction between them would mean
// nothing.
constexpr double kSamePlaceWithin = 0.001;
// One hour on the face is 30 degrees.
constexpr double kRadiansPerHour = kPi / 6;
constexpr int kHoursOnTheFace = 12;
constexpr int kLeastIncrement = 1;
constexpr int kMostIncrement = 1000;

/// Kept while the program runs; the two point names are staking's.
struct RememberedChoice {
  QString referenceName;
  int increment = 1;
};

// One object serves every wizard of the run. The setup page's constructor reads it, and Validate
// replaces it after a success.
RememberedChoice& Remembered() {
  static framework::RunMemory<RememberedChoice> remembered;
  return *remembered;
}

// Null when the job has no point of that name; callers must check.
CPointRecord* FindPoint(const JobHandle& job, const QString& name) {
  return job.Document().GetPointDatabase().FindPointByName(name);
}

/// The occupied point of a total station's setup.
QString StationName(const JobHandle& job) {
  // Outside conventional mode there is no station to suggest, so the reference starts empty.
  if (!job.Settings().IsConventionalMode()) return {};
  const CPointRecord* station = job.Setup().GetOccupiedPoint();
  return station ? station->GetName() : QString();
}

// True means that the point was refused and the surveyor has been told.
bool ReportWithoutPosition(const CLocation& location, const QString& name) {
  if (location.HasPosition()) return false;
  MessageBoxText(FormatResourceStringValue(kNoPosition, name));
  return true;
}

}  // namespace

int ClockHour(double clockwiseAngle) {
  // Adding a half before rounding down picks the nearest hour: 100 degrees is 3.33 hours and gives
  // 3, 350 degrees is 11.67 and gives 12. 10 degrees gives 0, which the return turns into 12.
  const int hour = static_cast<int>(std::floor(mod2PI(clockwiseAngle) / kRadiansPerHour + 0.5));
  // The reference stands at 12, and so does whatever lies straight ahead.
  return hour == 0 ? kHoursOnTheFace : hour;
}

CWhereIsNextPointSetup::CWhereIsNextPointSetup(const JobHandle& job, const QString& currentPoint,
                                               const QString& nextPoint, const QString& reference)
    : CWizardCEPage(kSetupLayout),
      m_currentPointName(currentPoint.isEmpty() ? StakeMemoryOfTheRun().lastStakedPointName : currentPoint),
      m_nextPointName(nextPoint.isEmpty() ? StakeMemoryOfTheRun().nextStakePointName : nextPoint),
      m_job(job),
      m_increment(Remembered().increment) {
  // The caller's reference comes first, then the one remembered from an earlier use, and last the
  // occupied station.
  if (!reference.isEmpty()) {
    m_referenceName = reference;
  } else if (!Remembered().referenceName.isEmpty()) {
    m_referenceName = Remembered().referenceName;
  } else {
    m_referenceName = StationName(m_job);
  }
  OnClick(kNextPair, [this] { OnNextPair(); });
}

void CWhereIsNextPointSetup::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_CompoundText(dx, kCurrentPoint, m_currentRow, m_currentPointName);
  DDX_CompoundText(dx, kNextPoint, m_nextRow, m_nextPointName);
  DDX_CompoundTextValue(dx, kReference, m_referenceRow, m_referenceName, m_referenceDirection, m_referenceIsPoint);
  // The increment is only written to the field here. ReadIncrement reads it back when the next
  // pair is asked for, so an unusable increment does not hold up the Next button.
  if (dx.IsLoading()) DDX_TextInt(dx, kIncrement, m_increment);
}

void CWhereIsNextPointSetup::OnInitDialog() {
  for (CCompoundControl* row : std::initializer_list<CCompoundControl*>{&m_currentRow, &m_nextRow, &m_referenceRow}) {
    row->m_bMapPickBaseMaps = true;
  }
  CWizardCEPage::OnInitDialog();
  m_referenceRow.SetOptionLabels({LoadResourceString(kFacingPoint), LoadResourceString(kFacingDirection)});
}

PageChoice CWhereIsNextPointSetup::OnWizardNext() {
  // UpdateData must come first, because Validate works on the members and not on the fields.
  if (!UpdateData() || Validate() != Refusal::None) return kStayOnPage;
  return kSolvedLayout;
}

// Works from the members alone, so the wizard can also call it before any page is shown. Its
// results are the three locations, the two directions and the distance.
CWhereIsNextPointSetup::Refusal CWhereIsNextPointSetup::Validate() {
  // Cleared first, so that a refusal leaves no location from an earlier run behind.
  for (CLocation* location : {&m_currentLocation, &m_nextLocation, &m_referenceLocation}) location->SetNull();
  const CPointRecord* current = FindPoint(m_job, m_currentPointName);
  const CPointRecord* next = FindPoint(m_job, m_nextPointName);
  if (!current || !next) return Refusal::PointMissing;

  m_currentLocation = current->GetGridLocation();
  m_nextLocation = next->GetGridLocation();
  if (ReportWithoutPosition(m_nextLocation, next->GetName())) return Refusal::NextPointWithoutPosition;
  if (ReportWithoutPosition(m_currentLocation, current->GetName())) return Refusal::CurrentPointWithoutPosition;

  if (m_referenceIsPoint) {
    const CPointRecord* reference = FindPoint(m_job, m_referenceName);
    if (!reference) return Refusal::ReferenceMissing;
    m_referenceLocation = reference->GetGridLocation();
    if (ReportWithoutPosition(m_referenceLocation, reference->GetName())) return Refusal::ReferenceWithoutPosition;
    const Inverse toReference = m_currentLocation.InverseTo(m_referenceLocation);
    // A reference point replaces the direction with the one computed towards it. When the surveyor
    // gave a direction instead, this block is skipped and that direction stands.
    m_referenceDirection = toReference.direction;
    if (toReference.distance < kSamePlaceWithin) return RefuseCoincidence(kReferenceHere, Refusal::ReferenceHere);
  }

  const Inverse toNext = m_currentLocation.InverseTo(m_nextLocation);
  m_nextDirection = toNext.direction;
  m_nextDistance = toNext.distance;
  if (m_nextDistance < kSamePlaceWithin) return RefuseCoincidence(kNextPointHere, Refusal::NextPointHere);

  // Reached only when every check has passed, so refused names are never remembered.
  StakeMemoryOfTheRun().lastStakedPointName = m_currentPointName;
  StakeMemoryOfTheRun().nextStakePointName = m_nextPointName;
  Remembered() = {.referenceName = m_referenceName, .increment = m_increment};
  return Refusal::None;
}

CWhereIsNextPointSetup::Refusal CWhereIsNextPointSetup::RefuseCoincidence(TextId message, Refusal refusal) {
  MessageBoxById(message);
  FocusDlgItem(kReference);
  return refusal;
}

// Gives nothing when the field holds no number or one outside 1 to 1000. The member keeps its
// value then, because the exchange works on a local copy.
std::optional<int> CWhereIsNextPointSetup::ReadIncrement() {
  CDataExchange dx(*this, true);
  int increment = m_increment;
  try {
    DDX_TextInt(dx, kIncrement, increment);
    DDV_MinMaxInt(dx, increment, kLeastIncrement, kMostIncrement);
  } catch (const DataExchangeFailure&) {
    return std::nullopt;
  }
  return increment;
}

CPointRecord* CWhereIsNextPointSetup::StepPoint(const QString& name, int increment, ControlId row) {
  CPointRecord* point = nullptr;
  // A step of 1 asks the document for the point that follows. A larger step, such as 5, first
  // works out a name and then needs a point of exactly that name, so a gap there is reported with
  // the name that was tried.
  if (increment < 2) {
    point = m_job.Document().GetPointAfter(name);
    if (!point) MessageBoxById(kNoNextPoint);
  } else {
    const QString stepped = m_job.Document().IncrementPointName(name, false, increment);
    point = FindPoint(m_job, stepped);
    if (!point) MessageBoxText(FormatResourceStringValue(kNoSuchPoint, stepped));
  }
  if (!point) FocusDlgItem(row);
  return point;
}

void CWhereIsNextPointSetup::OnNextPair() {
  const std::optional<int> increment = ReadIncrement();
  if (!increment) return;
  m_increment = *increment;
  // The names come from the rows, as what was typed may not have reached the members yet.
  const CPointRecord* current = StepPoint(m_currentRow.GetPointName(), m_increment, kCurrentPoint);
  if (!current) return;
  const CPointRecord* next = StepPoint(m_nextRow.GetPointName(), m_increment, kNextPoint);
  if (!next) return;
  // Both rows change only after both steps have succeeded, so a failure never leaves half a new
  // pair.
  m_currentRow.SetPointName(current->GetName());
  m_nextRow.SetPointName(next->GetName());
  // Goes on as the Next button would. OnWizardNext then reads the rows, which is why they are
  // filled before this call.
  GetWizard()->OnNext();
}

// Only a reference to the setup page is kept, so that page must outlive this one.
CWhereIsNextPointSolved::CWhereIsNextPointSolved(const CWhereIsNextPointSetup& setup)
    : CWizardCEPage(kSolvedLayout), m_setup(setup) {}

void CWhereIsNextPointSolved::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_Control(dx, kClock, m_clock);
  DDX_Control(dx, kMap, m_map);
}

void CWhereIsNextPointSolved::OnInitDialog() {
  m_map.SetDisplayFlags(true, true);
  CWizardCEPage::OnInitDialog();
}

bool CWhereIsNextPointSolved::IsPageAvailable(bool /*forward*/) {
  // The solution is filled in whenever the wizard asks for the page, so it follows changes made on
  // the setup page. The page never declines.
  ShowSolution();
  return true;
}

void CWhereIsNextPointSolved::ShowSolution() {
  // This order of subtraction gives the clockwise angle from the reference to the next point. A
  // reference direction of 90 degrees and a next direction of 0 give 90, which is 3 o'clock; 30
  // and 60 give 330, which is 11 o'clock.
  const double clockAngle = mod2PI(m_setup.m_referenceDirection - m_setup.m_nextDirection);
  DrawMap(clockAngle);
  SetDlgItemText(kClockText, FormatResourceStringValue(kHourText, ClockHour(clockAngle)));
  SetDlgItemText(kDistance, FormatDistance(m_setup.m_nextDistance));
  const bool azimuths = m_setup.Job().Settings().m_units.direction == DirectionStyle::Azimuth;
  SetDlgItemText(kDirectionLabel, azimuths ? kAzimuthLabel : kBearingLabel);
  SetDlgItemText(kDirection,
                 azimuths ? FormatAzimuth(m_setup.m_nextDirection) : FormatBearing(m_setup.m_nextDirection));
}

void CWhereIsNextPointSolved::DrawMap(double clockAngle) {
  m_map.ClearPreviewAndRedraw(false);
  const CPointRecord* station = m_setup.Job().Setup().GetOccupiedPoint();
  // The cast is needed because the setup hands out a const record and the map takes a non-const
  // one.
  if (station) m_map.AddPreviewPoint(const_cast<CPointRecord&>(*station), kStationIcon);
  // A reference point at the station is not drawn a second time. A reference given as a direction
  // has no location to mark, only the line below.
  if (m_setup.m_referenceIsPoint &&
      (!station || !m_setup.m_referenceLocation.HorizontalEquals(station->GetGridLocation()))) {
    m_map.AddPreviewLocation(m_setup.m_referenceLocation, {});
  }
  m_map.AddPreviewInfiniteLine(m_setup.m_currentLocation, m_setup.m_referenceDirection, false, kReferenceLineColour,
                               kReferenceLineWidth);
  for (const QString& name : {m_setup.m_currentPointName, m_setup.m_nextPointName}) {
    if (CPointRecord* point = FindPoint(m_setup.Job(), name)) m_map.AddPreviewPoint(*point);
  }
  m_map.AddPreviewLine(std::make_unique<CLineSegment>(m_setup.m_currentLocation, m_setup.m_nextLocation),
                       kNextPointLineColour, kNextPointLineWidth, true);
  // Zooming comes last, when everything that should fit is in the preview.
  m_map.ZoomToPreviewExtents(false);

  // The surveyor faces the reference, so the face is never turned round as the staking screens may turn it.
  const double turn = m_clock.IsTurned() ? kPi : 0.0;
  // Both directions get the same turn, so the angle between them stays the clock angle: 90 degrees
  // on a turned face becomes 270 against 180.
  m_clock.SetDirections(clockAngle + turn, turn);
  m_clock.Redraw();
}

CWhereIsNextPointWizard::CWhereIsNextPointWizard(const JobHandle& job, const QString& currentPoint,
                                                 const QString& nextPoint, const QString& reference)
    : m_setup(job, currentPoint, nextPoint, reference) {
  SetTitle(LoadResourceString(kTitle));
  ShowCancelButton();
  AddPage(m_setup);
  AddPage(m_solved);
}

void CWhereIsNextPointWizard::StartOnSolutionWhenValid() {
  // Starting on the solution skips OnWizardNext, so this call to Validate is what fills the
  // results the page shows. After a refusal the wizard starts on the setup page as usual.
  if (m_setup.Validate() == CWhereIsNextPointSetup::Refusal::None) SetStartPage(m_solved);
}

}  // namespace corvane
