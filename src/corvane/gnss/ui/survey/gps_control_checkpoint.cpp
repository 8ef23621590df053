/*
 * Turns each polled position into grid coordinates, subtracts them from the known coordinates of a
 * control point and shows both, then closes on acceptance with a stored check or with just an Ok
 * result. Whether a transformer was set decides between the two, and also which conversion GridOf
 * uses and which difference rows are shown, so it has to be set before the dialog opens.
 * ShowPosition fills m_differences and m_position together, and StorePosition and AddCheckNote
 * read them later. Differences are held by axis, x east and y north; the display order swaps them
 * only when they become text.
 */
#include "corvane/gnss/ui/survey/gps_control_checkpoint.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/projection_transformer.h"
#include "corvane/document/job_document.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/gnss/survey/gnss_job_writes.h"
#include "corvane/gnss/survey/gps_receiver_helpers.h"
#include "corvane/gnss/ui/survey/gps_control_occupy.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr CGpsControlScreen::Layout kLayouts{
    .plain = DialogId{1955}, .withBubble = DialogId{1960}, .solution = ControlId{809}, .pdop = ControlId{813}};

// First and second mean the row on the screen, not an axis. The display order decides at run time
// whether the easting or the northing goes into the first row.
constexpr ControlId kFirstValue{803};
constexpr ControlId kSecondValue{804};
constexpr ControlId kElevationValue{806};
constexpr ControlId kFirstLabel{3399};
constexpr ControlId kSecondLabel{3400};
constexpr ControlId kElevationLabel{3401};
constexpr ControlId kFirstDifference{826};
constexpr ControlId kSecondDifference{828};
constexpr ControlId kElevationDifference{829};
constexpr ControlId kFirstDifferenceLabel{3288};
constexpr ControlId kSecondDifferenceLabel{3289};
constexpr ControlId kElevationDifferenceLabel{3290};
constexpr ControlId kGridKind{3326};

constexpr TextId kElevationName{5794};
constexpr TextId kZName{5799};
constexpr TextId kElevationDelta{5851};
constexpr TextId kYDelta{5852};
constexpr TextId kXDelta{5853};
constexpr TextId kZDelta{5854};
constexpr TextId kGridCoordinates{4824};

// Other counts as no position too, so ShowPosition neither converts nor compares it.
bool IsNoPosition(SolutionType type) {
  return type == SolutionType::Other || type == SolutionType::NoPosition;
}

// The sign tells the direction: known 5000.00 and measured 4999.98 give +0.02, so the measurement
// falls short of the known value. If either side is unset the result is unset as well, which keeps
// the marker value out of the arithmetic.
double Difference(double known, double measured) {
  return IsSet(known) && IsSet(measured) ? known - measured : kUnset;
}

/// Whether the rows show the easting before the northing.
bool EastFirst(CoordinateDisplayOrder order) {
  // Any order not named here counts as northing first, which agrees with the default case of
  // NoteFormatOf.
  return order == CoordinateDisplayOrder::EastNorth || order == CoordinateDisplayOrder::EastNorthByAxis;
}

bool ByAxis(CoordinateDisplayOrder order) {
  return order == CoordinateDisplayOrder::EastNorthByAxis || order == CoordinateDisplayOrder::NorthEastByAxis;
}

/// The labels of the rows: the two coordinates and the elevation, and their differences, in the order shown.
struct RowLabels {
  QString first, second, elevation;
  QString firstDifference, secondDifference, elevationDifference;
};

// The rows are swapped by the same EastFirst test that ShowPosition applies to the values. The two
// must stay in step, or a label would stand beside the value of the other axis.
RowLabels LabelsOf(CoordinateDisplayOrder order) {
  const bool eastFirst = EastFirst(order);
  if (!ByAxis(order)) {
    const QString north = GetNorthAxisName(true);
    const QString east = GetEastAxisName(true);
    const QString elevation = LoadResourceString(kElevationName) + ": ";
    const QString northDelta = GetGnssNorthLabel();
    const QString eastDelta = GetGnssEastLabel();
    const QString elevationDelta = LoadResourceString(kElevationDelta);
    return eastFirst ? RowLabels{east, north, elevation, eastDelta, northDelta, elevationDelta}
                     : RowLabels{north, east, elevation, northDelta, eastDelta, elevationDelta};
  }
  // By axis the northing is X and the easting Y, which trade names on a grid that runs south and west.
  const bool reversed = IsGridReversed();
  // On a reversed grid shown by axis with the easting first, the first row therefore gets the X
  // difference label and the second row the Y one.
  const QString northDelta = LoadResourceString(reversed ? kYDelta : kXDelta);
  const QString eastDelta = LoadResourceString(reversed ? kXDelta : kYDelta);
  const QString z = LoadResourceString(kZName) + ' ';
  const QString zDelta = LoadResourceString(kZDelta);
  return eastFirst
             ? RowLabels{GetSecondCoordinateName(true), GetFirstCoordinateName(true), z, eastDelta, northDelta, zDelta}
             : RowLabels{GetFirstCoordinateName(true), GetSecondCoordinateName(true), z, northDelta, eastDelta, zDelta};
}

/// The note of a check names the differences in the order of the rows.
TextId NoteFormatOf(CoordinateDisplayOrder order) {
  // The two by-axis orders share their formats crosswise. Easting first on a reversed grid and
  // northing first on a normal grid both put X in front, so both use 5949.
  const bool reversed = IsGridReversed();
  switch (order) {
    case CoordinateDisplayOrder::EastNorth:
      return reversed ? TextId{6008} : TextId{5947};
    case CoordinateDisplayOrder::EastNorthByAxis:
      return reversed ? TextId{5949} : TextId{5948};
    case CoordinateDisplayOrder::NorthEastByAxis:
      return reversed ? TextId{5948} : TextId{5949};
    default:
      return reversed ? TextId{6007} : TextId{5946};
  }
}

}  // namespace

CGpsControlCheckpoint::CGpsControlCheckpoint(const JobHandle& job, const QString& pointName, const QString& description,
                                             Window* parent)
    : CGpsControlScreen(job, pointName, kLayouts, GnssCriteriaMode::Check, parent),
      m_pointName(pointName),
      m_description(description) {
  // A check may be made on an autonomous position once the surveyor agrees to it.
  m_allowsAutonomous = true;
}

CGpsControlCheckpoint::~CGpsControlCheckpoint() = default;

// Null goes back to the Check criteria. The transformer is used again for each position shown, so
// it must outlive the screen.
void CGpsControlCheckpoint::SetTransformer(CProjectionTransformer* transformer) {
  m_transformer = transformer;
  m_monitor.SetCriteriaMode(transformer ? GnssCriteriaMode::Control : GnssCriteriaMode::Check);
}

// The rows are exchanged as finished text, so units and decimals are settled earlier, when
// ShowPosition formats them.
void CGpsControlCheckpoint::DoDataExchange(CDataExchange& dx) {
  CGpsControlScreen::DoDataExchange(dx);
  DDX_Text(dx, kSecondValue, m_secondText);
  DDX_Text(dx, kElevationValue, m_elevationText);
  DDX_Text(dx, kFirstValue, m_firstText);
  DDX_Text(dx, kFirstDifference, m_firstDifferenceText);
  DDX_Text(dx, kSecondDifference, m_secondDifferenceText);
  DDX_Text(dx, kElevationDifference, m_elevationDifferenceText);
}

void CGpsControlCheckpoint::OnInitDialog() {
  CGpsControlScreen::OnInitDialog();
  SetLabelsByOrder();
  // The two flags count only for a transformer check. Without a transformer the difference rows
  // are left as the layout has them, whatever the flags say.
  if (m_transformer) {
    ShowDlgItems({kFirstDifferenceLabel, kFirstDifference, kSecondDifferenceLabel, kSecondDifference},
                 m_showHorizontal);
    ShowDlgItems({kElevationDifferenceLabel, kElevationDifference}, m_showVertical);
  }
  const QString prefix = m_job.Setup().GetProjectionEngine().GetStatusWord();
  SetDlgItemText(kGridKind, prefix + LoadResourceString(kGridCoordinates) + ':');
  // The differences stay in sight either way; the bubble takes the place of the position.
  ShowRowsForReceiver(
      {kFirstLabel, kSecondLabel, kElevationLabel, kFirstValue, kSecondValue, kElevationValue, kGridKind});
  // The controls are filled from the members before the updates start, so the first position
  // arrives on a screen that is already set up.
  LoadControls();
  StartUpdates();
}

void CGpsControlCheckpoint::SetLabelsByOrder() {
  const RowLabels labels = LabelsOf(GetCoordinateDisplayOrder());
  SetDlgItemText(kFirstLabel, labels.first);
  SetDlgItemText(kSecondLabel, labels.second);
  SetDlgItemText(kElevationLabel, labels.elevation);
  SetDlgItemText(kFirstDifferenceLabel, labels.firstDifference);
  SetDlgItemText(kSecondDifferenceLabel, labels.secondDifference);
  SetDlgItemText(kElevationDifferenceLabel, labels.elevationDifference);
}

// An empty result makes ShowPosition close the screen. With a transformer the reason has been
// shown here first.
std::optional<CLocation> CGpsControlCheckpoint::GridOf(const CRtkPositionOutputData& position) {
  if (!m_transformer) return ComputeGridOfPosition(m_job.Setup(), position);
  const LatLngHt& mark = position.m_position;
  const std::optional<Coordinates> grid =
      m_transformer->Convert(components::CoordinateKind::Wgs84, {mark.latitude, mark.longitude, mark.height},
                             components::CoordinateKind::Grid);
  if (!grid) {
    MessageBoxTextType(m_transformer->GetErrorText(), MessageStyle::Error);
    return std::nullopt;
  }
  // The transformer gives the northing first, while CLocation takes x, the easting, first. A
  // result of 5000 and 2000 becomes x 2000 and y 5000; unswapped, eastings would be compared with
  // northings.
  return CLocation(grid->second, grid->first, grid->third);
}

// Returns false only after it has closed the screen, so true also covers the case where there was
// no position to show.
bool CGpsControlCheckpoint::ShowPosition() {
  if (IsNoPosition(m_polledPosition.m_solutionType)) {
    ShowNoPosition();
    return true;
  }
  const std::optional<CLocation> grid = GridOf(m_polledPosition);
  // Closing here also keeps a conversion error from being reported again with each further
  // position.
  if (!grid) {
    CloseWithResult(DialogResult::Cancel);
    return false;
  }
  // Both members are set from the same polled position, so the stored measurement and the
  // differences in its note belong together. An unset known elevation leaves only z unset, and the
  // horizontal check still works.
  m_differences = {Difference(m_known.x, grid->x), Difference(m_known.y, grid->y), Difference(m_known.z, grid->z)};
  m_position = m_polledPosition;

  // The swap happens only on the way to the text. GetDifferences keeps x as east and y as north in
  // whichever order the rows are shown.
  const bool eastFirst = EastFirst(GetCoordinateDisplayOrder());
  m_firstText = FormatCoordinate(eastFirst ? grid->x : grid->y);
  m_secondText = FormatCoordinate(eastFirst ? grid->y : grid->x);
  m_elevationText = FormatElevation(grid->z);
  m_firstDifferenceText = FormatDistance(eastFirst ? m_differences.x : m_differences.y);
  m_secondDifferenceText = FormatDistance(eastFirst ? m_differences.y : m_differences.x);
  m_elevationDifferenceText = FormatElevation(m_differences.z);

  ShowQuality();
  return true;
}

// Empties the texts but does not reset m_differences, so GetDifferences still gives the last
// comparison.
void CGpsControlCheckpoint::ClearPosition(bool clearAll) {
  ClearQuality(clearAll);
  for (QString* text : {&m_secondText, &m_elevationText, &m_firstText, &m_firstDifferenceText, &m_secondDifferenceText,
                        &m_elevationDifferenceText}) {
    text->clear();
  }
  ShowMembers();
}

// Returns false on each path: either the collection could not be stopped and nothing is stored
// here, or the screen has already been closed with its result.
bool CGpsControlCheckpoint::StorePosition() {
  if (!StopCollectionForStore(ReceiverHasCapability23())) return false;
  if (m_transformer) {
    PlayFeedbackSound(FeedbackSound::Success);
    CloseWithResult(DialogResult::Ok);
    return false;
  }
  CNewGpsPoint builder(m_job.Document(), m_pointName, m_description, GnssPointKind::Check);
  // The name already belongs to the control point being checked, so the builder is told beforehand
  // to treat the measurement as a check shot on an existing point.
  builder.m_existingPointAction = ExistingPointAction::CheckShot;
  builder.m_prompts = PointPrompts{};
  builder.m_geodeticPosition = GeodeticOf(m_position);
  // A failed store cancels the screen before any note is written, as there would be no check for
  // the note to describe.
  if (!StoreGnssPoint(m_job.Document(), builder, m_position)) {
    CloseWithResult(DialogResult::Cancel);
    return false;
  }
  // The point can be looked up only after the store. If it is not found the note is still added,
  // with an empty record id.
  const CPointRecord* point = builder.FindNamedPoint();
  // The store has sent the observation to the data output.
  AddCheckNote(point ? point->GetMetaDataId() : CDbId{});
  CloseWithResult(DialogResult::Ok);
  return false;
}

// Formats the values from m_differences again, and the format text and the arguments follow the
// same display order. With EastNorth the arguments are name, east, north, elevation; changing one
// without the other would put a value under the wrong axis name.
void CGpsControlCheckpoint::AddCheckNote(const CDbId& record) {
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  const QString north = FormatDistance(m_differences.y);
  const QString east = FormatDistance(m_differences.x);
  const QString elevation = FormatElevation(m_differences.z);
  const bool eastFirst = EastFirst(order);
  const QString note = FormatResourceStringValue(NoteFormatOf(order), m_pointName, eastFirst ? east : north,
                                                 eastFirst ? north : east, elevation);
  std::ignore = m_job.Document().AddNote(NoteType::Program, note, record);  // a program note; the check is stored
}

}  // namespace corvane
