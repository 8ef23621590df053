// Blocks of records that the coordinate-system manager's clipboard and drops bring from other programs.
#include "csmanager/record_sets.h"

#include "cscore/records/database.h"
#include "csmanager/editor_document.h"

namespace {

csmanager::CVARNUDoc2& Document() {
  // Made at the first call and kept for the whole process, so every input is read against the same
  // document.
  static csmanager::CVARNUDoc2 document(true);
  if (!document.GetDatabase()) document.SetDatabase(std::make_unique<cscore::tGeolibDatabase>());
  return document;
}

template <class Set>
void ReadAndWriteAgain(QByteArrayView block) {
  csmanager::tSetReadFailure failure = csmanager::tSetReadFailure::None;
  // A refused block gives an empty result and ends here; the reason left in failure is not looked
  // at.
  if (const auto set = Set::Read(Document(), block, failure)) {
    std::ignore = set->WriteText();
    std::ignore = set->WriteBlock();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView block(data, static_cast<qsizetype>(size));
  // Both kinds of set are tried on the same bytes.
  ReadAndWriteAgain<csmanager::CSimpleRecordSet>(block);
  ReadAndWriteAgain<csmanager::CDependantRecordSet>(block);
  return 0;
}
