// The classes of the database component, by name and by kind.
#include "components/database/csib.h"
#include "components/database/database.h"
#include "platform/system/components.h"

namespace components {
namespace {

// One row of the table below. The name serves creation through the platform, the kind serves
// creation while reading an archive, and both end in the same function.
struct RecordClass {
  const char* name;
  RecordKind kind;
  std::shared_ptr<Record> (*make)(RecordKind);
};

// For classes that are built without arguments. The kind is accepted only so that the function
// fits the pointer in RecordClass.
template <class Class>
std::shared_ptr<Record> Make(RecordKind) {
  return std::make_shared<Class>();
}

// One class serves all the zone kinds, so the kind has to be handed on; the new object could not
// know it otherwise.
std::shared_ptr<Record> MakeZone(RecordKind kind) {
  return std::make_shared<ZoneRecord>(kind);
}

// A kind needs a row here to be readable: RecordArchive creates records by kind, and without a row
// reading fails and Clone() returns null. A kind may stand under several names, as the oblique
// conformal one does; the lookup by kind then takes the first row, which here makes the same
// record as the second. The names become part of the registered ids, so renaming one breaks
// callers that create the class by its old name.
constexpr RecordClass kRecordClasses[] = {
    {"EllipsoidRecord", RecordKind::Ellipsoid, Make<EllipsoidRecord>},
    {"MolodenskyDatumRecord", RecordKind::MolodenskyDatum, Make<MolodenskyDatumRecord>},
    {"MultipleRegressionDatumRecord", RecordKind::MultipleRegressionDatum, Make<MultipleRegressionDatumRecord>},
    {"SevenParameterDatumRecord", RecordKind::SevenParameterDatum, Make<SevenParameterDatumRecord>},
    {"GridDatumRecord", RecordKind::GridDatum, Make<GridDatumRecord>},
    {"WGS84DatumRecord", RecordKind::Wgs84Datum, Make<WGS84DatumRecord>},
    {"GridGeoidRecord", RecordKind::GridGeoid, Make<GridGeoidRecord>},
    {"ConstantSeparationGeoidRecord", RecordKind::ConstantSeparationGeoid, Make<ConstantSeparationGeoidRecord>},
    {"SiteCalibratedGeoidRecord", RecordKind::SiteCalibratedGeoid, Make<SiteCalibratedGeoidRecord>},
    {"AlbersEqualAreaConicZoneRecord", RecordKind::AlbersZone, MakeZone},
    {"CassiniZoneRecord", RecordKind::CassiniZone, MakeZone},
    {"KrovakZoneRecord", RecordKind::KrovakZone, MakeZone},
    {"LambertConformalConicOneParallelZoneRecord", RecordKind::LambertOneParallelZone, MakeZone},
    {"MercatorZoneRecord", RecordKind::MercatorZone, MakeZone},
    {"NewZealandMapGridZoneRecord", RecordKind::NewZealandMapGridZone, MakeZone},
    // The field program and the coordinate-system manager each have their own name for this kind.
    {"ObliqueConformalConicZoneRecord", RecordKind::ObliqueConformalZone, MakeZone},
    {"ObliqueConformalCylindricalZoneRecord", RecordKind::ObliqueConformalZone, MakeZone},
    {"ObliqueMercatorAzimuthZoneRecord", RecordKind::ObliqueMercatorAzimuthZone, MakeZone},
    {"ObliqueStereographicZoneRecord", RecordKind::ObliqueStereographicZone, MakeZone},
    {"PlaneZoneRecord", RecordKind::PlaneZone, MakeZone},
    {"StereographicZoneRecord", RecordKind::PolarStereographicZone, MakeZone},
    {"RDStereographicZoneRecord", RecordKind::RdStereographicZone, MakeZone},
    {"TransverseMercatorZoneRecord", RecordKind::TransverseMercatorZone, MakeZone},
    {"UnitedKingdomNationalGridZoneRecord", RecordKind::UnitedKingdomNationalGridZone, MakeZone},
    {"DenmarkZoneRecord", RecordKind::DenmarkZone, MakeZone},
    {"HungarianEOVZoneRecord", RecordKind::HungarianEovZone, MakeZone},
    {"LambertConformalConicTwoParallelZoneRecord", RecordKind::LambertTwoParallelZone, MakeZone},
    {"ObliqueMercatorTwoPointsZoneRecord", RecordKind::ObliqueMercatorTwoPointsZone, MakeZone},
    {"DoubleStereographicZoneRecord", RecordKind::DoubleStereographicZone, MakeZone},
    {"GridProjectionZoneRecord", RecordKind::GridProjectionZone, MakeZone},
    {"ZoneGroupRecord", RecordKind::ZoneGroup, Make<ZoneGroupRecord>},
    {"ZoneBasedSiteRecord", RecordKind::ZoneBasedSite, Make<ZoneBasedSiteRecord>},
    {"DirectCalibratedSiteRecord", RecordKind::DirectCalibratedSite, Make<DirectCalibratedSiteRecord>},
};

// Registration and lookup both build their ids here, which keeps the two in step.
QString ProgramId(const QString& className) {
  return kDatabaseProgramIdPrefix + className;
}

// Registers a class under its own type instead of as Record. The function given to the platform
// makes a new object whenever it is called.
template <class Class>
void RegisterClass(const char* name) {
  platform::RegisterComponent<Class>(ProgramId(name), [] { return std::make_shared<Class>(); });
}

// Runs during static initialization, for the sake of the registrations; the flag itself is not
// read in this file, hence the attribute.
[[maybe_unused]] const bool kRegistered = [] {
  for (const RecordClass& entry : kRecordClasses) {
    // The row is captured by value. It holds only pointers and a kind, and its name points to a
    // string literal, so the copy stays valid after the loop.
    platform::RegisterComponent<Record>(ProgramId(entry.name), [entry] { return entry.make(entry.kind); });
  }
  RegisterClass<Database>("Database");
  RegisterClass<WorkAreaDatabase>("WorkAreaDatabase");
  // A second name for the same class: either one makes a WorkAreaDatabase.
  RegisterClass<WorkAreaDatabase>("ZCXFile");
  RegisterClass<CSIB>("CSIB");
  RegisterClass<CalibrationPointPair>("CalibrationPointPair");
  return true;
}();

}  // namespace

// Depends on the registrations above having run. A static initializer in another source file could
// call this too early, whereas the overload by kind reads the constant table directly.
std::shared_ptr<Record> CreateRecord(const QString& className) {
  return platform::CreateComponent<Record>(ProgramId(className));
}

std::shared_ptr<Record> CreateRecord(RecordKind kind) {
  for (const RecordClass& entry : kRecordClasses) {
    // The kind is passed on for MakeZone(); Make() ignores it.
    if (entry.kind == kind) return entry.make(kind);
  }
  // Reached for None and RtdDatum, and for numbers from damaged bytes that match no row.
  // ReadLink() turns this null into a failure of the archive.
  return nullptr;
}

}  // namespace components
