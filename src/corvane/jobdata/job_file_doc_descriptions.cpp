#include <optional>

#include <QRegularExpression>

#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/settings/settings.h"
#include "framework/files/buffered_file.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kCannotOpenFile{5623};

/// The file's lines without the blanks around them; nothing when there is no such file.
std::optional<QStringList> ReadDescriptionFile(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  CFileCE file;
  if (!file.Open(path, OpenMode::Read)) {
    MessageBoxText(FormatResourceStringValue(kCannotOpenFile, path));
    return std::nullopt;
  }
  QStringList lines;
  for (QString line; file.ReadString(line);) lines.append(line.trimmed());
  return lines;
}

}  // namespace

void CJobFileDoc::RebuildDescriptionDatabase() {
  m_descriptions->Clear();
  if (!m_settings.m_descriptions.loadFromJobFile) return;
  for (const CPointRecord* point : m_points->Points()) m_descriptions->Offer(point->GetDescription());
}

void CJobFileDoc::OfferDescriptionOf(const CPointRecord& point) {
  const DescriptionSettings& settings = m_settings.m_descriptions;
  if (settings.loadFromJobFile && settings.addNewDescription) m_descriptions->Offer(point.GetDescription());
}

bool CJobFileDoc::LoadCodedDescriptions(const QString& path) {
  static const QRegularExpression kSeparator("[ \t]");
  const std::optional<QStringList> lines = ReadDescriptionFile(path);
  if (!lines) return false;
  for (const QString& line : *lines) {
    const qsizetype separator = line.indexOf(kSeparator);
    if (separator > 0) m_descriptions->AddCodedDescription(line.first(separator), line.sliced(separator).trimmed());
  }
  return true;
}

bool CJobFileDoc::LoadDescriptionList(const QString& path) {
  const std::optional<QStringList> lines = ReadDescriptionFile(path);
  if (!lines) return false;
  for (const QString& line : *lines) m_descriptions->Offer(line);
  return true;
}

}  // namespace corvane
