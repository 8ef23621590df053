/*
 * Turns the grid names of a job into file names by walking the folder in sorted order. A name that
 * contains the pattern's extension is compared with the entries themselves; for any other, the
 * header of one file after another is read until the search is satisfied. The look-up of datum
 * files goes through the database instead, and changes its current record.
 */
#include "corvane/coordsys/files/grid_file_search.h"

#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/files/geodata_files.h"
#include "corvane/coordsys/files/grid_files.h"

namespace corvane {
namespace {

constexpr auto kProjectionGridPattern = "*.pgf";
constexpr auto kCombinedGridPattern = "*.pjg";
constexpr auto kShiftGridPattern = "*.sgf";

// The asterisk is dropped, so "*.pgf" looks for ".pgf", and anywhere in the name, not only at its
// end.
bool NamesFile(const QString& name, const char* pattern) {
  return name.contains(QString(pattern).mid(1), Qt::CaseInsensitive);
}

bool SameName(const QString& first, const QString& second) {
  return first.compare(second, Qt::CaseInsensitive) == 0;
}

/// The first entry of the folder that the name names, by its file name or by its header.
template <class Reader>
bool ResolveOneGridFile(const QString& folder, const QString& name, const char* pattern, QString& file) {
  // Cleared first, so that a failed search does not leave the caller with an earlier result.
  file.clear();
  const bool byFileName = NamesFile(name, pattern);
  for (const QString& entry : ListFilesInFolder(folder, pattern)) {
    const QString found = byFileName ? entry : ReadGridName<Reader>(PathInFolder(folder, entry)).value_or(QString());
    // A file without a readable name gives an empty text, which would otherwise match an empty
    // name.
    if (!found.isEmpty() && SameName(found, name)) {
      file = entry;
      return true;
    }
  }
  return false;
}

}  // namespace

bool FindProjectionGridFiles(const QString& folder, const QString& firstName, const QString& secondName,
                             QString& firstFile, QString& secondFile) {
  firstFile.clear();
  secondFile.clear();
  // One rule serves both names: if only one of them has the extension, both are compared with the
  // header names.
  const bool byFileName = NamesFile(firstName, kProjectionGridPattern) && NamesFile(secondName, kProjectionGridPattern);
  for (const QString& entry : ListFilesInFolder(folder, kProjectionGridPattern)) {
    const QString found =
        byFileName ? entry : ReadGridName<CMorwickGridFile>(PathInFolder(folder, entry)).value_or(QString());
    if (found.isEmpty()) continue;
    // Two separate tests, because both names may be the same and one file then fills both results.
    if (SameName(found, firstName)) firstFile = entry;
    if (SameName(found, secondName)) secondFile = entry;
    if (!firstFile.isEmpty() && !secondFile.isEmpty()) return true;
  }
  return false;
}

bool FindCombinedGridFile(const QString& folder, const QString& name, QString& file) {
  return ResolveOneGridFile<CMorwickCombinedGridFile>(folder, name, kCombinedGridPattern, file);
}

bool FindShiftGridFile(const QString& folder, const QString& name, QString& file) {
  return ResolveOneGridFile<CMorwickShiftGridFile>(folder, name, kShiftGridPattern, file);
}

// FindGridDatum makes the datum current and GetAddRefInterface hands over the current record, so
// nothing else may be selected between the two.
void GetDatumGridFileNames(CCoordinateSystemSelect& database, const QString& datumName, QString& latitudeFile,
                           QString& longitudeFile, QString& verticalFile) {
  if (Failed(database.FindGridDatum(datumName))) return;
  const CMorwickProjectionRecord datum(database.GetAddRefInterface());
  const auto files = datum.GetGridDatumFiles();
  if (!files) return;
  latitudeFile = files->latitude;
  longitudeFile = files->longitude;
  // The vertical file is optional; a datum without one leaves the caller's value alone.
  if (files->vertical) verticalFile = *files->vertical;
}

}  // namespace corvane
