/*
 * Turns a file's text into rows, where ReadFile settles from the suffix alone whether AddLine cuts
 * each line at commas.
 */
#include "corvane/exchange/text_file_reader.h"

#include <QFileInfo>

#include "corvane/exchange/exchange_values.h"
#include "framework/text/string_tokenizer.h"
#include "platform/files/file.h"

namespace corvane {

bool CTextFileReader::ReadFile(const QString& path) {
  m_csv = QFileInfo(path).suffix().compare("csv", Qt::CaseInsensitive) == 0;
  const std::optional<QByteArray> bytes = ReadWholeFile(path);
  if (!bytes) return false;
  m_path = path;
  QString text = DecodeTextFile(*bytes);
  EndLinesAtLoneCarriageReturns(text);
  text.replace("\r\n", "\n");
  QStringList lines = text.split(u'\n');
  // Text that ends in a line break splits into one empty piece too many: "a\nb\n" gives two rows,
  // while a blank line before the end stays.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  for (const QString& line : lines) AddLine(line);
  return true;
}

void CTextFileReader::AddLine(const QString& line) {
  if (!m_csv) {
    m_rows.push_back({line});
    return;
  }
  framework::CStringTokenizer tokenizer(line, ",");
  QStringList cells;
  while (const std::optional<QString> cell = tokenizer.GetNextToken()) cells.append(*cell);
  // The widest row sets the count, so shorter rows can have fewer cells than it.
  m_columnCount = std::max(m_columnCount, static_cast<int>(cells.size()));
  m_rows.push_back(std::move(cells));
}

}  // namespace corvane
