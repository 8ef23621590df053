#include "rtk/base_parameters_file.h"

#include "framework/text/resource_strings.h"
#include "rtk/numbered_entries.h"

namespace rtk {
namespace {

constexpr TextId kAutomaticBaseType{6135};

}  // namespace

bool CMarkonBaseParametersFile::Load() {
  SetFileNextToProgram("BaseTypeConfigFile.ini");
  return IsOpen() || Open();
}

QStringList CMarkonBaseParametersFile::TypeNames() const {
  return ReadNumberedNames(*this, "BaseTypes", "Type");
}

QStringList CMarkonBaseParametersFile::LoadBaseTypeList() const {
  return QStringList{LoadResourceString(kAutomaticBaseType)} + TypeNames();
}

rtkReceiverError CMarkonBaseParametersFile::LoadBaseTypeCommands(const QString& baseType, QStringList& commands) const {
  commands = ReadNumberedValues(*this, baseType, "Command", 0);
  return commands.isEmpty() ? rtkReceiverError::BadReply : rtkReceiverError::Ok;
}

int CMarkonBaseParametersFile::FindBaseTypeIndex(const QString& baseType) const {
  const QStringList names = TypeNames();
  for (int number = 1; number <= names.size(); ++number) {
    if (names[number - 1].compare(baseType, Qt::CaseInsensitive) == 0) return number;
  }
  return 0;
}

QString CMarkonBaseParametersFile::GetBaseTypeName(int number) const {
  return TypeNames().value(qsizetype{number} - 1, "Automatic");
}

}  // namespace rtk
