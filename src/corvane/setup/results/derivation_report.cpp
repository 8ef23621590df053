/*
 * Explains in a ResultLines list how a point got its position and its elevation.
 * AddPointDerivationReport writes the point's type and a short summary of each source record, then
 * hands the records to the horizontal and the vertical detail functions. Those try the record
 * against the kinds they know with dynamic_cast and pass the result on; a failed cast gives null,
 * on which the detail function returns without writing. Lines appear in the order of the calls,
 * and the columns are sized last, once the text is in place.
 */
#include "corvane/setup/results/derivation_report.h"

#include "corvane/document/job_document.h"
#include "corvane/editors/point_details.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/source_texts.h"
#include "corvane/setup/results/result_lines.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kPosition{2112};
constexpr TextId kElevation{2254};
constexpr TextId kType{4648};
constexpr TextId kMethod{6531};
constexpr TextId kSource{6503};
constexpr TextId kReferenceFile{7751};
constexpr TextId kNotInJob{4296};
constexpr TextId kKeyedIn{6501};
constexpr TextId kPointInDirection{3433};
constexpr TextId kFromPoint{6836};
constexpr TextId kHorizontalDistance{6796};
constexpr TextId kNewElevation{5771};
constexpr TextId kVerticalDistance{2803};
constexpr TextId kRemoteElevation{3140};
constexpr TextId kFinalElevation{6778};
constexpr TextId kBenchmarkElevation{2871};
constexpr TextId kKeyedInElevation{5928};

struct KeyinKind {
  KeyinSourceType kind;
  TextId heading;
};

// A type that is not in this table gets no prefix, no heading and no coordinates. An added entry
// is shown as a geodetic position unless its kind is Grid.
constexpr KeyinKind kKeyinKinds[] = {
    {KeyinSourceType::Grid, TextId{3368}},
    {KeyinSourceType::Wgs84, TextId{3514}},
    {KeyinSourceType::LocalGeodetic, TextId{3515}},
};

QString Heading(TextId text) {
  return LoadResourceString(text) + ':';
}

// The pointer refers to the constant table, so it stays valid and nobody has to free it; null
// means that the type is not listed.
const KeyinKind* FindKeyinKind(KeyinSourceType type) {
  for (const KeyinKind& kind : kKeyinKinds) {
    if (kind.kind == type) return &kind;
  }
  return nullptr;
}

/// A keyed-in position names its kind of coordinates before its record's.
QString SourcePrefix(const CSurveyFileRecord& source) {
  // For a record of another class the cast gives null and the prefix is empty, so the caller can
  // join the two texts without a test.
  const auto* keyin = dynamic_cast<const CSurveyFileRecordKeyinPoint*>(&source);
  const KeyinKind* kind = keyin ? FindKeyinKind(keyin->m_sourceType) : nullptr;
  return kind ? LoadResourceString(kind->heading) + ' ' : QString();
}

// Searches the current job document, not one handed in by the caller. The result is null when
// there is no document or it has no job, so it must be tested before use.
const CPointRecord* FindPoint(const CDbId& id) {
  const CCorvaneDoc* document = GetJobDocument();
  return document && document->HasJob() ? document->GetPointDatabase().FindPointById(id) : nullptr;
}

}  // namespace

void AddPointDerivationReport(ResultLines& lines, const CPointRecord* point) {
  lines.DeleteAllLines();
  if (!point) return;
  lines.AddLine(kType, GetPointStatusText(*point));
  // A temporary point gets one method line that tells a reference file from a point outside the
  // job; its source records are not consulted.
  if (point->IsTemporary()) {
    lines.AddLine(kMethod, LoadResourceString(point->IsExternalReference() ? kReferenceFile : kNotInJob));
  } else {
    const CSurveyFileRecord* horizontal = point->GetHorizontalSourceRecord();
    const CSurveyFileRecord* vertical = point->GetVerticalSourceRecord();
    // Position and elevation are tested separately because they can come from different records,
    // or only one of them may have a source.
    if (horizontal) {
      lines.AddLine(Heading(kPosition));
      lines.AddLine(kSource, SourcePrefix(*horizontal) + GetRecordTypeName(horizontal->GetTypeId()));
      lines.AddLine(kMethod, point->GetHorizontalMethodText());
    }
    if (vertical) {
      lines.AddLine(Heading(kElevation));
      lines.AddLine(kSource, GetRecordTypeName(vertical->GetTypeId()));
      lines.AddLine(kMethod, point->GetVerticalMethodText());
    }
    // Both calls accept null, so they need no test here. The details follow the two summaries
    // instead of being mixed with them.
    AddHorizontalSourceLines(lines, horizontal);
    AddVerticalSourceLines(lines, vertical);
  }
  lines.AutoSizeColumns();
}

void AddHorizontalSourceLines(ResultLines& lines, const CSurveyFileRecord* source) {
  if (!source) return;
  // The blank line is written before the kind is known, so a record that neither function handles
  // still adds it.
  lines.AddBlankLine();
  AddKeyinPointSourceLines(lines, dynamic_cast<const CSurveyFileRecordKeyinPoint*>(source));
  AddPointInDirectionSourceLines(lines, dynamic_cast<const CSurveyFileRecordPointInDirection*>(source));
}

void AddVerticalSourceLines(ResultLines& lines, const CSurveyFileRecord* source) {
  if (!source) return;
  lines.AddBlankLine();
  AddRemoteElevationSourceLines(lines, dynamic_cast<const CSurveyFileRecordRemoteElevation*>(source));
  AddVerticalKeyinSourceLines(lines, dynamic_cast<const CSurveyFileRecordVerticalKeyinPoint*>(source));
}

void AddKeyinPointSourceLines(ResultLines& lines, const CSurveyFileRecordKeyinPoint* keyin) {
  if (!keyin) return;
  lines.AddLine(kPosition, LoadResourceString(kKeyedIn));
  lines.AddLine(kMethod, GetKeyinClassificationText(keyin));
  const KeyinKind* kind = FindKeyinKind(keyin->m_sourceType);
  // The two lines above are already written, so a keyed-in point of an unlisted kind ends with its
  // classification and shows no coordinates.
  if (!kind) return;
  lines.AddLine(kind->heading);
  if (kind->kind == KeyinSourceType::Grid) {
    // Grid values go in with B before A, geodetic values with A before B. A grid source with A 500
    // and B 200 becomes CLocation(200, 500, C).
    lines.AddCoordinatesLines({}, CLocation(keyin->m_sourceB, keyin->m_sourceA, keyin->m_sourceC));
  } else {
    lines.AddGeodeticPositionLines({}, CLocation(keyin->m_sourceA, keyin->m_sourceB, keyin->m_sourceC));
  }
}

void AddPointInDirectionSourceLines(ResultLines& lines, const CSurveyFileRecordPointInDirection* direction) {
  if (!direction) return;
  lines.AddLine(kPosition, LoadResourceString(kPointInDirection));
  const CPointRecord* from = FindPoint(direction->m_Source);
  // Without the start point the azimuth and the distances are left out too, and only the line
  // above remains.
  if (!from) return;
  lines.AddLine(kFromPoint, from->GetName());
  lines.AddAzimuthBearingLines(direction->m_Azimuth);
  lines.AddDistanceLine(kHorizontalDistance, direction->m_Hd);
  // One field holds either an elevation or a height difference, and only this flag tells which. A
  // stored 12.5 is listed as the new elevation when the flag is set, otherwise as a vertical
  // distance from the start point.
  if (direction->m_PointInDirectionFlags.testFlag(PointInDirectionFlag::IsElevation)) {
    lines.AddConvertedDistanceLine(kNewElevation, direction->m_VdElevation);
  } else {
    lines.AddDistanceLine2(kVerticalDistance, direction->m_VdElevation);
  }
}

void AddRemoteElevationSourceLines(ResultLines& lines, const CSurveyFileRecordRemoteElevation* remote) {
  if (!remote) return;
  lines.AddLine(kElevation, LoadResourceString(kRemoteElevation));
  lines.AddDistanceLine(kFinalElevation, remote->m_FinalElevation);
  lines.AddDistanceLine(kBenchmarkElevation, remote->m_BenchmarkElevation);
}

void AddVerticalKeyinSourceLines(ResultLines& lines, const CSurveyFileRecordVerticalKeyinPoint* keyin) {
  if (!keyin) return;
  lines.AddLine(kElevation, LoadResourceString(kKeyedIn));
  lines.AddConvertedDistanceLine(kKeyedInElevation, keyin->m_Elevation);
}

}  // namespace corvane
