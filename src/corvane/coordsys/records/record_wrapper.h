#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <QByteArray>

#include "corvane/coordsys/records/record_objects.h"

namespace corvane {

class CCvanProjectionRecord;
class CRTDFile;

/// The program's handle on one record of the coordinate-system database: a zone, a zone-based site, a datum, an
/// ellipsoid, a geoid or a zone group. Copies share the record, and a change through one is seen through all, the
/// database included; GetZoneRecord() makes an independent one.
///
/// Asked for something that the record lacks, a Query or a reader gives nothing, a Get an empty text or None, and a
/// writer fails. No operation shows a message. Radians and metres.
class CMorwickProjectionRecord {
 public:
  using Wrapper = CMorwickProjectionRecord;

  CMorwickProjectionRecord() = default;
  explicit CMorwickProjectionRecord(RecordPtr record) : m_pRecord(std::move(record)) {}
  CMorwickProjectionRecord(const Wrapper&) = default;
  /// From an empty wrapper it takes only the option and the flag. ReleaseRecord() empties.
  Wrapper& operator=(const Wrapper& other);

  [[nodiscard]] bool HasRecord() const { return m_pRecord != nullptr; }
  [[nodiscard]] const RecordPtr& GetRecord() const { return m_pRecord; }
  /// Null changes nothing.
  void AttachRecord(const RecordPtr& record);
  void ReleaseRecord() { m_pRecord.reset(); }
  /// A deep copy, with the option and the flag. Empty for an empty wrapper.
  [[nodiscard]] Wrapper GetZoneRecord() const;

  // Kind and names.
  [[nodiscard]] components::RecordKind GetKind() const;
  [[nodiscard]] ZoneType GetZoneKind() const;
  [[nodiscard]] bool IsZoneOrSite() const;
  [[nodiscard]] bool IsZoneBasedSite() const;
  /// Whether the screens can show and key in such a record.
  [[nodiscard]] bool IsCommonKind() const;
  [[nodiscard]] bool IsRecordLocked() const { return m_pRecord && m_pRecord->IsLocked(); }
  [[nodiscard]] bool IsLocalizationModeRecord() const;
  /// A localization needs its horizontal adjustment, and a broadcast datum its file.
  [[nodiscard]] bool IsComplete() const;
  [[nodiscard]] QString GetName() const;
  [[nodiscard]] QString GetZoneName() const;
  [[nodiscard]] QString GetZoneGroupName() const;
  [[nodiscard]] QString GetNotes() const;
  [[nodiscard]] ResultCode SetNotes(const QString& notes);
  [[nodiscard]] ResultCode SetName(const QString& name);
  [[nodiscard]] ResultCode SetZoneName(const QString& name);
  /// Names the record, and puts its zone into a new group.
  [[nodiscard]] ResultCode SetZoneGroupName(const QString& recordName, const QString& groupName);

  // Sub-records; null when there is none. A datum, an ellipsoid or a geoid is its own.
  [[nodiscard]] std::shared_ptr<components::ZoneRecord> GetZone() const;
  [[nodiscard]] std::shared_ptr<components::ZoneGroupRecord> GetZoneGroupObject() const;
  /// The zone or the site that carries the datum, and the one that carries the geoid.
  [[nodiscard]] std::shared_ptr<components::CoordinateSystemRecord> GetProjection() const;
  [[nodiscard]] std::shared_ptr<components::CoordinateSystemRecord> GetGeoidProjection() const;
  [[nodiscard]] std::shared_ptr<components::DatumRecord> GetDatum() const;
  [[nodiscard]] std::shared_ptr<components::EllipsoidRecord> GetEllipsoid() const;
  [[nodiscard]] std::shared_ptr<components::GeoidRecord> GetGeoid() const;

  // The zone (record_wrapper_zone.cpp).
  /// Holds a new zone, in a "Default Zone Group". A Lambert zone has one parallel when its two are equal.
  [[nodiscard]] ResultCode CreateZone(const QString& name, const ZoneValues& values, const OrientationFlags& flags);
  /// For the kinds that can be keyed in. A zone of another kind is replaced, and hands on its group and its datum.
  [[nodiscard]] ResultCode UpdateZone(const QString& name, const ZoneValues& values, const OrientationFlags& flags);
  void CreateZoneGroup(const QString& name);
  /// A site takes the zone; a zone is replaced by it.
  [[nodiscard]] ResultCode AttachZone(const std::shared_ptr<components::ZoneRecord>& zone);
  /// The group of a site gets the name; a zone joins `group`.
  [[nodiscard]] ResultCode AssignZoneGroup(const QString& name, const RecordPtr& group);
  [[nodiscard]] std::optional<ZoneValues> GetZoneParameters(GridFileCheck check) const;
  [[nodiscard]] std::optional<ZoneOrigin> GetZoneOrigin() const;
  [[nodiscard]] ZoneGridFiles GetZoneGridFileNames() const;
  [[nodiscard]] QString GetZoneSecondText() const;
  [[nodiscard]] QString GetShiftGridFileName() const;
  [[nodiscard]] ResultCode SetShiftGridFileName(const QString& name);
  [[nodiscard]] std::optional<OrientationFlags> GetOrientationFlags() const;
  [[nodiscard]] ResultCode SetOrientationFlags(const OrientationFlags& flags);
  [[nodiscard]] std::optional<geodesy::Extent> GetZoneExtent() const;

  // The datum and the ellipsoid (record_wrapper_datum.cpp). A new one goes to the zone or site, or is held by an empty
  // wrapper. Parameters run from WGS 84 to local, unless they are "reversed", and the scale is a factor.
  [[nodiscard]] ResultCode CreateMolodenskyDatum(const QString& name, const geodesy::Vector3& shifts,
                                                 components::DatumDirection direction);
  [[nodiscard]] ResultCode CreateSevenParameterDatum(const QString& name, const geodesy::SevenParameters& parameters,
                                                     components::DatumDirection direction);
  [[nodiscard]] ResultCode CreateGridDatum(const QString& name, const GridDatumFiles& files);
  [[nodiscard]] ResultCode CreateWgs84Datum(const QString& name);
  [[nodiscard]] ResultCode CreateDatum(const DatumValues& values);
  [[nodiscard]] ResultCode CreateEllipsoid(const QString& name, const EllipsoidAxes& axes);
  /// A datum of another kind is replaced, and hands on its ellipsoid.
  [[nodiscard]] ResultCode UpdateDatum(const DatumValues& values);
  [[nodiscard]] ResultCode SetGridDatumFiles(const GridDatumFiles& files);
  [[nodiscard]] ResultCode RedefineEllipsoid(const QString& name, double semiMajorAxis,
                                             components::EllipsoidDefinition definition, double value);
  /// These two replace a held record of their own family.
  [[nodiscard]] ResultCode AttachDatum(const std::shared_ptr<components::DatumRecord>& datum);
  [[nodiscard]] ResultCode AttachEllipsoid(const std::shared_ptr<components::EllipsoidRecord>& ellipsoid);
  /// To the zone, also that of a site.
  [[nodiscard]] ResultCode AttachDatumRecord(const RecordPtr& datum);
  [[nodiscard]] ResultCode SetDatumEllipsoid(const RecordPtr& ellipsoid);
  /// The database's own "WGS 1984".
  [[nodiscard]] ResultCode AttachWgs84Datum();

  [[nodiscard]] bool HasDatum() const { return HasRtdReference() || GetDatum(); }
  [[nodiscard]] DatumType GetDatumKind() const;
  [[nodiscard]] QString GetDatumName() const;
  [[nodiscard]] std::optional<components::DatumDirection> GetDatumDirection() const;
  /// The values of a broadcast datum whose file is not there are unset.
  [[nodiscard]] std::optional<geodesy::Vector3> GetMolodenskyParameters() const;
  [[nodiscard]] std::optional<geodesy::Vector3> GetMolodenskyParametersReversed() const;
  [[nodiscard]] std::optional<geodesy::SevenParameters> GetSevenParameters() const;
  [[nodiscard]] std::optional<geodesy::SevenParameters> GetSevenParametersReversed() const;
  [[nodiscard]] std::optional<GridDatumFiles> GetGridDatumFiles() const;
  [[nodiscard]] QString GetEllipsoidName() const;
  [[nodiscard]] std::optional<EllipsoidAxes> GetEllipsoidAxes() const;

  // A broadcast datum has no record: the notes name its RTD file.
  [[nodiscard]] bool HasRtdReference() const;
  [[nodiscard]] bool HasRtdFile() const { return !GetRtdFileName().isEmpty(); }
  /// With its extension.
  [[nodiscard]] QString GetRtdFileName() const;
  /// The file that the notes name, through FindRtdFile(); null when it is not there.
  [[nodiscard]] std::shared_ptr<const CRTDFile> LoadRtdFile() const;
  /// Null makes a reference that waits for its file.
  [[nodiscard]] ResultCode SetRtdFile(std::shared_ptr<const CRTDFile> file);
  [[nodiscard]] ResultCode SetRtdReference(const QString& fileName);
  [[nodiscard]] ResultCode ClearRtdReference();

  // The geoid.
  [[nodiscard]] bool HasGeoid() const { return GetGeoid() != nullptr; }
  [[nodiscard]] QString GetGeoidName() const;
  [[nodiscard]] QString GetGeoidFileName() const;
  [[nodiscard]] bool HasNoGeoidFile() const;
  /// Always a new geoid record, since the old one may be the database's own.
  [[nodiscard]] ResultCode SetGeoid(const QString& name, const QString& fileName);
  /// Null removes the geoid.
  [[nodiscard]] ResultCode SetGeoidObject(std::shared_ptr<components::GeoidRecord> geoid);
  [[nodiscard]] ResultCode AttachGeoidRecord(const RecordPtr& geoid);
  void ReplaceWithGridGeoid(const QString& name, const QString& fileName);

  // The site (record_wrapper_site.cpp). Writing or clearing any part turns a zone into an unnamed site on that zone.
  // The values are the surveyor's way round, also on a grid that counts south and west, and origins are raw.
  [[nodiscard]] bool HasHorizontalAdjustment() const { return GetHorizontalAdjustment().has_value(); }
  [[nodiscard]] bool HasVerticalAdjustment() const { return GetVerticalAdjustment().has_value(); }
  [[nodiscard]] bool HasGroundSetup() const { return GroundSetupExists(GetGroundSetup()); }
  [[nodiscard]] std::optional<geodesy::HorizontalAdjustment> GetHorizontalAdjustment() const;
  [[nodiscard]] std::optional<geodesy::VerticalAdjustment> GetVerticalAdjustment() const;
  /// Reducing an origin fails when the project point cannot be projected.
  [[nodiscard]] ResultCode GetHorizontalAdjustment(std::optional<geodesy::HorizontalAdjustment>& adjustment,
                                                   OriginForm form) const;
  [[nodiscard]] ResultCode GetVerticalAdjustment(std::optional<geodesy::VerticalAdjustment>& adjustment,
                                                 OriginForm form) const;
  /// An adjustment with an unset value is none.
  [[nodiscard]] ResultCode SetHorizontalAdjustment(const geodesy::HorizontalAdjustment& adjustment);
  [[nodiscard]] ResultCode SetVerticalAdjustment(const geodesy::VerticalAdjustment& adjustment);
  [[nodiscard]] ResultCode ClearHorizontalAdjustment();
  [[nodiscard]] ResultCode ClearVerticalAdjustment();
  /// Scale 1 and no offset for a record that has none. Without a project point its height is unset.
  [[nodiscard]] geodesy::GroundSetup GetGroundSetup() const;
  /// A project point with an unset latitude or longitude is none.
  [[nodiscard]] ResultCode SetGroundSetup(const geodesy::GroundSetup& ground);
  [[nodiscard]] ResultCode ClearGroundSetup() { return SetGroundSetup({}); }
  [[nodiscard]] std::optional<geodesy::tGeodeticPosition> GetGroundProjectPoint() const;
  [[nodiscard]] std::optional<GroundParameters> GetGroundParameters() const;
  /// For a setup that the record does not have yet.
  [[nodiscard]] std::optional<GroundParameters> GetGroundParameters(const geodesy::GroundSetup& ground) const;
  /// Takes the source's adjustments, carried from its ground scale to this record's.
  [[nodiscard]] ResultCode AdoptSiteAdjustment(const Wrapper& source);
  [[nodiscard]] ResultCode CopyZoneFromSite(const RecordPtr& site);

  // A localization is a stereographic zone on WGS 84, scaled to the height of its base.
  [[nodiscard]] bool CreateLocalizationZone(const LocalizationBase& base, const geodesy::GridPoint& falseOrigin,
                                            const OrientationFlags& flags, const QString& recordName,
                                            const QString& geoidName, const QString& geoidFileName);
  /// With the base at 100,000 m north and east.
  [[nodiscard]] bool CreateDefaultLocalizationZone(const LocalizationBase& base, const QString& recordName,
                                                   const QString& geoidName, const QString& geoidFileName);
  [[nodiscard]] std::optional<double> GetLocalizationBaseHeight() const;
  [[nodiscard]] bool CopyLocalizationToJobRecord(CCvanProjectionRecord& job) const;

  // Whether the files that the record needs are in the folder. The names are for a message.
  [[nodiscard]] bool CheckGeoidFile(const QString& folder) const;
  [[nodiscard]] bool CheckZoneFiles(const QString& folder, ZoneGridFiles& names) const;
  /// An RTD file takes the place of the latitude file.
  [[nodiscard]] bool CheckDatumFiles(const QString& folder, GridDatumFiles& names) const;

  // Comparisons, within the tolerances of coordinate systems (record_wrapper_comparison.cpp).
  /// The zone and the datum, whatever a site adds to them.
  [[nodiscard]] bool IsSameCoordinateSystem(const Wrapper& other, const RecordComparison& compare = {}) const;
  [[nodiscard]] bool IsEquivalentTo(const RecordPtr& other, const RecordComparison& compare = {}) const;
  /// Records of any family. A zone equals a site that adds none of the compared parts to it.
  [[nodiscard]] bool IsEquivalent(const Wrapper& other, const RecordComparison& compare = {}) const;
  [[nodiscard]] bool IsSiteEquivalent(const Wrapper& other, const RecordComparison& compare) const;
  /// Always with both adjustments and the ground setup.
  [[nodiscard]] bool IsSiteEqual(const Wrapper& other, const RecordComparison& compare = {}) const;
  [[nodiscard]] bool HasSameZoneAndGroundMode(const Wrapper& other) const;
  [[nodiscard]] bool DiffersOnlyInAdjustment(const Wrapper& other) const;
  [[nodiscard]] bool DiffersOnlyInHorizontalAdjustment(const Wrapper& other) const;
  [[nodiscard]] bool DiffersOnlyInGroundScale(const Wrapper& other) const;
  /// Whether both give a point the same elevation.
  [[nodiscard]] SiteEquivalence IsEquivalentSite(const Wrapper& other) const;
  [[nodiscard]] bool IsWgs84Equivalent() const;
  [[nodiscard]] bool IsDatumEqual(const Wrapper& other, bool compareNames) const;
  [[nodiscard]] bool IsDatumEqualTo(const RecordPtr& other, bool compareNames) const;
  [[nodiscard]] bool IsSameEllipsoid(const Wrapper& other, bool compareNames) const;
  [[nodiscard]] bool IsSameEllipsoidAs(const RecordPtr& other, bool compareNames) const;
  [[nodiscard]] bool IsGeoidEqual(const Wrapper& other, bool compareNames, bool compareFileNames) const;
  [[nodiscard]] bool IsGeoidEqualTo(const RecordPtr& other, bool compareNames, bool compareFileNames) const;
  /// These two hold the stored record when they find one.
  [[nodiscard]] bool FindEquivalentSite(components::Database& database, bool compareNames);
  [[nodiscard]] bool FindEquivalentZoneInGroups(const components::RecordList& groups, const RecordComparison& compare);

  // The information block for the transformer (record_wrapper_block.cpp).
  [[nodiscard]] geodesy::ProjectionKind GetProjectionCode() const;
  [[nodiscard]] geodesy::DatumMethod GetDatumCode() const;
  /// Empty for a record that a block of the field program cannot describe.
  [[nodiscard]] std::optional<QByteArray> BuildCsib() const;

  /// The engine keeps the job's option byte and flag here.
  std::uint16_t m_wRecordOption = 3;
  bool m_bRecordFlag = false;

 private:
  [[nodiscard]] std::shared_ptr<components::ZoneBasedSiteRecord> GetSite() const;
  [[nodiscard]] std::shared_ptr<components::ZoneBasedSiteRecord> BecomeSite();
  [[nodiscard]] ResultCode AdoptNewDatum(const std::shared_ptr<components::DatumRecord>& datum);

  RecordPtr m_pRecord;
  mutable std::shared_ptr<const CRTDFile> m_pRtdFile;
};

}  // namespace corvane
