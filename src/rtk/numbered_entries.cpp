#include "rtk/numbered_entries.h"

namespace rtk {

QStringList ReadNumberedValues(const CIniFile& file, const QString& section, const QString& keyPrefix,
                               int firstNumber) {
  QStringList values;
  while (const auto value = file.GetString(section, keyPrefix + QString::number(firstNumber + values.size())))
    values += *value;
  return values;
}

QStringList ReadNumberedNames(const CIniFile& file, const QString& section, const QString& keyPrefix) {
  QStringList names = ReadNumberedValues(file, section, keyPrefix, 1);
  for (QString& name : names) name = name.section(u',', 0, 0).section(u'=', 0, 0);
  return names;
}

}  // namespace rtk
