#pragma once

#include <QDate>
#include <QString>

#include "corvane/namespace.h"

namespace corvane {

class CJobFileDoc;

/// The job's name with month and day: "Site12_0307".
[[nodiscard]] QString MakeSessionNameForDate(const CJobFileDoc& job, QDate date);

/// `base` and `extension` (with its dot) joined, with a number between them if that file exists: "Log  0.txt".
[[nodiscard]] QString MakeUniqueFileName(const QString& base, const QString& extension);

}  // namespace corvane
