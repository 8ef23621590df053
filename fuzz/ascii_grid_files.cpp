// ASCII grids that the coordinate-system manager imports into combined projection grids and projection shift grids.
#include <QCoreApplication>
#include <QDir>

#include "cscore/document/app_manager.h"
#include "cscore/editors/projection_grid_files.h"
#include "placed_file.h"
#include "platform/system/components.h"

namespace {

using namespace cscore;

/// Imports the file; a grid that imports is written to the resource directory and opened again, and must then say
/// what it covers.
void Import(const char* component, const QString& path) {
  const auto grid = platform::CreateComponent<IProjectionGridFile>(component);
  if (!grid) std::abort();
  if (Failed(grid->ImportAsciiFile(path))) return;
  if (Failed(grid->WriteGrid("fuzzed", true)) || Failed(grid->OpenGrid(QDir::temp().filePath("fuzzed")))) std::abort();
  const auto* orientation = dynamic_cast<const IGridOrientation*>(grid.get());
  bool south = false;
  if (!orientation || Failed(orientation->IsSouthPositive(south))) std::abort();
  if (const auto* combined = dynamic_cast<const ICombinedProjectionGrid*>(grid.get())) {
    double west = 0;
    double east = 0;
    if (Failed(combined->GetWest(west)) || Failed(combined->GetEast(east)) || !(west < east)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication* const application = new QCoreApplication(*argc, *argv);
  std::ignore = application;
  GetAppManager().SetResourceDirectory(QDir::tempPath());
  return 0;
}

// Whatever the file holds, it imports as a grid that can be written and read back, or is refused.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString path = corvane::fuzzing::PlaceInTemporaryFile(
      "fuzzed.txt", {reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)});
  Import(kCombinedProjectionGridId, path);
  Import(kShiftGridFileId, path);
  return 0;
}
