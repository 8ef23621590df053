// Datums and ellipsoids, and the reference to a broadcast datum.
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/files/rtd_file.h"
#include "corvane/coordsys/records/record_wrapper.h"
#include "corvane/coordsys/system_tolerances.h"
#include "framework/files/path_names.h"
#include "platform/resources.h"

namespace corvane {
namespace {

using components::DatumDirection;
using components::DatumRecord;
using components::EllipsoidRecord;
using components::GridDatumRecord;
using components::HelmertDatumRecord;
using components::MolodenskyDatumRecord;
using components::RecordAs;
using components::RecordFamily;
using components::SevenParameterDatumRecord;

constexpr TextId kEllipsoidNotYetReceived{17281};
constexpr char kRtdMark[] = "RTDFile";
constexpr geodesy::Vector3 kUnsetTriple{kUnset, kUnset, kUnset};

// An absent vertical file is stored as a false flag and an empty name, so a vertical file left
// from earlier values does not survive a refill.
void WriteGridFiles(GridDatumRecord& datum, const GridDatumFiles& files) {
  datum.SetLatitudeFile(files.latitude);
  datum.SetLongitudeFile(files.longitude);
  datum.SetHasVerticalFile(files.vertical.has_value());
  datum.SetVerticalFile(files.vertical.value_or(QString()));
}

// Shared by MakeDatum, for a new record, and by UpdateDatum, for one already in use. The casts are
// tested one by one and not as alternatives, so a record that matches several classes gets the
// values for each. A record that matches none gets just its name, and the ellipsoid is not
// touched.
void FillDatum(DatumRecord& datum, const DatumValues& values, DatumDirection direction) {
  SetRecordName(datum, values.name);
  if (auto* helmert = dynamic_cast<HelmertDatumRecord*>(&datum)) {
    helmert->SetShifts(values.parameters.translation);
    helmert->SetDirection(direction);
  }
  if (auto* seven = dynamic_cast<SevenParameterDatumRecord*>(&datum)) {
    seven->SetRotations(values.parameters.rotation);
    seven->SetScale(values.parameters.scale);
  }
  if (auto* grid = dynamic_cast<GridDatumRecord*>(&datum)) WriteGridFiles(*grid, values.files);
}

/// Null for a kind that the program does not build.
std::shared_ptr<DatumRecord> MakeDatum(const DatumValues& values,
                                       DatumDirection direction = DatumDirection::Wgs84ToLocal) {
  // DatumType and RecordKind have to keep the same numbers: the kind is cast to a record kind here
  // and cast back in GetDatumKind.
  const auto kind = static_cast<components::RecordKind>(values.kind);
  const auto datum = IsUnsupportedKind(kind) ? nullptr : RecordAs<DatumRecord>(components::CreateRecord(kind));
  if (datum) FillDatum(*datum, values, direction);
  return datum;
}

template <class Class>
std::optional<geodesy::SevenParameters> ParametersOf(const std::shared_ptr<DatumRecord>& record,
                                                     DatumDirection direction) {
  const auto datum = RecordAs<Class>(record);
  if (!datum) return std::nullopt;
  return datum->GetParameters(direction);
}

/// Unset while there is no file; nothing when the file came from another message.
std::optional<geodesy::SevenParameters> BroadcastParameters(const CRTDFile* file, std::uint32_t messageNumber) {
  // Parameters filled with kUnset, rather than nothing, keep a reference without its file apart
  // from a datum that has no such parameters at all.
  if (!file) return geodesy::SevenParameters{kUnsetTriple, kUnsetTriple, kUnset};
  if (file->GetHeader().messageNumber != messageNumber) return std::nullopt;
  return file->GetHeader().parameters;
}

std::optional<geodesy::Vector3> ShiftsOf(const std::optional<geodesy::SevenParameters>& parameters) {
  if (!parameters) return std::nullopt;
  return parameters->translation;
}

}  // namespace

ResultCode CMorwickProjectionRecord::CreateMolodenskyDatum(const QString& name, const geodesy::Vector3& shifts,
                                                           DatumDirection direction) {
  return AdoptNewDatum(MakeDatum({DatumType::ThreeParameter, name, {.translation = shifts}}, direction));
}

ResultCode CMorwickProjectionRecord::CreateSevenParameterDatum(const QString& name,
                                                               const geodesy::SevenParameters& parameters,
                                                               DatumDirection direction) {
  return AdoptNewDatum(MakeDatum({DatumType::SevenParameter, name, parameters}, direction));
}

ResultCode CMorwickProjectionRecord::CreateGridDatum(const QString& name, const GridDatumFiles& files) {
  return CreateDatum({.kind = DatumType::Grid, .name = name, .files = files});
}

ResultCode CMorwickProjectionRecord::CreateWgs84Datum(const QString& name) {
  return CreateDatum({DatumType::NoDatum, name});
}

ResultCode CMorwickProjectionRecord::CreateDatum(const DatumValues& values) {
  return AdoptNewDatum(MakeDatum(values));
}

// An empty wrapper takes the datum as its own record. One that already holds a zone or site passes
// it to AttachDatum, and one that holds anything else is refused, so a Create call does not
// overwrite, say, an ellipsoid. A null datum from MakeDatum fails on either path, since
// AttachDatum refuses null too.
ResultCode CMorwickProjectionRecord::AdoptNewDatum(const std::shared_ptr<DatumRecord>& datum) {
  if (m_pRecord || !datum) return IsZoneOrSite() ? AttachDatum(datum) : ResultCode::Fail;
  m_pRecord = datum;
  return ResultCode::Ok;
}

ResultCode CMorwickProjectionRecord::CreateEllipsoid(const QString& name, const EllipsoidAxes& axes) {
  const auto ellipsoid = MakeNamedRecord<EllipsoidRecord>(name.isEmpty() ? "DC File Ellipse" : name);
  // The axes are tried on the new record before anything is attached, so a refused definition
  // leaves the wrapper as it was.
  const ResultCode defined = ellipsoid->SetDefinition(
      axes.semiMajorAxis, components::EllipsoidDefinition::InverseFlattening, axes.inverseFlattening);
  if (Failed(defined)) return defined;
  if (m_pRecord) return SetDatumEllipsoid(ellipsoid);
  m_pRecord = ellipsoid;
  return ResultCode::Ok;
}

// A datum of the requested kind is refilled in place and so keeps its ellipsoid. For another kind
// the new record takes over the old ellipsoid before AttachDatum swaps it in. Either way the
// direction becomes Wgs84ToLocal, which is also the default of MakeDatum.
ResultCode CMorwickProjectionRecord::UpdateDatum(const DatumValues& values) {
  const auto datum = GetDatum();
  const auto replacement = MakeDatum(values);
  if (!datum || !replacement) return ResultCode::Fail;
  if (datum->GetType() == replacement->GetType()) {
    FillDatum(*datum, values, DatumDirection::Wgs84ToLocal);
    return ResultCode::Ok;
  }
  replacement->SetEllipsoid(datum->GetEllipsoid());
  return AttachDatum(replacement);
}

ResultCode CMorwickProjectionRecord::SetGridDatumFiles(const GridDatumFiles& files) {
  const auto datum = RecordAs<GridDatumRecord>(GetDatum());
  if (!datum) return ResultCode::Fail;
  datum->SetLatitudeFile(files.latitude);
  datum->SetLongitudeFile(files.longitude);
  // Unlike WriteGridFiles, this leaves the vertical flag alone. A vertical name is taken when the
  // datum has the flag and the caller supplies one; otherwise the stored name stays.
  if (datum->GetHasVerticalFile() && files.vertical) datum->SetVerticalFile(*files.vertical);
  return ResultCode::Ok;
}

ResultCode CMorwickProjectionRecord::RedefineEllipsoid(const QString& name, double semiMajorAxis,
                                                       components::EllipsoidDefinition definition, double value) {
  const auto ellipsoid = GetEllipsoid();
  if (!ellipsoid) return ResultCode::Fail;
  const ResultCode result = ellipsoid->SetDefinition(semiMajorAxis, definition, value);
  if (Succeeded(result)) SetRecordName(*ellipsoid, name);
  return result;
}

ResultCode CMorwickProjectionRecord::AttachDatum(const std::shared_ptr<DatumRecord>& datum) {
  const auto system = GetProjection();
  if (!datum || (!system && FamilyOf(GetKind()) != RecordFamily::Datum)) return ResultCode::Fail;
  if (system) {
    system->SetDatum(datum);
  } else {
    m_pRecord = datum;
  }
  return ResultCode::Ok;
}

ResultCode CMorwickProjectionRecord::AttachEllipsoid(const std::shared_ptr<EllipsoidRecord>& ellipsoid) {
  // A wrapper that holds an ellipsoid swaps it for the new one, and any other passes it on to its
  // datum. Null takes the second path as well, where it is refused.
  if (!ellipsoid || FamilyOf(GetKind()) != RecordFamily::Ellipsoid) return SetDatumEllipsoid(ellipsoid);
  m_pRecord = ellipsoid;
  return ResultCode::Ok;
}

ResultCode CMorwickProjectionRecord::AttachDatumRecord(const RecordPtr& record) {
  const auto zone = GetZone();
  const auto datum = RecordAs<DatumRecord>(record);
  if (!zone || !datum) return ResultCode::Fail;
  zone->SetDatum(datum);
  return ResultCode::Ok;
}

ResultCode CMorwickProjectionRecord::SetDatumEllipsoid(const RecordPtr& record) {
  const auto datum = GetDatum();
  const auto ellipsoid = RecordAs<EllipsoidRecord>(record);
  if (!datum || !ellipsoid) return ResultCode::Fail;
  datum->SetEllipsoid(ellipsoid);
  return ResultCode::Ok;
}

ResultCode CMorwickProjectionRecord::AttachWgs84Datum() {
  auto& database = CCoordinateSystemSelect::Instance();
  // The search has to run first, because GetAddRefInterface takes no name and relies on what the
  // search selected. If the search fails, the present datum stays and the database's own result
  // code is returned.
  const ResultCode found = database.FindDatum(kWgs84DatumName);
  return Failed(found) ? found : AttachDatum(RecordAs<DatumRecord>(database.GetAddRefInterface()));
}

DatumType CMorwickProjectionRecord::GetDatumKind() const {
  // A broadcast reference in the notes wins over whatever datum the record carries. GetDatumName,
  // GetDatumDirection, the getters of the forward parameters and those of the ellipsoid's name and
  // axes make the same choice, so a change to the rule has to reach them too.
  if (HasRtdReference()) return DatumType::RtcmGrid;
  const auto datum = GetDatum();
  return datum ? static_cast<DatumType>(datum->GetType()) : DatumType::None;
}

QString CMorwickProjectionRecord::GetDatumName() const {
  if (HasRtdReference()) return RemoveFileExtension(GetRtdFileName());
  return Wrapper(GetDatum()).GetName();
}

std::optional<DatumDirection> CMorwickProjectionRecord::GetDatumDirection() const {
  if (HasRtdReference()) return DatumDirection::Wgs84ToLocal;
  const auto datum = RecordAs<HelmertDatumRecord>(GetDatum());
  if (!datum) return std::nullopt;
  return datum->GetDirection();
}

std::optional<geodesy::Vector3> CMorwickProjectionRecord::GetMolodenskyParameters() const {
  if (HasRtdReference()) return ShiftsOf(BroadcastParameters(LoadRtdFile().get(), RtdHeader::kRotationPointMessage));
  return ShiftsOf(ParametersOf<MolodenskyDatumRecord>(GetDatum(), DatumDirection::Wgs84ToLocal));
}

std::optional<geodesy::Vector3> CMorwickProjectionRecord::GetMolodenskyParametersReversed() const {
  return ShiftsOf(ParametersOf<MolodenskyDatumRecord>(GetDatum(), DatumDirection::LocalToWgs84));
}

std::optional<geodesy::SevenParameters> CMorwickProjectionRecord::GetSevenParameters() const {
  if (HasRtdReference()) return BroadcastParameters(LoadRtdFile().get(), RtdHeader::kHelmertMessage);
  return ParametersOf<SevenParameterDatumRecord>(GetDatum(), DatumDirection::Wgs84ToLocal);
}

std::optional<geodesy::SevenParameters> CMorwickProjectionRecord::GetSevenParametersReversed() const {
  return ParametersOf<SevenParameterDatumRecord>(GetDatum(), DatumDirection::LocalToWgs84);
}

std::optional<GridDatumFiles> CMorwickProjectionRecord::GetGridDatumFiles() const {
  const auto datum = RecordAs<GridDatumRecord>(GetDatum());
  if (!datum) return std::nullopt;
  GridDatumFiles files{datum->GetLatitudeFile(), datum->GetLongitudeFile()};
  if (datum->GetHasVerticalFile()) files.vertical = datum->GetVerticalFile();
  return files;
}

QString CMorwickProjectionRecord::GetEllipsoidName() const {
  if (!HasRtdReference()) return Wrapper(GetEllipsoid()).GetName();
  const auto file = LoadRtdFile();
  return file ? file->GetHeader().targetName : LoadResource(kEllipsoidNotYetReceived);
}

std::optional<EllipsoidAxes> CMorwickProjectionRecord::GetEllipsoidAxes() const {
  if (HasRtdReference()) {
    const auto file = LoadRtdFile();
    if (!file) return EllipsoidAxes{};
    const geodesy::Ellipsoid& target = file->GetHeader().targetEllipsoid;
    // The header gives both axes, so the inverse flattening is derived as a / (a - b). With a =
    // 6378137 and b = 6356752.3142 the difference is 21384.6858 and the result about 298.2572.
    return EllipsoidAxes{target.a, target.a / (target.a - target.b)};
  }
  const auto ellipsoid = GetEllipsoid();
  if (!ellipsoid) return std::nullopt;
  return EllipsoidAxes{ellipsoid->GetSemiMajorAxis(), ellipsoid->GetInverseFlattening()};
}

bool CMorwickProjectionRecord::HasRtdReference() const {
  // The mark may stand anywhere in the first part of the notes, but the same text after the first
  // comma does not count.
  return GetNotes().section(u',', 0, 0).contains(QLatin1String(kRtdMark));
}

QString CMorwickProjectionRecord::GetRtdFileName() const {
  const QString name = HasRtdReference() ? GetNotes().section(u',', 1, 1) : QString();
  // An empty name stays empty instead of becoming a bare extension, which is how LoadRtdFile knows
  // that there is nothing to look for. For notes of RTDFile,North the result is North with the
  // extension added.
  return name.isEmpty() ? name : name + kRtdFileExtension;
}

// Keeps the last file found in m_pRtdFile and searches again when the name no longer matches or
// when the last search found nothing. A file that arrives later is thus picked up by the next
// call.
std::shared_ptr<const CRTDFile> CMorwickProjectionRecord::LoadRtdFile() const {
  const QString name = GetRtdFileName();
  if (name.isEmpty()) return nullptr;
  // The notes may have changed through another wrapper, or with the record.
  if (!m_pRtdFile || !EqualsIgnoringCase(m_pRtdFile->GetName(), name)) m_pRtdFile = FindRtdFile(name);
  return m_pRtdFile;
}

ResultCode CMorwickProjectionRecord::SetRtdFile(std::shared_ptr<const CRTDFile> file) {
  // The pointer is stored before the notes are written, so the next LoadRtdFile can match it by
  // name without a search. A null file still writes the mark, with no name after it: the record
  // then counts as broadcast with its file outstanding.
  m_pRtdFile = std::move(file);
  return SetRtdReference(m_pRtdFile ? m_pRtdFile->GetName() : QString());
}

ResultCode CMorwickProjectionRecord::SetRtdReference(const QString& fileName) {
  return SetNotes(QString(kRtdMark) + u',' + RemoveFileExtension(fileName));
}

ResultCode CMorwickProjectionRecord::ClearRtdReference() {
  m_pRtdFile.reset();
  // Everything in the notes goes, not the mark alone, since SetRtdReference also writes the notes
  // as a whole.
  return SetNotes({});
}

}  // namespace corvane
