#pragma once

#include "framework/settings/ini_file.h"
#include "rtk/receiver_error.h"

namespace rtk {

/// "BaseTypeConfigFile.ini": named sets of commands that set a receiver up as a base. Base types are numbered from 1,
/// and 0 means automatic.
class CMarkonBaseParametersFile : public CIniFile {
 public:
  [[nodiscard]] bool Load();

  /// The names for a pick list, each at its number.
  [[nodiscard]] QStringList LoadBaseTypeList() const;
  /// BadReply when the type has no commands.
  [[nodiscard]] rtkReceiverError LoadBaseTypeCommands(const QString& baseType, QStringList& commands) const;

  /// Ignores case; 0 for a name that is not listed.
  [[nodiscard]] int FindBaseTypeIndex(const QString& baseType) const;
  /// "Automatic" for a number that is not listed.
  [[nodiscard]] QString GetBaseTypeName(int number) const;

 private:
  [[nodiscard]] QStringList TypeNames() const;
};

}  // namespace rtk
