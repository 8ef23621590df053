/*
 * Writes a job as a LandXML file: a header with the units, the points in one group for each layer
 * that has any to write, the lines as alignments, and on request the plain lines of one layer as
 * parcels. CVDataFileSaveXML picks the records and sets the unit; CVSaveXML turns each into
 * elements, keeping the open ones on a stack and sending their text through WriteText. Points have
 * to go out before lines, since a line refers to a point by name only when that point has been
 * written. The first failed write sets a flag that silences later ones, and Write then reports the
 * failure instead of replacing the file at the path.
 */
#include "corvane/exchange/landxml/landxml_writer.h"

#include <algorithm>
#include <cmath>

#include <QDateTime>
#include <QFileInfo>

#include "branding/branding_info.h"
#include "corvane/core/job_context.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/exchange/landxml/landxml_features.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/job_features.h"
#include "corvane/format/progress_scope.h"
#include "corvane/jobdata/feature_code_info.h"
#include "corvane/jobdata/kdl_attribute_buffer.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/quick_access_map.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "framework/xml/xml_writer.h"
#include "platform/files/file.h"
#include "platform/text/code_pages.h"
#include "platform/text/format.h"
#include "platform/text/xml_encoding.h"

namespace corvane {
namespace {

constexpr TextId kWritingPoints{3813};
constexpr TextId kWritingAlignments{3814};
constexpr TextId kWritingParcels{3815};

constexpr int kFullScale = 100;
/// Lengths and grades below this are none.
constexpr double kSmall = 0.001;

// A US survey foot is 1200/3937 metre and the foot below is 0.3048 metre. The two differ by two
// parts in a million, which shows in grid coordinates: 1,000,000 m is 3,280,833.333 survey feet
// but 3,280,839.895 feet.
constexpr double kUsSurveyFeetPerMetre = 3.280833333333333;
constexpr double kFeetPerMetre = 3.280839895013123;

// Write takes the unit as a plain int that is cast to this type, so the numbers are part of its
// interface and must keep their meaning.
enum class LengthUnit { Metres = 0, UsSurveyFeet = 1, Feet = 2 };

constexpr QStringView kNamespace = u"http://www.landxml.org/schema/LandXML-1.0";
constexpr QStringView kSchema = u"http://www.landxml.org/schema/LandXML-1.0/LandXML-1.0.xsd";
constexpr QStringView kSchemaInstance = u"http://www.w3.org/2001/XMLSchema-instance";
constexpr QStringView kMaker = u"Orvalis Precision";
constexpr QStringView kApplicationVersion = u"4.0";

// Six decimals in fixed notation: 12.5 becomes 12.500000.
QString Number(double value) {
  return Format("%lf", value);
}

/// A station or length that a line always has: none is as far off as one beyond the earth.
bool IsStationOffTheEarth(double value) {
  return !IsSet(value) || IsOffTheEarth(value);
}

/// Whether a segment's length, or a place that it runs through, is none or off the earth, as only damage to the job
/// leaves it.
bool IsSegmentOffTheEarth(const CSegment& segment) {
  if (segment.GetStartLocation().IsOffTheEarth() || segment.GetEndLocation().IsOffTheEarth() ||
      IsStationOffTheEarth(segment.GetStartStation()))
    return true;
  // A point segment has no length to test, and WriteCoordGeom passes it over.
  if (segment.GetKind() == SegmentKind::Point) return false;
  if (!IsSet(segment.GetLength()) || IsOffTheEarth(segment.GetLength())) return true;
  // The centre of an arc and the PI of a spiral are written to the file too, so they are tested
  // like the ends. A spiral whose PI cannot be computed still passes: WriteCoordGeom then writes
  // its PI element without coordinates.
  if (const auto* arc = dynamic_cast<const CArcSegment*>(&segment)) return arc->GetCenter().IsOffTheEarth();
  const auto* spiral = dynamic_cast<const CCvSpiralSegment*>(&segment);
  const std::optional<CLocation> pi = spiral ? spiral->ComputePI() : std::nullopt;
  return pi && pi->IsOffTheEarth();
}

/// Whether a line's stations or geometry hold a value off the earth, which no reader could take.
bool IsLineOffTheEarth(const CPolyRecord& polyline) {
  if (IsStationOffTheEarth(polyline.GetStartStation()) || IsStationOffTheEarth(polyline.GetLength())) return true;
  // A null segment counts as sound here because WriteCoordGeom skips it.
  const auto isOff = [](const std::unique_ptr<CSegment>& segment) { return segment && IsSegmentOffTheEarth(*segment); };
  return std::ranges::any_of(polyline.HorizontalSegments(), isOff) ||
         std::ranges::any_of(polyline.VerticalSegments(), isOff);
}

// The linear unit named here tells a reader how to take the lengths that ConvertLength has scaled.
// The two go by the same value, so a new unit needs a case in both, or the file would be read at
// the wrong scale. The angular text fills both the angular and the direction unit.
QString UnitLine(LengthUnit unit, const QString& angular) {
  QString line;
  switch (unit) {
    case LengthUnit::Feet:
      line = R"(<Imperial linearUnit="foot" areaUnit="squareFoot" volumeUnit="cubicFeet" temperatureUnit="fahrenheit" )"
             R"(pressureUnit="inchHG" angularUnit="%s" directionUnit="%s"/>)";
      break;
    case LengthUnit::UsSurveyFeet:
      line = R"(<Imperial linearUnit="USSurveyFoot" areaUnit="squareFoot" volumeUnit="cubicFeet" )"
             R"(temperatureUnit="fahrenheit" pressureUnit="inchHG" angularUnit="%s" directionUnit="%s"/>)";
      break;
    case LengthUnit::Metres:
      line = R"(<Metric linearUnit="meter" areaUnit="squareMeter" volumeUnit="cubicMeter" temperatureUnit="celsius" )"
             R"(pressureUnit="mmHG" angularUnit="%s" directionUnit="%s"/>)";
      break;
  }
  return Format(line, angular, angular) + u'\n';
}

/// Plain polylines taken from a base map are never written.
bool IsFromBasemap(const CPolyRecord& polyline) {
  // Both conditions must hold: a temporary line of another owner is still written, and so is a
  // line that is not temporary.
  return polyline.IsTemporaryRecord() && polyline.GetOwnerKind() == PolyOwnerKind::Basemap;
}

/// The file's name of the spiral's kind. The cubic parabolas of either kind are LandXML's cubic parabola: an empty
/// type, which no spiral may have, made the whole file one that no reader takes, this program's own included.
QString SpiralType(SpiralKind kind) {
  switch (kind) {
    case SpiralKind::Clothoid:
      return QStringLiteral("clothoid");
    case SpiralKind::Cubic:
      return QStringLiteral("cubic");
    case SpiralKind::Bloss:
      return QStringLiteral("bloss");
    case SpiralKind::KoreanCubicParabola:
    case SpiralKind::NSWCubicParabola:
      return QStringLiteral("cubicParabola");
  }
  return {};
}

/// Whether an attribute of the code may be left empty: it is unless the library says otherwise.
bool IsOptional(const CKdlData* library, const QString& code, std::size_t position) {
  // The position is the place of the value in the attribute buffer, so buffer and library
  // definition have to list the attributes in the same order. Without a library, for an unknown
  // code or past the last defined attribute the answer is true, and an empty value is then written
  // as an empty property.
  const CKdlFeatureDefinition* feature = library ? library->FindFeatureDefinition(code) : nullptr;
  if (!feature || position >= feature->attributes.size()) return true;
  return feature->attributes[position].IsOptional();
}

FeaPropertyType FeaTypeOf(KdlAttributeKind kind) {
  switch (kind) {
    case KdlAttributeKind::Integer:
      return FeaPropertyType::Integer;
    case KdlAttributeKind::Real:
      return FeaPropertyType::Number;
    case KdlAttributeKind::File:
      return FeaPropertyType::File;
    case KdlAttributeKind::Photo:
      return FeaPropertyType::Photo;
    case KdlAttributeKind::Date:
      return FeaPropertyType::Date;
    case KdlAttributeKind::Time:
      return FeaPropertyType::Time;
    case KdlAttributeKind::List:
      return FeaPropertyType::List;
    case KdlAttributeKind::Text:
      break;
  }
  return FeaPropertyType::Text;
}

/// At least six decimals, or the value's own when more, with trailing zeros taken off down to one; in exponent form
/// when that would be too long. The decimal mark is always ".", as the file is read wherever the job goes.
QString FormatFeatureNumber(double value, int decimals) {
  constexpr int kLeastDecimals = 6;
  constexpr qsizetype kLongest = 29;
  constexpr double kTooLarge = 1e160;
  if (!IsSet(value)) return {};
  // A value with 2 decimals is formatted with 6, one with 8 keeps its 8.
  const int places = std::max(decimals, kLeastDecimals);
  // A huge value skips the fixed form, which would run to more than 160 digits, and goes straight
  // to the exponent form below.
  QString text = std::abs(value) >= kTooLarge ? QString() : Format("%.*lf", places, value);
  // The length counts the sign, the point and the decimals. With six decimals, 22 digits before
  // the point just fit (22 + 1 + 6 = 29), and 23 digits turn to exponent form, whose zeros are not
  // taken off.
  if (text.isEmpty() || text.size() > kLongest) return Format("%.*e", places, value);
  while (text.endsWith(u'0') && text.indexOf(u'.') < text.size() - 2) text.chop(1);
  // A tiny negative value rounds to a zero that keeps its sign: -0.0000001 gives -0.000000, is
  // trimmed to -0.0 and leaves here as 0.0.
  if (text.startsWith(u'-') && text.mid(1).toDouble() == 0) text.remove(0, 1);
  return text;
}

/// XML reads a tab or a line end inside an attribute as a blank, so they are written as references to keep them.
QString ReferenceWhiteSpace(QString value) {
  return value.replace(u'\t', QStringLiteral("&#9;"))
      .replace(u'\n', QStringLiteral("&#10;"))
      .replace(u'\r', QStringLiteral("&#13;"));
}

}  // namespace

// Element writing.

void CVSaveXML::SetOptions(bool parcelsFromLayer, QString layerName) {
  m_parcelsFromLayer = parcelsFromLayer;
  m_parcelLayer = std::move(layerName);
}

// A control character that damage left in a name or description would make the file unreadable as XML.
CXmlAttribute CVSaveXML::MakeAttribute(const QString& name, const QString& value) {
  // The escaping has to come before the references are put in. The other way round, the ampersand
  // that begins each reference would itself be escaped, and a reader would get the reference's
  // characters in place of a tab or line end.
  return {name, ReferenceWhiteSpace(framework::XmlEscapeText(value))};
}

CXmlAttribute CVSaveXML::MakeNumberAttribute(const QString& name, double value) {
  return MakeAttribute(name, Number(value));
}

// Sends text to the file as encoded lines, each ended by a carriage return and line feed, even
// when the text has no line feed of its own. A piece must therefore end where XML allows white
// space, such as between attributes, and not inside an attribute value. After a failed write
// nothing more is sent, so no later text can follow a gap.
void CVSaveXML::WriteText(const QString& text) {
  if (text.isEmpty() || m_failed) return;
  QStringList lines = text.split(u'\n');
  // A line feed at the end ends the last line; it starts no other.
  if (text.endsWith(u'\n')) lines.removeLast();
  QByteArray bytes;
  // Zero stands for no code page chosen and gives the Western one.
  const int codePage = m_codePage == 0 ? platform::kCodePageWestern : m_codePage;
  for (const QString& line : lines) bytes += framework::EncodeXmlText(line, codePage) + "\r\n";
  if (!m_file.Write(bytes)) m_failed = true;
}

// Attribute values go out exactly as they are given, so they must come from MakeAttribute, which
// has escaped them. Each attribute takes a line of its own. The name goes on the stack, and each
// call needs its EndElement.
void CVSaveXML::BeginElement(const QString& name, const XmlAttributes& attributes) {
  WriteText(u'<' + name);
  for (const auto& [attribute, value] : attributes) WriteText(Format(" %s=\"%s\"", attribute, value));
  // The line writer ends every piece with a line end, so the one after ">" follows a carriage return of its own.
  WriteText(QStringLiteral(">\r\n"));
  m_elements.push_back(name);
}

// Closes the element opened last. The stack is kept up even after a failed write, so callers need
// not check for one. The LandXML root is not on it: WriteHeader opens the root and Write closes it
// by hand.
void CVSaveXML::EndElement() {
  if (m_elements.isEmpty()) return;
  WriteText(Format("</%s>\r\n", m_elements.takeLast()));
}

CLocation CVSaveXML::Scaled(const CLocation& location) const {
  // The factor is the length of one metre in the file's unit, which works because ConvertLength
  // does nothing but multiply.
  const double f = ConvertLength(1.0);
  // A missing elevation stays kUnset instead of being multiplied, so that HasElevation can still
  // tell it from a real height.
  return {location.x * f, location.y * f, location.HasElevation() ? location.z * f : kUnset};
}

void CVSaveXML::WriteCgPoint(const QString& name, const QString& description, CLocation location,
                             std::span<const CKdlAttributeBuffer> buffers) {
  // A point element cannot hold a feature, so a point with attributes gets a group of its own. It is written once
  // whatever the number of its codes: a reader takes a second point of the same name for a fault of the file.
  const auto holdsAttributes = [](const CKdlAttributeBuffer& buffer) { return !buffer.Values().empty(); };
  const bool hasFeatures = std::ranges::any_of(buffers, holdsAttributes);
  // From here on ReferenceTo gives this name, so lines written later can refer to the point.
  m_writtenPoints.insert(name);
  if (hasFeatures) BeginElement("CgPoints");
  location = Scaled(location);
  XmlAttributes attributes{MakeAttribute("name", name)};
  if (m_descriptionMode == DescriptionMode::Desc) attributes.push_back(MakeAttribute("desc", description));
  if (m_descriptionMode == DescriptionMode::Code) attributes.push_back(MakeAttribute("code", description));
  BeginElement("CgPoint", attributes);
  // LandXML puts the northing before the easting, hence y before x: a point at x 500, y 200, z 10
  // is written as 200, 500, 10. Without an elevation there are two numbers, not a height of zero.
  WriteText(location.HasPosition3D() ? Format("%lf %lf %lf", location.y, location.x, location.z)
                                     : Format("%lf %lf", location.y, location.x));
  EndElement();
  if (hasFeatures) {
    for (const CKdlAttributeBuffer& buffer : buffers) {
      if (holdsAttributes(buffer)) WriteFeatureAttributes(buffer);
    }
    EndElement();
  }
}

// Gives nothing for a point that was not written, such as a temporary one or one without a
// position. The element then carries its coordinates alone, and no reference points to a name that
// the file lacks.
QString CVSaveXML::ReferenceTo(const QString& pointName) const {
  return m_writtenPoints.contains(pointName) ? pointName : QString();
}

// Takes the location in metres and scales it itself, so callers must not. A location without a
// position gives an element without text.
void CVSaveXML::WritePointElement(const QString& name, const QString& pntRef, CLocation location) {
  location = Scaled(location);
  XmlAttributes attributes;
  if (!pntRef.isEmpty()) attributes.push_back(MakeAttribute("pntRef", pntRef));
  BeginElement(name, attributes);
  if (location.HasPosition()) {
    WriteText(location.HasElevation() ? Format("%lf %lf %lf", location.y, location.x, location.z)
                                      : Format("%lf %lf", location.y, location.x));
  }
  EndElement();
}

// Opens the element and leaves it open: the caller adds the geometry and features and then calls
// EndElement. The name is built from the line's number, as Alignment12, while the name the line
// has in the job goes into the description.
void CVSaveXML::WriteAlignmentStart(const CPolyRecord& polyline) {
  const double f = ConvertLength(1.0);
  BeginElement("Alignment", {MakeAttribute("name", Format("Alignment%d", GetPolylineNumber(polyline))),
                             MakeAttribute("desc", polyline.GetName()),
                             MakeNumberAttribute("staStart", polyline.GetStartStation() * f),
                             MakeNumberAttribute("length", polyline.GetLength() * f)});
}

void CVSaveXML::WriteFeatureEntries(const CPolyRecord& polyline) {
  for (const CFeatureCodeInfoItem& item : polyline.GetFeatureAttributes()) {
    if (!item.attributes.Values().empty()) WriteFeatureAttributes(item.attributes);
  }
}

void CVSaveXML::WritePolylineAlignment(const CPolyRecord& polyline) {
  WriteAlignmentStart(polyline);
  WriteCoordGeom(polyline, false);
  WriteFeatureEntries(polyline);
  EndElement();
}

// Unlike a plain polyline, an alignment gets a Start element when it begins at a named point, a
// profile when it has vertical segments, and no point references within its geometry.
void CVSaveXML::WriteAlignmentRecord(const CPolyRecord& alignment) {
  WriteAlignmentStart(alignment);
  if (const QString start = alignment.GetStartPointName(); !start.isEmpty())
    WritePointElement("Start", ReferenceTo(start), alignment.GetStartPointLocation());
  WriteCoordGeom(alignment, true);
  if (alignment.HasVerticalSegments()) WriteProfile(alignment);
  WriteFeatureEntries(alignment);
  EndElement();
}

void CVSaveXML::WriteParcel(const CPolyRecord& polyline) {
  BeginElement("Parcel", {MakeAttribute("name", Format("Parcel%d", GetPolylineNumber(polyline))),
                          MakeAttribute("desc", polyline.GetName())});
  WriteCoordGeom(polyline, false);
  WriteFeatureEntries(polyline);
  EndElement();
}

// Writes each horizontal segment with its ends in metres scaled to the file's unit. Arcs and
// spirals are recognised by their class, and any other kind that gets this far is written as a
// straight line, so a new curved segment needs a branch of its own here.
void CVSaveXML::WriteCoordGeom(const CPolyRecord& polyline, bool withoutPointNames) {
  const double f = ConvertLength(1.0);
  BeginElement("CoordGeom");
  for (const auto& segment : polyline.HorizontalSegments()) {
    if (!segment || segment->GetKind() == SegmentKind::Point) continue;
    const auto nameOf = [&](const CPointRecord* point) {
      return withoutPointNames || !point ? QString() : ReferenceTo(point->GetName());
    };
    const QString startName = nameOf(segment->GetStartPoint());
    const QString endName = nameOf(segment->GetEndPoint());
    const CLocation start = segment->GetStartLocation();
    const CLocation end = segment->GetEndLocation();
    if (const auto* arc = dynamic_cast<const CArcSegment*>(segment.get())) {
      XmlAttributes attributes{MakeAttribute("rot", arc->TurnsLeft() ? "ccw" : "cw")};
      // Ends alone cannot tell a whole circle from a curve that turns nothing: the circle gives its length, by which
      // it is read back.
      if (start.HorizontalDistanceTo(end) < kSmall)
        attributes.push_back(MakeNumberAttribute("length", arc->GetLength() * f));
      BeginElement("Curve", attributes);
      WritePointElement("Start", startName, start);
      WritePointElement("Center", {}, arc->GetCenter());
      WritePointElement("End", endName, end);
      EndElement();
    } else if (const auto* spiral = dynamic_cast<const CCvSpiralSegment*>(segment.get())) {
      const double startRadius = spiral->GetStartRadius();
      const double endRadius = spiral->GetEndRadius();
      // Where one end of the spiral is straight its radius is not above zero, so the larger of the
      // two is the radius of the curved end.
      const double larger = std::max(startRadius, endRadius);
      XmlAttributes attributes{MakeNumberAttribute("length", spiral->GetLength() * f)};
      // A spiral between two curves gives both radii. Otherwise the straight end is written as
      // INF, and the change of curvature tells which end that is: radii 0 and 300 with increasing
      // curvature give INF at the start and 300 at the end.
      if (startRadius > 0 && endRadius > 0) {
        attributes.push_back(MakeNumberAttribute("radiusStart", startRadius * f));
        attributes.push_back(MakeNumberAttribute("radiusEnd", endRadius * f));
      } else if (spiral->IsCurvatureIncreasing()) {
        attributes.push_back(MakeAttribute("radiusStart", "INF"));
        attributes.push_back(MakeNumberAttribute("radiusEnd", larger * f));
      } else {
        attributes.push_back(MakeNumberAttribute("radiusStart", larger * f));
        attributes.push_back(MakeAttribute("radiusEnd", "INF"));
      }
      attributes.push_back(MakeAttribute("rot", spiral->TurnsLeft() ? "ccw" : "cw"));
      attributes.push_back(MakeAttribute("spiType", SpiralType(spiral->GetSpiralKind())));
      BeginElement("Spiral", attributes);
      WritePointElement("Start", startName, start);
      WritePointElement("PI", {}, spiral->ComputePI().value_or(CLocation::InitNull()));
      WritePointElement("End", endName, end);
      EndElement();
    } else {
      BeginElement("Line");
      WritePointElement("Start", startName, start);
      WritePointElement("End", endName, end);
      EndElement();
    }
  }
  EndElement();
}

namespace {

/// Where the tangents at the two ends of a vertical curve meet, as station and elevation; the middle of the curve
/// when they run parallel.
std::pair<double, double> TangentIntersection(const CSegment& curve, double startGrade, double endGrade) {
  const double station = curve.GetStartStation();
  const double elevation = curve.GetStartLocation().z;
  const double endStation = curve.GetEndStation();
  const double rise = curve.GetEndLocation().z - elevation;
  const double turn = startGrade - endGrade;
  // The rise is made up of the start grade up to the meeting point and the end grade after it,
  // which solves to this quotient. Grades 0.04 and -0.02 over 100 m with a rise of 1 m give (1 +
  // 2) / 0.06 = 50 m along. Equal grades would divide by zero, so they take the middle.
  const double along =
      std::abs(turn) < 1e-12 ? (endStation - station) / 2 : (rise - endGrade * (endStation - station)) / turn;
  return {station + along, elevation + startGrade * along};
}

}  // namespace

// Station and elevation come in metres and are scaled here, but the attributes go out as given, so
// a length or radius among them must be scaled by the caller.
void CVSaveXML::WritePvi(const QString& element, const XmlAttributes& attributes, double station, double elevation) {
  const double f = ConvertLength(1.0);
  BeginElement(element, attributes);
  WriteText(Format("%lf %lf", station * f, elevation * f));
  EndElement();
}

// A grade line adds its length to the one pending since the last PVI; a change of grade, or a curve after a
// straight, puts a PVI at the segment's start.
void CVSaveXML::WriteProfile(const CPolyRecord& alignment) {
  const auto segments = alignment.VerticalSegments();
  if (segments.empty()) return;
  const double f = ConvertLength(1.0);
  const auto isSmall = [](double value) { return std::abs(value) < kSmall; };
  BeginElement("Profile", {MakeNumberAttribute("staStart", alignment.GetStartStation() * f)});
  BeginElement("ProfAlign", {MakeAttribute("name", Format("ProfAlign%d", GetPolylineNumber(alignment)))});
  WritePvi("PVI", {}, segments.front()->GetStartStation(), segments.front()->GetStartLocation().z);

  // The unset grade is not used in a comparison: while nothing is pending the tests below stop at
  // their first half, and the first segment that is long enough sets the grade.
  double grade = kUnset;
  double pending = 0;
  for (const auto& segment : segments) {
    const double length = segment->GetLength();
    const double station = segment->GetStartStation();
    const double elevation = segment->GetStartLocation().z;
    if (const auto* parabola = dynamic_cast<const CVerticalArcSegment*>(segment.get())) {
      if (isSmall(length)) continue;
      // The product is about how far the heights would be out if the break in grade were left
      // without a PVI. With 100 m pending at 0.02, a 50 m curve that starts at 0.03 gives 0.01 ×
      // 150 = 1.5, so a PVI is written; one that starts at 0.02 needs none.
      if (!isSmall(pending) && !isSmall((parabola->GetStartGrade() - grade) * (pending + length))) {
        WritePvi("PVI", {}, station, elevation);
      }
      // The end tangents of a parabola meet halfway along its length, at the height the start
      // grade reaches there. A 60 m curve from station 100 and height 20 at grade 0.04 has its PVI
      // at station 130 and height 21.2.
      WritePvi("ParaCurve", {MakeNumberAttribute("length", length * f)}, station + length / 2,
               elevation + length * parabola->GetStartGrade() / 2);
      grade = parabola->GetEndGrade();
      // The last PVI now lies in the middle of the curve, so half its length already runs on the
      // end grade towards the next one.
      pending = length / 2;
    } else if (const auto* circle = dynamic_cast<const CVerticalCircCurveSegment*>(segment.get())) {
      if (isSmall(length)) continue;
      // The circle gives its inclinations as angles, while the PVI is worked out from grades,
      // which are their tangents.
      const double startGrade = std::tan(circle->GetStartInclination());
      if (!isSmall(pending) && !isSmall((startGrade - grade) * (pending + length))) {
        WritePvi("PVI", {}, station, elevation);
      }
      const double endGrade = std::tan(circle->GetEndInclination());
      // The tangents of a circular curve need not meet at its middle, unlike a parabola's, so the
      // meeting point is computed, and the pending length below is measured from it to the end of
      // the curve.
      const auto [pviStation, pviElevation] = TangentIntersection(*segment, startGrade, endGrade);
      WritePvi("CircCurve",
               {MakeNumberAttribute("length", length * f), MakeNumberAttribute("radius", circle->GetRadius() * f)},
               pviStation, pviElevation);
      grade = endGrade;
      pending = segment->GetEndStation() - pviStation;
    } else if (segment->GetKind() == SegmentKind::VerticalLine) {
      // Passing over a line of next to no length also keeps the division below away from zero.
      if (isSmall(length * f)) continue;
      const double slope = (segment->GetEndLocation().z - elevation) / length;
      // Lines whose grades hardly differ run together: 0.02 over 100 m followed by 0.020001 over
      // 50 m gives 0.00015, below the limit, and no PVI. The grade kept is that of the start of
      // the run, so a slow drift is still caught as the pending length grows.
      if (!isSmall(pending) && !isSmall((slope - grade) * (length + pending))) {
        WritePvi("PVI", {}, station, elevation);
        pending = length;
        grade = slope;
        continue;
      }
      if (isSmall(pending)) grade = slope;
      pending += length;
    }
  }
  // The closing PVI comes from the last segment even if the loop passed it over as too short, so
  // the profile reaches the end of the alignment.
  const auto& last = segments.back();
  WritePvi("PVI", {}, last->GetEndStation(), last->GetEndLocation().z);
  EndElement();
  EndElement();
}

// Writes one Feature that holds the code's attributes, with one property for each value that has a
// name. The kind of a value must agree with the type it holds, since std::get throws when they
// differ.
void CVSaveXML::WriteFeatureAttributes(const CKdlAttributeBuffer& buffer) {
  BeginElement("Feature", {MakeAttribute("code", "CV_FeatureAttribute")});
  if (!buffer.Values().empty()) {
    BeginElement("CVFeaAttributes", {MakeAttribute("code", buffer.GetCode())});
    std::size_t position = 0;
    for (const KdlAttributeValue& entry : buffer.Values()) {
      // The position moves on before a value can be passed over, so that it stays in step with the
      // library's list of attributes.
      const bool optional = IsOptional(m_library, buffer.GetCode(), position++);
      XmlAttributes attributes;
      QString value;
      const bool empty = std::holds_alternative<std::monostate>(entry.value);
      // An empty number that the library requires cannot be read back, so it is passed over.
      if (empty && !optional) continue;
      switch (entry.kind) {
        case KdlAttributeKind::Integer:
          if (!empty) value = Format("%d", std::get<std::int32_t>(entry.value));
          attributes = {MakeAttribute("CVFeaDecimal", value), MakeAttribute("CVFeaType", "CVFeaInteger")};
          break;
        case KdlAttributeKind::Real: {
          QString decimals;
          if (!empty) {
            const auto& real = std::get<KdlAttributeValue::Real>(entry.value);
            decimals = Format("%d", real.decimalPlaces);
            value = FormatFeatureNumber(real.value, real.decimalPlaces);
          }
          attributes = {MakeAttribute("CVFeaDecimal", decimals), MakeAttribute("CVFeaType", "CVFeaNumber")};
          break;
        }
        case KdlAttributeKind::File:
        case KdlAttributeKind::Photo:
        case KdlAttributeKind::Text:
        case KdlAttributeKind::Date:
        case KdlAttributeKind::Time:
        case KdlAttributeKind::List:
          value = empty ? QString() : std::get<QString>(entry.value);
          attributes = {MakeAttribute("CVFeaType", FeaPropertyTypeName(FeaTypeOf(entry.kind)))};
          break;
      }
      if (entry.name.isEmpty()) continue;
      attributes.push_back(MakeAttribute("label", entry.name));
      attributes.push_back(MakeAttribute("value", value));
      BeginElement("CVFeaProperty", attributes);
      EndElement();
    }
    EndElement();
  }
  EndElement();
}

// The data file.

void CVDataFileSaveXML::SetWriterOptions(const LandXmlWriterOptions& options) {
  // Any attribute name other than "code" puts descriptions into "desc".
  SetOptions(options.layerFilter, options.layer);
  m_descriptionMode = options.descriptionAttribute == u"code" ? DescriptionMode::Code : DescriptionMode::Desc;
}

// The one place where metres become the file's unit; the element writers take their factor from
// it. Write must have set the unit before any element is written.
double CVDataFileSaveXML::ConvertLength(double metres) const {
  switch (static_cast<LengthUnit>(m_unit)) {
    case LengthUnit::UsSurveyFeet:
      return metres * kUsSurveyFeetPerMetre;
    case LengthUnit::Feet:
      return metres * kFeetPerMetre;
    case LengthUnit::Metres:
      break;
  }
  return metres;
}

int CVDataFileSaveXML::GetPolylineNumber(const CPolyRecord& polyline) const {
  return polyline.GetRecordKey();
}

// A cancel is remembered once seen, so after it has ended an inner loop the outer loop can test
// the flag and stop as well.
bool CVDataFileSaveXML::Cancelled(ProgressScope& progress) {
  if (!m_cancelled && progress.IsCancelled()) m_cancelled = true;
  return m_cancelled;
}

LandXmlFileWrite CVDataFileSaveXML::Write(const QString& path, int unit, CCorvaneDoc& document) {
  // The steps below read the document, the library and the unit from these members, so they are
  // set before anything is written.
  m_document = &document;
  m_library = document.Features().Library();
  m_unit = unit;
  m_pointsWithoutPosition.clear();
  m_linesOffTheEarth.clear();
  // The file takes the place of one of that name only once it is whole: a card that fills leaves the old one.
  const QString partial = platform::UniqueNameBeside(path);
  if (!m_file.Open(partial, OpenMode::CreateNew)) return LandXmlFileWrite::NotCreated;
  ProgressScope progress;
  WriteHeader();
  WritePoints(progress);
  WriteAlignments(progress);
  if (m_parcelsFromLayer) WriteParcels(progress);
  WriteText("</LandXML>");
  // Flushing brings out a write error that buffering had held back, before the file is judged
  // whole.
  const bool whole = !m_failed && m_file.Flush();
  // Close stands first so that the file is closed in either case: an open file may not let itself
  // be moved or removed. The move takes place only when every write, the flush and the close have
  // succeeded.
  if (m_file.Close() && whole && platform::MoveFileOver(partial, path)) return LandXmlFileWrite::Written;
  // The failure is told; an unfinished copy beside the path that cannot go either takes no file's name.
  std::ignore = platform::RemoveFile(partial);
  return LandXmlFileWrite::NotWritten;
}

void CVDataFileSaveXML::WriteHeader() {
  const QFileInfo job(m_document->GetJobFilePath());
  // The date and time in the file are those of the job, not of the export. Some file systems keep
  // no time of creation, and then the last change is used, or the present when the job file gives
  // neither.
  QDateTime created = job.birthTime();
  if (!created.isValid()) created = job.lastModified();
  if (!created.isValid()) created = QDateTime::currentDateTime();
  created = created.toLocalTime();
  const QString angular =
      GetJobUnits().angle == AngleUnit::Degrees ? QStringLiteral("decimal degrees") : QStringLiteral("grads");
  const QString date = created.toString("yyyy-MM-dd");
  const QString time = created.toString("HH:mm:ss");
  const branding::CHvnBrandingInfo& branding = *branding::CHvnBrandingInfo::Instance();
  const auto attribute = [](const QString& name, const QString& value) {
    const CXmlAttribute escaped = MakeAttribute(name, value);
    return Format(" %s=\"%s\"", escaped.name, escaped.value);
  };
  // The encoding named here has to be the one in which WriteText encodes the bytes; both start
  // from the same code page.
  QString header = Format("<?xml version=\"1.0\" encoding=\"%s\"?>\n", platform::XmlEncodingName(m_codePage));
  header += QStringLiteral("<LandXML") + attribute("xmlns", kNamespace.toString()) + u' ' +
            attribute("xmlns:xsi", kSchemaInstance.toString()) +
            attribute("xsi:schemaLocation", kNamespace.toString() + u' ' + kSchema.toString()) +
            attribute("version", "1.0") + attribute("date", date) + attribute("time", time) +
            attribute("readOnly", "false") + attribute("language", "English") + ">\n";
  header += QStringLiteral("<Project") + attribute("name", job.fileName()) + "/>\n";
  header += "<Units>\n" + UnitLine(static_cast<LengthUnit>(m_unit), angular) + "</Units>\n";
  header += QStringLiteral("<Application") + attribute("name", branding.GetAppName()) +
            attribute("manufacturer", kMaker.toString()) + attribute("version", kApplicationVersion.toString()) +
            attribute("manufacturerURL", branding.GetWebAddress()) + "/>\n";
  WriteText(header);
}

XmlAttributes CVDataFileSaveXML::LayerNameAttributes(const CLayerRecord& layer) {
  // A group's name is optional: a layer whose name damage to the job wiped gives a group without one, not an empty one.
  if (layer.GetName().isEmpty()) return {};
  return {MakeAttribute("name", layer.GetName())};
}

void CVDataFileSaveXML::WritePoints(ProgressScope& progress) {
  const CPointDatabase& points = m_document->GetPointDatabase();
  const int count = points.CountNonTemporaryPoints();
  if (count > 0) progress.ShowById(kWritingPoints);
  int done = 0;
  // The feature records of every point are gathered once and handed to the queries: gathering them point by point
  // goes through all the job's records each time, which makes a large job take hours.
  const QuickAccessMap features = m_document->CollectLinkedRecords(RecordType::Feature);
  for (const CLayerRecord* layer : m_document->GetLayerDatabase().GetLayers()) {
    // The group is opened at the first point that can be written, so a layer without one leaves no
    // empty group in the file.
    bool begun = false;
    for (const CPointRecord* point : points.Points()) {
      if (point->IsTemporary() || point->GetLayerId() != layer->GetRecordId()) continue;
      // Such a point is left out and its name kept in a list, which Write empties at the start of
      // each run. As it does not become a written point, lines that use it carry no reference to
      // it.
      if (!point->GetGridLocation().HasPosition() || point->GetGridLocation().IsOffTheEarth()) {
        m_pointsWithoutPosition.append(point->GetName());
        continue;
      }
      if (!begun) {
        BeginElement("CgPoints", LayerNameAttributes(*layer));
        begun = true;
      }
      CUserCodeAndLineworkCommandStringsPair codes;
      // Most of the work is spared for a point without linked feature records: its codes and
      // attributes are not looked up.
      const bool isCoded = !features.GetLinks(point->GetMetaDataId()).empty();
      std::vector<CKdlAttributeBuffer> buffers;
      if (isCoded && m_document->FeatureRecords().GetPointFeatureCodes(features, point->GetName(), codes)) {
        for (const UserCodeAndCommand& code : codes) {
          CKdlAttributeBuffer buffer;
          if (m_document->FeatureRecords().LoadFeatureAttributes(features, point->GetName(), code.code, buffer) == 1)
            buffers.push_back(std::move(buffer));
        }
      }
      WriteCgPoint(point->GetName(), point->GetDescription(), point->GetGridLocation(), buffers);
      if (count > 0) progress.SetPosition(ScaleToPercent(kFullScale, done++, count));
      // The test follows a complete point and the group is closed after the loop, so a cancel
      // leaves the elements properly nested.
      if (Cancelled(progress)) break;
    }
    if (begun) EndElement();
    if (m_cancelled) break;
  }
}

// Gathers the lines for both alignments and parcels, so that the two passes work from the same
// choice.
std::vector<const CPolyRecord*> CVDataFileSaveXML::WrittenPolylines() const {
  std::vector<const CPolyRecord*> polylines;
  for (CRecord* record : m_document->GetRecordDatabase().Records(RecordKind::Polyline)) {
    const CPolyRecord* polyline = AsPolyline(record);
    if (polyline && !IsFromBasemap(*polyline)) polylines.push_back(polyline);
  }
  return polylines;
}

void CVDataFileSaveXML::WriteAlignments(ProgressScope& progress) {
  const std::vector<const CPolyRecord*> polylines = WrittenPolylines();
  const int count = static_cast<int>(polylines.size());
  if (count > 0) progress.ShowById(kWritingAlignments);
  const CLayerDatabase& layers = m_document->GetLayerDatabase();
  const CDbId parcelLayer = m_parcelsFromLayer ? layers.GetLayerIdByName(m_parcelLayer) : CDbId();
  // An alignment on the parcel layer is still written as an alignment. This test and the one in
  // WriteParcels must remain each other's opposite, or a line would be written twice or not at
  // all.
  const auto isParcel = [&](const CPolyRecord& polyline) {
    return m_parcelsFromLayer && polyline.GetLayerId() == parcelLayer && !polyline.IsAlignmentRecord();
  };
  // Kept as the total for the progress of WriteParcels, which therefore has to run after this
  // method.
  m_reservedCount = static_cast<int>(std::ranges::count_if(polylines, [&](const auto* p) { return isParcel(*p); }));
  int done = 0;
  for (const CLayerRecord* layer : layers.GetLayers()) {
    bool begun = false;
    for (const CPolyRecord* polyline : polylines) {
      if (isParcel(*polyline) || polyline->GetLayerId() != layer->GetRecordId()) continue;
      if (IsLineOffTheEarth(*polyline)) {
        m_linesOffTheEarth.append(polyline->GetName());
        continue;
      }
      if (!begun) {
        BeginElement("Alignments", LayerNameAttributes(*layer));
        begun = true;
      }
      if (polyline->IsAlignmentRecord()) {
        WriteAlignmentRecord(*polyline);
      } else {
        WritePolylineAlignment(*polyline);
      }
      progress.SetPosition(ScaleToPercent(kFullScale, done++, count));
      if (Cancelled(progress)) break;
    }
    if (begun) EndElement();
    if (m_cancelled) break;
  }
}

void CVDataFileSaveXML::WriteParcels(ProgressScope& progress) {
  progress.ShowById(kWritingParcels);
  const CDbId parcelLayer = m_document->GetLayerDatabase().GetLayerIdByName(m_parcelLayer);
  bool begun = false;
  int done = 0;
  for (const CPolyRecord* polyline : WrittenPolylines()) {
    if (polyline->GetLayerId() != parcelLayer || polyline->IsAlignmentRecord()) continue;
    if (IsLineOffTheEarth(*polyline)) {
      m_linesOffTheEarth.append(polyline->GetName());
      continue;
    }
    // As with the layer groups, the Parcels element is opened for the first parcel that can be
    // written and closed after the loop only if it was opened.
    if (!begun) {
      BeginElement("Parcels", {MakeAttribute("name", m_parcelLayer)});
      begun = true;
    }
    WriteParcel(*polyline);
    // A count of zero would leave the percentage nothing to divide by.
    if (m_reservedCount > 0) progress.SetPosition(ScaleToPercent(kFullScale, done++, m_reservedCount));
    if (Cancelled(progress)) break;
  }
  if (begun) EndElement();
}

}  // namespace corvane
