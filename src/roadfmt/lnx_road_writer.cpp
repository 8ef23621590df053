/*
 * Turns a road record into an indented XML document and puts it in place of the file at the
 * writer's path. CLnxRoadWriter::Write counts the items, then has an LnxDocumentWriter build the
 * whole text in memory, and only a finished document reaches ReplaceFile. Each section goes
 * through Container, which balances the tags, and Items, which asks the host about cancelling and
 * reports progress; a false from either travels up the chain of sections and ends the write. Both
 * classes share the item counters in CLnxRoadWriter, so the total counted at the start must agree
 * with what the sections count off.
 */
#include "roadfmt/lnx_road_writer.h"

#include <cmath>
#include <functional>

#include "framework/angles.h"
#include "framework/xml/xml_writer.h"
#include "platform/files/file.h"
#include "platform/text/format.h"
#include "roadfmt/exchange_numbers.h"
#include "roadfmt/schema_host.h"

namespace roadfmt {
namespace {

// Digits after the point for every number that names no other precision, azimuths included.
constexpr int kDecimals = 10;
constexpr int kAngleDecimals = 12;
constexpr int kKFactorDecimals = 14;
// From this magnitude, or once the fixed text has more than kLongestFixed characters,
// CompactNumber changes to exponent form. The length is taken before zeros are trimmed, so with 10
// decimals a positive value may have 18 digits before the point (18 + 1 + 10 = 29).
constexpr double kLargestFixed = 1e160;
constexpr qsizetype kLongestFixed = 29;
constexpr double kPerCent = 100;
// An integer, unlike kPerCent, so that Position divides in whole numbers.
constexpr int kFullPercent = 100;

constexpr QLatin1StringView kSchemaInstance{"http://www.w3.org/2001/XMLSchema-instance"};

// Uses the code as an index into the texts, so each list must follow the numeric order of its
// enum. A code past the end gives an empty string, and so does a negative one, which the cast
// turns into a huge index. Callers decide what empty means: a default, an omitted element or an
// empty one.
template <typename Code>
QString TextOfCode(Code code, std::initializer_list<const char*> texts) {
  const auto at = static_cast<std::size_t>(code);
  return at < texts.size() ? QString::fromLatin1(*(texts.begin() + at)) : QString();
}

/// Whether the template gives side slopes, or a ditch, to write.
bool HasSideSlope(const CSurveyFileLnxTemplate& group) {
  // One set value is enough. A side slope code alone does not count, so a template with only that
  // gets no SideSlope element.
  return IsSet(group.m_SideSlopeCutDitchWidth) || IsSet(group.m_SideSlopeCutGrade) || IsSet(group.m_SideSlopeFillGrade);
}

// Straights, arcs and spirals share one enum type, but the same number means something different
// for each, so the list must be picked by element type. Code 2 is UserDefinedCoordinates on a
// straight, DeltaAngleAndRadius on an arc and nothing on a spiral.
QString StraightKeyin(LnxHorizontalKeyin code) {
  return TextOfCode(code, {"AzimuthAndLength", "AzimuthAndEndStation", "UserDefinedCoordinates", "ExistingPoint"});
}

QString ArcKeyin(LnxHorizontalKeyin code) {
  return TextOfCode(code, {"RadiusAndLength", "RadiusAndEndStation", "DeltaAngleAndRadius", "DeflectionAngleAndLength",
                           "DeflectionAngleAndEndStation", "EndCoordinates", "ExistingPoint",
                           "EndCoordinatesAndCentrePointCoordinates", "ExistingPointAndCentrePoint"});
}

QString SpiralKeyin(LnxHorizontalKeyin code) {
  return TextOfCode(code, {"RadiusAndLength", "RadiusAndEndStation"});
}

QString VerticalKeyin(LnxVerticalKeyin code) {
  return TextOfCode(code, {"VPI", "StartAndEndPoints"});
}

/// "%.*lf", with the zeros at the end of the fraction taken off while one digit stays after the point.
QString CompactNumber(double value, int decimals) {
  // Values under the limit give empty text, so their element is written with no content rather
  // than with a number.
  if (value < kLowestWrittenValue) return {};
  QString text = FormatDouble(value, decimals);
  // Exponent text leaves here untrimmed; the zero trimming below would otherwise eat into an
  // exponent such as e+20 only if a point were found, which the mantissa has.
  if (std::abs(value) >= kLargestFixed || text.size() > kLongestFixed) return Format("%.*e", decimals, value);
  // With 10 decimals 12.5 arrives as 12.5000000000 and leaves as 12.5, while 100 stops at 100.0
  // because of the second test.
  if (text.contains(u'.')) {
    while (text.endsWith(u'0') && !text.endsWith(u".0")) text.chop(1);
  }
  // A tiny negative value can round to zero and keep its sign: -0.00000000001 at 10 decimals is
  // trimmed to -0.0 and becomes 0.0 here. It has to follow the trimming only in that both work on
  // the same text; the parse accepts either length.
  if (text.startsWith(u'-') && ParseDouble(text) == 0) text.remove(0, 1);
  return text;
}

}  // namespace

// Turns a direction in radians, counter-clockwise from east, into degrees clockwise from north or
// south. Due west is pi: from north, pi/2 - pi = -pi/2, which wraps to 3pi/2 and gives 270; from
// south, 3pi/2 - pi = pi/2 gives 90. The result keeps its full 10 decimals even when compact
// numbers are asked for.
QString LnxFormatAzimuth(double direction, bool southAzimuth) {
  if (direction < kLowestWrittenValue) return {};
  double azimuth = std::fmod((southAzimuth ? 3 * kHalfPi : kHalfPi) - direction, kTwoPi);
  // fmod keeps the sign of its first operand, so a negative remainder needs one full turn added.
  if (azimuth < 0) azimuth += kTwoPi;
  return FormatDouble(azimuth * 180 / kPi, kDecimals);
}

/// The document, a line an element, built in memory.
class LnxDocumentWriter {
 public:
  // Keeps references to the writer and its road, so it must not outlive either. It also advances
  // the writer's item counter while it works.
  explicit LnxDocumentWriter(CLnxRoadWriter& writer) : m_writer(writer), m_road(writer.m_road) {}

  bool Write();
  [[nodiscard]] QByteArray Bytes() const { return m_text.toUtf8(); }

 private:
  using Body = std::function<bool()>;

  // The markup goes in exactly as given, one tab per open container and CRLF at the end. Text from
  // the record has to come through Text, which escapes it.
  void Line(const QString& markup) { m_text += QString(m_depth, u'\t') + markup + "\r\n"; }
  /// A container, whose end tag is written whatever its body answers.
  bool Container(const QString& name, const Body& body, const QString& attributes = {}) {
    // Attributes are appended straight after the name, so the string must bring its own leading
    // space and be escaped already.
    Line(u'<' + name + attributes + u'>');
    ++m_depth;
    // The body runs before Container returns, which is why the callers' lambdas may capture locals
    // by reference. Its answer is handed on only after the end tag and the depth are restored, so
    // a cancelled section still leaves balanced tags.
    const bool written = body();
    --m_depth;
    Line("</" + name + u'>');
    return written;
  }
  void Text(const QString& name, const QString& text) {
    Line(u'<' + name + u'>' + XmlEscapeText(text) + "</" + name + u'>');
  }
  void Number(const QString& name, double value, int decimals = kDecimals) {
    Text(name, m_writer.m_options.compactNumbers ? CompactNumber(value, decimals) : FormatDouble(value, decimals));
  }
  void Azimuth(const QString& name, double direction) {
    Text(name, LnxFormatAzimuth(direction, m_writer.m_southAzimuth));
  }
  // Writes an element only for true; a false flag leaves no trace in the document. Switch is for
  // values that must appear either way.
  void Flag(const QString& name, bool set) {
    if (set) Text(name, QStringLiteral("true"));
  }
  void Switch(const QString& name, bool set) { Text(name, set ? QStringLiteral("true") : QStringLiteral("false")); }
  void Coordinate(const QString& name, const LnxCoordinate& coordinate) {
    Container(name, [&] {
      Number("North", coordinate.north);
      Number("East", coordinate.east);
      return true;
    });
  }
  void ProfilePoint(const QString& name, const LnxProfilePoint& point) {
    Container(name, [&] {
      Number("Station", point.station);
      Number("Elevation", point.elevation);
      return true;
    });
  }

  // Progress, with the field program's display only.
  bool StartSection(LnxText text) {
    // Without a host, or without a progress display, every section simply goes ahead. A false from
    // Step ends the write.
    const LnxHost* host = m_writer.m_options.host;
    return !host || !host->progress || host->progress->Step(text, Position());
  }
  bool BeforeItem() const {
    const LnxHost* host = m_writer.m_options.host;
    return !host || !host->IsCancelled();
  }
  bool AfterItem() {
    // The position is taken before the item is counted, so a report shows the share done before
    // it: the last of 4 plain items reports 75.
    const int position = Position();
    ++m_writer.m_itemsWritten;
    const LnxHost* host = m_writer.m_options.host;
    return !host || !host->progress || host->progress->Step(m_section, position);
  }
  int Position() const {
    // Whole per cent, rounded down: 3 of 8 items give 37. A road with no items gives 0 instead of
    // dividing by zero.
    return m_writer.m_itemsTotal > 0 ? m_writer.m_itemsWritten * kFullPercent / m_writer.m_itemsTotal : 0;
  }
  // Writes one section item by item and answers false as soon as the host cancels or a progress
  // step refuses. The section text is announced even when the list is empty, so sections that
  // should stay silent must return before calling this.
  template <typename Item, typename WriteItem>
  bool Items(LnxText section, const std::vector<Item>& items, WriteItem writeItem) {
    // Kept for AfterItem, which repeats the section's text with each new position.
    m_section = section;
    if (!StartSection(section)) return false;
    for (const Item& item : items) {
      if (!BeforeItem()) return false;
      writeItem(item);
      if (!AfterItem()) return false;
    }
    return true;
  }

  bool WriteHorizontalAlignment();
  void WriteHorizontalElement(const CSurveyFileLnxHorzAlignSeg& element);
  bool WriteVerticalAlignment();
  void WriteVerticalElement(const CSurveyFileLnxVertAlignSeg& element);
  bool WriteTemplatePositioning();
  bool WriteSuperelevation();
  bool WriteStationEquations();
  bool WriteAdditionalPoints();
  bool WriteTemplates();
  void WriteTemplate(const CSurveyFileLnxTemplate& group);

  CLnxRoadWriter& m_writer;
  const CSurveyFileRecordLnxRoad& m_road;
  QString m_text;
  int m_depth = 0;
  LnxText m_section = LnxText::WritingHorizontalAlignment;
};

// Writes the root element and its sections in a fixed order. The && chain stops at the first
// section that answers false, so later ones are not started.
bool LnxDocumentWriter::Write() {
  Line(R"(<?xml version="1.0" encoding="UTF-8"?>)");
  // This address serves as the namespace in xsi:schemaLocation, which pairs a namespace with the
  // place of its schema; hence %3 appears twice below.
  const QString schema = Format("http://%1/schema/LaneXML/6_3", kSchemaHost);
  const QString attributes = Format(R"( version="5.7" product="%1" productVersion="" xmlns:xsi="%2" )"
                                    R"(xsi:schemaLocation="%3 %3/LaneXMLSchema-6.3.xsd" )",
                                    kLnxWriterProduct, kSchemaInstance, schema);
  return Container(
      "MorwickRoad",
      [this] {
        Text("Name", m_road.m_Name);
        Number("StationInterval", m_road.m_StationInterval);
        Number("RoadScaleFactor", m_road.m_RoadScaleFactor);
        Text("Type", QStringLiteral("Road"));
        return WriteHorizontalAlignment() && WriteVerticalAlignment() && WriteTemplatePositioning() &&
               WriteSuperelevation() && WriteStationEquations() && WriteAdditionalPoints() && WriteTemplates();
      },
      attributes);
}

bool LnxDocumentWriter::WriteHorizontalAlignment() {
  const QString spiral = TextOfCode(m_road.m_horizAlignSpiralType,
                                    {"Clothoid", "Cubic", "Bloss", "KoreanCubicParabola", "NSWCubicParabola"});
  // A spiral type outside the list is written as Clothoid, so the attribute never comes out empty.
  const QString attribute = Format(R"( spiralType="%1" )", spiral.isEmpty() ? QStringLiteral("Clothoid") : spiral);
  return Container(
      "HorizontalAlignment",
      [this] {
        Number("StartStation", m_road.m_HAL_StartStation);
        Number("EndStation", m_road.m_HAL_EndStation);
        // The start point reports no progress and cannot be cancelled, so its result is dropped.
        Container("StartPoint", [this] {
          Text("KeyinMethod",
               TextOfCode(m_road.m_HAL_StartPoint_KeyinMethod, {"UserDefinedCoordinates", "ExistingPoint"}));
          Number("StartStation", m_road.m_HAL_StartStation);
          Coordinate("StartCoordinate", m_road.m_HAL_StartPoint);
          return true;
        });
        // Called even with no elements: the horizontal alignment is always written, unlike the
        // optional sections that follow.
        return Items(LnxText::WritingHorizontalAlignment, m_road.m_horizontalElements,
                     [this](const CSurveyFileLnxHorzAlignSeg& element) { WriteHorizontalElement(element); });
      },
      attribute);
}

void LnxDocumentWriter::WriteHorizontalElement(const CSurveyFileLnxHorzAlignSeg& element) {
  using enum LnxHorizontalType;
  const LnxHorizontalType type = element.m_Type;
  const bool spiral = type == EntrySpiral || type == ExitSpiral;
  // An element of another type is skipped without an error, yet Items still counts it, which keeps
  // progress in step with the total.
  if (type != Straight && type != Arc && !spiral) return;

  const QString name = type == Straight      ? "Straight"
                       : type == Arc         ? "Arc"
                       : type == EntrySpiral ? "EntrySpiral"
                                             : "ExitSpiral";
  Container(name, [&] {
    Text("KeyinMethod", type == Straight ? StraightKeyin(element.m_KeyinMethod)
                        : type == Arc    ? ArcKeyin(element.m_KeyinMethod)
                                         : SpiralKeyin(element.m_KeyinMethod));
    Number("StartStation", element.m_StartStation);
    Azimuth("StartAzimuth", element.m_StartAzimuth);
    Coordinate("StartCoordinate", element.m_StartCoordinate);
    // Everything but Left is written as Right. A straight has no turn and gets no Direction.
    if (type != Straight)
      Text("Direction", element.m_Direction == LnxTurn::Left ? QStringLiteral("Left") : QStringLiteral("Right"));
    Number("Length", element.m_Length);
    if (type == Arc) {
      Number("Radius", element.m_Radius);
      // The angle is held in radians and written in degrees. An unset one passes through
      // unconverted, since scaling would alter the marker that stands for unset.
      Number("Angle", IsSet(element.m_Angle) ? element.m_Angle * 180 / kPi : element.m_Angle, kAngleDecimals);
    }
    if (spiral) {
      // This length belongs to one spiral type only, which is set for the whole road and not for
      // each element.
      if (m_road.m_horizAlignSpiralType == LnxSpiralType::NswCubicParabola)
        Number("TransitionXc", element.m_TransitionXc);
      Number("StartRadius", element.m_StartRadius);
      Number("EndRadius", element.m_EndRadius);
    }
    Number("EndStation", element.m_EndStation);
    Azimuth("EndAzimuth", element.m_EndAzimuth);
    Coordinate("EndCoordinate", element.m_EndCoordinate);
    if (type == Straight && !element.m_EndPointName.isEmpty()) Text("EndCoordinatesFromPoint", element.m_EndPointName);
    Flag("TangentialToPrevious", element.m_TangentialToPrevious);
    Flag("MatchingRadiiToPrevious", element.m_MatchingRadiiToPrevious);
    if (type == Arc) Flag("LargeArc", element.m_LargeArc);
    return true;
  });
}

bool LnxDocumentWriter::WriteVerticalAlignment() {
  // A road without vertical elements has no VerticalAlignment at all; that counts as success, so
  // the remaining sections still follow.
  if (m_road.m_verticalElements.empty()) return true;
  return Container("VerticalAlignment", [this] {
    Number("StartStation", m_road.m_VAL_StartStation);
    Number("EndStation", m_road.m_VAL_EndStation);
    return Items(LnxText::WritingVerticalAlignment, m_road.m_verticalElements,
                 [this](const CSurveyFileLnxVertAlignSeg& element) { WriteVerticalElement(element); });
  });
}

// A point carries just its intersection point and grades. Curves add lengths, start, end and sag
// or summit points and a K factor; only an arc has a radius and a centre.
void LnxDocumentWriter::WriteVerticalElement(const CSurveyFileLnxVertAlignSeg& element) {
  using enum LnxVerticalType;
  const LnxVerticalType type = element.m_Type;
  if (type != Point && type != Arc && type != Parabola && type != AsymmetricParabola) return;
  const QString name = type == Point      ? "VerticalPoint"
                       : type == Arc      ? "VerticalArc"
                       : type == Parabola ? "VerticalParabola"
                                          : "VerticalAsymmetricParabola";
  Container(name, [&] {
    Text("KeyinMethod", VerticalKeyin(element.m_KeyinMethod));
    ProfilePoint("IntersectionPoint", element.m_IntersectionPoint);
    if (type != Point) {
      if (type == Arc) Number("Radius", element.m_Radius);
      // An asymmetric parabola has a length on each side of the intersection point in place of the
      // single Length.
      if (type == AsymmetricParabola) {
        Number("LengthIn", element.m_LengthIn);
        Number("LengthOut", element.m_LengthOut);
      } else {
        Number("Length", element.m_Length);
      }
      ProfilePoint("StartPoint", element.m_StartPoint);
      ProfilePoint("EndPoint", element.m_EndPoint);
      if (type == Arc) ProfilePoint("CentrePoint", element.m_CentrePoint);
      ProfilePoint("SagSummitPoint", element.m_SagSummitPoint);
    }
    Number("GradeIn", element.m_GradeIn);
    Number("GradeOut", element.m_GradeOut);
    if (type != Point) Number("KFactor", element.m_KFactor, kKFactorDecimals);
    return true;
  });
}

bool LnxDocumentWriter::WriteTemplatePositioning() {
  if (m_road.m_templateApplications.empty()) return true;
  const QString method = TextOfCode(m_road.m_crosssectionInterpolationMethod, {"Elevation", "CrossSlope"});
  // A template name is written only for a user-defined side; for the other types the name in the
  // record is ignored. An unknown type leaves out the Type element.
  const auto side = [this](const QString& name, LnxSideType type, const QString& template_) {
    Container(name, [&] {
      const QString text = TextOfCode(type, {"UserDefined", "None", "Interpolate"});
      if (!text.isEmpty()) Text("Type", text);
      if (type == LnxSideType::UserDefined) Text("Name", template_);
      return true;
    });
  };
  return Container(
      "TemplatePositioning",
      [&] {
        return Items(LnxText::WritingTemplatePositioning, m_road.m_templateApplications,
                     [&](const CSurveyFileLnxApplyTemplate& entry) {
                       Container("ApplyTemplates", [&] {
                         Number("Station", entry.m_Station);
                         side("LeftSide", entry.m_LeftSideType, entry.m_LeftSideName);
                         side("RightSide", entry.m_RightSideType, entry.m_RightSideName);
                         return true;
                       });
                     });
      },
      Format(R"( crosssectionInterpolationMethod="%1" )", method));
}

bool LnxDocumentWriter::WriteSuperelevation() {
  if (m_road.m_superelevations.empty()) return true;
  const auto side = [this](const QString& name, double superelevation, double widening) {
    Container(name, [&] {
      Number("Superelevation", superelevation);
      Number("Widening", widening);
      return true;
    });
  };
  return Container("SuperelevationAndWidening", [&] {
    return Items(LnxText::WritingSuperelevation, m_road.m_superelevations,
                 [&](const CSurveyFileLnxSuperElevationWidening& entry) {
                   Container("ApplySuperelevation", [&] {
                     Number("Station", entry.m_Station);
                     const QString pivot = TextOfCode(entry.m_Pivot, {"Left", "Crown", "Right"});
                     // An unknown pivot leaves the element out instead of writing it empty.
                     if (!pivot.isEmpty()) Text("Pivot", pivot);
                     side("LeftSide", entry.m_LeftSideSuperelevation, entry.m_LeftSideWidening);
                     side("RightSide", entry.m_RightSideSuperelevation, entry.m_RightSideWidening);
                     return true;
                   });
                 });
  });
}

bool LnxDocumentWriter::WriteStationEquations() {
  if (m_road.m_stationEquations.empty()) return true;
  return Container("StationEquations", [&] {
    return Items(
        LnxText::WritingStationEquations, m_road.m_stationEquations, [&](const CSurveyFileLnxStationEquation& entry) {
          Container("ApplyStationEquation", [&] {
            Number("BackStation", entry.m_BackStation);
            Number("AheadStation", entry.m_AheadStation);
            // Any direction other than Increasing is written as Decreasing.
            Text("Direction", entry.m_Direction == LnxStationDirection::Increasing ? QStringLiteral("Increasing")
                                                                                   : QStringLiteral("Decreasing"));
            Number("InternalStation", entry.m_InternalStation);
            return true;
          });
        });
  });
}

bool LnxDocumentWriter::WriteAdditionalPoints() {
  if (m_road.m_additionalPoints.empty()) return true;
  return Container("AdditionalPoints", [&] {
    return Items(LnxText::WritingAdditionalPoints, m_road.m_additionalPoints,
                 [&](const CSurveyFileLnxAdditionalPoint& point) {
                   Container("AdditionalPoint", [&] {
                     Number("Station", point.m_Station);
                     Number("Offset", point.m_Offset);
                     Number("Elevation", point.m_Elevation);
                     Text("Code", point.m_Code);
                     return true;
                   });
                 });
  });
}

bool LnxDocumentWriter::WriteTemplates() {
  // Templates have no container of their own: the TemplateRecord elements stand directly under the
  // root, and a road without templates writes none.
  return Items(LnxText::WritingTemplates, m_road.m_templates, [this](const CSurveyFileLnxTemplate& group) {
    // A template weighs one item plus one for each segment, as in the total. The segments are
    // counted here and the template itself in AfterItem: a first template with 4 segments, out of
    // 20 items, reports 20 per cent and leaves the counter at 5.
    m_writer.m_itemsWritten += static_cast<int>(group.m_segments.size());
    WriteTemplate(group);
  });
}

void LnxDocumentWriter::WriteTemplate(const CSurveyFileLnxTemplate& group) {
  Container("TemplateRecord", [&] {
    Text("Name", group.m_TemplateName);
    Flag("Deleted", group.m_Deleted);
    for (const CSurveyFileLnxTemplateSeg& segment : group.m_segments) {
      // The flag decides both the element name and how m_SourceA is read: as a grade or as a
      // vertical distance.
      Container(segment.m_IsGradeNotDistance ? "DistanceAndGrade" : "DistanceAndVerticalDistance", [&] {
        Text("Code", segment.m_Code);
        Switch("ApplySuperelevation", segment.m_ApplySuperelevation);
        Switch("ApplyWidening", segment.m_ApplyWidening);
        Number("HorizontalDistance", segment.m_HorizontalDistance);
        // Segment grades are held as ratios and written in per cent, so 0.02 becomes 2. An unset
        // grade is not multiplied, so that it is still recognised as unset.
        if (segment.m_IsGradeNotDistance)
          Number("Grade", IsSet(segment.m_SourceA) ? segment.m_SourceA * kPerCent : segment.m_SourceA);
        else
          Number("VerticalDistance", segment.m_SourceA);
        Switch("ApplyRollover", segment.m_ApplyRollover);
        Number("RolloverGrade", segment.m_RolloverGrade);
        return true;
      });
    }
    if (HasSideSlope(group)) {
      Container("SideSlope", [&] {
        // The signs in the record are not relied on: cut is written positive and fill negative, so
        // a fill grade of 0.5 or -0.5 gives -0.5 either way. These grades are not turned into per
        // cent as the segment grades are. Unset values keep their marker.
        const auto magnitude = [](double grade) { return IsSet(grade) ? std::abs(grade) : grade; };
        Text("Code", group.m_SideSlopeCode);
        Number("CutGrade", magnitude(group.m_SideSlopeCutGrade));
        const double fill = magnitude(group.m_SideSlopeFillGrade);
        Number("FillGrade", IsSet(fill) ? -fill : fill);
        // The format wants a ditch width with every side slope; a template without a ditch has one of no width.
        Number("CutDitchWidth", IsSet(group.m_SideSlopeCutDitchWidth) ? group.m_SideSlopeCutDitchWidth : 0.0);
        return true;
      });
    }
    return true;
  });
}

CLnxRoadWriter::CLnxRoadWriter(const CSurveyFileRecordLnxRoad& road, QString path, bool southAzimuth)
    : CLnxRoadWriter(road, std::move(path), southAzimuth, Options{}) {}

CLnxRoadWriter::CLnxRoadWriter(const CSurveyFileRecordLnxRoad& road, QString path, bool southAzimuth, Options options)
    : m_road(road), m_path(std::move(path)), m_southAzimuth(southAzimuth), m_options(options) {}

bool CLnxRoadWriter::Write() {
  // Must match what Items and WriteTemplates count off, or the percentages drift: one for each
  // entry in the seven lists, and below one more for each template segment.
  m_itemsTotal =
      static_cast<int>(m_road.m_horizontalElements.size() + m_road.m_verticalElements.size() +
                       m_road.m_templateApplications.size() + m_road.m_superelevations.size() +
                       m_road.m_stationEquations.size() + m_road.m_additionalPoints.size() + m_road.m_templates.size());
  for (const CSurveyFileLnxTemplate& group : m_road.m_templates)
    m_itemsTotal += static_cast<int>(group.m_segments.size());
  // Starts the count afresh, so that a second call to Write reports from zero again.
  m_itemsWritten = 0;

  const LnxHost* host = m_options.host;
  // The title is announced at 0 per cent before anything is built; a refusal here ends the write
  // with the file untouched.
  if (host && host->progress &&
      !host->progress->Step(m_options.exportTitle ? LnxText::ExportingTitle : LnxText::WritingTitle, 0))
    return false;

  LnxDocumentWriter document(*this);
  // ReplaceFile runs only when every section was written, so cancelling leaves the file at the
  // path as it was. False can mean either a cancelled write or a failed replacement.
  return document.Write() && ReplaceFile(m_path, document.Bytes());
}

}  // namespace roadfmt
