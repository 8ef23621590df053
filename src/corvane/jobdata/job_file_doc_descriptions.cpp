#include <optional>

#include <QRegularExpression>

#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/settings/settings.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/files/file.h"
#include "platform/text/code_pages.h"
#include "platform/text/control_characters.h"

namespace corvane {
namespace {

constexpr TextId kCannotOpenFile{5623};
constexpr TextId kLinesWithoutText{9964};

/// The file's lines without the blanks around them; nothing when there is no such file. Its text is of the code page or
/// UTF-8, as an editor or the description list saves it, each letter as the file holds it.
std::optional<QStringList> ReadDescriptionFile(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  const std::optional<QByteArray> bytes = platform::ReadWholeFile(path);
  if (!bytes) {
    MessageBoxText(FormatResourceStringValue(kCannotOpenFile, path));
    return std::nullopt;
  }
  QStringList lines;
  // A zero byte or another control character, as damage leaves in the file, would be offered as a description that
  // shows cut short where the point takes it whole: such a line is left out, and the surveyor told which.
  QStringList linesWithoutText;
  for (const QString& line : platform::DecodeCodePageOrUtf8(*bytes, framework::GetCodePage()).split(u'\n')) {
    if (platform::HoldsControlCharacter(line)) {
      linesWithoutText += QString::number(lines.size() + linesWithoutText.size() + 1);
    } else {
      lines.append(line.trimmed());
    }
  }
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();  // after the last line end
  if (!linesWithoutText.isEmpty())
    MessageBoxText(FormatResourceStringValue(kLinesWithoutText, path, linesWithoutText.join(", ")));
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
