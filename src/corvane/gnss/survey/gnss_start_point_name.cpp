#include "corvane/gnss/survey/gnss_start_point_name.h"

#include <memory>
#include <set>

#include "corvane/document/job_document.h"
#include "corvane/format/point_naming.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

constexpr QStringView kBasePrefix = u"BASE_";
constexpr QStringView kCorrectionStationPrefix = u"RTCM";
constexpr QStringView kRestartName = u"1";
/// What the offset pages add to the offset point's name for a reference measured for it and stored with it.
constexpr QStringView kOffsetReferenceSuffix = u"_REF";

/// A stake stored with GNSS is named by the stake naming and leaves the last GNSS point name as it was.
bool IsGnssStake(const CPointRecord& point) {
  const auto* observation = RecordCast<GnssObservationRecord>(point.GetHorizontalSourceRecord());
  return observation && observation->m_Classification == GnssClassification::Stakeout;
}

/// A point measured with GNSS, or offset from points measured so, whose storing made it the last GNSS point.
bool IsNumberedGnssPoint(const CPointRecord& point) {
  const CSurveyFileRecord* source = point.GetHorizontalSourceRecord();
  const bool offset =
      RecordCast<CSurveyFileRecordGpsOffset>(source) || RecordCast<CSurveyFileRecordGpsDistDistOffset>(source);
  return offset || (point.HasReduction() && !IsGnssStake(point));
}

QString PointNameOf(const CCorvaneDoc& job, const CDbId& metaData) {
  const auto* record = job.FindRecord<CSurveyFileRecordPointMetaData>(metaData);
  return record ? record->m_pointName : QString();
}

/// The references measured for an offset and stored under its name when it was stored: they join no series, so
/// that the GNSS points go on after the last of theirs, also once the offset point has been deleted.
std::set<CDbId> FindReferencesNamedAfterTheirOffset(const CCorvaneDoc& job) {
  std::set<CDbId> found;
  const auto addNamedAfter = [&](const CDbId& offsetPoint, const CDbId& reference) {
    const QString prefix = PointNameOf(job, offsetPoint) + kOffsetReferenceSuffix.toString();
    if (prefix.size() > kOffsetReferenceSuffix.size() &&
        PointNameOf(job, reference).startsWith(prefix, Qt::CaseInsensitive))
      found.insert(reference);
  };
  // Deleted offsets too: their references stay in the job.
  for (const auto* offset : job.GetRecordIndex().FindAll<CSurveyFileRecordGpsOffset>())
    addNamedAfter(offset->m_PointMetaData, offset->m_ReferencePoint);
  for (const auto* offset : job.GetRecordIndex().FindAll<CSurveyFileRecordGpsDistDistOffset>()) {
    addNamedAfter(offset->m_PointMetaData, offset->m_ReferencePoint1);
    addNamedAfter(offset->m_PointMetaData, offset->m_ReferencePoint2);
  }
  return found;
}

}  // namespace

bool IsReservedGnssStartName(const QString& name) {
  return name.startsWith(kBasePrefix, Qt::CaseInsensitive) ||
         name.startsWith(kCorrectionStationPrefix, Qt::CaseInsensitive);
}

QString GetGnssCollectionNameAfter(const CJobFileDoc& job, const QString& last) {
  const QString next = job.GetNextPointName(last);
  return IsReservedGnssStartName(next) ? job.GetNextPointName(kRestartName.toString()) : next;
}

QString GetGnssStoreNameAfterLast(const CCorvaneDoc& job) {
  const NextPointNames& names = job.NextNames();
  return GetGnssCollectionNameAfter(job, names.lastGnssPoint.isEmpty() ? names.currentPoint : names.lastGnssPoint);
}

QString GetGnssRoverStartName(const CCorvaneDoc& job) {
  const QString& last = job.NextNames().lastGnssPoint;
  const CPointRecord* base = job.GetCurrentSetup().GetGnssSetup().GetGnssBasePoint();
  const bool onBase = base && base->GetName().compare(last, Qt::CaseInsensitive) == 0;
  return onBase ? GetGnssCollectionStartName(job) : GetGnssCollectionNameAfter(job, last);
}

QString MakeGnssStakePointName(const CCorvaneDoc& job, const QString& designName) {
  const QString name = MakeDerivedPointName(job, designName, job.NextNames().currentPoint);
  // A prefix, suffix or increment that the surveyor chose makes the name from the design's on purpose.
  const bool nextFree = designName.isEmpty() || GetSettings().m_stake.naming == PointNaming::NextFree;
  return nextFree && IsReservedGnssStartName(name) ? GetGnssCollectionNameAfter(job, name) : name;
}

QString GetGnssCollectionStartName(const CJobFileDoc& job) {
  return GetGnssCollectionNameAfter(job, {});
}

QString FindLastGnssPointName(const CCorvaneDoc& job) {
  const CPointRecord* base = job.GetCurrentSetup().GetGnssSetup().GetGnssBasePoint();
  const std::set<CDbId> offsetReferences = FindReferencesNamedAfterTheirOffset(job);
  const CPointRecord* last = nullptr;
  for (const CPointRecord* point : job.GetPointDatabase().Points()) {
    // Records are filed in order, so the observation with the highest id is the one stored last.
    if (point == base || point->IsTemporary() || !IsNumberedGnssPoint(*point)) continue;
    if (offsetReferences.contains(point->GetMetaDataId())) continue;
    if (IsGnssCompanionName(point->GetName()) || IsReservedGnssStartName(point->GetName())) continue;
    if (!last || point->GetHorizontalSourceId() > last->GetHorizontalSourceId()) last = point;
  }
  return last ? last->GetName() : QString();
}

void GnssPointNumbering::Register() {
  RegisterJobCompanion("GNSS point numbering",
                       [](CCorvaneDoc& job) { return std::make_unique<GnssPointNumbering>(job); });
}

void GnssPointNumbering::JobOpened() {
  m_job.NextNames().lastGnssPoint = FindLastGnssPointName(m_job);
}

}  // namespace corvane
