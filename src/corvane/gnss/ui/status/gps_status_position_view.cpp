/*
 * Shows the receiver's position in one of three coordinate forms and works out the direction and
 * speed of movement from one refresh to the next. FetchRecord fills m_record; ShowRecord then runs
 * ShowCoordinates and, if that succeeds, ShowMovement. The order matters, because ShowGeodetic and
 * ShowGrid move the current position to the previous one, and ShowMovement compares that pair.
 * m_choice steers the labels, the conversion and the pair compared, and when the job's system
 * cannot convert, it falls back to the receiver's own coordinates.
 */
#include "corvane/gnss/ui/status/gps_status_position_view.h"

#include <cmath>
#include <numbers>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "framework/system/profile.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "geodesy/geodesic.h"

namespace corvane {
namespace {

using components::CoordinateKind;

constexpr DialogId kLayout{20594};
constexpr ControlId kCaption{3326};
struct CoordinateRow {
  ControlId label;
  ControlId value;
};
// What a row holds depends on the choice and the display order. UpdateCoordinateLabels and
// ShowGrid index these rows separately and must agree on the order.
constexpr CoordinateRow kRows[] = {
    {ControlId{2596}, ControlId{2597}}, {ControlId{2598}, ControlId{2599}}, {ControlId{2600}, ControlId{2601}}};
constexpr ControlId kSolution{878};
constexpr ControlId kHeading{926};
constexpr ControlId kSpeed{927};
constexpr ControlId kHeadingLabel{2605};
constexpr ControlId kSpeedLabel{2606};
constexpr ControlId kFromReceiver{2602};
constexpr ControlId kLocalGeodetic{2603};
constexpr ControlId kGrid{2604};
constexpr ControlId kCompass{2608};

constexpr TextId kLatitude{2199};
constexpr TextId kLongitude{2476};
constexpr TextId kHeight{1533};
constexpr TextId kElevation{5794};
constexpr TextId kZ{5799};
constexpr TextId kGeodeticCaption{4825};
constexpr TextId kGridCaption{4824};

constexpr char kSection[] = "GPSPosStatus";
constexpr char kChoiceKey[] = "CoordChoice";

/// Below these a position is the receiver's empty one at the origin.
constexpr double kLeastAngle = 2.42e-11;
// Metres, while the angle limit above is in radians; on the earth's surface that angle is roughly
// 0.15 mm.
constexpr double kLeastHeight = 0.001;
constexpr int kGeodeticDecimals = 5;
constexpr QStringView kNoMovement = u" ---";

QString Label(TextId text) {
  return LoadResourceString(text) + u':';
}

bool IsValidGeodetic(const LatLngHt& position) {
  // Angles are in radians and the limits are inclusive, so the poles and the 180 degree meridian
  // pass. A NaN fails both comparisons and counts as invalid.
  return std::abs(position.latitude) <= std::numbers::pi / 2 && std::abs(position.longitude) <= std::numbers::pi;
}

/// The open job's coordinate system; none before a job is open, when the page shows the receiver's own position only.
CHvnProjection* JobProjection() {
  // Gives a pointer into the document's current setup, not a copy. The methods below ask for it at
  // each use and test it for null instead of keeping it.
  CCorvaneDoc* document = GetJobDocument();
  return document ? &document->GetCurrentSetup().GetProjectionEngine() : nullptr;
}

// The defaults stand for no movement: distance zero, and north as the direction, which is a
// quarter turn in the internal angles.
struct Movement {
  double direction = std::numbers::pi / 2;
  double distance = 0;
};

/// The way moved between two geodetic positions, along the normal section, in the internal direction.
Movement GeodeticMovement(const LatLngHt& from, const LatLngHt& to) {
  if (!IsValidGeodetic(from) || !IsValidGeodetic(to)) return {};
  const auto section =
      geodesy::csibNormalSectionInverse(geodesy::kWgs84, geodesy::DegreePosition::From({from.latitude, from.longitude}),
                                        geodesy::DegreePosition::From({to.latitude, to.longitude}));
  if (!std::isfinite(section.distance) || !std::isfinite(section.azimuthRadians)) return {};
  // An azimuth runs clockwise from north, the internal direction anticlockwise from east, hence
  // the subtraction from a quarter turn. Due east, azimuth pi/2, gives 0; due south, azimuth pi,
  // gives -pi/2, which mod2PI brings back into the full circle.
  return {mod2PI(std::numbers::pi / 2 - section.azimuthRadians), section.distance};
}

}  // namespace

CGpsStatusPositionView::CGpsStatusPositionView()
    : CGpsStatusRefreshPage(kLayout, UpdateMask::Position, StatusPageKind::Link, kSolution) {
  const int stored = GetProfileInt(kSection, kChoiceKey, 0);
  // The profile may hold any number, so the range is tested before the cast; a stored 7, for
  // example, gives Receiver.
  m_choice = stored >= 0 && stored <= 2 ? static_cast<Choice>(stored) : Choice::Receiver;
  OnClick(kFromReceiver, [this] { OnChoice(Choice::Receiver); });
  OnClick(kLocalGeodetic, [this] { OnChoice(Choice::LocalGeodetic); });
  OnClick(kGrid, [this] { OnChoice(Choice::Grid); });
}

CGpsStatusPositionView::~CGpsStatusPositionView() {
  std::ignore = WriteProfileInt(kSection, kChoiceKey, static_cast<int>(m_choice));  // a remembered choice only
}

void CGpsStatusPositionView::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kCompass, m_compass);
  // The radio group is exchanged as an index, so the values of Choice must follow the order of the
  // buttons, starting at kFromReceiver.
  int choice = static_cast<int>(m_choice);
  DDX_Radio(dx, kFromReceiver, choice);
  m_choice = static_cast<Choice>(choice);
}

void CGpsStatusPositionView::OnInitDialog() {
  CGpsStatusRefreshPage::OnInitDialog();
  ClearValues();
  // Without a usable coordinate system only the receiver's own position can be shown. The choice
  // has to be settled before UpdateData(false) sets the radio buttons from it and
  // UpdateCoordinateLabels reads it.
  if (const CHvnProjection* projection = JobProjection(); !projection || !projection->HasUsableCoordinateSystem()) {
    EnableDlgItems({kGrid, kLocalGeodetic}, false);
    m_choice = Choice::Receiver;
  }
  ShowDlgItems({kSpeedLabel, kHeadingLabel, kSpeed, kHeading});
  UpdateData(false);
  UpdateCoordinateLabels();
}

void CGpsStatusPositionView::OnChoice(Choice choice) {
  if (m_choice == choice) return;
  m_choice = choice;
  UpdateCoordinateLabels();
}

void CGpsStatusPositionView::UpdateCoordinateLabels() {
  QString labels[3];
  if (m_choice == Choice::Grid) {
    // Both orders that begin with east put the easting in row 0, and the default puts the northing
    // there. ShowGrid makes the same split for the values, so a new display order has to be
    // entered in both places.
    switch (GetCoordinateDisplayOrder()) {
      case CoordinateDisplayOrder::EastNorth:
        labels[0] = GetEastAxisName(true), labels[1] = GetNorthAxisName(true), labels[2] = Label(kElevation);
        break;
      case CoordinateDisplayOrder::EastNorthByAxis:
        labels[0] = GetSecondCoordinateName(true), labels[1] = GetFirstCoordinateName(true),
        labels[2] = LoadResourceString(kZ);
        break;
      case CoordinateDisplayOrder::NorthEastByAxis:
        labels[0] = GetFirstCoordinateName(true), labels[1] = GetSecondCoordinateName(true),
        labels[2] = LoadResourceString(kZ);
        break;
      default:
        labels[0] = GetNorthAxisName(true), labels[1] = GetEastAxisName(true), labels[2] = Label(kElevation);
        break;
    }
    CHvnProjection* projection = JobProjection();
    SetDlgItemText(kCaption, (projection ? projection->GetStatusWord() : QString()) + Label(kGridCaption));
  } else {
    labels[0] = Label(kLatitude), labels[1] = Label(kLongitude), labels[2] = Label(kHeight);
    SetDlgItemText(kCaption, kGeodeticCaption);
  }
  for (int row = 0; row < 3; ++row) SetDlgItemText(kRows[row].label, labels[row]);
}

rtkReceiverError CGpsStatusPositionView::FetchRecord() {
  return ReadGpsPosition(ActiveReceiver(), m_record);
}

void CGpsStatusPositionView::ShowRecord() {
  SetDlgItemText(kSolution, GetSolutionTypeText(m_record.m_solutionType));
  // The solution text is already written at this point. Without a position the coordinates,
  // heading and speed are left as they are, and the position history does not advance.
  if (m_record.m_solutionType == SolutionType::Other || m_record.m_solutionType == SolutionType::NoPosition) return;
  const LatLngHt& position = m_record.m_position;
  // All three values must be near zero for the position to be passed over. A point at latitude 0
  // and longitude 0 with a height of 5 m is still shown.
  if (std::abs(position.latitude) < kLeastAngle && std::abs(position.longitude) < kLeastAngle &&
      std::abs(position.height) < kLeastHeight) {
    return;
  }
  // After a failed conversion no new position has entered the history, so a movement worked out
  // now would repeat the old pair.
  if (!ShowCoordinates()) return;
  ShowMovement();
}

bool CGpsStatusPositionView::ShowCoordinates() {
  const LatLngHt& position = m_record.m_position;
  if (m_choice == Choice::Receiver) {
    ShowGeodetic(position);
    return true;
  }
  CHvnProjection* projection = JobProjection();
  const CoordinateKind to = m_choice == Choice::Grid ? CoordinateKind::Grid : CoordinateKind::LocalGeodetic;
  const std::optional<Coordinates> converted =
      projection
          ? projection->Convert(CoordinateKind::Wgs84, {position.latitude, position.longitude, position.height}, to)
          : std::nullopt;
  // Empty both when there is no projection and when the conversion fails; either way the page
  // falls back.
  if (!converted) {
    FallBackToReceiver();
    return false;
  }
  if (m_choice == Choice::Grid) {
    ShowGrid(converted->first, converted->second, converted->third);
  } else {
    ShowGeodetic({converted->first, converted->second, converted->third});
  }
  return true;
}

void CGpsStatusPositionView::ShowGeodetic(const LatLngHt& position) {
  // The shift must come before the new position is stored. Call this once per record: a second
  // call with the same position would make previous and current equal, and the movement zero.
  m_previousGeodetic = m_currentGeodetic;
  m_currentGeodetic = position;
  m_meanHeight = (m_previousGeodetic.height + m_currentGeodetic.height) / 2;
  SetDlgItemText(kRows[0].value, FormatLatitude(position.latitude, kGeodeticDecimals));
  SetDlgItemText(kRows[1].value, FormatLongitude(position.longitude, kGeodeticDecimals));
  SetDlgItemText(kRows[2].value, FormatElevation(position.height, kWithUnit));
}

// Takes the northing first, as the conversion returns it. With northing 5000 and easting 1000, an
// order that begins with east puts 1000 in row 0 and 5000 in row 1.
void CGpsStatusPositionView::ShowGrid(double northing, double easting, double elevation) {
  const bool eastFirst = GetCoordinateDisplayOrder() == CoordinateDisplayOrder::EastNorth ||
                         GetCoordinateDisplayOrder() == CoordinateDisplayOrder::EastNorthByAxis;
  SetDlgItemText(kRows[0].value, FormatCoordinate(eastFirst ? easting : northing, kWithUnit));
  SetDlgItemText(kRows[1].value, FormatCoordinate(eastFirst ? northing : easting, kWithUnit));
  SetDlgItemText(kRows[2].value, FormatElevation(elevation, kWithUnit));
  m_previousGrid = m_currentGrid;
  // CLocation takes the easting first, the reverse of this method's parameters. The display order
  // does not affect what is stored.
  m_currentGrid = CLocation(easting, northing, elevation);
}

void CGpsStatusPositionView::ShowMovement() {
  Movement movement;
  if (m_choice == Choice::Grid) {
    // Stays unset until two grid positions are known. The speed derived from it is then taken as 0
    // below, so the first refresh shows dashes unless the receiver gives its own speed.
    movement.distance = kUnset;
    if (m_previousGrid.HasPosition() && m_currentGrid.HasPosition()) {
      const Inverse inverse = m_previousGrid.InverseTo(m_currentGrid);
      movement.distance = inverse.distance;
      if (IsSet(inverse.direction)) movement.direction = inverse.direction;
    }
  } else {
    movement = GeodeticMovement(m_previousGeodetic, m_currentGeodetic);
  }
  // The receiver's own heading and speed take precedence, each by itself; the derived movement
  // fills in only what is unset.
  const double heading = IsSet(m_record.m_heading) ? m_record.m_heading : movement.direction;
  // One refresh a second: the metres moved since the last one are metres a second.
  const double speed = IsSet(m_record.m_speed) ? m_record.m_speed : movement.distance;
  const DisplaySpeed shown = FormatDisplaySpeed(IsSet(speed) ? speed : 0);
  // The limit applies to the value in the display unit. A shown speed of 0.4 gives dashes and 0.5
  // gives figures, which keeps the scatter of a standing receiver from appearing as movement.
  // Below the limit the compass is not turned.
  if (shown.value >= 0.5) {
    m_compass.SetHeading(movement.direction);
    SetDlgItemText(kHeading, FormatAzimuth(heading));
    SetDlgItemText(kSpeed, shown.text);
  } else {
    SetDlgItemText(kHeading, kNoMovement.toString());
    SetDlgItemText(kSpeed, kNoMovement.toString());
  }
}

// Setting the choice to Receiver also keeps the error box from returning at each refresh, since
// that choice needs no conversion. The choice is changed before the buttons and labels are
// updated, as both are drawn from it.
void CGpsStatusPositionView::FallBackToReceiver() {
  if (CHvnProjection* projection = JobProjection()) MessageBoxTextType(projection->GetErrorText(), MessageStyle::Error);
  EnableDlgItems({kGrid, kLocalGeodetic}, false);
  m_choice = Choice::Receiver;
  UpdateData(false);
  UpdateCoordinateLabels();
}

void CGpsStatusPositionView::ShowRetry(const QString& text) {
  SetDlgItemText(kSolution, text);
}

void CGpsStatusPositionView::ClearValues() {
  for (const ControlId field : {kRows[2].value, kRows[0].value, kRows[1].value, kHeading, kSpeed}) {
    SetDlgItemText(field, QString());
  }
}

}  // namespace corvane
