#include "corvane/format/point_naming.h"

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/settings/settings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kSamePointTwice{2892};

const CJobFileDoc& Job() {
  return *GetJobDocumentSettings();
}

bool SameName(const QString& first, const QString& second) {
  return first.compare(second, Qt::CaseInsensitive) == 0;
}

bool ConfirmSamePoint() {
  return MessageBoxByIdType(kSamePointTwice, MessageStyle::YesNo | MessageStyle::Question) == DialogResult::Yes;
}

}  // namespace

QString GetNextFreePointName(const QString& name) {
  return Job().GetNextPointName(name);
}

QString IncrementPointNameInJob(const QString& name, bool untilFree, int step) {
  return Job().IncrementPointName(name, untilFree, step);
}

QString MakeDerivedPointName(const CJobFileDoc& job, const QString& designName, const QString& nextName) {
  const StakeSettings& stake = GetSettings().m_stake;
  switch (designName.isEmpty() ? PointNaming::NextFree : stake.naming) {
    case PointNaming::Prefix:
      return stake.namingPrefix + designName;
    case PointNaming::Suffix:
      return designName + stake.namingSuffix;
    case PointNaming::AddNumber:
      return job.IncrementPointName(designName, false, stake.namingAddNumber);
    case PointNaming::NextFree:
      break;
  }
  return job.GetNextPointName(nextName);
}

CPointRecord* GetNextPointInJob(const QString& name) {
  return Job().GetPointAfter(name);
}

CPointRecord* GetPreviousPointInJob(const QString& name) {
  return Job().GetPointBefore(name);
}

bool CheckPointNamesDiffer(const QString& first, const QString& second) {
  return !SameName(first, second) || ConfirmSamePoint();
}

bool CheckThreePointNamesDiffer(const QString& first, const QString& second, const QString& third) {
  const bool repeated = SameName(first, second) || SameName(first, third) || SameName(second, third);
  return !repeated || ConfirmSamePoint();
}

}  // namespace corvane
