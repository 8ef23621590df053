#pragma once

#include <QString>
#include <QStringList>

#include "cscore/namespace.h"

namespace cscore {

/// Which files of a folder a page offers.
enum class tFileChoice {
  /// Only files that may be written, are not hidden and have no other attribute.
  Writable,
  /// Read-only files too.
  AnyPlain,
};

/// The names, without folder, of the plain files of `directory` that match `pattern` ("*.dgf") in any letter case,
/// sorted without regard to case.
QStringList ListResourceFiles(const QString& directory, const QString& pattern, tFileChoice choice);

/// A file of that folder, whatever the separator that the folder ends with.
QString FileInDirectory(const QString& directory, const QString& name);

}  // namespace cscore
