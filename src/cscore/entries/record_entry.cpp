/*
 * Implements the base entry that wraps a database record for the lists, and the classification of
 * records into kinds and labels. An entry either borrows its record from a database or owns it,
 * and m_Record points to it in both cases, so the accessors need not know which. Most accessors
 * fall back to an empty or neutral answer when there is no record. Editors are registered by kind
 * group and looked up when an edit is run, which keeps the dialogs out of this code.
 */
#include "cscore/entries/record_entry.h"

#include <map>
#include <typeindex>

#include "cscore/records/datum_records.h"
#include "cscore/records/geoid_records.h"
#include "cscore/records/site_record.h"
#include "cscore/records/zone_based_site_record.h"
#include "cscore/records/zone_group_record.h"
#include "cscore/records/zone_kinds.h"

namespace cscore {
namespace {

constexpr TextId kEllipsoidLabel{242};
constexpr TextId kGeoidModelLabel{243};
constexpr TextId kDatumTransformationLabel{244};
constexpr TextId kCoordinateSystemLabel{245};
constexpr TextId kCoordinateSystemGroupLabel{246};
constexpr TextId kSiteLabel{247};

/// Datum methods, coordinate systems and sites are told apart by their exact class.
const std::map<std::type_index, tEntryKind>& ExactKinds() {
  static const std::map<std::type_index, tEntryKind> kinds{
      {typeid(tNoDatumConversionRecord), tEntryKind::NoDatumTransformation},
      {typeid(tMolodenskyRecord), tEntryKind::Molodensky},
      {typeid(tSevenParameterRecord), tEntryKind::SevenParameter},
      {typeid(tMultipleRegressionRecord), tEntryKind::MultipleRegression},
      {typeid(tDatumGridRecord), tEntryKind::DatumGrid},
      {typeid(tLatLongZoneRecord), tEntryKind::LatLongZone},
      {typeid(tAlbersZoneRecord), tEntryKind::AlbersZone},
      {typeid(tCassiniZoneRecord), tEntryKind::CassiniZone},
      {typeid(tKrovakZoneRecord), tEntryKind::KrovakZone},
      {typeid(tLambertOneParallelZoneRecord), tEntryKind::LambertOneParallelZone},
      {typeid(tLambertTwoParallelZoneRecord), tEntryKind::LambertTwoParallelZone},
      {typeid(tMercatorZoneRecord), tEntryKind::MercatorZone},
      {typeid(tNZMapGridZoneRecord), tEntryKind::NZMapGridZone},
      {typeid(tObliqueConformalCylindricalZoneRecord), tEntryKind::ObliqueConformalCylindricalZone},
      {typeid(tObliqueMercatorAngleZoneRecord), tEntryKind::ObliqueMercatorAngleZone},
      {typeid(tObliqueMercatorTwoPointsZoneRecord), tEntryKind::ObliqueMercatorTwoPointsZone},
      {typeid(tObliqueStereographicZoneRecord), tEntryKind::ObliqueStereographicZone},
      {typeid(tPlaneZoneRecord), tEntryKind::PlaneZone},
      {typeid(tPolarStereographicZoneRecord), tEntryKind::PolarStereographicZone},
      {typeid(tRDStereographicZoneRecord), tEntryKind::RDStereographicZone},
      {typeid(tTransverseMercatorZoneRecord), tEntryKind::TransverseMercatorZone},
      {typeid(tUKNationalGridZoneRecord), tEntryKind::UKNationalGridZone},
      {typeid(tDenmarkZoneRecord), tEntryKind::DenmarkZone},
      {typeid(tHungarianZoneRecord), tEntryKind::HungarianZone},
      {typeid(tDoubleStereographicZoneRecord), tEntryKind::DoubleStereographicZone},
      {typeid(tGridProjectionZoneRecord), tEntryKind::GridProjectionZone},
      {typeid(tZoneBasedSiteRecord), tEntryKind::ZoneBasedSite},
      {typeid(tLatLongSiteRecord), tEntryKind::LatLongSite},
      {typeid(tDirectSiteCalibrationRecord), tEntryKind::DirectCalibrationSite},
      {typeid(tPlaneSiteRecord), tEntryKind::PlaneSite},
      {typeid(tTMSiteRecord), tEntryKind::TMSite},
  };
  return kinds;
}

// The map is created on first use, so an editor may be registered even during static
// initialization of another source file.
std::map<tKindGroup, tRecordEditor>& Editors() {
  static std::map<tKindGroup, tRecordEditor> editors;
  return editors;
}

}  // namespace

tEntryKind KindOfRecord(const tGeolibDatabaseRecord* record) {
  // This must come before the typeid below, which throws std::bad_typeid for a dereferenced null
  // pointer.
  if (!record) return tEntryKind::None;
  // These casts also accept derived classes, whereas the table lookup at the end needs the exact
  // class. A class derived from a listed one but not listed itself therefore gets None.
  if (dynamic_cast<const tEllipsoidRecord*>(record)) return tEntryKind::Ellipsoid;
  if (dynamic_cast<const tGeoidGridRecord*>(record)) return tEntryKind::GeoidGrid;
  if (dynamic_cast<const tSiteCalibrationGeoidRecord*>(record)) return tEntryKind::SiteCalibratedGeoid;
  if (dynamic_cast<const tNoGeoidConversionRecord*>(record)) return tEntryKind::NoGeoid;
  if (dynamic_cast<const tZoneGroupRecord*>(record)) return tEntryKind::ZoneGroup;
  const auto found = ExactKinds().find(typeid(*record));
  return found == ExactKinds().end() ? tEntryKind::None : found->second;
}

TextId GetKindLabel(const tGeolibDatabaseRecord* record) {
  // Labels go by family, so a datum record whose class is not in the kind table still gets one. A
  // null record fails each cast and ends with the empty id.
  if (dynamic_cast<const tDatumConversionRecord*>(record)) return kDatumTransformationLabel;
  if (dynamic_cast<const tSiteRecord*>(record)) return kSiteLabel;
  if (dynamic_cast<const tZoneRecord*>(record)) return kCoordinateSystemLabel;
  if (dynamic_cast<const tZoneGroupRecord*>(record)) return kCoordinateSystemGroupLabel;
  if (dynamic_cast<const tGeoidConversionRecord*>(record)) return kGeoidModelLabel;
  if (dynamic_cast<const tEllipsoidRecord*>(record)) return kEllipsoidLabel;
  return {};
}

void SetRecordEditor(tKindGroup group, tRecordEditor editor) {
  // A later editor for the same group replaces the earlier one, and an empty one makes
  // RunRecordEditor answer Cancel again.
  Editors()[group] = std::move(editor);
}

framework::DialogResult RunRecordEditor(tKindGroup group, const tEditRequest& request) {
  const auto found = Editors().find(group);
  // With no editor registered the caller sees the same result as a cancelled dialog, so it needs
  // no separate case.
  if (found == Editors().end() || !found->second) return framework::DialogResult::Cancel;
  return found->second(request);
}

// The record is only borrowed and must outlive its use here. The kind is worked out once, now;
// replacing the record later does not update it.
CVARNURecord::CVARNURecord(tGeolibDatabaseRecord* record) : m_Record(record), m_Kind(KindOfRecord(record)) {}

CVARNURecord::~CVARNURecord() = default;

void CVARNURecord::SetDatabaseRecord(tGeolibDatabaseRecord* record) {
  // Any owned record is destroyed first, so the argument must not be the record that this entry
  // owns.
  m_Owned.reset();
  m_Record = record;
}

void CVARNURecord::SetOwnedRecord(std::unique_ptr<tGeolibDatabaseRecord> record) {
  // The raw pointer must be taken before the move, which leaves the parameter null. The previously
  // owned record is destroyed by the assignment that follows.
  m_Record = record.get();
  m_Owned = std::move(record);
}

QString CVARNURecord::GetDisplayName() const {
  return m_Record ? m_Record->GetName() : QString();
}

QByteArray CVARNURecord::GetExportName() const {
  return m_Record ? m_Record->GetExportName() : QByteArray();
}

void CVARNURecord::SetNames(const QString& name, const QByteArray& exportName) {
  // Without a record there is nowhere to keep the names, and they are dropped silently.
  if (!m_Record) return;
  m_Record->SetName(name);
  m_Record->SetExportName(exportName);
}

framework::DialogResult CVARNURecord::Edit(bool, CVARNUDoc&) {
  return framework::DialogResult::Cancel;
}

bool CVARNURecord::IsSystemRecord() const {
  return m_Record && m_Record->IsSystem();
}

bool CVARNURecord::IsHidden() const {
  return m_Record && m_Record->IsHidden();
}

void CVARNURecord::SetHidden(bool hidden) {
  if (m_Record) m_Record->SetHidden(hidden);
}

int CVARNURecord::GetListImage() const {
  // The two offsets add up, so each base image needs variants for user-defined, hidden and both.
  // IsHidden() is virtual, so a datum group with nothing to show at its version also gets the
  // hidden image.
  return GetImageIndex() + (IsUserDefined() ? kUserDefinedImage : 0) + (IsHidden() ? kHiddenImage : 0);
}

QByteArray CVARNURecord::BuildKey() const {
  return m_Record ? m_Record->GetKey() : QByteArray();
}

void CVARNURecord::Write(tOutputStream& stream) const {
  // The order is handle, kind, then the record's own data. An entry without a record writes kNone
  // and its kind and stops there, so a reader must check the handle before expecting more.
  stream.WriteInt32(m_Record ? m_Record->GetHandle() : tRecordReference::kNone);
  stream.WriteUInt32(static_cast<std::uint32_t>(m_Kind));
  if (m_Record) m_Record->Write(stream);
}

void CVARNURecord::Assign(const CVARNURecord& other) {
  // Without this check an entry assigned to itself would swap its database record for a detached
  // clone with both flags cleared.
  if (&other == this) return;
  std::unique_ptr<tGeolibDatabaseRecord> copy = other.m_Record ? other.m_Record->Clone() : nullptr;
  if (copy) {
    // The copy of a hidden or system record starts out visible and without the system mark.
    copy->SetHidden(false);
    copy->SetSystem(false);
  }
  // The copy is in no database yet, so the entry keeps it until it is added (TakeRecord()).
  SetOwnedRecord(std::move(copy));
  // SetOwnedRecord() leaves the kind alone, so it is carried over here. A source without a record
  // leaves this entry without one too, but still passes on its kind.
  m_Kind = other.m_Kind;
}

bool CVARNURecord::IsSupportedByVersion(double version) const {
  // An entry without a record has nothing that a version could refuse, so it counts as supported.
  return !m_Record || m_Record->IsAvailableInVersion(version);
}

QString CVARNURecord::GetName() const {
  // This reads the record directly, so for a datum method it gives the datum's name where
  // GetDisplayName() gives the method label.
  return m_Record ? m_Record->GetName() : QString();
}

QString CVARNURecord::GetKey() const {
  // The key comes from the record and not from BuildKey(), so an override of BuildKey() does not
  // show here.
  return m_Record ? QString::fromLatin1(m_Record->GetKey()) : QString();
}

}  // namespace cscore
