/*
 * Builds a name for a staked point from a design name and the job's naming rule, and asks the
 * surveyor when names repeat. Names count as the same without regard to case, and the question
 * comes up only on a match.
 */
#include "corvane/format/point_naming.h"

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/settings/settings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kSamePointTwice{2892};

bool SameName(const QString& first, const QString& second) {
  return first.compare(second, Qt::CaseInsensitive) == 0;
}

bool ConfirmSamePoint() {
  return MessageBoxByIdType(kSamePointTwice, MessageStyle::YesNo | MessageStyle::Question) == DialogResult::Yes;
}

}  // namespace

QString MakeDerivedPointName(const CJobFileDoc& job, const QString& designName, const QString& nextName) {
  const StakeSettings& stake = job.Settings().m_stake;
  // An empty design name overrides the chosen rule, because a prefix or suffix alone would name
  // nothing.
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

bool CheckPointNamesDiffer(const QString& first, const QString& second) {
  return !SameName(first, second) || ConfirmSamePoint();
}

bool CheckThreePointNamesDiffer(const QString& first, const QString& second, const QString& third) {
  // All three pairs are compared, since "A", "B", "a" repeats without two neighbours being equal;
  // the surveyor is still asked once.
  const bool repeated = SameName(first, second) || SameName(first, third) || SameName(second, third);
  return !repeated || ConfirmSamePoint();
}

}  // namespace corvane
