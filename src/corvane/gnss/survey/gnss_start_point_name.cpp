#include "corvane/gnss/survey/gnss_start_point_name.h"

#include "corvane/document/job_document.h"
#include "corvane/format/point_naming.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"

namespace corvane {
namespace {

constexpr QStringView kBasePrefix = u"BASE_";
constexpr QStringView kCorrectionStationPrefix = u"RTCM";
constexpr QStringView kRestartName = u"1";

}  // namespace

bool IsReservedGnssStartName(const QString& name) {
  return name.startsWith(kBasePrefix, Qt::CaseInsensitive) ||
         name.startsWith(kCorrectionStationPrefix, Qt::CaseInsensitive);
}

QString GetGnssCollectionNameAfter(const CJobFileDoc& job, const QString& last) {
  const QString next = job.GetNextPointName(last);
  return IsReservedGnssStartName(next) ? job.GetNextPointName(kRestartName.toString()) : next;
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

}  // namespace corvane
