#pragma once

#include <vector>

#include <QStringList>

#include "corvane/namespace.h"

namespace corvane {

/// The lines of a text file for viewing, each one cell, or a CSV file's lines cut into their fields.
class CTextFileReader {
 public:
  virtual ~CTextFileReader() = default;

  /// False when the file cannot be read.
  [[nodiscard]] bool ReadFile(const QString& path);
  void AddLine(const QString& line);

  [[nodiscard]] const std::vector<QStringList>& Rows() const { return m_rows; }
  [[nodiscard]] int GetColumnCount() const { return m_columnCount; }
  [[nodiscard]] bool IsCsv() const { return m_csv; }

  /// The first row holds the titles of the columns. Set before reading.
  bool m_headerRow = false;

 private:
  std::vector<QStringList> m_rows;
  int m_columnCount = 1;
  QString m_path;
  bool m_csv = false;
};

}  // namespace corvane
