#include "corvane/roads/legacy_road_files.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <numbers>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "corvane/core/units.h"
#include "corvane/exchange/exchange_values.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/road_to_lnx.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "platform/files/paths.h"
#include "platform/text/code_pages.h"
#include "platform/text/numbers.h"

namespace corvane {
namespace {

using platform::IsSet;
using platform::kUnset;

constexpr TextId kCannotOpen{5623};
constexpr TextId kArcWithoutLength{5634};
constexpr TextId kArcWithoutRadius{5635};
constexpr TextId kSpiralWithoutLength{5636};
constexpr TextId kSpiralWithoutRadius{5637};
constexpr TextId kVerticalWithoutLength{5638};
constexpr TextId kBadStationLine{5639};
constexpr TextId kBadSuperelevationLine{5640};
constexpr TextId kBadWideningLine{5641};
constexpr TextId kBadRoadFile{5642};
constexpr TextId kReplaceFiles{5643};
constexpr TextId kFileCopied{5644};
constexpr TextId kBadTemplateFile{5645};
constexpr TextId kLineWithoutLength{5646};
constexpr TextId kArcBeyondItsCircle{9892};
constexpr TextId kRoundingBelowZero{9893};
constexpr TextId kWideningBelowZero{9978};
constexpr TextId kTemplateCountDiffers{9969};
constexpr TextId kFieldsBeyondItsKind{9967};
constexpr TextId kReadingRoad{5354};

/// A file shorter than this holds no road.
constexpr qsizetype kShortestRoadFile = 4;
/// Lengths and radii below this are missing.
constexpr double kShortest = 0.001;
/// The direction that continues the previous segment.
constexpr double kContinueDirection = -1.0;
constexpr double kPercent = 100.0;
constexpr double kDegreesPerTurn = 360.0;
constexpr double kGradsPerTurn = 400.0;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int kHeaderPlusCount = 50;
constexpr int kSixDecimals = 6;
const QString kTemplateExtension = QStringLiteral(".TP5");

struct SectionCodes {
  const char* header;
  const char* data;
};
/// Indexed by Rd5Section less one.
constexpr std::array<SectionCodes, 8> kSections{
    {{"HR", ""}, {"VR", ""}, {"XR", "RT"}, {"XL", "LT"}, {"SR", "RS"}, {"SL", "LS"}, {"WR", "RW"}, {"WL", "LW"}}};

[[nodiscard]] bool IsCode(const QString& field, const char* code) {
  return field.compare(QLatin1StringView(code), Qt::CaseInsensitive) == 0;
}

/// The most fields, its code among them, that a data line of the alignment, superelevation or widening holds.
struct FieldsOfKind {
  const char* code;
  qsizetype fields;
};
constexpr std::array<FieldsOfKind, 9> kFieldsOfKinds{
    {{"HL", 3}, {"HC", 5}, {"HS", 6}, {"VG", 3}, {"VC", 4}, {"RS", 11}, {"LS", 11}, {"RW", 8}, {"LW", 8}}};

/// True when the line holds a value beyond the fields its kind takes, as a number written with a decimal comma
/// leaves it: "VG,150,2,5" read as it stands is a grade of 2 %, not 2.5 %. Empty fields past the end are no values.
/// Template lines are not among them, as a template's name may hold a comma.
[[nodiscard]] bool HoldsFieldsBeyondItsKind(const QStringList& fields) {
  if (fields.isEmpty()) return false;
  qsizetype taken = 0;
  for (const FieldsOfKind& kind : kFieldsOfKinds) {
    if (IsCode(fields[0], kind.code)) taken = kind.fields;
  }
  if (taken == 0) return false;
  return std::any_of(fields.begin() + std::min(taken, fields.size()), fields.end(),
                     [](const QString& field) { return !field.trimmed().isEmpty(); });
}

/// The number that the field begins with, as the format's fields are read: one that does not begin with a number
/// fails. One beyond the reach of any survey fails too: a length or a station of 1e300 would carry the road off the
/// earth.
[[nodiscard]] std::optional<double> Number(const QString& field) {
  const std::optional<platform::LeadingNumber<double>> number = platform::ReadLeadingDouble(field);
  if (!number || std::abs(number->value) > kLargestCoordinate) return std::nullopt;
  return number->value;
}

[[nodiscard]] std::optional<double> Distance(const QString& field) {
  const std::optional<double> value = Number(field);
  if (!value) return std::nullopt;
  return DisplayDistanceToMeters(*value);
}

/// Split at every CR and every LF; the pieces between a CR and its LF stay, empty, as the sections rely on it.
[[nodiscard]] QStringList SplitLines(const QString& text) {
  static const QRegularExpression kLineEnd(QStringLiteral("[\r\n]"));
  QStringList lines = text.split(kLineEnd);
  static const QRegularExpression kTrailingSpace(QStringLiteral("\\s+$"));
  for (QString& line : lines) line.remove(kTrailingSpace);
  return lines;
}

[[nodiscard]] std::optional<QString> ReadTextFile(const QString& path, qsizetype shortest) {
  QFile file(platform::ResolvePath(path));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  if (bytes.size() < shortest) return QString();
  // 8-bit text, as the files were written; one that an editor saved in UTF-8, with its mark or without, is read so.
  return platform::DecodeCodePageOrUtf8(bytes, platform::kCodePageWestern);
}

[[nodiscard]] bool IsDataSection(Rd5Section section, Rd5Section first, Rd5Section second) {
  return section == first || section == second;
}

/// The station of an N,R pair in metres.
[[nodiscard]] std::optional<double> StationField(const QString& fieldN, const QString& fieldR) {
  double station = 0;
  if (!ParseRd5Station(fieldN, fieldR, Rd5StationStep(), station)) return std::nullopt;
  return DisplayDistanceToMeters(station);
}

/// Where a data line of a template section names its template; empty when it does not.
[[nodiscard]] QString TemplateNameOf(const QString& line, const char* code) {
  const QStringList fields = line.split(u',');
  if (fields.size() < 4 || !IsCode(fields[0], code) || !Number(fields[1]) || !Number(fields[2])) return {};
  return fields[3];
}

void AddOnce(QStringList& names, const QString& name) {
  if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive)) names << name;
}

}  // namespace

int Rd5StationStep() {
  return GetFormatSettings().m_stationFormat == StationStyle::Thousands ? 1000 : 100;
}

bool DetectRd5Section(Rd5Section& section, const QString& line) {
  const QString code = line.left(2);
  for (std::size_t index = 0; index < kSections.size(); ++index) {
    if (IsCode(code, kSections[index].header)) {
      section = static_cast<Rd5Section>(index + 1);
      return true;
    }
  }
  return false;
}

bool ParseRd5Station(const QString& fieldN, const QString& fieldR, int step, double& station) {
  const QString n = fieldN.trimmed();
  const bool negative = n.startsWith(u'-');
  const QStringView digits = QStringView(n).mid(negative ? 1 : 0);
  if (digits.isEmpty() || !digits.front().isDigit()) return false;
  const std::optional<platform::LeadingNumber<std::int64_t>> whole = platform::ReadLeadingInteger(digits);
  if (!whole || whole->value >= INT_MAX || -whole->value <= INT_MIN) return false;
  const std::optional<double> rest = Number(fieldR);
  if (!rest) return false;
  const double value = static_cast<double>(whole->value) * step + *rest;
  station = negative ? -value : value;
  return true;
}

QString FormatRd5Station(double metres) {
  if (!IsSet(metres)) return QStringLiteral("0,0.0");
  const double display = MetersToDisplayDistance(metres);
  const int zeros = Rd5StationStep() == 1000 ? 3 : 2;
  QString text = QString::number(std::abs(display), 'f', kSixDecimals);
  while (text.indexOf(u'.') <= zeros) text.prepend(u'0');
  text.insert(text.indexOf(u'.') - zeros, u',');
  if (display < 0) text.prepend(u'-');
  return text;
}

// ---- Template files ----

bool CRoadTemplate::LoadFromFile(const QString& path, QString* message) {
  ClearSegments();
  const auto say = [&](const QString& text) {
    if (message) *message = text;
    return false;
  };
  const std::optional<QString> text = ReadTextFile(path, 1);
  if (!text) return say(framework::FormatResourceStringValue(kCannotOpen, m_name));
  say(framework::FormatResourceStringValue(kBadTemplateFile, m_name));
  if (text->isEmpty()) return false;
  const QString invalid = framework::FormatResourceStringValue(kBadTemplateFile, m_name + kTemplateExtension);
  bool headerRead = false;
  std::int64_t count = 0;
  for (const QString& line : SplitLines(*text)) {
    if (line.isEmpty()) continue;
    const QStringList fields = line.split(u',');
    if (!headerRead) {
      if (fields.size() < 4 || !IsCode(fields[0], "TH")) return say(invalid);
      const std::optional<std::int64_t> stated = platform::ReadWholeInteger(fields[1]);
      if (!stated) return say(invalid);
      count = *stated;
      const std::optional<double> cut = Number(fields[2]);
      const std::optional<double> fill = Number(fields[3]);
      if (!cut || !fill) return say(invalid);
      // A side slope of 0 has no run per unit of fall, and is kept as no side slope at all.
      m_cutSlope = *cut != 0 ? kPercent / std::abs(*cut) : kUnset;
      m_fillSlope = *fill != 0 ? kPercent / std::abs(*fill) : kUnset;
      headerRead = true;
      continue;
    }
    if (fields.size() < 4 || !IsCode(fields[0], "TS")) return say(invalid);
    const std::optional<double> width = Distance(fields[1]);
    const std::optional<double> value = Number(fields[2]);
    const bool bySlope = IsSingleCharacter(fields[3], u'0');
    // A segment's width runs outward from the one before it: one below zero would fold the side back over the road,
    // which then has no cross section on that side at all.
    if (!width || *width < 0 || !value || (!bySlope && !IsSingleCharacter(fields[3], u'1'))) return say(invalid);
    const QString name = fields.size() > 4 ? fields.mid(4).join(u',') : QString();
    if (bySlope) {
      AddSegment(name, *width, *value / kPercent, SegmentValue::Slope);
    } else {
      AddSegment(name, *width, DisplayDistanceToMeters(*value), SegmentValue::Rise);
    }
  }
  // The header counts the segments as the file was written: a file cut short, or with lines doubled, holds another
  // number of them, and read as it stands would give the template other widths than its own.
  if (count != GetSegmentCount()) {
    return say(framework::FormatResourceStringValue(kTemplateCountDiffers, m_name + kTemplateExtension, count,
                                                    GetSegmentCount()));
  }
  if (message) message->clear();
  return true;
}

bool CRoadTemplate::SaveToFile(const QString& path) const {
  const TextForm plain{.regional = false, .grouping = false};
  QStringList lines;
  lines << QString::asprintf("TH,%d,%.7f,%.7f", GetSegmentCount(), kPercent / m_cutSlope, kPercent / m_fillSlope);
  for (const CRoadTemplateSegment& segment : m_segments) {
    const QString width = FormatDistanceNoUnit(segment.GetWidth(), plain);
    if (segment.IsSlopeDefined()) {
      lines << QStringLiteral("TS,%1,%2,0,%3")
                   .arg(width, QString::asprintf("%.3f", segment.GetSlope() * kPercent), segment.GetName());
    } else {
      lines << QStringLiteral("TS,%1,%2,1,%3")
                   .arg(width, FormatVerticalDistance(segment.GetRise(), plain), segment.GetName());
    }
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // A segment named with a letter beyond the code page, which would be written as "?", takes the file into UTF-8 with
  // its mark, which the reader takes.
  const QByteArray bytes = platform::EncodeTextWhole(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
                                                     platform::kCodePageWestern);
  return file.write(bytes) == bytes.size() && file.flush();
}

// ---- Road files ----

bool CLegacyRoadRecord::LoadRd5(QStringList* messages) {
  return ReadRd5File(messages, false);
}

bool CLegacyRoadRecord::LoadRd5Alignment(QStringList* messages) {
  return ReadRd5File(messages, true);
}

void CLegacyRoadRecord::RemoveAlignmentSegments() {
  // The file's segments run on from the point of beginning at the start station, which the road keeps.
  const CLocation start = m_alignment.GetStartPointLocation();
  const double startStation = m_alignment.GetStartStation();
  m_alignment.RemoveAllSegments();
  m_alignment.SetStartLocation(start);
  m_alignment.SetStartStation(startStation);
}

bool CLegacyRoadRecord::ReadRd5File(QStringList* messages, bool alignmentOnly) {
  m_loaded = false;
  const auto fail = [&](const QString& message) {
    if (messages) *messages << message;
    return false;
  };
  // A file of another kind, as one named with an extension of neither road format, is no road file of this kind: the
  // surveyor who chose it is told so, where it was passed over without a word.
  if (m_fileKind != RoadFileKind::Legacy) return fail(framework::LoadResourceString(kBadRoadFile));
  const std::optional<QString> text = ReadTextFile(GetFolder() + GetFileName(), kShortestRoadFile);
  if (!text) return fail(framework::FormatResourceStringValue(kCannotOpen, GetFileName()));
  if (text->isEmpty()) return fail(framework::LoadResourceString(kBadRoadFile));
  const QStringList lines = SplitLines(*text);

  RemoveAlignmentSegments();
  ClearRoadDefinitions();
  const framework::CWaitDialog wait(kReadingRoad);
  Rd5Section section = Rd5Section::None;
  for (qsizetype index = 0; index < lines.size(); ++index) {
    QString line = lines[index];
    if (line.isEmpty()) continue;
    const bool header = DetectRd5Section(section, line);
    if (section == Rd5Section::None) {
      RemoveAlignmentSegments();
      ClearRoadDefinitions();
      return fail(framework::LoadResourceString(kBadRoadFile));
    }
    if (header) {
      // The line after a header belongs to its section, whatever it holds.
      if (++index >= lines.size() || lines[index].isEmpty()) continue;
      line = lines[index];
    }
    if (alignmentOnly && section != Rd5Section::Horizontal && section != Rd5Section::Vertical) continue;
    QString message;
    if (!ReadRd5Line(section, line, &message)) return fail(message);
  }
  if (m_alignment.HasNoHorizontalSegments()) {
    ClearRoadDefinitions();
    return fail(framework::LoadResourceString(kBadRoadFile));
  }
  m_loaded = true;
  return true;
}

bool CLegacyRoadRecord::ReadRd5Line(Rd5Section section, const QString& line, QString* message) {
  QString reason = framework::LoadResourceString(kBadRoadFile);
  const QStringList fields = line.split(u',');
  if (HoldsFieldsBeyondItsKind(fields)) {
    if (message) *message = framework::FormatResourceStringValue(kFieldsBeyondItsKind, line);
    return false;
  }
  bool read = false;
  switch (section) {
    case Rd5Section::Horizontal:
      read = ReadRd5Horizontal(fields, reason);
      break;
    case Rd5Section::Vertical:
      read = ReadRd5Vertical(fields, reason);
      break;
    case Rd5Section::RightTemplates:
    case Rd5Section::LeftTemplates:
      read = ReadRd5Template(section == Rd5Section::LeftTemplates ? RoadSide::Left : RoadSide::Right, fields, line,
                             reason);
      break;
    case Rd5Section::RightSuperelevation:
    case Rd5Section::LeftSuperelevation:
      read = ReadRd5Superelevation(section == Rd5Section::LeftSuperelevation ? RoadSide::Left : RoadSide::Right, fields,
                                   line, reason);
      break;
    case Rd5Section::RightWidening:
    case Rd5Section::LeftWidening:
      read =
          ReadRd5Widening(section == Rd5Section::LeftWidening ? RoadSide::Left : RoadSide::Right, fields, line, reason);
      break;
    case Rd5Section::None:
      break;
  }
  if (message) *message = read ? QString() : reason;
  return read;
}

bool CLegacyRoadRecord::ReadRd5Horizontal(const QStringList& fields, QString& message) {
  if (fields.size() < 3) return false;
  const QString& code = fields[0];
  const bool isLine = IsCode(code, "HL");
  const bool isArc = IsCode(code, "HC");
  const bool isSpiral = IsCode(code, "HS");
  if (!isLine && !isArc && !isSpiral) return false;
  const std::optional<double> azimuth = Number(fields[1]);
  // An azimuth beyond a turn is none that a road was drawn with, nor is one in degrees, minutes and seconds whose
  // minutes or seconds reach 60: 0.6000 read as it stands would turn the road a degree.
  if (!azimuth || std::abs(*azimuth) > (IsGradsJob() ? kGradsPerTurn : kDegreesPerTurn)) return false;
  const bool continues = *azimuth == kContinueDirection;
  if (!continues && !IsGradsJob() && !IsPackedDms(*azimuth)) return false;
  const CSegment* previous = m_alignment.GetLastSegment();
  const CLocation start = previous ? previous->GetEndLocation() : m_alignment.GetStartPointLocation();
  const double direction =
      continues ? (previous ? previous->GetEndDirection() : 0.0) : DisplayAzimuthToDirection(*azimuth);
  const int built = m_alignment.GetHorizontalSegmentCount();

  std::unique_ptr<CSegment> segment;
  if (isLine) {
    const std::optional<double> length = Distance(fields[2]);
    if (!length) return false;
    if (std::abs(*length) < kShortest) {
      message = framework::FormatResourceStringValue(kLineWithoutLength, built);
      return false;
    }
    segment = std::make_unique<CLineSegment>(start, direction, *length, continues);
  } else {
    if (fields.size() < 4) return false;
    const std::optional<double> radius = Distance(fields[2]);
    const std::optional<double> length = Distance(fields[3]);
    if (!radius || !length) return false;
    if (*length < kShortest) {
      message = framework::FormatResourceStringValue(isArc ? kArcWithoutLength : kSpiralWithoutLength, built);
      return false;
    }
    if (*radius < kShortest) {
      message = framework::FormatResourceStringValue(isArc ? kArcWithoutRadius : kSpiralWithoutRadius, built);
      return false;
    }
    // An arc turns less than once round its circle: one as long as its circle would end where it starts, and one
    // longer where the rest of its length beyond the circle ends, and every station after it would be that far
    // from its place.
    if (isArc && *length > kTwoPi * *radius - kShortest) {
      message = framework::FormatResourceStringValue(kArcBeyondItsCircle, built);
      return false;
    }
    // A curve whose turn is not written turns right, as most legacy roads were drawn.
    Turn turn = Turn::Right;
    if (fields.size() > 4 && !fields[4].isEmpty()) {
      if (IsCode(fields[4], "L")) {
        turn = Turn::Left;
      } else if (!IsCode(fields[4], "R")) {
        return false;
      }
    }
    if (isArc) {
      auto arc = std::make_unique<CArcSegment>(start, direction, *radius, *length / *radius, turn, continues);
      arc->SetDefinition(ArcDefinition{.curvaturePart = ArcCurvaturePart::Radius,
                                       .extentPart = ArcExtentPart::Length,
                                       .curvatureValue = *radius,
                                       .extentValue = *length});
      segment = std::move(arc);
    } else {
      // A spiral without its kind leaves the curve it follows, or else enters one.
      bool entry = !previous || previous->GetKind() != SegmentKind::Arc;
      if (fields.size() > 5 && !fields[5].isEmpty()) {
        if (IsCode(fields[5], "T")) {
          entry = true;
        } else if (IsCode(fields[5], "C")) {
          entry = false;
        } else {
          return false;
        }
      }
      segment = std::make_unique<CCvSpiralSegment>(SpiralKind::Clothoid, start, direction, *length, *radius,
                                                   entry ? SpiralSense::Entry : SpiralSense::Exit, turn, continues);
    }
  }
  m_alignment.AppendAlignmentSegment(std::move(segment));
  return m_alignment.GetHorizontalSegmentCount() == built + 1;
}

bool CLegacyRoadRecord::ReadRd5Vertical(const QStringList& fields, QString& message) {
  if (fields.size() < 3) return false;
  const bool isGrade = IsCode(fields[0], "VG");
  const bool isCurve = IsCode(fields[0], "VC");
  if ((!isGrade && !isCurve) || (isCurve && fields.size() < 4)) return false;
  const std::optional<double> length = Distance(fields[1]);
  const std::optional<double> gradeIn = Number(fields[2]);
  const std::optional<double> gradeOut = isCurve ? Number(fields[3]) : gradeIn;
  if (!length || !gradeIn || !gradeOut) return false;
  const int built = m_alignment.GetVerticalSegmentCount();
  if (*length < kShortest) {
    message = framework::FormatResourceStringValue(kVerticalWithoutLength, built);
    return false;
  }
  const CSegment* previous = m_alignment.GetLastVerticalSegment();
  // A profile starts at the point of beginning, at its elevation or else at 0.
  const double startStation = previous ? previous->GetEndStation() : m_alignment.GetStartStation();
  const double startPointElevation = m_alignment.GetStartPointLocation().z;
  const double startElevation =
      previous ? previous->GetEndLocation().z : (IsSet(startPointElevation) ? startPointElevation : 0.0);
  const double g1 = *gradeIn / kPercent;
  const double g2 = *gradeOut / kPercent;
  const CLocation from(startStation, 0.0, startElevation);
  const double endStation = startStation + *length;
  const StationRange stations{startStation, endStation};
  if (isGrade) {
    m_alignment.AppendAlignmentSegment(std::make_unique<CVerticalLineSegment>(
        from, CLocation(endStation, 0.0, startElevation + g1 * *length), stations));
  } else {
    m_alignment.AppendAlignmentSegment(std::make_unique<CVerticalArcSegment>(
        from, CLocation(endStation, 0.0, startElevation + (g1 + g2) * *length / 2), g1, g2, stations));
  }
  return m_alignment.GetVerticalSegmentCount() == built + 1;
}

bool CLegacyRoadRecord::ReadRd5Template(RoadSide side, const QStringList& fields, const QString& line,
                                        QString& message) {
  const QString badLine = framework::FormatResourceStringValue(kBadStationLine, line);
  const char* code = side == RoadSide::Left ? "LT" : "RT";
  if (fields.size() < 4 || !IsCode(fields[0], code) || fields[3].isEmpty() || !Number(fields[2])) {
    message = badLine;
    return false;
  }
  const QString& name = fields[3];
  auto roadTemplate = std::make_unique<CRoadTemplate>(name);
  // The name comes from the file, and may only name a file beside it.
  const QString fileName = platform::PlainFileName(name + kTemplateExtension);
  if (!roadTemplate->LoadFromFile(GetFolder() + fileName, &message)) return false;
  const std::optional<double> station = StationField(fields[1], fields[2]);
  if (!station) {
    message = badLine;
    return false;
  }
  roadTemplate->SetStartStation(*station);
  roadTemplate->SetName(name);
  if (!AddTemplate(side, std::move(roadTemplate))) {
    message = badLine;
    return false;
  }
  return true;
}

bool CLegacyRoadRecord::ReadRd5Superelevation(RoadSide side, const QStringList& fields, const QString& line,
                                              QString& message) {
  const char* code = side == RoadSide::Left ? "LS" : "RS";
  message = framework::FormatResourceStringValue(kBadSuperelevationLine, line);
  constexpr qsizetype kFields = 11;
  if (fields.size() < kFields || !IsCode(fields[0], code)) return false;
  for (const qsizetype index : {1, 2, 3, 4, 5, 6, 9, 10}) {
    if (!Number(fields[index])) return false;
  }
  const bool byLength = IsSingleCharacter(fields[7], u'1');
  const bool aboutEdge = IsSingleCharacter(fields[8], u'1');
  if ((!byLength && !IsSingleCharacter(fields[7], u'0')) || (!aboutEdge && !IsSingleCharacter(fields[8], u'0'))) {
    return false;
  }
  // A rounding below zero runs the change of slope backwards, which no road is banked with.
  if (*Number(fields[9]) < 0 || *Number(fields[10]) < 0) {
    message = framework::FormatResourceStringValue(kRoundingBelowZero, line);
    return false;
  }
  const QString badStation = framework::FormatResourceStringValue(kBadStationLine, line);
  const std::optional<double> start = StationField(fields[1], fields[2]);
  if (!start) {
    message = badStation;
    return false;
  }
  const std::optional<double> end =
      byLength ? std::optional<double>(*start + *Distance(fields[4])) : StationField(fields[3], fields[4]);
  if (!end) {
    message = badStation;
    return false;
  }
  auto superelevation = std::make_unique<CRoadSuperelevation>();
  superelevation->SetStartStation(*start);
  superelevation->SetEndStation(*end);
  superelevation->SetLengthMode(byLength);
  superelevation->SetLength(*end - *start);
  superelevation->SetSlopes(*Number(fields[5]) / kPercent, *Number(fields[6]) / kPercent);
  superelevation->SetCentrelinePivot(!aboutEdge);
  superelevation->SetTransitionLengths(*Distance(fields[9]), *Distance(fields[10]));
  return AddSuperelevation(side, std::move(superelevation));
}

bool CLegacyRoadRecord::ReadRd5Widening(RoadSide side, const QStringList& fields, const QString& line,
                                        QString& message) {
  const char* code = side == RoadSide::Left ? "LW" : "RW";
  message = framework::FormatResourceStringValue(kBadWideningLine, line);
  constexpr qsizetype kFields = 7;
  if (fields.size() < kFields || !IsCode(fields[0], code)) return false;
  for (const qsizetype index : {1, 2, 3, 4, 5, 6}) {
    if (!Number(fields[index])) return false;
  }
  // A widening without its mode gives its end station, as the older files always did.
  const bool byLength = fields.size() > kFields && IsSingleCharacter(fields[7], u'1');
  if (fields.size() > kFields && !byLength && !IsSingleCharacter(fields[7], u'0')) return false;
  const QString badStation = framework::FormatResourceStringValue(kBadStationLine, line);
  const std::optional<double> start = StationField(fields[1], fields[2]);
  if (!start) {
    message = badStation;
    return false;
  }
  const std::optional<double> end =
      byLength ? std::optional<double>(*start + *Distance(fields[4])) : StationField(fields[3], fields[4]);
  if (!end) {
    message = badStation;
    return false;
  }
  // A widening gives the width of the side's first segment: one below zero would fold the side back over the road,
  // which then has no cross section there, nor the centreline a design past it.
  if (*Distance(fields[5]) < 0 || *Distance(fields[6]) < 0) {
    message = framework::FormatResourceStringValue(kWideningBelowZero, line);
    return false;
  }
  auto widening = std::make_unique<CRoadWidening>();
  widening->SetStartStation(*start);
  widening->SetEndStation(*end);
  widening->SetLengthMode(byLength);
  widening->SetLength(*end - *start);
  widening->SetWidths(*Distance(fields[5]), *Distance(fields[6]));
  return AddWidening(side, std::move(widening));
}

// ---- Lists and copies ----

void ListRd5TemplateNames(const QString& roadFilePath, QStringList& names) {
  const std::optional<QString> text = ReadTextFile(roadFilePath, kShortestRoadFile);
  if (!text || text->isEmpty()) return;
  const framework::CWaitDialog wait(kReadingRoad);
  const QStringList lines = SplitLines(*text);
  Rd5Section section = Rd5Section::None;
  for (qsizetype index = 0; index < lines.size(); ++index) {
    QString line = lines[index];
    if (line.isEmpty()) continue;
    const bool header = DetectRd5Section(section, line);
    if (section == Rd5Section::None) return;
    if (header) {
      if (++index >= lines.size() || lines[index].isEmpty()) continue;
      line = lines[index];
    }
    if (!IsDataSection(section, Rd5Section::RightTemplates, Rd5Section::LeftTemplates)) continue;
    const QString name = TemplateNameOf(line, section == Rd5Section::LeftTemplates ? "LT" : "RT");
    if (name.isEmpty()) return;
    AddOnce(names, name);
  }
}

namespace {

/// The template names of one side's section, read as the text stands: from its header to the next one.
void AddSectionTemplateFiles(const QString& text, const char* header, const char* code, QStringList& files) {
  const QString plusses(kHeaderPlusCount, u'+');
  const qsizetype headerAt = text.indexOf(QLatin1StringView(header) + plusses);
  if (headerAt < 0) return;
  const QLatin1StringView codeText(code);
  qsizetype at = text.indexOf(codeText, headerAt);
  if (at < 0) return;
  const qsizetype nextHeader = text.indexOf(plusses, at);
  const qsizetype sectionEnd = nextHeader < 0 ? text.size() : nextHeader - 2;
  while (at >= 0 && at < sectionEnd) {
    const qsizetype lineEnd = text.indexOf(u'\n', at);
    QString line = text.mid(at, lineEnd < 0 ? -1 : lineEnd - at).trimmed();
    const QString name = TemplateNameOf(line, code);
    if (!name.isEmpty()) AddOnce(files, platform::PlainFileName(name + kTemplateExtension));
    at = lineEnd < 0 ? -1 : text.indexOf(codeText, lineEnd);
  }
}

/// Whatever the case of its name, as the field computers that wrote the road file ignored it.
[[nodiscard]] bool FileExists(const QString& path) {
  return platform::FileExists(platform::ResolvePath(path));
}

/// Whether two paths name one file, whatever the case of their names.
[[nodiscard]] bool IsSameFile(const QString& first, const QString& second) {
  const QString file = QFileInfo(platform::ResolvePath(first)).canonicalFilePath();
  return !file.isEmpty() && file == QFileInfo(platform::ResolvePath(second)).canonicalFilePath();
}

}  // namespace

bool CopyRoadWithTemplates(const QString& roadFilePath, const QString& destinationFolder, QStringList& messages,
                           QStringList* notCopied) {
  const auto fail = [&](const QString& line) {
    messages << line;
    if (notCopied) *notCopied << line;
  };
  const QString sourceFolder = roadFilePath.left(roadFilePath.lastIndexOf(u'/') + 1);
  const QString roadName = roadFilePath.mid(sourceFolder.size());
  // A road already in the destination folder has its files there: replacing them with themselves would lose them.
  if (IsSameFile(roadFilePath, destinationFolder + roadName)) return true;
  const std::optional<QString> text = ReadTextFile(roadFilePath, 1);
  if (!text || text->isEmpty()) {
    framework::MessageBoxTextType(framework::FormatResourceStringValue(kCannotOpen, roadName),
                                  framework::MessageStyle::Error);
    return false;
  }
  QStringList files{roadName};
  AddSectionTemplateFiles(*text, "XR", "RT", files);
  AddSectionTemplateFiles(*text, "XL", "LT", files);

  for (const QString& name : files) {
    if (FileExists(sourceFolder + name) && FileExists(destinationFolder + name)) {
      const framework::DialogResult answer = framework::MessageBoxByIdType(
          kReplaceFiles, framework::MessageStyle::YesNo | framework::MessageStyle::Warning);
      if (answer != framework::DialogResult::Yes) return false;
      break;
    }
  }
  for (const QString& name : files) {
    if (!FileExists(sourceFolder + name)) {
      fail(framework::FormatResourceStringValue(kCannotOpen, name));
      continue;
    }
    QFile::remove(platform::ResolvePath(destinationFolder + name));
    QFile source(platform::ResolvePath(sourceFolder + name));
    // The copy keeps the spelling of the file it copies.
    const QString copied = destinationFolder + QFileInfo(source.fileName()).fileName();
    if (source.copy(copied)) {
      messages << framework::FormatResourceStringValue(kFileCopied, name);
    } else {
      fail(QStringLiteral("%1 %2").arg(name, source.errorString()));
    }
  }
  return FileExists(destinationFolder + roadName);
}

}  // namespace corvane
