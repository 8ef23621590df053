#pragma once

#include <QStringList>

#include "framework/settings/ini_file.h"
#include "rtk/namespace.h"

// Lists that a settings file holds under the keys "Type1", "Type2" and so on. They end at the first number missing.
namespace rtk {

[[nodiscard]] QStringList ReadNumberedValues(const CIniFile& file, const QString& section, const QString& keyPrefix,
                                             int firstNumber);

/// Numbered from 1; of each value only the name before the first "," or "=" counts.
[[nodiscard]] QStringList ReadNumberedNames(const CIniFile& file, const QString& section, const QString& keyPrefix);

}  // namespace rtk
