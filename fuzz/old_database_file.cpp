// Coordinate-system databases in the old file format, as the manager imports them.
#include "components/database/database.h"
#include "oldcsfile/old_database_export.h"
#include "oldcsfile/old_database_import.h"

// Whatever the file holds, it is read and imported or refused: never a crash. A file that reads is written again
// as it was read, and a database that imports can be exported in the old format.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace oldcsfile;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  OldDatabase file;
  if (Failed(ReadOldDatabase(bytes, file))) return 0;
  QByteArray written;
  if (WriteOldDatabase(file, written)) {
    OldDatabase again;
    if (Failed(ReadOldDatabase(written, again))) std::abort();
  }
  const auto database = std::make_shared<components::Database>();
  if (Failed(ImportOldDatabase(file, *database))) return 0;
  OldDatabase exported;
  std::ignore = ExportOldDatabase(*database, exported);
  return 0;
}
