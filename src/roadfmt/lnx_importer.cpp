/*
 * Builds a job record from a road XML file: a polyline or an alignment with its segments, or an
 * empty road record. Import() loads the file, makes the record its type asks for, then runs the
 * horizontal and the vertical import in turn over the same Line, which points at that record and
 * remembers where the profile has got to. Segments are appended in the order of the file's
 * elements, so the order of the children matters. Polylines are held together by named points of
 * the job, alignments by coordinates. Failures travel up as a false result with the text in
 * `error`, gaining a prefix on the way.
 */
#include "roadfmt/lnx_importer.h"

#include <cmath>

#include "framework/angles.h"
#include "jobfile/records/line_records.h"
#include "jobfile/records/road_records.h"
#include "platform/text/format.h"
#include "roadfmt/exchange_numbers.h"
#include "roadfmt/xml_file.h"

namespace roadfmt {
namespace {

using Element = pugi::xml_node;

// Turns the file's per cent into a ratio: 2.5 becomes 0.025.
constexpr double kGradePerCent = 0.01;
constexpr double kSamePlace = 0.001;  ///< A curve that starts this near the profile needs no connecting grade.
// Tangent lengths of an asymmetric parabola below this are refused.
constexpr double kShortestLength = 0.001;
// Runs and lengths up to this count as zero in IsNear, which guards the divisions below.
constexpr double kNegligibleRun = 0.0005;
constexpr QLatin1StringView kExitSpiralName{"ExitSprial"};  // As the messages have always named it.
// Serves both to build the message and to recognise one that already carries it.
constexpr QLatin1StringView kHorizontalPrefix{"HorizontalAlignment:"};
constexpr QLatin1StringView kNoHorizontalAlignment{"No Horizontal line segments in road file"};

// Pairs a value of the spiralType attribute with the segment kind that is stored for it.
struct SpiralName {
  const char* text;
  StoredSegmentKind kind;
};

/// Within 0.0005 of each other; an unset value is near only to itself.
bool IsNear(double a, double b) {
  // The exact comparison keeps the unset value out of the subtraction: two unset values are near,
  // an unset and a set one are not.
  if (!IsSet(a) || !IsSet(b)) return a == b;
  return std::abs(a - b) <= kNegligibleRun;
}

/// Fails with the text.
bool Fail(QString& error, const QString& text) {
  error = text;
  // The constant result lets a caller set the message and leave in one statement.
  return false;
}

// A place on the profile; unset until something has given it a value.
struct ProfilePoint {
  double station = kUnset;
  double elevation = kUnset;
};

ProfilePoint PointOf(const CLnxElevationPoint& point) {
  return {point.m_station, point.m_elevation};
}

/// The elevation of an asymmetric parabola at a station, from its start S, intersection V and end E.
double AsymmetricElevation(double station, const ProfilePoint& s, const ProfilePoint& v, const ProfilePoint& e,
                           double lengthIn, double lengthOut) {
  const auto slope = [](const ProfilePoint& from, const ProfilePoint& to) {
    const double run = to.station - from.station;
    // Two points at the same station would divide by zero, so they count as level.
    return IsNear(run, 0) ? 0.0 : (to.elevation - from.elevation) / run;
  };
  const double a = slope(s, v);
  const double b = slope(v, e);
  const double total = lengthIn + lengthOut;
  // Each side is measured from its own end of the curve, with a parabola added to the tangent
  // there. With S at 0, 0, V at 100, 2 and E at 300, 0, the slopes are 0.02 and -0.01. At station
  // 100 the second branch has u = -200, a tangent height of 2 and a curve of -1, giving 1. The
  // first branch would give the same there, so the halves meet at V.
  if (v.station > station) {
    const double u = station - s.station;
    const double curve =
        IsNear(lengthIn, 0) || IsNear(total, 0) ? 0 : u * u * (lengthOut * (b - a) / total) / (2 * lengthIn);
    return s.elevation + a * u + curve;
  }
  const double u = station - e.station;
  const double curve =
      IsNear(lengthOut, 0) || IsNear(total, 0) ? 0 : u * u * (lengthIn * (b - a) / total) / (2 * lengthOut);
  return e.elevation + b * u + curve;
}

}  // namespace

/// The record being made and how far its profile has come.
struct CLnxImporter::Line {
  // For these two kinds of record exactly one of the pointers is set. Neither owns anything: the
  // record belongs to the caller's unique_ptr, and the code below picks its path by which pointer
  // is not null.
  CSurveyFileRecordPolyline* polyline = nullptr;
  CSurveyFileRecordAlignment* alignment = nullptr;
  // End of the last vertical element; unset while the profile is empty.
  ProfilePoint previous;
  // Cleared by the first vertical element of any kind, not only by a point.
  bool firstVertical = true;

  void AppendVertical(StoredSegmentKind kind, const ProfilePoint& start, const ProfilePoint& end, double startGrade,
                      double endGrade, double radius = kUnset) {
    // A vertical segment uses the horizontal fields in its own way: the end station goes into the
    // easting, the start station and elevation into ParamA and ParamB, and the radius into ParamC.
    // It writes through `alignment`, so callers must have turned polylines away first.
    CSurveyFileAlignmentSegment segment;
    segment.m_Flags.SetKind(kind);
    segment.m_Northing = 0;
    segment.m_Easting = end.station;
    segment.m_Elevation = end.elevation;
    segment.m_ParamA = start.station;
    segment.m_ParamB = start.elevation;
    segment.m_ParamC = radius;
    segment.m_StartGrade = startGrade;
    segment.m_EndGrade = endGrade;
    alignment->m_segments.push_back(segment);
  }

  /// Before a curve, a grade from where the profile stands to where the curve starts. A curve that opens the profile
  /// has nothing to join, so the grade has no length: like the intersection point that opens a profile, it says where
  /// the profile begins, where a grade from no point at all would give the job a profile of nothing.
  void ConnectTo(const ProfilePoint& start) {
    // Start and end are the same point here: a curve opening at station 50, elevation 10 first
    // gets a grade from 50, 10 to 50, 10.
    if (!IsSet(previous.station) || !IsSet(previous.elevation)) {
      AppendVertical(StoredSegmentKind::VerticalLine, start, start, kUnset, kUnset);
      return;
    }
    // With the profile at 100, 5, a curve starting at 100.0005, 5 is taken to join it, while one
    // starting at 120, 5.4 gets a grade from 100, 5 first. `previous` is not moved here; the
    // caller sets it to the curve's end once the curve itself is appended.
    if (std::abs(start.station - previous.station) >= kSamePlace ||
        std::abs(start.elevation - previous.elevation) >= kSamePlace)
      AppendVertical(StoredSegmentKind::VerticalLine, previous, start, kUnset, kUnset);
  }
};

CLnxImporter::CLnxImporter(const LnxPointIndex& points, const CDbId& layer,
                           const CSurveyFileRecordProjection& projection)
    : m_points(points), m_layer(layer), m_projection(projection) {}

double CLnxImporter::Direction(double azimuthDegrees) const {
  // Azimuths run clockwise from north, while the stored directions run the other way from east. An
  // azimuth of 90 degrees gives 0 and one of 0 gives half pi; a projection with south azimuths
  // adds half a turn.
  return mod2PI(kHalfPi - azimuthDegrees * kRadiansPerDegree + (m_projection.IsSouthAzimuth() ? kPi : 0));
}

std::optional<CDbId> CLnxImporter::FindPoint(const QString& name) const {
  // A name that is in the index with a none id counts as not found, so no caller stores an empty
  // reference.
  const auto found = m_points.constFind(name);
  if (found == m_points.cend() || found->IsNone()) return std::nullopt;
  return *found;
}

// The record is handed over as soon as the type is known and is filled in afterwards, so after a
// failure it may hold a partly built record. Only a true result makes it usable.
bool CLnxImporter::Import(const QString& path, std::unique_ptr<CSurveyFileRecord>& record, QString& error) {
  if (m_projection.GetId().IsNone()) return Fail(error, "Invalid projection record ID");
  XmlFile document;
  if (!document.Load(path)) {
    const XmlFile::Error& loading = document.GetError();
    if (loading.line == 0) return Fail(error, "LNX Loading error");
    return Fail(error, Format("LNX Loading Error line: %d %s", loading.line, loading.reason));
  }
  if (!document.HasChildNode()) return Fail(error, "Empty LNX File");
  const Element root = document.FindElement("MorwickRoad");
  if (!root) return Fail(error, "Empty LNX root");

  error.clear();
  LnxReport strict = LnxReport::Strict(error);
  QString type;
  // `strict` reports into `error`; the general text is used only when it left nothing there.
  if (!LnxReadText(root, "Type", strict, type)) return Fail(error, error.isEmpty() ? "Wrong Road type" : error);

  Line line;
  if (type.compare(u"Polyline", Qt::CaseInsensitive) == 0) {
    auto polyline = std::make_unique<CSurveyFileRecordPolyline>();
    // The plain pointer is taken before the move, which empties the local unique_ptr; the object
    // itself stays where it is.
    line.polyline = polyline.get();
    record = std::move(polyline);
  } else if (type.compare(u"Alignment", Qt::CaseInsensitive) == 0) {
    auto alignment = std::make_unique<CSurveyFileRecordAlignment>();
    line.alignment = alignment.get();
    record = std::move(alignment);
  } else if (type.compare(u"Road", Qt::CaseInsensitive) == 0) {
    // For a road only an empty record of the right class is made: the name, the alignments and the
    // layer are not read here.
    record = std::make_unique<CSurveyFileRecordLnxRoad>();
    return true;
  } else {
    return Fail(error, "Invalid LNX type");
  }

  QString name;
  if (!LnxReadText(root, "Name", strict, name)) return Fail(error, "MorwickRoad:" + error);
  if (line.polyline) line.polyline->m_Description = name;
  if (line.alignment) line.alignment->m_Description = name;

  // A second alignment of either kind would be passed over.
  for (const char* alignment : {"HorizontalAlignment", "VerticalAlignment"}) {
    // An absent alignment gives a null node, whose next sibling is null as well, so absence passes
    // this test and is dealt with by the two import steps.
    if (root.child(alignment).next_sibling(alignment)) return strict.Repeated(QString::fromLatin1(alignment));
  }
  error.clear();
  if (!ImportHorizontal(root, line, error)) {
    if (error.isEmpty()) return Fail(error, "Problem with LNX Horizontal Alignment");
    // Messages that already speak of the whole alignment are kept as they are. Others get the
    // prefix, so "Arc:Incorrect method" becomes "HorizontalAlignment:Arc:Incorrect method".
    const bool whole = error.startsWith(kHorizontalPrefix) || error == kNoHorizontalAlignment;
    return Fail(error, whole ? error : kHorizontalPrefix + error);
  }
  // Cleared again so that a text found after the vertical import can only have come from it.
  error.clear();
  if (!ImportVertical(root, line, error))
    return Fail(error,
                error.isEmpty() ? QStringLiteral("Problem with LNX Vertical Alignment") : "VerticalAlignment:" + error);

  // Reached only when both alignments were read.
  if (line.polyline) line.polyline->m_Layer = m_layer;
  if (line.alignment) line.alignment->m_Layer = m_layer;
  return true;
}

bool CLnxImporter::ImportHorizontal(const Element& root, Line& line, QString& error) {
  const Element alignment = root.child("HorizontalAlignment");
  if (!alignment) return Fail(error, kNoHorizontalAlignment);

  // Set anew at each import, since the member outlives it. A missing or unknown spiralType
  // therefore ends up as a clothoid and is not an error.
  m_spiralKind = StoredSegmentKind::ClothoidSpiral;
  const QString spiralType = QString::fromUtf8(alignment.attribute("spiralType").value());
  for (const SpiralName& spiral :
       {SpiralName{"Clothoid", StoredSegmentKind::ClothoidSpiral}, SpiralName{"Cubic", StoredSegmentKind::CubicSpiral},
        SpiralName{"Bloss", StoredSegmentKind::BlossSpiral},
        SpiralName{"KoreanCubicParabola", StoredSegmentKind::KoreanCubicParabola},
        SpiralName{"NSWCubicParabola", StoredSegmentKind::NswCubicParabola}})
    if (spiralType.compare(QLatin1StringView(spiral.text), Qt::CaseInsensitive) == 0) m_spiralKind = spiral.kind;

  LnxReport strict = LnxReport::Strict(error);
  double startStation = kUnset;
  if (!LnxReadNumber(alignment, "StartStation", strict, startStation, kLnxDistanceRange)) return false;
  if (line.polyline) line.polyline->m_StartStation = startStation;
  if (line.alignment) line.alignment->m_StartStation = startStation;

  const Element startElement = LnxFindChild(alignment, "StartPoint", strict);
  CLnxStartPoint start;
  if (!startElement || !start.Read(startElement, QStringLiteral("StartPoint"), strict)) return false;
  // A polyline stores a reference to its start point and no coordinates, so it must begin at an
  // existing point. An alignment may begin either way.
  const bool fromPoint = start.m_keyin == LnxKeyinCode::ExistingPoint;
  if (line.polyline && !fromPoint) return Fail(error, "HorizontalAlignment:Wrong start point method for polyline");
  if (fromPoint) {
    const auto point = FindPoint(start.m_startPointName);
    if (!point) return Fail(error, "HorizontalAlignment:Start point not found in file");
    if (line.polyline) line.polyline->m_StartPoint = *point;
    if (line.alignment) line.alignment->m_StartPoint = *point;
  }
  // An alignment gets the coordinates even when it also refers to a point.
  if (line.alignment) {
    line.alignment->m_StartNorthing = start.m_startNorth;
    line.alignment->m_StartEasting = start.m_startEast;
  }

  // For polylines, whose segments end at points of the job. Either failure sets the message
  // itself, so the caller just returns false on an empty result.
  const auto endPoint = [&](const QString& element, const QString& endName) -> std::optional<CDbId> {
    if (endName.isEmpty()) {
      Fail(error, element + ":No end point for polyline segment");
      return std::nullopt;
    }
    const auto point = FindPoint(endName);
    if (!point) Fail(error, element + ":End point " + endName + " does not exist");
    return point;
  };

  // Elements with other names, among them StartPoint and StartStation which were read above, are
  // passed over without a message. The names must match in case.
  for (const Element& element : alignment.children()) {
    const std::string_view name = element.name();
    if (name == "Straight") {
      CLnxStraight straight;
      if (!straight.Read(element, QStringLiteral("Straight"), strict)) return false;
      if (line.polyline) {
        // Only the polyline asks for a particular method here; the alignment takes the end
        // coordinates whatever the method of the straight was.
        if (straight.m_keyin != LnxKeyinCode::ExistingPoint) return Fail(error, "Straight:Incorrect method");
        const auto point = endPoint("Straight", straight.m_endPointName);
        if (!point) return false;
        CSurveyFilePolylineSegment segment;
        segment.m_Flags.SetKind(StoredSegmentKind::Line);
        segment.m_Point = *point;
        line.polyline->m_segments.push_back(segment);
      } else {
        CSurveyFileAlignmentSegment segment;
        segment.m_Flags.SetKind(StoredSegmentKind::Line);
        segment.m_Flags.SetTangentToPrevious(straight.m_tangentialToPrevious);
        segment.m_Northing = straight.m_endNorth;
        segment.m_Easting = straight.m_endEast;
        segment.m_Elevation = 0;
        line.alignment->m_segments.push_back(segment);
      }
    } else if (name == "Arc") {
      CLnxArc arc;
      if (!arc.Read(element, QStringLiteral("Arc"), strict)) return false;
      // The centre lies a radius off the start, square to the start tangent on the side the arc turns to.
      const double toCentre = mod2PI(Direction(arc.m_startAzimuth) + (arc.m_turnsLeft ? kHalfPi : -kHalfPi));
      // From 0, 0 with azimuth 0 and radius 100, a right turn gives a direction of 0 and a centre
      // 100 to the east; a left turn gives pi and a centre 100 to the west. This holds for north
      // azimuths.
      const double centreEast = arc.m_startEast + arc.m_radius * std::cos(toCentre);
      const double centreNorth = arc.m_startNorth + arc.m_radius * std::sin(toCentre);
      if (line.polyline) {
        if (arc.m_keyin != LnxKeyinCode::ExistingPoint) return Fail(error, "Arc:Incorrect method");
        const auto point = endPoint("Arc", arc.m_endPointName);
        if (!point) return false;
        CSurveyFilePolylineSegment segment;
        segment.m_Flags.SetKind(StoredSegmentKind::Arc);
        segment.m_Flags.SetTurnsLeft(arc.m_turnsLeft);
        segment.m_Point = *point;
        segment.m_RadiusEasting = centreEast;
        segment.m_RadiusNorthing = centreNorth;
        line.polyline->m_segments.push_back(segment);
      } else {
        // The opposite demand to the polyline's: the arc must be given by radius and length.
        if (arc.m_keyin != LnxKeyinCode::RadiusAndLength) return Fail(error, "Arc:Incorrect method");
        CSurveyFileAlignmentSegment segment;
        segment.m_Flags.SetKind(StoredSegmentKind::Arc);
        segment.m_Flags.SetTurnsLeft(arc.m_turnsLeft);
        segment.m_Flags.SetTangentToPrevious(arc.m_tangentialToPrevious);
        segment.m_Northing = arc.m_endNorth;
        segment.m_Easting = arc.m_endEast;
        segment.m_Elevation = 0;
        // Easting first, then northing: for a horizontal arc these parameters hold the centre.
        segment.m_ParamA = centreEast;
        segment.m_ParamB = centreNorth;
        segment.m_ParamC = 0;
        line.alignment->m_segments.push_back(segment);
      }
    } else if (name == "EntrySpiral" || name == "ExitSpiral") {
      const bool entry = name == "EntrySpiral";
      // This is the name for messages only; the element itself is matched by its proper spelling
      // above.
      const QString spiralName = entry ? QStringLiteral("EntrySpiral") : QString(kExitSpiralName);
      // Refused before reading, so below this point `alignment` is certain to be set.
      if (line.polyline) return Fail(error, "Spirals in polylines not supported");
      CLnxSpiral spiral;
      if (!spiral.Read(element, spiralName, strict)) return false;
      if (spiral.m_keyin != LnxKeyinCode::RadiusAndLength) return Fail(error, spiralName + ":Incorrect method");
      CSurveyFileAlignmentSegment segment;
      segment.m_Flags.SetKind(m_spiralKind);
      segment.m_Flags.SetTurnsLeft(spiral.m_turnsLeft);
      // An entry spiral goes from the tangent into the curve, an exit spiral back out.
      segment.m_Flags.SetLeavesTangent(entry);
      segment.m_Flags.SetTangentToPrevious(spiral.m_tangentialToPrevious);
      segment.m_Northing = spiral.m_endNorth;
      segment.m_Easting = spiral.m_endEast;
      segment.m_Elevation = 0;
      segment.m_ParamA = Direction(spiral.m_startAzimuth);
      segment.m_ParamB = spiral.m_length;
      // With one infinite end, the radius that counts is the one at the arc: the end of an entry
      // spiral or the start of an exit spiral.
      segment.m_ParamC = entry ? spiral.m_endRadius : spiral.m_startRadius;
      // An entry spiral from 500 to 200 is stored with 500 in the elevation, which has no other
      // use in a horizontal segment, and 200 in ParamC. An elevation left at 0 marks a spiral with
      // a single radius. An exit spiral follows the same order, start then end.
      if (spiral.m_startRadius > 0 && spiral.m_endRadius > 0) {
        // Between two arcs: both radii are kept.
        segment.m_Elevation = spiral.m_startRadius;
        segment.m_ParamC = spiral.m_endRadius;
      }
      line.alignment->m_segments.push_back(segment);
    }
  }
  return true;
}

bool CLnxImporter::ImportVertical(const Element& root, Line& line, QString& error) {
  const Element alignment = root.child("VerticalAlignment");
  // The profile is optional, unlike the horizontal alignment.
  if (!alignment) return true;
  LnxReport strict = LnxReport::Strict(error);
  double startStation = kUnset;
  if (!LnxReadNumber(alignment, "StartStation", strict, startStation, kLnxDistanceRange)) return false;

  // The methods accepted for vertical elements; a point that opens the profile is exempt.
  const auto keyinTaken = [](LnxKeyinCode code) {
    return code == LnxKeyinCode::StartAndEndPoints || code == LnxKeyinCode::Vpi;
  };
  // An unset grade is passed on untouched, because scaling it would make it look like a value.
  const auto grade = [](double perCent) { return IsSet(perCent) ? perCent * kGradePerCent : perCent; };

  for (const Element& element : alignment.children()) {
    const std::string_view name = element.name();
    if (name == "VerticalPoint") {
      CLnxVerticalPoint point;
      if (!point.Read(element, QStringLiteral("VerticalPoint"), strict)) return false;
      const bool first = line.firstVertical;
      line.firstVertical = false;
      // In a polyline a vertical point is still read, so a bad one fails the import, but nothing
      // is stored for it.
      if (line.polyline) continue;
      if (!first && !keyinTaken(point.m_keyin)) return Fail(error, "VerticalPoint:Invalid method type");
      const ProfilePoint at = PointOf(point.m_intersection);
      // The first point makes a grade of no length and each later one a grade from the previous
      // end. Points at 0, 10 and 100, 12 give the segments 0, 10 to 0, 10 and 0, 10 to 100, 12.
      line.AppendVertical(StoredSegmentKind::VerticalLine, first ? at : line.previous, at, grade(point.m_gradeIn),
                          grade(point.m_gradeOut));
      line.previous = at;
    } else if (name == "VerticalParabola") {
      line.firstVertical = false;
      if (line.polyline) return Fail(error, "Vertical parabolas in polylines not supported");
      CLnxVerticalParabola parabola;
      if (!parabola.Read(element, QStringLiteral("VerticalParabola"), strict)) return false;
      if (!keyinTaken(parabola.m_keyin)) return Fail(error, "VerticalParabola:Invalid method type");
      // Must come before the curve is appended and before `previous` moves: it closes the gap
      // between the old end of the profile and the start of this curve.
      line.ConnectTo(PointOf(parabola.m_start));
      line.AppendVertical(StoredSegmentKind::VerticalParabola, PointOf(parabola.m_start), PointOf(parabola.m_end),
                          parabola.m_gradeIn * kGradePerCent, parabola.m_gradeOut * kGradePerCent);
      line.previous = PointOf(parabola.m_end);
    } else if (name == "VerticalArc") {
      line.firstVertical = false;
      if (line.polyline) return Fail(error, "Vertical arc in polylines not supported");
      CLnxVerticalArc arc;
      if (!arc.Read(element, QStringLiteral("VerticalArc"), strict)) return false;
      if (!keyinTaken(arc.m_keyin)) return Fail(error, "VerticalArc:Invalid method type");
      line.ConnectTo(PointOf(arc.m_start));
      // The only vertical kind that passes a radius; for the others ParamC stays unset.
      line.AppendVertical(StoredSegmentKind::VerticalCircle, PointOf(arc.m_start), PointOf(arc.m_end),
                          arc.m_gradeIn * kGradePerCent, arc.m_gradeOut * kGradePerCent, arc.m_radius);
      line.previous = PointOf(arc.m_end);
    } else if (name == "VerticalAsymmetricParabola") {
      line.firstVertical = false;
      if (line.polyline) return Fail(error, "Vertical asymmetric parabola in polylines not supported");
      CLnxAsymmetricParabola parabola;
      if (!parabola.Read(element, QStringLiteral("VerticalAsymmetricParabola"), strict)) return false;
      if (!keyinTaken(parabola.m_keyin)) return Fail(error, "VerticalAsymmetricParabola:Invalid method type");
      const double l1 = parabola.m_lengthIn;
      const double l2 = parabola.m_lengthOut;
      // Both lengths are divisors in the elevation formula, so lengths close to zero are refused
      // before any segment is appended.
      if (std::abs(l1) < kShortestLength) return Fail(error, "VerticalAsymmetricParabola:Invalid LengthIn value");
      if (std::abs(l2) < kShortestLength) return Fail(error, "VerticalAsymmetricParabola:Invalid LengthOut value");
      const double g1 = parabola.m_gradeIn * kGradePerCent;
      const double g2 = parabola.m_gradeOut * kGradePerCent;
      const ProfilePoint s = PointOf(parabola.m_start);
      const ProfilePoint v = PointOf(parabola.m_intersection);
      const ProfilePoint e = PointOf(parabola.m_end);

      line.ConnectTo(s);
      ProfilePoint partStart = s;
      double partGrade = g1;
      // With equal lengths a single parabola describes the curve, and partStart and partGrade keep
      // the values of its start.
      if (l1 != l2) {
        // The unequal-tangent curve is two parabolas that meet at the end of the first tangent's length.
        const double changeGrade = (l1 * g1 + l2 * g2) / (l1 + l2);
        // With lengths 100 and 200, grades 0.02 and -0.01 and a start at 0, 0, the grade where the
        // parts meet is (2 - 2) / 300 = 0. The change lies at station 100 and, for an intersection
        // at 100, 2 and an end at 300, 0, at elevation 1.
        const double changeStation = s.station + l1;
        const ProfilePoint change{changeStation, AsymmetricElevation(changeStation, s, v, e, l1, l2)};
        // The first part ends with the grade that the second begins with, so the profile has no
        // kink at the change.
        line.AppendVertical(StoredSegmentKind::VerticalParabola, s, change, g1, changeGrade);
        partStart = change;
        partGrade = changeGrade;
      }
      // Either the whole curve or its second part, depending on whether the block above ran.
      line.AppendVertical(StoredSegmentKind::VerticalParabola, partStart, e, partGrade, g2);
      line.previous = e;
    }
  }
  return true;
}

}  // namespace roadfmt
