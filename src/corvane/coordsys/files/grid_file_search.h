#pragma once

#include <QString>

#include "corvane/namespace.h"

// A job stores the names of its projection grids, which are looked for among the files of the geodata folder: by file
// name where the job gives one, otherwise by the name in each file's header. Both compared without regard to case; the
// results are bare file names.
namespace corvane {

class CCoordinateSystemSelect;

/// Both files of a two-file projection grid (".pgf"). Whatever was found is given, also when the other was not.
[[nodiscard]] bool FindProjectionGridFiles(const QString& folder, const QString& firstName, const QString& secondName,
                                           QString& firstFile, QString& secondFile);
/// A combined projection grid (".pjg").
[[nodiscard]] bool FindCombinedGridFile(const QString& folder, const QString& name, QString& file);
/// A projection shift grid (".sgf").
[[nodiscard]] bool FindShiftGridFile(const QString& folder, const QString& name, QString& file);

/// The shift files of the database's grid datum of that name; what the database does not give is left as it was.
void GetDatumGridFileNames(CCoordinateSystemSelect& database, const QString& datumName, QString& latitudeFile,
                           QString& longitudeFile, QString& verticalFile);

}  // namespace corvane
