// NGS datasheets, the text reports on control marks that a surveyor downloads before going out.
#include "corvane/gnss/gps_data_sheet.h"
#include "platform/files/file.h"
#include "platform/files/home.h"

namespace {

/// Asks every mark for what the control import asks of it.
void WalkMarks(corvane::CGpsDataSheet& sheet) {
  while (std::unique_ptr<corvane::CGpsDataSheetPoint> mark = sheet.TakeFirstPoint()) {
    QStringList keys;
    mark->GetPositionKeys(keys);
    corvane::DataSheetPosition position;
    for (const QString& key : keys) {
      if (!mark->GetPosition(key, position)) std::abort();
    }
    std::ignore = mark->GetPreferredPosition(position);
    std::ignore = mark->GetControlOrthometricHeight();
  }
}

}  // namespace

// The file is recognised by its first line, so that every input reaches the datasheet reader. Whatever follows, the
// file is read or refused: never a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray file = "1        National Geodetic Survey\n" +
                          QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString path = platform::HomePath("fuzzed.txt");
  if (!platform::ReplaceFile(path, file)) std::abort();
  corvane::CGpsDataSheet sheet;
  if (sheet.Open(path)) WalkMarks(sheet);
  return 0;
}
