/*
 * Reads a road XML document into a road record, section by section, and gives up at the first
 * value it cannot accept. LnxReadRoadFile loads the document, checks its root element and type,
 * makes the record and hands it to a RoadReader, which takes the sections in a fixed order and
 * appends one group per accepted element to the record's lists. The horizontal alignment must be
 * present, while the other sections may be absent. Failure travels upwards as false, and each
 * level may add its own text to an optional message list. Cancelling also ends in false, and
 * either way the record may be partly filled.
 */
#include "roadfmt/lnx_road_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

#include "framework/angles.h"
#include "platform/text/format.h"
#include "roadfmt/exchange_numbers.h"
#include "roadfmt/lnx_elements.h"
#include "roadfmt/xml_file.h"

namespace roadfmt {
namespace {

using Element = pugi::xml_node;

// The main program's progress positions of the sections.
constexpr int kHorizontalPosition = 12;
// Read passes these positions in rising order, so a section that moves within Read needs its
// position changed as well. The horizontal alignment has the span from 12 to 36, twice the 12
// units between the later ones.
constexpr int kVerticalPosition = 36;
constexpr int kTemplatesPosition = 48;
constexpr int kPositioningPosition = 60;
constexpr int kSuperelevationPosition = 72;
constexpr int kEquationsPosition = 84;
constexpr int kAdditionalPointsPosition = 96;

// Turns a grade written in per cent into a ratio: 2.5 in the file becomes 0.025 in the record.
constexpr double kGradePerCent = 0.01;
/// Every length, station, offset, elevation and grade of a road lies within reach of the earth: one of 1e300 would
/// carry the road's edges and catch points off it. An interval of stations is more than none.
constexpr platform::NumberRange kStationIntervals{.lowest = 0, .highest = kLnxLargestDistance, .lowestOpen = true};
// Goes into messages and to the reader of the element as its display name; the tag matched in the
// document is "ExitSpiral".
constexpr QLatin1StringView kExitSpiralName{"ExitSprial"};  // As the messages have always named it.

// A missing number is carried as a value below kLowestWrittenValue, so one comparison finds it.
// Test before doing arithmetic on the value, since scaling it or taking its absolute value can
// lift it over the threshold.
bool IsUnset(double value) {
  return value < kLowestWrittenValue;
}

// Pairs a word of the file with a number that the caller casts to an enum, so the number must
// equal the value of the matching enumerator. The view borrows its text, which is fine for string
// literals because they last as long as the program.
struct NamedCode {
  QStringView text;
  std::int32_t code;
};

/// The code of a text, ignoring case; none when the vocabulary lacks it.
std::optional<std::int32_t> CodeOf(const QString& text, std::initializer_list<NamedCode> vocabulary) {
  // The whole text has to agree apart from case: "left" finds "Left", while an empty text or one
  // with a blank around it matches none of the words used here.
  for (const NamedCode& entry : vocabulary)
    if (text.compare(entry.text, Qt::CaseInsensitive) == 0) return entry.code;
  return std::nullopt;
}

/// How a file's key-in code reads as the key-in method of one kind of element.
struct KeyinEntry {
  LnxKeyinCode code;
  LnxHorizontalKeyin method;
};

// Each kind of element has its own table because one file code can mean different methods:
// ExistingPoint becomes StraightExistingPoint here and ArcExistingPoint in the next table.
constexpr std::array<KeyinEntry, 4> kStraightKeyins{{
    {LnxKeyinCode::AzimuthAndLength, LnxHorizontalKeyin::StraightAzimuthAndLength},
    {LnxKeyinCode::AzimuthAndEndStation, LnxHorizontalKeyin::StraightAzimuthAndEndStation},
    {LnxKeyinCode::ExistingPoint, LnxHorizontalKeyin::StraightExistingPoint},
    {LnxKeyinCode::UserDefinedCoordinates, LnxHorizontalKeyin::StraightEndCoordinates},
}};
// The count must equal the number of rows. A larger count would append zeroed rows, which KeyinOf
// could match against a code of value 0. Arcs take EndCoordinates where straights take
// UserDefinedCoordinates.
constexpr std::array<KeyinEntry, 9> kArcKeyins{{
    {LnxKeyinCode::RadiusAndLength, LnxHorizontalKeyin::ArcRadiusAndLength},
    {LnxKeyinCode::RadiusAndEndStation, LnxHorizontalKeyin::ArcRadiusAndEndStation},
    {LnxKeyinCode::DeltaAngleAndRadius, LnxHorizontalKeyin::ArcDeltaAndRadius},
    {LnxKeyinCode::DeflectionAngleAndLength, LnxHorizontalKeyin::ArcDeflectionAndLength},
    {LnxKeyinCode::DeflectionAngleAndEndStation, LnxHorizontalKeyin::ArcDeflectionAndEndStation},
    {LnxKeyinCode::EndCoordinates, LnxHorizontalKeyin::ArcEndCoordinates},
    {LnxKeyinCode::ExistingPoint, LnxHorizontalKeyin::ArcExistingPoint},
    {LnxKeyinCode::EndCoordinatesAndCentrePointCoordinates, LnxHorizontalKeyin::ArcEndAndCentreCoordinates},
    {LnxKeyinCode::ExistingPointAndCentrePoint, LnxHorizontalKeyin::ArcExistingPointAndCentrePoint},
}};
// Entry and exit spirals share this table. A code known only to straights or arcs, such as
// AzimuthAndLength, finds no row, and LnxAddSpiral then refuses the element.
constexpr std::array<KeyinEntry, 2> kSpiralKeyins{{
    {LnxKeyinCode::RadiusAndLength, LnxHorizontalKeyin::SpiralRadiusAndLength},
    {LnxKeyinCode::RadiusAndEndStation, LnxHorizontalKeyin::SpiralRadiusAndEndStation},
}};

/// The key-in method for a code; none when that kind of element cannot be keyed in so.
std::optional<LnxHorizontalKeyin> KeyinOf(LnxKeyinCode code, std::span<const KeyinEntry> table) {
  // The span lets tables of 4, 9 and 2 rows share this search, which compares only the code of a
  // row.
  const auto found = std::ranges::find(table, code, &KeyinEntry::code);
  if (found == table.end()) return std::nullopt;
  return found->method;
}

// Fills one road record from the root element. A section method finds its container and loops over
// it; an add method builds a local group, checks it and appends it last, so a refused element
// never reaches the record. Elements accepted earlier stay there after a failure. Because the
// lists are only appended to, a second Read on the same record would add everything again.
class RoadReader {
 public:
  // The road, the host and the message list are borrowed and must outlive the reader. The list may
  // be null, and then Say and SayAfter write nothing.
  RoadReader(CSurveyFileRecordLnxRoad& road, QStringList* messages, const LnxHost& host, bool southAzimuth)
      : m_road(road),
        m_messages(messages),
        m_host(host),
        m_south(southAzimuth),
        m_report(LnxReport::List(messages, host)) {}

  bool Read(const Element& root);

 private:
  // Returns false in every case, so that "return Say(...)" reports and fails in one statement.
  // Where a message is only a warning, the caller discards the result and carries on.
  bool Say(LnxText text) {
    if (m_messages) m_messages->append(m_host.Text(text));
    return false;
  }
  // The text follows the name with nothing put between them, so any space or punctuation has to be
  // part of the host's text.
  bool SayAfter(const QString& name, LnxText text) {
    if (m_messages) m_messages->append(name + m_host.Text(text));
    return false;
  }
  // Without a progress object reading simply goes on. A false from the progress object makes Read
  // stop without adding a message of its own.
  bool Step(LnxText text, int position) { return !m_host.progress || m_host.progress->Step(text, position); }
  bool Cancelled() const { return m_host.IsCancelled(); }
  double Direction(double azimuth) const { return LnxAzimuthToDirection(azimuth, m_south); }

  bool LnxReadHorizontalAlignment(const Element& root);
  bool LnxAddStraight(const Element& element);
  bool LnxAddArc(const Element& element);
  bool LnxAddSpiral(const Element& element, bool entry);
  void FillHorizontal(const CLnxHorizontalElement& values, CSurveyFileLnxHorzAlignSeg& group) const;

  bool LnxReadVerticalAlignment(const Element& root);
  // The four vertical wrappers bind the value class, the type, the element name and the two
  // messages. Their identical signatures let LnxReadVerticalAlignment choose one through a member
  // pointer.
  bool LnxAddVerticalPoint(const Element& element) {
    return AddVertical<CLnxVerticalPoint>(element, LnxVerticalType::Point, QStringLiteral("VerticalPoint"),
                                          LnxText::VerticalPointKeyinMethod, LnxText::VerticalPointValueMissing);
  }
  bool LnxAddVerticalArc(const Element& element) {
    return AddVertical<CLnxVerticalArc>(element, LnxVerticalType::Arc, QStringLiteral("VerticalArc"),
                                        LnxText::VerticalArcKeyinMethod, LnxText::VerticalArcValueMissing);
  }
  bool LnxAddVerticalParabola(const Element& element) {
    return AddVertical<CLnxVerticalParabola>(element, LnxVerticalType::Parabola, QStringLiteral("VerticalParabola"),
                                             LnxText::ParabolaKeyinMethod, LnxText::ParabolaValueMissing);
  }
  bool LnxAddAsymmetricParabola(const Element& element) {
    return AddVertical<CLnxAsymmetricParabola>(element, LnxVerticalType::AsymmetricParabola,
                                               QStringLiteral("VerticalAsymmetricParabola"),
                                               LnxText::AsymmetricKeyinMethod, LnxText::AsymmetricValueMissing);
  }
  // Values is the class that reads one kind of vertical element. The keyin message is for a method
  // that VerticalKeyin does not know, the check message for a missing intersection point or grade.
  template <typename Values>
  bool AddVertical(const Element& element, LnxVerticalType type, const QString& name, LnxText keyinMessage,
                   LnxText checkMessage);

  bool LnxReadTemplateRecord(const Element& element);
  // Both segment forms go through AddSegment. The flag selects the name of the second number, its
  // scaling and the form recorded in the segment.
  bool LnxAddGradeSegment(const Element& element, CSurveyFileLnxTemplate& group) {
    return AddSegment(element, true, group);
  }
  bool LnxAddVerticalDistanceSegment(const Element& element, CSurveyFileLnxTemplate& group) {
    return AddSegment(element, false, group);
  }
  bool AddSegment(const Element& element, bool gradeForm, CSurveyFileLnxTemplate& group);
  bool LnxReadTemplatePositioning(const Element& root);
  bool LnxAddApplyTemplate(const Element& element);
  bool LnxReadTemplateSide(const Element& side, LnxSideType& type, QString& name);
  bool LnxReadSuperelevationAndWidening(const Element& root);
  bool LnxAddSuperelevation(const Element& element);
  bool LnxReadStationEquations(const Element& root);
  bool LnxAddStationEquation(const Element& element);
  bool LnxReadAdditionalPoints(const Element& root);
  bool LnxAddAdditionalPoint(const Element& element);

  CSurveyFileRecordLnxRoad& m_road;
  QStringList* m_messages;
  const LnxHost& m_host;
  // Set when azimuths count from south, which adds half a turn in LnxAzimuthToDirection.
  bool m_south;
  LnxReport m_report;
};

// Runs the sections in the order of the progress positions and stops at the first failure. The
// spiral type from the horizontal alignment is stored before any spiral is read, as LnxAddSpiral
// depends on it.
bool RoadReader::Read(const Element& root) {
  QString name;
  if (!LnxReadText(root, "Name", m_report, name)) return Say(LnxText::NoName);
  // A road without an interval is written with the element left empty, and reads back the same way.
  if (!LnxReadNumber(root, "StationInterval", m_report, m_road.m_StationInterval, kStationIntervals)) {
    m_report.NoteMissing(QStringLiteral("MorwickRoad: StationInterval error"));
    return false;
  }
  // A missing or empty scale factor is 1; one of 0 or below would scale every distance of the road away.
  if (!LnxReadOptionalNumber(root, "RoadScaleFactor", m_report, m_road.m_RoadScaleFactor, 1.0,
                             platform::NumberRange::Above(0)))
    return false;
  m_road.m_Name = name;
  if (Cancelled()) return false;

  if (!Step(LnxText::ReadingHorizontalAlignment, kHorizontalPosition)) return false;
  // A cancelled section returns false just as a failed one does. Asking again here keeps the
  // failure message out of the list when the read was merely cancelled.
  if (!LnxReadHorizontalAlignment(root)) return Cancelled() ? false : Say(LnxText::HorizontalAlignmentFailed);
  if (!Step(LnxText::ReadingVerticalAlignment, kVerticalPosition)) return false;
  if (!LnxReadVerticalAlignment(root)) return Cancelled() ? false : Say(LnxText::VerticalAlignmentFailed);

  if (!Step(LnxText::ReadingTemplates, kTemplatesPosition)) return false;
  // Template records are direct children of the root, with no container around them. A road
  // without templates runs this loop zero times and passes.
  for (const Element& element : root.children("TemplateRecord")) {
    if (Cancelled()) return false;
    if (!LnxReadTemplateRecord(element)) return Say(LnxText::TemplateFailed);
  }
  if (!Step(LnxText::ReadingTemplatePositioning, kPositioningPosition)) return false;
  // Positioning never looks at cancellation, so a false from it is a real failure and gets its
  // message without the extra test.
  if (!LnxReadTemplatePositioning(root)) return Say(LnxText::TemplatePositioningFailed);
  if (!Step(LnxText::ReadingSuperelevation, kSuperelevationPosition)) return false;
  if (!LnxReadSuperelevationAndWidening(root)) return Cancelled() ? false : Say(LnxText::SuperelevationFailed);
  if (!Step(LnxText::ReadingStationEquations, kEquationsPosition)) return false;
  if (!LnxReadStationEquations(root)) return Cancelled() ? false : Say(LnxText::StationEquationsFailed);
  if (!Step(LnxText::ReadingAdditionalPoints, kAdditionalPointsPosition)) return false;
  if (!LnxReadAdditionalPoints(root)) return Cancelled() ? false : Say(LnxText::AdditionalPointsFailed);
  return true;
}

bool RoadReader::LnxReadHorizontalAlignment(const Element& root) {
  const Element alignment = root.child("HorizontalAlignment");
  if (!alignment) return Say(LnxText::NoHorizontalAlignment);
  // Only the first alignment would be read, so a second one is handed to the report instead of
  // being silently ignored.
  if (alignment.next_sibling("HorizontalAlignment")) return m_report.Repeated(QStringLiteral("HorizontalAlignment"));

  const pugi::xml_attribute spiral = alignment.attribute("spiralType");
  // An absent attribute means 0, the clothoid. An attribute that is present but empty is looked up
  // like any other text, finds nothing and fails as an unknown spiral type.
  const auto spiralType =
      spiral
          ? CodeOf(
                QString::fromUtf8(spiral.value()),
                {{u"Clothoid", 0}, {u"Cubic", 1}, {u"Bloss", 2}, {u"KoreanCubicParabola", 3}, {u"NSWCubicParabola", 4}})
          : std::optional<std::int32_t>(0);
  if (!spiralType) return Say(LnxText::UnknownSpiralType);
  m_road.m_horizAlignSpiralType = static_cast<LnxSpiralType>(*spiralType);

  // Both numbers may come back unset here, and nothing below tests them; the vertical alignment
  // does test its own pair.
  if (!LnxReadNumber(alignment, "StartStation", m_report, m_road.m_HAL_StartStation, kLnxDistanceRange) ||
      !LnxReadNumber(alignment, "EndStation", m_report, m_road.m_HAL_EndStation, kLnxDistanceRange))
    return false;
  const Element startElement = LnxFindChild(alignment, "StartPoint", m_report);
  CLnxStartPoint start;
  if (!startElement || !start.Read(startElement, QStringLiteral("StartPoint"), m_report)) return false;
  m_road.m_HAL_StartPoint = {start.m_startNorth, start.m_startEast};
  // Only these two codes set the start method. With any other code the record keeps the method it
  // already had.
  if (start.m_keyin == LnxKeyinCode::ExistingPoint) m_road.m_HAL_StartPoint_KeyinMethod = LnxStartKeyin::ExistingPoint;
  if (start.m_keyin == LnxKeyinCode::UserDefinedCoordinates)
    m_road.m_HAL_StartPoint_KeyinMethod = LnxStartKeyin::Coordinates;

  // Elements are appended in document order, which thereby becomes their order in the road. Other
  // children, such as StartStation and StartPoint, are passed over because "added" stays true for
  // them.
  for (const Element& element : alignment.children()) {
    const std::string_view name = element.name();
    bool added = true;
    if (name == "Straight" || name == "Arc" || name == "EntrySpiral" || name == "ExitSpiral") {
      if (Cancelled()) return false;
      if (name == "Straight") added = LnxAddStraight(element);
      if (name == "Arc") added = LnxAddArc(element);
      // One method serves both spirals, and the flag picks the stored type and the name used in
      // messages.
      if (name == "EntrySpiral" || name == "ExitSpiral") added = LnxAddSpiral(element, name == "EntrySpiral");
    }
    if (!added) return false;
  }
  return true;
}

// Copies what straights, arcs and spirals have in common; the caller sets the type, the key-in
// method and the values of its own kind. The two azimuths are converted to directions in radians
// on the way, and the rest is taken as read.
void RoadReader::FillHorizontal(const CLnxHorizontalElement& values, CSurveyFileLnxHorzAlignSeg& group) const {
  group.m_StartStation = values.m_startStation;
  group.m_StartAzimuth = Direction(values.m_startAzimuth);
  group.m_StartCoordinate = {values.m_startNorth, values.m_startEast};
  group.m_Length = values.m_length;
  group.m_EndStation = values.m_endStation;
  group.m_EndAzimuth = Direction(values.m_endAzimuth);
  group.m_EndCoordinate = {values.m_endNorth, values.m_endEast};
  group.m_TangentialToPrevious = values.m_tangentialToPrevious;
  group.m_MatchingRadiiToPrevious = values.m_matchingRadiiToPrevious;
}

/// Whether any of the values that place an element is missing.
bool LacksPlace(const CLnxHorizontalElement& values) {
  // The length is left out of the test, so an element can lack it and still be placed by its
  // stations, azimuths and coordinates at both ends.
  return IsUnset(values.m_startStation) || IsUnset(values.m_startAzimuth) || IsUnset(values.m_startNorth) ||
         IsUnset(values.m_startEast) || IsUnset(values.m_endStation) || IsUnset(values.m_endAzimuth) ||
         IsUnset(values.m_endNorth) || IsUnset(values.m_endEast);
}

// Values are checked before the key-in method, so an element with both faults is reported for the
// missing value. The same order holds for arcs and spirals.
bool RoadReader::LnxAddStraight(const Element& element) {
  CLnxStraight straight;
  if (!straight.Read(element, QStringLiteral("Straight"), m_report)) return false;
  if (LacksPlace(straight)) return Say(LnxText::StraightValueMissing);
  CSurveyFileLnxHorzAlignSeg group;
  group.m_Type = LnxHorizontalType::Straight;
  const std::optional<LnxHorizontalKeyin> method = KeyinOf(straight.m_keyin, kStraightKeyins);
  if (!method) return Say(LnxText::StraightKeyinMethod);
  group.m_KeyinMethod = *method;
  FillHorizontal(straight, group);
  group.m_EndPointName = straight.m_endPointName;
  m_road.m_horizontalElements.push_back(group);
  return true;
}

// Beyond the common values an arc needs a radius and an angle. The centre and the large-arc flag
// are copied without a test.
bool RoadReader::LnxAddArc(const Element& element) {
  CLnxArc arc;
  if (!arc.Read(element, QStringLiteral("Arc"), m_report)) return false;
  if (LacksPlace(arc)) return Say(LnxText::ArcValueMissing);
  CSurveyFileLnxHorzAlignSeg group;
  group.m_Type = LnxHorizontalType::Arc;
  const std::optional<LnxHorizontalKeyin> method = KeyinOf(arc.m_keyin, kArcKeyins);
  if (!method) return Say(LnxText::ArcKeyinMethod);
  group.m_KeyinMethod = *method;
  FillHorizontal(arc, group);
  group.m_Direction = arc.m_turnsLeft ? LnxTurn::Left : LnxTurn::Right;
  group.m_Radius = arc.m_radius;
  // Degrees become radians, so 90 is stored as about 1.5708.
  group.m_Angle = arc.m_angle * kRadiansPerDegree;
  group.m_CentrePointCoordinate = {arc.m_centreNorth, arc.m_centreEast};
  group.m_LargeArc = arc.m_largeArc;
  // Tests the values as read, not those in the group: the conversion above has shrunk the angle to
  // about a 57th, and a missing one might no longer fall below the threshold. The group is
  // appended only afterwards, so a refused arc leaves nothing in the road.
  if (IsUnset(arc.m_radius) || IsUnset(arc.m_angle)) return Say(LnxText::ArcValueMissing);
  m_road.m_horizontalElements.push_back(group);
  return true;
}

// The start and end radius are stored even when unset, without a message.
bool RoadReader::LnxAddSpiral(const Element& element, bool entry) {
  const QString name = entry ? QStringLiteral("EntrySpiral") : QString(kExitSpiralName);
  CLnxSpiral spiral;
  if (!spiral.Read(element, name, m_report)) return false;
  if (LacksPlace(spiral)) return SayAfter(name, LnxText::SpiralValueMissing);
  CSurveyFileLnxHorzAlignSeg group;
  group.m_Type = entry ? LnxHorizontalType::EntrySpiral : LnxHorizontalType::ExitSpiral;
  const std::optional<LnxHorizontalKeyin> method = KeyinOf(spiral.m_keyin, kSpiralKeyins);
  if (!method) return SayAfter(name, LnxText::SpiralKeyinMethod);
  group.m_KeyinMethod = *method;
  FillHorizontal(spiral, group);
  group.m_Direction = spiral.m_turnsLeft ? LnxTurn::Left : LnxTurn::Right;
  group.m_TransitionXc = spiral.m_transitionXc;
  group.m_StartRadius = spiral.m_startRadius;
  group.m_EndRadius = spiral.m_endRadius;
  // Only the NSW cubic parabola is reported for lacking this value, and only as a warning: the
  // result is discarded and the spiral is still added. For other spiral types an unset value
  // passes without a word.
  if (IsUnset(group.m_TransitionXc) && m_road.m_horizAlignSpiralType == LnxSpiralType::NswCubicParabola)
    (void)SayAfter(name, LnxText::SpiralWithoutXc);
  m_road.m_horizontalElements.push_back(group);
  return true;
}

// The section is optional, and a road without it succeeds with no vertical elements.
bool RoadReader::LnxReadVerticalAlignment(const Element& root) {
  const Element alignment = root.child("VerticalAlignment");
  if (!alignment) return true;
  if (alignment.next_sibling("VerticalAlignment")) return m_report.Repeated(QStringLiteral("VerticalAlignment"));
  if (!LnxReadNumber(alignment, "StartStation", m_report, m_road.m_VAL_StartStation, kLnxDistanceRange) ||
      !LnxReadNumber(alignment, "EndStation", m_report, m_road.m_VAL_EndStation, kLnxDistanceRange))
    return false;
  // Stations left empty give a message but no failure. The vertical elements are then not read at
  // all, and the road carries on with its templates.
  if (IsUnset(m_road.m_VAL_StartStation) || IsUnset(m_road.m_VAL_EndStation)) {
    (void)Say(LnxText::VerticalStationsUnset);
    return true;
  }
  for (const Element& element : alignment.children()) {
    const std::string_view name = element.name();
    // The pointer stays null for children that are not vertical elements, such as StartStation,
    // and those are skipped. Cancellation is asked about only before a known element.
    bool (RoadReader::*add)(const Element&) = nullptr;
    if (name == "VerticalPoint") add = &RoadReader::LnxAddVerticalPoint;
    if (name == "VerticalArc") add = &RoadReader::LnxAddVerticalArc;
    if (name == "VerticalParabola") add = &RoadReader::LnxAddVerticalParabola;
    if (name == "VerticalAsymmetricParabola") add = &RoadReader::LnxAddAsymmetricParabola;
    if (!add) continue;
    if (Cancelled() || !(this->*add)(element)) return false;
  }
  return true;
}

/// The vertical groups keep the key-in method of the file: 0 for a VPI, 1 for start and end points.
std::optional<LnxVerticalKeyin> VerticalKeyin(LnxKeyinCode code) {
  if (code == LnxKeyinCode::StartAndEndPoints) return LnxVerticalKeyin::StartAndEndPoints;
  if (code == LnxKeyinCode::Vpi) return LnxVerticalKeyin::IntersectionPoint;
  return std::nullopt;
}

// Copies station and elevation as they are, so an unset value stays recognisable in the group.
LnxProfilePoint ProfilePoint(const CLnxElevationPoint& point) {
  return {point.m_station, point.m_elevation};
}

/// The group of a vertical element: what every kind has, and what its own kind adds.
template <typename Values>
CSurveyFileLnxVertAlignSeg VerticalGroup(const Values& values) {
  // The members that Values has decide at compile time which parts are filled. A class without
  // m_radius, for instance, compiles with that block dropped, and the group keeps its initial
  // radius and centre. A renamed member in a value class would therefore drop its block without a
  // compile error.
  CSurveyFileLnxVertAlignSeg group;
  group.m_IntersectionPoint = ProfilePoint(values.m_intersection);
  group.m_GradeIn = values.m_gradeIn;
  group.m_GradeOut = values.m_gradeOut;
  if constexpr (requires { values.m_start; }) {
    group.m_StartPoint = ProfilePoint(values.m_start);
    group.m_EndPoint = ProfilePoint(values.m_end);
    group.m_SagSummitPoint = ProfilePoint(values.m_sagSummit);
    group.m_KFactor = values.m_kFactor;
  }
  if constexpr (requires { values.m_length; }) group.m_Length = values.m_length;
  if constexpr (requires { values.m_radius; }) {
    group.m_Radius = values.m_radius;
    group.m_CentrePoint = ProfilePoint(values.m_centre);
  }
  if constexpr (requires { values.m_lengthIn; }) {
    group.m_LengthIn = values.m_lengthIn;
    group.m_LengthOut = values.m_lengthOut;
  }
  return group;
}

// The group is built first and then tested, which works because VerticalGroup copies numbers
// without scaling them. A point with only a grade in or only a grade out passes; a curve with only
// a grade out does not. The grade out of a curve is not required.
template <typename Values>
bool RoadReader::AddVertical(const Element& element, LnxVerticalType type, const QString& name, LnxText keyinMessage,
                             LnxText checkMessage) {
  Values values;
  if (!values.Read(element, name, m_report)) return false;
  const auto method = VerticalKeyin(values.m_keyin);
  if (!method) return Say(keyinMessage);
  CSurveyFileLnxVertAlignSeg group = VerticalGroup(values);
  group.m_Type = type;
  group.m_KeyinMethod = *method;
  // A point needs one grade at least; a curve the grade that leads into it.
  const bool lacksGrade =
      type == LnxVerticalType::Point ? IsUnset(group.m_GradeIn) && IsUnset(group.m_GradeOut) : IsUnset(group.m_GradeIn);
  if (IsUnset(group.m_IntersectionPoint.station) || IsUnset(group.m_IntersectionPoint.elevation) || lacksGrade)
    return Say(checkMessage);
  m_road.m_verticalElements.push_back(group);
  return true;
}

// Children may come in any order, and segments keep the order of the file. A repeated Name,
// Deleted or SideSlope replaces the earlier one. Unknown children are ignored, and a template
// without a Name is still added.
bool RoadReader::LnxReadTemplateRecord(const Element& element) {
  CSurveyFileLnxTemplate group;
  for (const Element& child : element.children()) {
    const std::string_view name = child.name();
    if (name == "DistanceAndGrade" || name == "DistanceAndVerticalDistance") {
      const bool added =
          name == "DistanceAndGrade" ? LnxAddGradeSegment(child, group) : LnxAddVerticalDistanceSegment(child, group);
      if (!added) return false;
    } else if (name == "Deleted") {
      // An empty element counts as not deleted. Any word other than true or false, such as "yes",
      // fails the whole template.
      const QString text = TextOf(child);
      if (text.isEmpty() || text.compare(u"false", Qt::CaseInsensitive) == 0)
        group.m_Deleted = false;
      else if (text.compare(u"true", Qt::CaseInsensitive) == 0)
        group.m_Deleted = true;
      else
        return Say(LnxText::DeletedNotTrueOrFalse);
    } else if (name == "Name") {
      group.m_TemplateName = TextOf(child);
    } else if (name == "SideSlope") {
      QString code;
      // The cut and fill grades may be left empty, while the ditch width goes through the stricter
      // read for required numbers.
      double cut = kUnset, fill = kUnset, ditch = kUnset;
      if (!LnxReadText(child, "Code", m_report, code) ||
          !LnxReadNumber(child, "CutGrade", m_report, cut, kLnxDistanceRange) ||
          !LnxReadNumber(child, "FillGrade", m_report, fill, kLnxDistanceRange) ||
          !LnxReadRequiredNumber(child, "CutDitchWidth", m_report, ditch, kLnxDistanceRange)) {
        m_report.NoteMissing(QStringLiteral("SideSlope"));
        return false;
      }
      group.m_SideSlopeCode = code;
      // The sign is dropped, so -2 and 2 are both stored as 2. An unset grade is copied untouched,
      // because its absolute value could pass for a real grade.
      group.m_SideSlopeCutGrade = IsUnset(cut) ? cut : std::abs(cut);
      group.m_SideSlopeFillGrade = IsUnset(fill) ? fill : std::abs(fill);
      group.m_SideSlopeCutDitchWidth = ditch;
    }
  }
  m_road.m_templates.push_back(std::move(group));
  return true;
}

// Superelevation and widening flags must be present, as must the two numbers. The code, the
// rollover flag and the rollover grade may be missing.
bool RoadReader::AddSegment(const Element& element, bool gradeForm, CSurveyFileLnxTemplate& group) {
  const QString name = gradeForm ? QStringLiteral("DistanceAndGrade") : QStringLiteral("DistanceAndVerticalDistance");
  CSurveyFileLnxTemplateSeg segment;
  segment.m_IsGradeNotDistance = gradeForm;
  // A segment without a code is accepted with an empty one.
  if (!LnxReadText(element, "Code", m_report, segment.m_Code)) segment.m_Code.clear();

  QString superelevation, widening;
  if (!LnxReadText(element, "ApplySuperelevation", m_report, superelevation) ||
      !LnxReadText(element, "ApplyWidening", m_report, widening))
    return m_report.InElement(name);
  segment.m_ApplySuperelevation = LnxIsTrue(superelevation);
  segment.m_ApplyWidening = LnxIsTrue(widening);

  QString rollover;
  // A missing flag means no rollover, unlike the two flags above, whose absence fails the segment.
  segment.m_ApplyRollover = LnxReadText(element, "ApplyRollover", m_report, rollover) && LnxIsTrue(rollover);

  if (!LnxReadRequiredNumber(element, "HorizontalDistance", m_report, segment.m_HorizontalDistance, kLnxDistanceRange))
    return m_report.InElement(name);
  // One field holds either the grade or the vertical distance, and m_IsGradeNotDistance tells a
  // reader of the record which it is.
  if (!LnxReadRequiredNumber(element, gradeForm ? "Grade" : "VerticalDistance", m_report, segment.m_SourceA,
                             kLnxDistanceRange))
    return m_report.InElement(name);
  // Only grades are scaled: 2 per cent becomes 0.02, while a vertical distance of 2 stays 2.
  if (gradeForm) segment.m_SourceA *= kGradePerCent;

  // An absent element is noted and leaves the grade unset, and the segment is still added. An
  // element that is present but cannot be read fails the segment.
  if (!element.child("RolloverGrade")) {
    m_report.NoteMissing(QStringLiteral("RolloverGrade"));
    segment.m_RolloverGrade = kUnset;
  } else if (!LnxReadNumber(element, "RolloverGrade", m_report, segment.m_RolloverGrade, kLnxDistanceRange)) {
    return m_report.InElement(name);
  }
  group.m_segments.push_back(segment);
  return true;
}

bool RoadReader::LnxReadTemplatePositioning(const Element& root) {
  const Element positioning = root.child("TemplatePositioning");
  if (!positioning) return true;
  const pugi::xml_attribute attribute = positioning.attribute("crosssectionInterpolationMethod");
  // Absent and empty differ here: without the attribute the method is CrossSlope, while an empty
  // attribute gives 0, which is Elevation.
  if (!attribute) {
    m_road.m_crosssectionInterpolationMethod = LnxInterpolation::CrossSlope;
  } else {
    const QString text = QString::fromUtf8(attribute.value());
    const auto method =
        text.isEmpty() ? std::optional<std::int32_t>(0) : CodeOf(text, {{u"Elevation", 0}, {u"CrossSlope", 1}});
    if (!method) return Say(LnxText::UnknownInterpolation);
    m_road.m_crosssectionInterpolationMethod = static_cast<LnxInterpolation>(*method);
  }
  for (const Element& element : positioning.children("ApplyTemplates"))
    if (!LnxAddApplyTemplate(element)) return false;
  return true;
}

// Only a user-defined side must name a template. For None and Interpolate the name argument is
// left as it came, even if the file gives a Name.
bool RoadReader::LnxReadTemplateSide(const Element& side, LnxSideType& type, QString& name) {
  QString text;
  if (!LnxReadText(side, "Type", m_report, text)) return m_report.InElement(QStringLiteral("templateSideType Type"));
  const auto code = CodeOf(text, {{u"UserDefined", 0}, {u"None", 1}, {u"Interpolate", 2}});
  if (!code) return Say(LnxText::UnknownSideType);
  type = static_cast<LnxSideType>(*code);
  if (type == LnxSideType::UserDefined && !LnxReadText(side, "Name", m_report, name))
    return m_report.InElement(QStringLiteral("templateSideType Name"));
  return true;
}

// Both sides are needed at a station, and the left is read first. If either fails, the application
// is not added.
bool RoadReader::LnxAddApplyTemplate(const Element& element) {
  CSurveyFileLnxApplyTemplate group;
  if (!LnxReadRequiredNumber(element, "Station", m_report, group.m_Station, kLnxDistanceRange))
    return m_report.InElement(QStringLiteral("ApplyTemplates"));
  const Element left = LnxFindChild(element, "LeftSide", m_report);
  if (!left || !LnxReadTemplateSide(left, group.m_LeftSideType, group.m_LeftSideName)) return false;
  const Element right = LnxFindChild(element, "RightSide", m_report);
  if (!right || !LnxReadTemplateSide(right, group.m_RightSideType, group.m_RightSideName)) return false;
  m_road.m_templateApplications.push_back(group);
  return true;
}

bool RoadReader::LnxReadSuperelevationAndWidening(const Element& root) {
  // A missing container is a null node, which pugixml lets the loop treat as having no children,
  // so a road without this section succeeds. Station equations and additional points rely on the
  // same behaviour.
  const Element container = root.child("SuperelevationAndWidening");
  for (const Element& element : container.children("ApplySuperelevation"))
    if (Cancelled() || !LnxAddSuperelevation(element)) return false;
  return true;
}

// Reads an ApplySuperelevation element of the widening section, which has children of its own; in
// a template segment the same name is a true or false flag.
bool RoadReader::LnxAddSuperelevation(const Element& element) {
  CSurveyFileLnxSuperElevationWidening group;
  if (!LnxReadRequiredNumber(element, "Station", m_report, group.m_Station, kLnxDistanceRange))
    return m_report.InElement(QStringLiteral("ApplySuperelevation Station"));
  QString pivot;
  if (!LnxReadText(element, "Pivot", m_report, pivot))
    return m_report.InElement(QStringLiteral("ApplySuperelevation Pivot"));
  const auto code = CodeOf(pivot, {{u"Left", 0}, {u"Crown", 1}, {u"Right", 2}});
  if (!code) return Say(LnxText::UnknownPivot);
  group.m_Pivot = static_cast<LnxPivot>(*code);

  // Writes through references straight into the local group. A failure on the left keeps the right
  // side from being read, and the half-filled group is dropped.
  const auto readSide = [this, &element](const char* name, double& superelevation, double& widening) {
    const Element side = LnxFindChild(element, name, m_report);
    if (!side) return false;
    if (!LnxReadRequiredNumber(side, "Superelevation", m_report, superelevation, kLnxDistanceRange))
      return m_report.InElement(QStringLiteral("Superelevation gradeType"));
    if (!LnxReadRequiredNumber(side, "Widening", m_report, widening, kLnxDistanceRange))
      return m_report.InElement(QStringLiteral("Widening distType"));
    return true;
  };
  if (!readSide("LeftSide", group.m_LeftSideSuperelevation, group.m_LeftSideWidening) ||
      !readSide("RightSide", group.m_RightSideSuperelevation, group.m_RightSideWidening))
    return false;
  m_road.m_superelevations.push_back(group);
  return true;
}

bool RoadReader::LnxReadStationEquations(const Element& root) {
  const Element container = root.child("StationEquations");
  for (const Element& element : container.children("ApplyStationEquation"))
    if (Cancelled() || !LnxAddStationEquation(element)) return false;
  return true;
}

// The three stations and the direction are all required. The internal station is read only once
// the direction is known to be Increasing or Decreasing.
bool RoadReader::LnxAddStationEquation(const Element& element) {
  CSurveyFileLnxStationEquation group;
  QString direction;
  if (!LnxReadRequiredNumber(element, "BackStation", m_report, group.m_BackStation, kLnxDistanceRange) ||
      !LnxReadRequiredNumber(element, "AheadStation", m_report, group.m_AheadStation, kLnxDistanceRange) ||
      !LnxReadText(element, "Direction", m_report, direction))
    return m_report.InElement(QStringLiteral("ApplyStationEquation"));
  const auto code = CodeOf(direction, {{u"Increasing", 0}, {u"Decreasing", 1}});
  if (!code || !LnxReadRequiredNumber(element, "InternalStation", m_report, group.m_InternalStation, kLnxDistanceRange))
    return m_report.InElement(QStringLiteral("ApplyStationEquation"));
  group.m_Direction = static_cast<LnxStationDirection>(*code);
  if (IsUnset(group.m_BackStation) || IsUnset(group.m_AheadStation) || IsUnset(group.m_InternalStation))
    return Say(LnxText::StationEquationValueMissing);
  m_road.m_stationEquations.push_back(group);
  return true;
}

bool RoadReader::LnxReadAdditionalPoints(const Element& root) {
  const Element container = root.child("AdditionalPoints");
  for (const Element& element : container.children("AdditionalPoint"))
    if (Cancelled() || !LnxAddAdditionalPoint(element)) return false;
  return true;
}

// The elevation may be left empty and is then stored unset, whereas a point without a station is
// refused.
bool RoadReader::LnxAddAdditionalPoint(const Element& element) {
  CSurveyFileLnxAdditionalPoint group;
  if (!LnxReadRequiredNumber(element, "Station", m_report, group.m_Station, kLnxDistanceRange) ||
      !LnxReadRequiredNumber(element, "Offset", m_report, group.m_Offset, kLnxDistanceRange) ||
      !LnxReadNumber(element, "Elevation", m_report, group.m_Elevation, kLnxDistanceRange) ||
      !LnxReadText(element, "Code", m_report, group.m_Code))
    return m_report.InElement(QStringLiteral("AdditionalPoint"));
  if (IsUnset(group.m_Station)) return Say(LnxText::AdditionalPointWithoutStation);
  m_road.m_additionalPoints.push_back(group);
  return true;
}

/// A file without a type is taken for a road, and one of another type is refused.
bool LnxReadRoadType(const Element& root, QStringList* messages, const LnxHost& host) {
  LnxReport report = LnxReport::List(messages, host);
  QString type;
  // The name is compared without regard to case, so "road" and "ROAD" pass too.
  if (!LnxReadText(root, "Type", report, type) || type.compare(u"Road", Qt::CaseInsensitive) == 0) return true;
  if (messages) messages->append(host.Text(LnxText::WrongRoadType));
  return false;
}

}  // namespace

// Turns an azimuth, clockwise from north in degrees, into an angle counterclockwise from east in
// radians. Azimuth 0 gives half pi and azimuth 90 gives 0; counted from south, azimuth 0 gives one
// and a half pi. An unset azimuth stays unset instead of becoming an ordinary angle.
double LnxAzimuthToDirection(double azimuthDegrees, bool southAzimuth) {
  if (IsUnset(azimuthDegrees)) return kUnset;
  return mod2PI(kHalfPi - azimuthDegrees * kRadiansPerDegree + (southAzimuth ? kPi : 0));
}

// The record is replaced only after the document has loaded and its type has been accepted; an
// earlier failure leaves the caller's pointer as it was. If a section fails later, the pointer
// holds a partly filled road, so the result must be checked before the record is used.
bool LnxReadRoadFile(const QString& path, std::unique_ptr<CSurveyFileRecordLnxRoad>& record, QStringList* messages,
                     const LnxHost& host, bool southAzimuth) {
  const auto say = [&](const QString& line) {
    if (messages) messages->append(line);
    return false;
  };
  // Nodes such as root are handles into this document, so it has to live until the reader has
  // finished.
  XmlFile document;
  if (!document.Load(path)) {
    const XmlFile::Error& error = document.GetError();
    if (error.line == 0) return say(host.Text(LnxText::LoadingError));
    return say(Format(host.Text(LnxText::LoadingErrorLine), error.line, error.reason));
  }
  if (!document.HasChildNode()) return say(host.Text(LnxText::EmptyFile));
  const Element root = document.FindElement("MorwickRoad");
  if (!root) return say(host.Text(LnxText::NoRoadElement));
  if (host.IsCancelled()) return false;

  // A wrong type leaves two messages when there is a list, one from LnxReadRoadType and this one.
  if (!LnxReadRoadType(root, messages, host)) return say(host.Text(LnxText::NotARoad));
  record = std::make_unique<CSurveyFileRecordLnxRoad>();
  return RoadReader(*record, messages, host, southAzimuth).Read(root);
}

// Gives an empty string when the file does not load, when it has no such element and when the
// attribute is absent, so a caller cannot tell these cases apart. The chained calls need no tests,
// since null nodes and attributes in pugixml yield an empty value.
QString LnxReadRoadFileProduct(const QString& path) {
  XmlFile document;
  if (!document.Load(path)) return {};
  return QString::fromUtf8(document.FindElement("MorwickRoad").attribute("product").value());
}

}  // namespace roadfmt
