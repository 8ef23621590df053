/*
 * Stores points on a vertical plane from sights with angles alone. OnDefinePlane takes two prism
 * shots and enables the measure button; OnMeasurePoint then keeps each accepted sight in
 * m_angleShot, and StorePlanePoint intersects it with the plane, stores the point, attaches the
 * notes and moves on to the next name. The plane is held as two shots with their target heights,
 * and its points are worked out from the current setup when needed. A change of setup therefore
 * clears the lists and blocks measuring until the plane is defined again.
 */
#include "corvane/routines/ui/offsets/plane_offset.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/frame/application.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/builders/remembered_layers.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/offsets/plane_intersection.h"
#include "corvane/routines/ui/routine_page_support.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/routines/ui/station_setup_command.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/setup/station_readings.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "platform/color.h"

namespace corvane {
namespace {

using namespace shot_labels;

constexpr DialogId kLayout{21383};
constexpr ControlId kDefinePlane{1523};
constexpr ControlId kMeasurePoint{3977};
constexpr ControlId kTarget{2953};

constexpr TextId kTitle{7383};
constexpr TextId kRedefineWhichPoints{7475};
constexpr TextId kMeasureBoth{7476};
constexpr TextId kKeepFirst{7477};
constexpr TextId kFirstPlanePoint{4659};
constexpr TextId kSecondPlanePoint{4664};
constexpr TextId kPlanePointsTooClose{7387};
constexpr TextId kPlanePoint1{1667};
constexpr TextId kPlanePoint2{2451};
constexpr TextId kSameAngles{7388};
constexpr TextId kAngleShotOf{7385};
constexpr TextId kAngleShot{7386};
constexpr TextId kNoPlane{3287};
constexpr TextId kNoIntersection{1666};
constexpr TextId kSlopeDistanceOnPlane{2318};
constexpr TextId kReductionFailed{2479};
constexpr TextId kInstrumentHeight{4378};
constexpr TextId kTargetHeight{4379};
constexpr TextId kZenithLabel{6539};
constexpr TextId kSlopeLabel{1375};
constexpr TextId kDescriptionLabel{2065};

constexpr int kTargetChanged = 18;
constexpr double kClosestPlanePoints = 0.01;
constexpr double kAuxiliaryRise = 100;
constexpr double kOneArcSecond = std::numbers::pi / (180 * 3600);
constexpr ColorRef kPlaneColour = 12632256;
constexpr ColorRef kSightColour = 255;
constexpr int kLineWidth = 2;

QString Text(TextId id) {
  return LoadResourceString(id);
}

TextId AngleLabel() {
  return GetSettings().m_surveying.trueAz ? kAzimuth : kHorizontalAngle;
}

// The remainder brings the difference between -π and π, so readings on either side of zero still
// agree: 359°59'59.5" and 0°00'00" differ by half a second, not by almost a full circle.
bool AnglesAgree(double first, double second) {
  return std::abs(std::remainder(first - second, 2 * std::numbers::pi)) <= kOneArcSecond;
}

// Gives the third point a plane needs: the middle of the two, 100 higher. Being straight above the
// line between them, it makes the plane vertical whatever their heights; (1, 0, 5) and (3, 0, 7)
// give (2, 0, 106).
CLocation Raised(const CLocation& a, const CLocation& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2 + kAuxiliaryRise};
}

}  // namespace

CPlaneAndVertAngleOffset::CPlaneAndVertAngleOffset(const JobHandle& job, const QString& pointName)
    : CMeasuredPointInput(job, kLayout, pointName),
      m_angleShot(kShotEverything),
      m_planeShot1(kShotEverything),
      m_planeShot2(kShotEverything),
      m_planeHeight1(m_job.Setup().GetTargetHeight()),
      m_planeHeight2(m_job.Setup().GetTargetHeight()) {
  ShowSettingsButton();
  OnClick(kDefinePlane, [this] { OnDefinePlane(); });
  OnClick(kMeasurePoint, [this] { OnMeasurePoint(); });
  OnClick(kIdSettings, [this] { OnSettings(); });
}

CPlaneAndVertAngleOffset::~CPlaneAndVertAngleOffset() = default;

QString CPlaneAndVertAngleOffset::GetTitle() const {
  return Text(kTitle);
}

void CPlaneAndVertAngleOffset::DoDataExchange(CDataExchange& dx) {
  CMeasuredPointInput::DoDataExchange(dx);
  DDX_CompoundControl(dx, kTarget, m_targetRow);
}

void CPlaneAndVertAngleOffset::OnInitDialog() {
  CMeasuredPointInput::OnInitDialog();
  EnableDlgItem(kMeasurePoint, false);
}

bool CPlaneAndVertAngleOffset::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<int>() == kTargetChanged) m_targetRow.UpdateData(false);
  return false;
}

void CPlaneAndVertAngleOffset::ClearLists() {
  m_steps->DeleteAllLines();
  if (CResultListControl* results = GetResultList()) results->DeleteAllLines();
}

// The circle reads clockwise while directions run counter-clockwise from east, so the reading is
// subtracted. With the backsight at direction 90° and circle 0°, a reading of 30° gives 60°, and
// 120° gives -30°, which mod2PI turns into 330°.
double CPlaneAndVertAngleOffset::DirectionOf(const CShotData& shot) const {
  const CurrentSetup& setup = m_job.Setup();
  return mod2PI(setup.GetBacksightAzimuth() + setup.GetBacksightCircle() - shot.m_reducedHorizontalAngle);
}

// The target height is a parameter because the one in the setup may have changed since the shot.
// The station and instrument height are read from the setup at each call; without an occupied
// point the result is a null location.
CLocation CPlaneAndVertAngleOffset::LocationOf(const CShotData& shot, double targetHeight) const {
  const CurrentSetup& setup = m_job.Setup();
  const CPointRecord* station = setup.GetOccupiedPoint();
  if (!station) return CLocation::InitNull();
  return ShotLocation(shot, station->GetGridLocation(), setup.GetInstrumentHeight(), targetHeight, DirectionOf(shot),
                      setup.IsHorizontalOnlySetup());
}

QString CPlaneAndVertAngleOffset::NoteLine(const QString& name, double targetHeight, double horizontal, double zenith,
                                           double slopeDistance) const {
  return QStringLiteral("%1, %2 %3, %4 %5, %6 %7, %8 %9, %10 %11")
      .arg(name, Text(kInstrumentHeight), FormatElevation(m_job.Setup().GetInstrumentHeight()), Text(kTargetHeight),
           FormatElevation(targetHeight), Text(kHorizontalAngle), FormatAngleDefault(mod2PI(horizontal)),
           Text(kZenithLabel), FormatAngleDefault(zenith))
      .arg(Text(kSlopeLabel), FormatOffsetDistance(slopeDistance));
}

// Shoots into a local copy, so a cancelled shot leaves the previous one and its target height as
// they were. The height is read after the shot, to pick up a change made while measuring.
bool CPlaneAndVertAngleOffset::MeasurePlanePoint(CShotData& shot, double& targetHeight, TextId instruction) {
  MessageBoxByIdType(instruction, MessageStyle::Warning);
  CShotData measured(kShotEverything);
  if (!CCorvaneApp::TakeShot(measured, false, true, false, true, m_pointName)) return false;
  targetHeight = m_job.Setup().GetTargetHeight();
  shot = measured;
  return true;
}

void CPlaneAndVertAngleOffset::OnDefinePlane() {
  if (!IsReady(/*needsElevations=*/true)) return;
  // Noted before the flag is cleared: a first shot from the old setup cannot be kept, so the
  // question below is skipped and both points are measured.
  const bool freshStart = m_setupChanged;
  if (m_setupChanged) {
    m_setupChanged = false;
    ClearLists();
  }
  PlayFeedbackSound(FeedbackSound::SecondError);
  bool measureFirst = true;
  // Pending notes mean that a plane is defined but no sight has been worked out on it yet. Yes
  // measures both points, No keeps the first shot and repeats the second, and Cancel leaves the
  // plane alone.
  if (!freshStart && m_planeNotesPending) {
    const DialogResult answer =
        MessageBoxTextWithLabels(Text(kRedefineWhichPoints), MessageStyle::YesNoCancel | MessageStyle::Question,
                                 Text(kMeasureBoth), Text(kKeepFirst));
    if (answer == DialogResult::Cancel) return;
    measureFirst = answer == DialogResult::Yes;
  }
  if (measureFirst && !MeasurePlanePoint(m_planeShot1, m_planeHeight1, kFirstPlanePoint)) return;
  // Repeats the second shot until it is more than 0.01 from the first in plan. Height does not
  // count, as two points one above the other give a vertical plane no direction: 0.005 apart in
  // plan and 3 in height is refused.
  for (;;) {
    PlayFeedbackSound(FeedbackSound::SecondError);
    if (!MeasurePlanePoint(m_planeShot2, m_planeHeight2, kSecondPlanePoint)) return;
    const CLocation p1 = LocationOf(m_planeShot1, m_planeHeight1);
    const CLocation p2 = LocationOf(m_planeShot2, m_planeHeight2);
    if (p1.HorizontalDistanceTo(p2) > kClosestPlanePoints) break;
    PlayFeedbackSound(FeedbackSound::Error);
    if (MessageBoxByIdType(kPlanePointsTooClose, MessageStyle::OkCancel | MessageStyle::Error) != DialogResult::Ok)
      return;
  }

  const auto addShot = [this](TextId heading, const CShotData& shot) {
    m_steps->AddLine(heading);
    m_steps->AddAngleLine(AngleLabel(), shot.m_reducedHorizontalAngle);
    m_steps->AddAngleLine(kZenithAngle, shot.m_reducedZenithAngle);
    m_steps->AddDistanceLine(kSlopeDistance, shot.m_reducedSlopeDistance);
    m_steps->AddBlankLine();
  };
  addShot(kPlanePoint1, m_planeShot1);
  addShot(kPlanePoint2, m_planeShot2);
  ShowPlane();
  LoadControls();
  m_steps->AutoSizeColumns();
  EnableDlgItem(kMeasurePoint, true);
  m_planeNotesPending = true;
  // The next sight is on a new plane, so OnMeasurePoint must not question it for matching angles
  // shot on the old one.
  m_angleShot.Invalidate();
}

// Clears the whole preview first, so anything else for the map has to be added after this call, as
// ShowStoredPoint does.
void CPlaneAndVertAngleOffset::ShowPlane() {
  CPreviewMapCtrl* map = GetMapCtrl();
  if (!map) return;
  map->ClearPreviewAndRedraw(true);
  map->AddPreviewLine(std::make_unique<CLineSegment>(LocationOf(m_planeShot1, m_planeHeight1),
                                                     LocationOf(m_planeShot2, m_planeHeight2)),
                      kPlaneColour, kLineWidth);
  map->ZoomToPreviewExtents(false);
}

void CPlaneAndVertAngleOffset::OnMeasurePoint() {
  if (!IsReady(/*needsElevations=*/true)) return;
  // The plane shots belong to the earlier setup and would be misplaced from this one. The flag
  // stays set until OnDefinePlane clears it.
  if (m_setupChanged) return ClearLists();
  CShotData shot(kShotAngles);
  if (!CCorvaneApp::TakeShot(shot, false, true, false, true, m_pointName)) return;
  // Catches the same sight taken twice in a row: both raw angles must agree within a second. The
  // new shot replaces m_angleShot only after this question, so a refused one changes nothing.
  if (IsSet(m_angleShot.m_zenithAngle) && AnglesAgree(m_angleShot.m_horizontalAngle, shot.m_horizontalAngle) &&
      AnglesAgree(m_angleShot.m_zenithAngle, shot.m_zenithAngle)) {
    PlayFeedbackSound(FeedbackSound::Warning);
    if (MessageBoxByIdType(kSameAngles, MessageStyle::YesNo | MessageStyle::SecondIsDefault) != DialogResult::Yes)
      return;
  }
  m_steps->AddLine(FormatResourceStringValue(kAngleShotOf, u'\'' + m_pointName + u'\''));
  m_steps->AddAngleLine(AngleLabel(), shot.m_reducedHorizontalAngle);
  m_steps->AddAngleLine(kZenithAngle, shot.m_reducedZenithAngle);
  m_steps->AddBlankLine();
  // StorePlanePoint reads the sight from this member, so it has to be set before the call. It
  // stays set if the store fails, and the same sight taken again is then questioned.
  m_angleShot = shot;
  LoadControls();
  m_steps->AutoSizeColumns();
  std::ignore = StorePlanePoint();  // the results, or a message, say what became of the point
}

// Places the plane, finds the slope distance along the sight, checks that it can be reduced, and
// then stores the point. The point name moves on only after the store has succeeded, so an early
// return leaves it for another try.
bool CPlaneAndVertAngleOffset::StorePlanePoint() {
  const CurrentSetup& setup = m_job.Setup();
  const CPointRecord* station = setup.GetOccupiedPoint();
  if (!station) return false;
  const CLocation stationLocation = station->GetGridLocation();
  const double instrumentHeight = setup.GetInstrumentHeight();

  // Clearing the flag keeps a second sight from adding the plane notes again. They give the raw
  // readings, while the step list shows the reduced ones.
  if (m_planeNotesPending) {
    m_notes << NoteLine(Text(kPlanePoint1), m_planeHeight1, m_planeShot1.m_horizontalAngle, m_planeShot1.m_zenithAngle,
                        m_planeShot1.m_slopeDistance)
            << NoteLine(Text(kPlanePoint2), m_planeHeight2, m_planeShot2.m_horizontalAngle, m_planeShot2.m_zenithAngle,
                        m_planeShot2.m_slopeDistance);
    m_planeNotesPending = false;
  }
  // Where the prisms stood: from the reduced shots, whose distances hold the prism constant and are on face 1.
  const CLocation p1 = LocationOf(m_planeShot1, m_planeHeight1);
  const CLocation p2 = LocationOf(m_planeShot2, m_planeHeight2);
  const CLocation p3 = Raised(p1, p2);
  // Kept apart from m_notes until the point is stored. The zeros fill in for the target height and
  // slope distance, which a sight with angles alone does not have.
  const QString angleNote = NoteLine(Text(kAngleShot), 0, m_angleShot.m_horizontalAngle, m_angleShot.m_zenithAngle, 0);

  // Elevation is counted up from the horizon: zenith 80° gives 10°, and zenith 100° gives -10°,
  // which mod2PI turns into 350°. The azimuth below goes clockwise from north, so direction 60°
  // becomes 30°.
  const double elevation = mod2PI(std::numbers::pi / 2 - m_angleShot.m_reducedZenithAngle);
  const double azimuth = mod2PI(std::numbers::pi / 2 - DirectionOf(m_angleShot));
  // Goes in as the mean of the two raw plane distances and, when the plane is found, comes back as
  // the slope distance along the sight to it.
  double distance = (m_planeShot1.m_slopeDistance + m_planeShot2.m_slopeDistance) / 2;
  const PlaneIntersection found =
      IntersectRayWithPlane(RelativeToInstrument(p1, stationLocation, instrumentHeight),
                            RelativeToInstrument(p2, stationLocation, instrumentHeight),
                            RelativeToInstrument(p3, stationLocation, instrumentHeight), azimuth, elevation, distance);
  if (found != PlaneIntersection::Found) {
    // The failed sight leaves no note behind; the plane's notes wait for the first point stored on it.
    PlayFeedbackSound(FeedbackSound::Error);
    const QString reason = found == PlaneIntersection::NoPlane ? Text(kNoPlane) + QStringLiteral("  ") : QString();
    MessageBoxTextType(reason + Text(kNoIntersection), MessageStyle::Error);
    return false;
  }

  CShotData observation = m_angleShot;
  const double verticalAngle = VerticalAngleFromZenithFolded(m_angleShot.m_reducedZenithAngle);
  // Splits the slope distance into level and upright parts: 20 at 10° above the horizon gives
  // 19.696 and 3.473.
  observation.m_horizontalDistance = std::cos(verticalAngle) * distance;
  observation.m_verticalDistance = std::sin(verticalAngle) * distance;
  observation.m_slopeDistance = distance;
  observation.m_flags = kShotEverything;
  // No prism stands on the plane: the raw distance is chosen so that the reduction's corrections give the distance
  // found, rather than being taken off it.
  bool reduced = setup.ReduceShot(observation);
  if (reduced && IsSet(observation.m_reducedSlopeDistance)) {
    // Adds back what the first reduction took off: if 20.000 reduces to 19.970, the raw distance
    // becomes 20.030, which a fixed correction brings back to 20.000.
    observation.m_slopeDistance = distance + (distance - observation.m_reducedSlopeDistance);
    reduced = setup.ReduceShot(observation);
  }
  if (!reduced) {
    MessageBoxByIdType(kReductionFailed, MessageStyle::Error);
    return false;
  }
  CLocation location =
      stationLocation.PointAtDirectionDistance(DirectionOf(m_angleShot), observation.m_horizontalDistance, false);
  // No target height is subtracted, as the sight meets the plane itself: station 100, instrument
  // 1.5 and rise 3.473 give 104.973.
  location.z = stationLocation.z + instrumentHeight + observation.m_verticalDistance;

  CNewCogoPoint point(m_job.Document(), m_pointName, m_description, location);
  TakeRowCodes(point, m_descriptionRow);
  point.m_layerId = GetRememberedLayerId(&m_job.Document(), LayerUse::Cogo);
  // Cancelling here leaves m_notes as it is, so the plane notes are still there for the next
  // point.
  if (!JobPointStore(m_job.Document()).PromptForPointData(point)) return false;
  CPointRecord* stored = JobPointStore(m_job.Document()).StorePoint(point);
  if (!stored) {
    point.ReportIfNotWritten();
    return false;
  }

  m_notes << angleNote << FormatResourceStringValue(kSlopeDistanceOnPlane, FormatOffsetDistance(distance));
  CCorvaneDoc& document = m_job.Document();
  // The point is stored; the notes only explain how it was found.
  for (const QString& note : m_notes) std::ignore = document.AddNote(NoteType::Program, note, stored->GetMetaDataId());
  // Emptied so that later points on this plane carry only their own two notes.
  m_notes.clear();
  // The prompt may have changed the description and the name, so the next point starts from the
  // values as stored.
  m_description = point.m_description;
  ShowStoredPoint(*stored);
  m_pointName = document.GetNextPointName(stored->GetName());
  m_pointRow.SetPointName(m_pointName);
  LoadControls();
  return true;
}

// Replaces the results of the previous point, while the step list keeps growing. The results list,
// map and dialog can each be absent, so each is checked.
void CPlaneAndVertAngleOffset::ShowStoredPoint(const CPointRecord& point) {
  if (CResultListControl* results = GetResultList()) {
    results->DeleteAllLines();
    AddStoredPointLines(*results, point, kDescriptionLabel);
    results->AddBlankLine();
    results->AddAngleLine(AngleLabel(), m_angleShot.m_reducedHorizontalAngle);
    results->AddAngleLine(kZenithAngle, m_angleShot.m_reducedZenithAngle);
    results->AutoSizeColumns();
  }
  if (CPreviewMapCtrl* map = GetMapCtrl()) {
    ShowPlane();
    if (const CPointRecord* station = m_job.Setup().GetOccupiedPoint()) {
      map->AddPreviewLocation(station->GetGridLocation(), {});
      map->AddPreviewLine(std::make_unique<CLineSegment>(station->GetGridLocation(), point.GetGridLocation()),
                          kSightColour, kLineWidth, /*arrow=*/true);
    }
    map->AddPreviewLocation(point.GetGridLocation(), {});
    map->ZoomToPreviewExtents(false);
  }
  if (CSolutionDialog* dialog = GetSolutionDialog()) dialog->ShowResultsOrMap(CSolutionDialog::Forward::Results);
}

void CPlaneAndVertAngleOffset::OnSetupChanged() {
  ClearLists();
  m_setupChanged = true;
  EnableDlgItem(kMeasurePoint, false);
}

void CPlaneAndVertAngleOffset::OnSettings() {
  OpenProgramSettings(settings_pages::kSurveying);
}

}  // namespace corvane
