// OPUS solution reports in XML, as mailed back by the processing service and kept in a folder of the field computer.
#include "answered_boxes.h"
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

// A report that cannot be parsed is told with a message.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  corvane::fuzzing::AnswerEveryBox<framework::DialogResult::Ok>(argc, argv);
  return 0;
}

// The file is recognised by its first line, so that every input reaches the XML reader. Whatever follows, the report
// is read or refused: never a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray file =
      "<!-- <OPUS_SOLUTION -->\n" + QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString path = platform::HomePath("fuzzed.xml");
  if (!platform::ReplaceFile(path, file)) std::abort();
  corvane::CGpsDataSheet sheet;
  if (sheet.Open(path)) WalkMarks(sheet);
  return 0;
}
