#pragma once

#include "cscore/entries/record_entry.h"

namespace cscore {

class CVARNUZoneGroupRecord;
class tDatumConversionRecord;
class tGeoidConversionRecord;
class tSiteRecord;
class tZoneRecord;

/// One coordinate system of the database, the member of its group's entry.
class CVARNUZoneRecord : public CVARNURecord {
 public:
  static constexpr int kImageIndex = 13;

  CVARNUZoneRecord() = default;
  CVARNUZoneRecord(tGeolibDatabaseRecord* record, CVARNUZoneGroupRecord* group)
      : CVARNURecord(record), m_Group(group) {}
  /// A copy of `other`, in `group`.
  CVARNUZoneRecord(const CVARNUZoneRecord& other, CVARNUZoneGroupRecord& group);

  /// A UK National Grid system needs the grid files of the resource directory.
  framework::DialogResult Edit(bool readOnly, CVARNUDoc& document) override;
  int GetImageIndex() const override { return kImageIndex; }
  QString GetClipboardFormat() const override { return "VARNUZone"; }
  void ResolveReferences(const tReferenceMap& map) override;
  void ReplaceReference(const tGeolibDatabaseRecord* old, tGeolibDatabaseRecord* replacement) override;
  void Assign(const CVARNURecord& other) override;
  std::shared_ptr<CVARNURecord> CreateEmpty() const override { return std::make_shared<CVARNUZoneRecord>(); }

  tZoneRecord* GetZoneRecord() const;
  CVARNUZoneGroupRecord* GetGroup() const { return m_Group; }
  /// Links the entry and its record to the group.
  void SetGroup(CVARNUZoneGroupRecord* group);

  // What automation clients ask.
  QString GetDatumName() const;
  /// The geoid model's name, "Constant" with the separation, or "None". `fileUsable`, when given, tells whether a
  /// geoid grid's file is in the resource directory under a short name.
  QString GetGeoidName(bool* fileUsable = nullptr) const;
  /// The horizontal unit in bits 28 to 31 and the vertical unit in bits 24 to 27.
  std::int32_t GetUnits() const;

 private:
  CVARNUZoneGroupRecord* m_Group = nullptr;
};

/// A site of the database; temporary sites derive from it.
class CVARNUSiteRecord : public CVARNURecord {
 public:
  static constexpr int kImageIndex = 21;

  CVARNUSiteRecord() = default;
  explicit CVARNUSiteRecord(tGeolibDatabaseRecord* record) : CVARNURecord(record) {}

  framework::DialogResult Edit(bool readOnly, CVARNUDoc& document) override;
  int GetImageIndex() const override { return kImageIndex; }
  QString GetClipboardFormat() const override { return "VARNUSite"; }
  void ResolveReferences(const tReferenceMap& map) override;
  void ReplaceReference(const tGeolibDatabaseRecord* old, tGeolibDatabaseRecord* replacement) override;
  std::shared_ptr<CVARNURecord> CreateEmpty() const override { return std::make_shared<CVARNUSiteRecord>(); }

  tSiteRecord* GetSiteRecord() const;
  /// The geoid model in use, or none with the constant separation (unset when there is none) in `separation`.
  tGeoidConversionRecord* GetSiteGeoid(double& separation) const;
  /// The datum transformation in use; a direct calibration answers the document's no-transformation method, and a
  /// transverse Mercator site none.
  tDatumConversionRecord* GetSiteDatum(const CVARNUDoc& document) const;

  // What automation clients ask.
  /// The datum's name; "WGS 1984" for a site without one.
  QString GetDatumName() const;
  QString GetGeoidName(bool* fileUsable = nullptr) const;
  /// The names of a zone-based site's coordinate system and its group; empty for other sites.
  QString GetZoneName() const;
  QString GetZoneGroupName() const;
  std::int32_t GetUnits() const;
};

/// The geoid name that zones and sites give automation clients.
QString GeoidNameForClients(const tGeoidConversionRecord* geoid, double separation, bool* fileUsable);

}  // namespace cscore
