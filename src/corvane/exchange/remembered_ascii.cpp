/*
 * Ties one shared set of text-file layout values to their profile keys. RememberAsciiLayout
 * registers a callback that hands the shared values to Exchange, which pairs each key with its
 * field. RememberedAsciiLayout returns a reference to that same object, so a caller's changes are
 * what the next exchange works on.
 */
#include "corvane/exchange/remembered_ascii.h"

#include "corvane/settings/profile_exchange.h"
#include "corvane/settings/remembered_values.h"
#include "framework/run_memory.h"

namespace corvane {
namespace {

// The keys stay as spelled even where they differ from the field, as with AsciiImportSkipFirstList
// for skipFirstLine: under a changed key, a value stored earlier would no longer be found.
void Exchange(const ProfileSection& section, AsciiValues& values) {
  section.Exchange("AsciiDelimiter", values.delimiter);
  section.Exchange("AsciiImportUnit", values.importUnit);
  section.Exchange("AsciiImportFormat", values.importFormat);
  section.Exchange("AsciiImportSkipFirstList", values.skipFirstLine);
  section.Exchange("AsciiFileImportName", values.importName);
  section.Exchange("AsciiFileImportElev", values.importElevation);
  section.Exchange("AsciiFileImportDesc", values.importDescription);
  section.Exchange("AsciiFileNameColumn", values.nameColumn);
  section.Exchange("AsciiFileNorthingColumn", values.northingColumn);
  section.Exchange("AsciiFileEastingColumn", values.eastingColumn);
  section.Exchange("AsciiFileElevColumn", values.elevationColumn);
  section.Exchange("AsciiFileDescColumn", values.descriptionColumn);
  section.Exchange("AsciiFileColumns", values.columns);
  section.Exchange("AsciiFileUseMissingElevation", values.useMissingElevation);
  section.Exchange("AsciiFileMissingElevationValue", values.missingElevationValue);
  section.Exchange("AsciiFileExportOrderLatiLong", values.latitudeFirst);
  section.Exchange("ExportCoordToFileType", values.exportType);
}

}  // namespace

AsciiValues& RememberedAsciiLayout() {
  static framework::RunMemory<AsciiValues> values;
  return *values;
}

void RememberAsciiLayout() {
  RememberWithTheGlobals(
      "text files", {.exchange = [](const ProfileSection& section) { Exchange(section, RememberedAsciiLayout()); }});
}

}  // namespace corvane
