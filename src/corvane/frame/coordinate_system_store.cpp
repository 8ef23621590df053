#include "corvane/frame/coordinate_system_store.h"

#include <algorithm>

#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/document/job_document.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr int kRecordNameLength = 32;
constexpr int kLastSiteNumber = 1000;
constexpr TextId kNumberedSiteName{4022};

/// A site, or a zone of any group, already has the name.
bool DatabaseHoldsName(CCoordinateSystemSelect& database, const QString& name) {
  if (database.SiteExists(name)) {
    return true;
  }
  const QStringList groups = database.ListZoneGroups();
  return std::ranges::any_of(groups, [&](const QString& group) { return database.ZoneInGroupExists(group, name); });
}

}  // namespace

QString MakeSiteName(const QString& jobFilePath, bool unique, CCoordinateSystemSelect& database) {
  const QString jobName = RemoveFileExtension(GetFileNameFromPath(jobFilePath));
  if (!unique) {
    return jobName.left(kRecordNameLength);
  }
  QString name;
  for (int number = 1; number <= kLastSiteNumber; ++number) {
    name = FormatResourceStringValue(kNumberedSiteName, number, jobName).left(kRecordNameLength);
    if (!DatabaseHoldsName(database, name)) {
      break;
    }
  }
  return name;
}

QString MakeSiteName(bool unique) {
  const CCorvaneDoc* document = GetJobDocument();
  return MakeSiteName(document ? document->GetJobFilePath() : QString(), unique, CCoordinateSystemSelect::Instance());
}

}  // namespace corvane
