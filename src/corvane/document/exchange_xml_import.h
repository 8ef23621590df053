#pragma once

#include <QString>

#include "corvane/document/import_options.h"

namespace corvane {

class CCorvaneDoc;

/// An exchange-XML job brought into the open one: the exchange area's converter reads it into records, which are
/// merged as another job's are. Without the converter, which the exchange area registers, such a file is refused.
class ExchangeXmlImport {
 public:
  ExchangeXmlImport(CCorvaneDoc& job, ImportOptions options) : m_job(job), m_options(options) {}

  /// A cancelled conversion loads nothing; it is told with `report`, and noted as the import's cancel.
  [[nodiscard]] bool Import(const QString& path, const QString& displayName);

 private:
  CCorvaneDoc& m_job;
  ImportOptions m_options;
};

}  // namespace corvane
