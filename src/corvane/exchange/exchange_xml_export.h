#pragma once

#include <QStringList>

namespace corvane {

enum class ConverterExportResult { Written, Cancelled, Failed };

/// Writes the open job, as it is on the disk, as an exchange-XML job file through the converter library, with
/// progress that the surveyor may cancel. A cancelled or failed file is removed. The converter's messages go to
/// `reasons`.
[[nodiscard]] ConverterExportResult ExportExchangeXml(const QString& outputPath, QStringList* reasons = nullptr);

}  // namespace corvane
