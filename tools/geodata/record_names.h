#pragma once

#include <set>

#include "components/database/record.h"

namespace geodata {

/// Gives out names that the field program accepts (1 to 32 printable ASCII characters), each only once.
class RecordNames {
 public:
  /// The name is abbreviated if need be. `code` is the EPSG code, which goes into the notes, and into a name that would
  /// otherwise be cut or be given twice.
  void Name(components::Record& record, const QString& name, int code);

 private:
  std::set<QString> m_taken;
};

}  // namespace geodata
