/*
 * Sorts a path into a kind by comparing its extension with a short table, the branded job
 * extension first and then three fixed ones; what the file holds plays no part.
 */
#include "corvane/document/job_file_kind.h"

#include <utility>

#include "branding/branding_info.h"
#include "framework/files/path_names.h"

namespace corvane {

JobFileKind GetJobFileKind(const QString& path) {
  const QString extension = GetFileExtension(path);
  const QString jobExtension = branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension();
  // The order matters, as the first match wins: were the branded extension "job", such files would
  // be Job and never LegacyJob.
  const std::pair<QString, JobFileKind> kKinds[] = {{jobExtension, JobFileKind::Job},
                                                    {QStringLiteral("job"), JobFileKind::LegacyJob},
                                                    {QStringLiteral("dc"), JobFileKind::DcFile},
                                                    {QStringLiteral("qwf"), JobFileKind::ExchangeXml}};
  for (const auto& [known, kind] : kKinds) {
    if (extension.compare(known, Qt::CaseInsensitive) == 0) return kind;
  }
  return JobFileKind::Other;
}

}  // namespace corvane
