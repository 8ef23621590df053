#pragma once

// What a job holds, in a form that two openings of it can be compared by: its records, what its roads and surfaces
// give, and what its exports hold.

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "corvane/document/job_document.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/job_surfaces.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/survey_file.h"
#include "support/test_kit.h"

namespace corvane::test_jobs {

using platform::kUnset;

using RecordKey = std::tuple<std::uint32_t, RecordType, int>;

/// Every record of the job by its number, type and flags, in the order of their numbers.
inline std::vector<RecordKey> RecordsOf(const CCorvaneDoc& job) {
  std::vector<RecordKey> keys;
  for (const CSurveyFileRecord& record : job.GetRecordIndex()) {
    keys.emplace_back(record.GetId().GetNumber(), record.GetTypeId(), record.GetRecordFlags().toInt());
  }
  std::ranges::sort(keys);
  return keys;
}

/// A design point as text, to the tenth of a millimetre, or why there is none.
inline QString DesignText(const std::optional<CLocation>& point) {
  if (!point) return "none";
  return QString("%1 %2 %3").arg(point->x, 0, 'f', 4).arg(point->y, 0, 'f', 4).arg(point->z, 0, 'f', 4);
}

/// What the roads and surfaces of the job give: each road's centre line and a point of each side of its cross
/// section at three stations, and each surface's elevation at the middle of three of its triangles.
inline QStringList DesignsOf(const CCorvaneDoc& job) {
  constexpr double kOffset = 3;
  QStringList designs;
  // By name: the job lists its roads in the order they were read, which a compaction may change between a road of a
  // road file and one of an older job.
  std::vector<CRoadRecord*> roads = GetJobRoads(job).Roads();
  std::ranges::sort(roads, {}, [](const CRoadRecord* road) { return road->GetName(); });
  for (CRoadRecord* road : roads) {
    const CPolyRecord& centre = road->GetAlignment();
    const double start = centre.GetStartStation();
    const double end = centre.GetEndStation();
    for (const double station : {start + 1, (start + end) / 2, end - 1}) {
      QString line = QString("%1 at %2:").arg(road->GetName()).arg(station, 0, 'f', 3);
      for (const double offset : {-kOffset, 0.0, kOffset}) {
        const std::optional<StationPoint> point = road->GetLocationOnCrossSection(station, offset);
        line += " | " + DesignText(point ? std::optional(point->location) : std::nullopt);
      }
      designs << line;
    }
  }
  std::vector<CDbId> surfaces;
  for (const CDtm* surface : GetDtmDatabase(job).Surfaces()) surfaces.push_back(surface->GetRecordId());
  for (const CDbId& id : surfaces) {
    // As every user of a surface takes it: built again first where its points changed.
    CDtm* surface = nullptr;
    if (!GetDtmDatabase(job).GetSurface(id, surface) || !surface) {
      designs << "a surface not built";
      continue;
    }
    const int count = surface->GetTriangleCount();
    designs << QString("%1: %2 triangles").arg(surface->GetName()).arg(count);
    for (const int index : {0, count / 2, count - 1}) {
      if (index < 0) continue;
      CLocation middle(0, 0, 0);
      for (const DtmVertex& corner : surface->GetTriangle(index).vertices) {
        middle = middle.Add({corner.easting / 3, corner.northing / 3, 0});
      }
      double elevation = kUnset;
      designs << DesignText(surface->GetElevation(middle, &elevation)
                                ? std::optional(CLocation(middle.x, middle.y, elevation))
                                : std::nullopt);
    }
  }
  return designs;
}

/// Every opening of the job leaves a note of it, which the exports that carry the notes write.
inline constexpr char kOpeningNote[] = "Job opened with version";

/// The export's lines, without the clock times and the notes of the job's openings, which differ between two exports
/// of one job. A job file is read for its records, `label` naming its copy: the kind of each, and each point's name.
inline QStringList ExportedContents(const QByteArray& bytes, const QString& label, bool isJobFile) {
  QStringList contents;
  if (isJobFile) {
    const QString path = test::WriteFile("exported-" + label + ".survey", bytes);
    CSurveyFile file;
    if (!file.Open(path, JobFileMode::Read)) return {"not a job file"};
    while (const std::unique_ptr<CSurveyFileRecord> record = file.ReadRecord()) {
      const auto* note = RecordCast<CSurveyFileRecordNote>(record.get());
      if (note && note->m_text.startsWith(kOpeningNote)) continue;
      const auto* point = RecordCast<CSurveyFileRecordPointMetaData>(record.get());
      contents << QString("%1 %2").arg(static_cast<int>(record->GetTypeId())).arg(point ? point->m_pointName : "");
    }
    std::ignore = file.Close();  // read only
    return contents;
  }
  static const QRegularExpression kTimes(
      R"(\d{4}-\d\d-\d\d|\d\d-\d\d-\d{4}|\d\d?:\d\d(:\d\d)?(\.\d+)?|\d\d?/\d\d?/\d{2,4})");
  static const QRegularExpression kOpeningRecord(
      QString(R"(\s*<NoteRecord [^>]*>\s*<Notes>\s*<Note>%1[^<]*</Note>\s*</Notes>\s*</NoteRecord>)")
          .arg(kOpeningNote));
  static const QRegularExpression kOpeningLine(QString("--%1[^\r\n]*\r?\n").arg(kOpeningNote));
  QString text = QString::fromLatin1(bytes);
  text.replace(kTimes, "#").replace(kOpeningRecord, "").replace(kOpeningLine, "");
  return text.split('\n');
}

}  // namespace corvane::test_jobs
