#pragma once

#include <QString>
#include <QStringList>

#include "csmanager/namespace.h"

namespace csmanager {

/// Writes the file names one a line, each ended by a carriage return and a line feed, in the Western code page,
/// replacing the file; false when it cannot be written.
[[nodiscard]] bool SaveFileNameList(const QString& path, const QStringList& names);

}  // namespace csmanager
