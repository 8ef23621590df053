#include "cscore/entries/database_entries.h"

#include "cscore/document/app_manager.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/geoid_records.h"
#include "platform/resources.h"

namespace cscore {
namespace {

constexpr TextId kNoTransformationLabel{217};
constexpr TextId kMolodenskyLabel{144};
constexpr TextId kSevenParameterLabel{145};
constexpr TextId kMultipleRegressionLabel{148};
constexpr TextId kDatumGridLabel{149};

TextId MethodLabelOf(tEntryKind kind) {
  switch (kind) {
    case tEntryKind::NoDatumTransformation:
      return kNoTransformationLabel;
    case tEntryKind::Molodensky:
      return kMolodenskyLabel;
    case tEntryKind::SevenParameter:
      return kSevenParameterLabel;
    case tEntryKind::MultipleRegression:
      return kMultipleRegressionLabel;
    case tEntryKind::DatumGrid:
      return kDatumGridLabel;
    default:
      return {};
  }
}

tDatumMethodCode MethodCodeOf(tEntryKind kind) {
  switch (kind) {
    case tEntryKind::Molodensky:
      return tDatumMethodCode::Molodensky;
    case tEntryKind::MultipleRegression:
      return tDatumMethodCode::MultipleRegression;
    case tEntryKind::SevenParameter:
      return tDatumMethodCode::SevenParameter;
    case tEntryKind::DatumGrid:
      return tDatumMethodCode::DatumGrid;
    default:
      return tDatumMethodCode::None;
  }
}

QString InResourceDirectory(const QString& fileName) {
  return GetAppManager().GetResourceFilePath(fileName);
}

tGeolibDatabaseRecord* Resolved(const tReferenceMap& map, const tGeolibDatabaseRecord* record) {
  const auto found = map.find(record);
  return found == map.end() ? nullptr : found->second;
}

}  // namespace

framework::DialogResult CVARNUEllipsoidRecord::Edit(bool readOnly, CVARNUDoc& document) {
  return RunRecordEditor(tKindGroup::Ellipsoid, {*this, document, readOnly, false});
}

framework::DialogResult CVARNUGeoidRecord::Edit(bool readOnly, CVARNUDoc& document) {
  return RunRecordEditor(tKindGroup::Geoid, {*this, document, readOnly, false});
}

QString CVARNUGeoidRecord::GetGridFileName() const {
  const auto* grid = RecordAs<tGeoidGridRecord>();
  return grid && GetKindCode() == tEntryKind::GeoidGrid ? InResourceDirectory(grid->GetFileName()) : QString();
}

CVARNUDatumMethodRecord::CVARNUDatumMethodRecord(tGeolibDatabaseRecord* record) : CVARNURecord(record) {
  if (const TextId label = MethodLabelOf(GetKindCode())) m_MethodLabel = platform::LoadResource(label);
}

bool CVARNUDatumMethodRecord::IsEditable() const {
  return CVARNURecord::IsEditable() && GetKindCode() != tEntryKind::NoDatumTransformation;
}

framework::DialogResult CVARNUDatumMethodRecord::Edit(bool readOnly, CVARNUDoc& document) {
  return RunRecordEditor(tKindGroup::DatumMethod, {*this, document, readOnly, false});
}

tDatumConversionRecord* CVARNUDatumMethodRecord::GetDatumRecord() const {
  return RecordAs<tDatumConversionRecord>();
}

tEllipsoidRecord* CVARNUDatumMethodRecord::GetEllipsoid() const {
  const auto* datum = GetDatumRecord();
  return datum ? datum->GetEllipsoid() : nullptr;
}

bool CVARNUDatumMethodRecord::SetEllipsoid(const CVARNURecord& ellipsoid) {
  auto* datum = GetDatumRecord();
  if (!datum) return false;
  datum->SetEllipsoid(dynamic_cast<tEllipsoidRecord*>(ellipsoid.GetDatabaseRecord()));
  return true;
}

void CVARNUDatumMethodRecord::ResolveReferences(const tReferenceMap& map) {
  if (auto* datum = GetDatumRecord()) {
    datum->SetEllipsoid(dynamic_cast<tEllipsoidRecord*>(Resolved(map, datum->GetEllipsoid())));
  }
}

void CVARNUDatumMethodRecord::ReplaceReference(const tGeolibDatabaseRecord* old, tGeolibDatabaseRecord* replacement) {
  auto* datum = GetDatumRecord();
  if (datum && datum->GetEllipsoid() == old) datum->SetEllipsoid(dynamic_cast<tEllipsoidRecord*>(replacement));
}

void CVARNUDatumMethodRecord::Assign(const CVARNURecord& other) {
  if (&other == this) return;
  CVARNURecord::Assign(other);
  if (const auto* method = dynamic_cast<const CVARNUDatumMethodRecord*>(&other)) m_MethodLabel = method->m_MethodLabel;
}

CVARNUDatumRecord::CVARNUDatumRecord(const CVARNUDatumMethodRecord& method)
    : m_Name(method.GetName()), m_Key(method.GetKey()), m_Method(MethodCodeOf(method.GetKindCode())) {
  if (const auto* grid = dynamic_cast<const tDatumGridRecord*>(method.GetDatabaseRecord())) {
    m_LatitudeGridFile = grid->GetLatitudeFile();
    m_LongitudeGridFile = grid->GetLongitudeFile();
    m_HeightGridFile = grid->GetHeightFile();
  }
  if (const auto* regression = dynamic_cast<const tMultipleRegressionRecord*>(method.GetDatabaseRecord())) {
    m_ParametersFile = regression->GetFileName();
  }
}

QString CVARNUDatumRecord::GetLatitudeGridFileName() const {
  return m_Method == tDatumMethodCode::DatumGrid ? InResourceDirectory(m_LatitudeGridFile) : QString();
}

QString CVARNUDatumRecord::GetLongitudeGridFileName() const {
  return m_Method == tDatumMethodCode::DatumGrid ? InResourceDirectory(m_LongitudeGridFile) : QString();
}

QString CVARNUDatumRecord::GetParametersFileName() const {
  return m_Method == tDatumMethodCode::MultipleRegression ? InResourceDirectory(m_ParametersFile) : QString();
}

QString CVARNUDatumRecord::GetHeightGridFileName() const {
  const bool named = m_Method == tDatumMethodCode::DatumGrid && !m_HeightGridFile.isEmpty();
  return named ? InResourceDirectory(m_HeightGridFile) : QString();
}

}  // namespace cscore
