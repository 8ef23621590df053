#pragma once

#include <QString>
#include <QStringList>

#include "corvane/namespace.h"

namespace framework {
class XmlDocument;
}  // namespace framework

namespace corvane {

class CKdlData;

/// Reads a feature library file (XML, extension "kdl"; the schema is in docs/feature-library.md) into a `CKdlData`.
class CParseKDL {
 public:
  explicit CParseKDL(CKdlData& library) : m_library(library) {}

  /// False, with the reasons in `messages` and the library left empty, when the file cannot be read or has faults.
  [[nodiscard]] bool Parse(const QString& path, QStringList& messages);
  [[nodiscard]] bool ParseContents(const QByteArray& contents, const QString& path, QStringList& messages);

 private:
  [[nodiscard]] bool Read(const framework::XmlDocument& document, const QString& path, QStringList& messages);

  CKdlData& m_library;
};

}  // namespace corvane
