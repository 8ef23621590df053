/*
 * Shows a road's design as list rows, in one dialog for the horizontal alignment and one for the
 * profile. CViewRoadsViewSegments does the common set-up and leaves the columns and rows to the
 * two views. Each view reads the road's stored record, writes a start row, then turns each element
 * by its type into a kind, an image and one text of values. The helpers at the top build that text
 * from labelled parts.
 */
#include "corvane/roads/ui/road_element_lists.h"

#include <algorithm>
#include <cmath>

#include "corvane/core/units.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/number_format.h"
#include "corvane/format/unit_names.h"
#include "corvane/roads/road_record.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/road_records.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21418};
constexpr ControlId kList{4055};
constexpr TextId kTitle{6440};

// Icons, in the order of the list's images.
constexpr IconId kIcons[] = {IconId{15079}, IconId{1792}, IconId{1793}, IconId{1794}, IconId{1795}, IconId{1745}};
// Positions in kIcons, counted from 0, so kStartImage is the last of its six icons. Reordering or
// inserting icons there means changing these values too.
enum Image { kLineImage = 1, kArcImage = 2, kCurveImage = 3, kStartImage = 5 };

// The element and values headings serve both lists; the start and end headings belong to the
// horizontal list, the rest to the vertical one.
constexpr TextId kElementHeading{7549};
constexpr TextId kStartHeading{7550};
constexpr TextId kEndHeading{7551};
constexpr TextId kValuesHeading{7552};
constexpr TextId kStationHeading{7556};
constexpr TextId kElevationHeading{5928};
constexpr TextId kGradeInHeading{7557};
constexpr TextId kGradeOutHeading{7558};

constexpr TextId kStart{4185};
constexpr TextId kStartValues{2584};
constexpr TextId kStraight{7843};
constexpr TextId kAzimuthFormat{2582};
/// Shared with the curve rows' choice of an arc's length, so it brings no separator: a length is joined as the radius
/// is.
constexpr TextId kLength{1159};
constexpr TextId kArc{2578};
constexpr TextId kRadius{1506};
constexpr TextId kTurn{7544};
constexpr TextId kLeft{1160};
constexpr TextId kRight{3417};
constexpr TextId kLargeArc{7542};
constexpr TextId kSmallArc{7543};
constexpr TextId kCentralAngle{1503};
constexpr TextId kEntrySpiral{7545};
constexpr TextId kExitSpiral{7546};
constexpr TextId kStartRadius{7547};
constexpr TextId kEndRadius{7548};
constexpr TextId kTransition{7585};
constexpr TextId kSpiralType{4648};
/// Followed by texts for the spiral types from the clothoid on.
constexpr unsigned kFirstSpiralTypeName = 7564;
// Bounds the offset added to kFirstSpiralTypeName, so the names are the texts 7564 to 7568. A
// further spiral type needs its text directly after these.
constexpr int kSpiralTypeCount = 5;
constexpr TextId kVerticalPoint{7577};
constexpr TextId kVerticalArc{7578};
constexpr TextId kParabola{7579};
constexpr TextId kAsymmetricParabola{7580};
constexpr TextId kLengthIn{7582};
constexpr TextId kLengthOut{7583};
constexpr TextId kKFactor{7584};

// Fixed numbers of decimals, where grades follow the format settings.
constexpr int kTransitionDecimals = 6;
constexpr int kKFactorDecimals = 6;

[[nodiscard]] QString Text(TextId id) {
  return framework::LoadResourceString(id);
}

// Both values go into one arg call, which fills the places in a single pass, so a percent sign in
// the value is not taken for a place marker.
[[nodiscard]] QString Part(TextId label, const QString& value) {
  return QString("%1:%2").arg(Text(label), value);
}

// Empty parts are dropped first, so a caller can pass an optional value as an empty string without
// leaving a doubled gap in the row.
[[nodiscard]] QString Joined(const QStringList& parts) {
  QStringList shown = parts;
  shown.removeAll(QString());
  return shown.join("  ");
}

[[nodiscard]] QString Distance(double metres) {
  return FormatDistanceNoUnit(metres);
}

// Every turn other than Right reads as left, so a direction that is neither is shown as left too.
[[nodiscard]] QString TurnText(LnxTurn turn) {
  return Part(kTurn, Text(turn != LnxTurn::Right ? kLeft : kRight));
}

// Gives both radii only when both are set, and otherwise a single radius, the larger of the two
// fields. The spiral type comes from the alignment as a whole, not from the element, so every
// spiral of a road shows the same one.
[[nodiscard]] QString SpiralSummary(const CSurveyFileLnxHorzAlignSeg& element, LnxSpiralType spiralType) {
  const QString length = Part(kLength, Distance(element.m_Length));
  // Left empty when not set, for Joined to drop.
  const QString transition = IsSet(element.m_TransitionXc)
                                 ? Part(kTransition, FormatNumber(element.m_TransitionXc, kTransitionDecimals))
                                 : QString();
  QStringList parts{length, TurnText(element.m_Direction)};
  if (IsSet(element.m_StartRadius) && IsSet(element.m_EndRadius)) {
    parts << Part(kStartRadius, Distance(element.m_StartRadius)) << Part(kEndRadius, Distance(element.m_EndRadius))
          << transition;
  } else {
    const double radius = std::max(element.m_StartRadius, element.m_EndRadius);
    parts << Part(kRadius, Distance(radius)) << transition;
  }
  const int type = static_cast<int>(spiralType);
  QString typeText = Text(kSpiralType) + ":";
  // The type is checked before it becomes a text number: type 2 gives text 7566, while one below 0
  // or above 4 leaves the label with no name rather than loading an unrelated text.
  if (type >= 0 && type < kSpiralTypeCount)
    typeText += Text(TextId{kFirstSpiralTypeName + static_cast<unsigned>(type)});
  parts << typeText;
  return Joined(parts);
}

/// The vertical list gives its lengths with the job's unit, where the horizontal list leaves it off.
[[nodiscard]] QString VerticalDistance(double metres) {
  return FormatDistance(metres, {.withUnit = true});
}

// An unset grade is left to FormatPercent, so the unset value itself is never printed as a number.
// A set one takes the decimals chosen for distances.
[[nodiscard]] QString Grade(double percent) {
  if (!IsSet(percent)) return FormatPercent(kUnset);
  return FormatNumber(percent, GetFormatSettings().m_distance) + "%";
}

// K is a length for each per cent of grade change, so it is converted to the display unit and
// carries the distance suffix. An empty result drops out of the row in Joined.
[[nodiscard]] QString KPart(double kFactor) {
  // A curve between equal grades has no K factor to give: its length over no change of grade is infinite.
  if (!IsSet(kFactor) || !std::isfinite(kFactor)) return {};
  // The suffix brings its own blank.
  return QString("%1:%2%3").arg(Text(kKFactor), FormatNumber(MetersToDisplayDistance(kFactor), kKFactorDecimals),
                                GetDistanceUnitSuffix());
}

}  // namespace

CViewRoadsViewSegments::CViewRoadsViewSegments(Window* owner) : CDialogCE(kLayout, owner) {}

// Ties m_list to the layout's list control, which the rest of the set-up works on.
void CViewRoadsViewSegments::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Control(dx, kList, m_list);
}

// The order matters: rows refer to icons by position and fill the columns, so both must be there
// first, and the widths are set last, when the texts to fit are in the list.
void CViewRoadsViewSegments::OnInitDialog() {
  SetWindowText(Text(kTitle));
  CDialogCE::OnInitDialog();
  for (const IconId icon : kIcons) m_list.AddIcon(icon);
  InsertColumns();
  FillRows();
  m_list.AutoSizeColumns();
}

// The order of the headings is the order in which FillRows gives each row's texts; change both
// together.
void CViewRoadsViewHal::InsertColumns() {
  for (const TextId heading : {kElementHeading, kStartHeading, kEndHeading, kValuesHeading}) {
    m_list.AddColumn(Text(heading));
  }
}

void CViewRoadsViewHal::FillRows() {
  const CSurveyFileRecordLnxRoad* data = m_pRoad ? m_pRoad->GetLnxRecord() : nullptr;
  // Without a road or its record the list keeps its headings and has no rows.
  if (!data) return;
  m_list.AddRow({Text(kStart), FormatStation(data->m_HAL_StartStation), FormatStation(kUnset), Text(kStartValues)}, {},
                kStartImage);
  const bool zoned = !data->m_stationEquations.empty();
  // With station equations the same displayed station can occur in more than one zone, so the zone
  // number follows it after a colon. The road pointer needs no check here, as data was obtained
  // through it.
  const auto station = [&](double internal) {
    if (!zoned) return FormatStation(internal);
    const DisplayStation shown = m_pRoad->ToDisplayStation(internal);
    return QString("%1:%2").arg(FormatStation(shown.station)).arg(shown.zone);
  };
  for (const CSurveyFileLnxHorzAlignSeg& element : data->m_horizontalElements) {
    QString kind;
    QString values;
    int image = kLineImage;
    switch (element.m_Type) {
      case LnxHorizontalType::Straight:
        // The azimuth text is a format with a place for the value, unlike the plain labels that
        // Part completes with a colon.
        kind = Text(kStraight);
        values = Joined({Format(Text(kAzimuthFormat), FormatAzimuth(element.m_StartAzimuth)),
                         Part(kLength, Distance(element.m_Length))});
        break;
      case LnxHorizontalType::Arc:
        kind = Text(kArc);
        image = kArcImage;
        values = Joined({Part(kRadius, Distance(element.m_Radius)), Part(kLength, Distance(element.m_Length)),
                         TurnText(element.m_Direction), Part(kArc, Text(element.m_LargeArc ? kLargeArc : kSmallArc)),
                         Part(kCentralAngle, FormatAngleDefault(element.m_Angle))});
        break;
      case LnxHorizontalType::EntrySpiral:
      case LnxHorizontalType::ExitSpiral:
        kind = Text(element.m_Type == LnxHorizontalType::EntrySpiral ? kEntrySpiral : kExitSpiral);
        image = kCurveImage;
        values = SpiralSummary(element, data->m_horizAlignSpiralType);
        break;
      // LnxHorizontalType::None ends here as well. The start row goes with the others, and the
      // return keeps later elements from being added to the emptied list.
      default:
        // An element of no known kind makes the list meaningless, so none is shown.
        m_list.DeleteAllItems();
        return;
    }
    m_list.AddRow({kind, station(element.m_StartStation), station(element.m_EndStation), values}, {}, image);
  }
}

void CViewRoadsViewVal::InsertColumns() {
  for (const TextId heading :
       {kElementHeading, kStationHeading, kElevationHeading, kGradeInHeading, kGradeOutHeading, kValuesHeading}) {
    m_list.AddColumn(Text(heading));
  }
}

void CViewRoadsViewVal::FillRows() {
  const CSurveyFileRecordLnxRoad* data = m_pRoad ? m_pRoad->GetLnxRecord() : nullptr;
  if (!data) return;
  m_list.AddRow({Text(kStart), FormatStation(data->m_VAL_StartStation), FormatStation(kUnset), Grade(kUnset),
                 Grade(kUnset), Text(kStartValues)},
                {}, kStartImage);
  // Station where the element before ended, unset ahead of the first, so that a point at the head
  // of the list shows no length. After a curve ending at 180, a point at 250 shows 70, the
  // straight grade between them.
  double previous = kUnset;
  for (const CSurveyFileLnxVertAlignSeg& element : data->m_verticalElements) {
    const double station = element.m_IntersectionPoint.station;
    QString kind;
    QString values;
    int image = kCurveImage;
    // A curve hands on its end station; the Point case replaces this, as a point has no extent and
    // its own station is where the next length begins.
    double next = element.m_EndPoint.station;
    switch (element.m_Type) {
      case LnxVerticalType::Point:
        kind = Text(kVerticalPoint);
        image = kLineImage;
        // The absolute value keeps the length positive where the points are not listed in order
        // along the road.
        if (IsSet(previous) && IsSet(station)) values = Part(kLength, VerticalDistance(std::abs(station - previous)));
        next = station;
        break;
      case LnxVerticalType::Arc:
        kind = Text(kVerticalArc);
        image = kArcImage;
        values = Joined({Part(kRadius, VerticalDistance(element.m_Radius)),
                         Part(kLength, VerticalDistance(element.m_Length)), KPart(element.m_KFactor)});
        break;
      case LnxVerticalType::Parabola:
        kind = Text(kParabola);
        values = Joined({Part(kLength, VerticalDistance(element.m_Length)), KPart(element.m_KFactor)});
        break;
      // The two lengths are shown apart because this curve reaches unequally far to either side of
      // its intersection point.
      case LnxVerticalType::AsymmetricParabola:
        kind = Text(kAsymmetricParabola);
        values = Joined({Part(kLengthIn, VerticalDistance(element.m_LengthIn)),
                         Part(kLengthOut, VerticalDistance(element.m_LengthOut)), KPart(element.m_KFactor)});
        break;
      default:
        // As in the horizontal list, a single element of another kind, None included, clears every
        // row.
        m_list.DeleteAllItems();
        return;
    }
    // For a curve too, station and elevation are those of the intersection point, where its two
    // grades meet, and not of a point on the curve.
    m_list.AddRow({kind, FormatStation(station), FormatElevation(element.m_IntersectionPoint.elevation),
                   Grade(element.m_GradeIn), Grade(element.m_GradeOut), values},
                  {}, image);
    // Set only after the row is built, since the Point case still needs the end of the element
    // before.
    previous = next;
  }
}

}  // namespace corvane
