// Coordinate-system databases as the manager opens them from a file, and the records of one as the manager's stream
// reads them from a block that it passes on, such as the clipboard's.
#include "answered_boxes.h"
#include "cscore/base/stream.h"
#include "cscore/document/document.h"
#include "cscore/records/database.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/ellipsoid_record.h"
#include "cscore/records/geoid_records.h"
#include "cscore/records/site_record.h"
#include "cscore/records/zone_based_site_record.h"
#include "cscore/records/zone_group_record.h"
#include "cscore/records/zone_kinds.h"
#include "placed_file.h"

namespace {

using namespace cscore;

/// The start of a database file: its signature, the format and the upgrade level. The records follow, compressed.
constexpr QByteArrayView kFileStart("Coordinate System Database\x1A\x01\x00\x00\x00", 31);

/// A file that loads is opened as the manager opens it, into the lists of its screens. One that does not is only
/// loaded: opening would tell the surveyor so in a message box, whose making takes most of a run.
void Open(const char* name, QByteArrayView file) {
  const QString path = corvane::fuzzing::PlaceInTemporaryFile(name, file);
  CVARNUDoc document;
  if (!document.LoadDatabase(path, false)) return;
  if (document.OpenForReading(path) != tAutomationResult::Ok) std::abort();
}

/// Reads a record of that kind from the bytes; one that reads is copied and written.
template <class Kind>
void ReadRecord(QByteArrayView bytes) {
  tMemoryInputStream stream(bytes);
  const Kind record(stream);
  if (stream.Failed()) return;
  tDynamicMemoryOutputStream written;
  record.Clone()->Write(written);
}

template <class... Kinds>
void ReadRecords(QByteArrayView bytes) {
  (ReadRecord<Kinds>(bytes), ...);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  corvane::fuzzing::AnswerEveryBox<framework::DialogResult::Ok>(argc, argv);
  return 0;
}

// Whatever the bytes hold, as a whole file, as the records of a file or as one record of any kind, they are read
// or refused with a message: never a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  Open("fuzzed.zcf", bytes);
  // The fuzzer is spared the compression: the bytes are also the records of a file.
  Open("records.zcf", kFileStart.toByteArray() + qCompress(bytes.toByteArray()));
  ReadRecords<tEllipsoidRecord, tGeoidGridRecord, tSiteCalibrationGeoidRecord, tNoDatumConversionRecord,
              tMolodenskyRecord, tSevenParameterRecord, tMultipleRegressionRecord, tDatumGridRecord, tZoneGroupRecord,
              tLatLongZoneRecord, tAlbersZoneRecord, tCassiniZoneRecord, tKrovakZoneRecord,
              tLambertOneParallelZoneRecord, tLambertTwoParallelZoneRecord, tMercatorZoneRecord, tNZMapGridZoneRecord,
              tObliqueConformalCylindricalZoneRecord, tObliqueMercatorAngleZoneRecord,
              tObliqueMercatorTwoPointsZoneRecord, tObliqueStereographicZoneRecord, tPlaneZoneRecord,
              tPolarStereographicZoneRecord, tRDStereographicZoneRecord, tTransverseMercatorZoneRecord,
              tUKNationalGridZoneRecord, tDenmarkZoneRecord, tHungarianZoneRecord, tDoubleStereographicZoneRecord,
              tGridProjectionZoneRecord, tZoneBasedSiteRecord, tLatLongSiteRecord, tDirectSiteCalibrationRecord>(bytes);
  return 0;
}
