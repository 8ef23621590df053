#pragma once

#include <QDate>
#include <QString>

namespace corvane {

/// The full path of the open job; empty without one.
[[nodiscard]] QString GetJobFileName();

/// The job's name with month and day: "Site12_0307".
[[nodiscard]] QString MakeSessionNameForDate(QDate date);

/// `base` and `extension` (with its dot) joined, with a number between them if that file exists: "Log  0.txt".
[[nodiscard]] QString MakeUniqueFileName(const QString& base, const QString& extension);

}  // namespace corvane
