#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include <QByteArray>
#include <QString>

#include "cscore/records/record.h"
#include "framework/ui/message_box.h"

namespace cscore {

class CVARNUDoc;
class CVARNURecord;

/// What an entry stands for. The top four bits are the kind group, the rest the record class; lists, commands,
/// clipboard formats and the selection wizard dispatch on it.
enum class tEntryKind : std::uint32_t {
  None = 0,
  Ellipsoid = 0x10000000,
  GeoidGrid = 0x20000001,
  SiteCalibratedGeoid = 0x20000002,
  NoGeoid = 0x20000003,
  DatumGroup = 0x30000000,
  NoDatumTransformation = 0x40000001,
  Molodensky = 0x40000002,
  SevenParameter = 0x40000003,
  MultipleRegression = 0x40000004,
  DatumGrid = 0x40000005,
  ZoneGroup = 0x50000000,
  LatLongZone = 0x60000001,
  AlbersZone = 0x60000002,
  CassiniZone = 0x60000003,
  KrovakZone = 0x60000004,
  LambertOneParallelZone = 0x60000005,
  LambertTwoParallelZone = 0x60000006,
  MercatorZone = 0x60000007,
  NZMapGridZone = 0x60000008,
  ObliqueConformalCylindricalZone = 0x60000009,
  ObliqueMercatorAngleZone = 0x6000000A,
  ObliqueMercatorTwoPointsZone = 0x6000000B,
  ObliqueStereographicZone = 0x6000000C,
  PlaneZone = 0x6000000D,
  PolarStereographicZone = 0x6000000E,
  RDStereographicZone = 0x6000000F,
  TransverseMercatorZone = 0x60000010,
  UKNationalGridZone = 0x60000011,
  DenmarkZone = 0x60000012,
  HungarianZone = 0x60000013,
  DoubleStereographicZone = 0x60000014,
  GridProjectionZone = 0x60000015,
  ZoneBasedSite = 0x70000001,
  LatLongSite = 0x70000002,
  DirectCalibrationSite = 0x70000003,
  PlaneSite = 0x70000004,
  TMSite = 0x70000005,
};

enum class tKindGroup : std::uint32_t {
  None = 0,
  Ellipsoid = 1,
  Geoid = 2,
  DatumGroup = 3,
  DatumMethod = 4,
  ZoneGroup = 5,
  Zone = 6,
  Site = 7,
};

constexpr tKindGroup KindGroupOf(tEntryKind kind) {
  constexpr unsigned kGroupShift = 28;
  return static_cast<tKindGroup>(static_cast<std::uint32_t>(kind) >> kGroupShift);
}

/// The kind of an entry over that record, by its exact class (geoid models by family); None for other classes.
tEntryKind KindOfRecord(const tGeolibDatabaseRecord* record);

/// The name of the record's kind for lists of dependent records, such as "Datum Transformation"; none for others.
TextId GetKindLabel(const tGeolibDatabaseRecord* record);

/// Where a record that travelled in a stream finds the records that its references stood for.
using tReferenceMap = std::unordered_map<const tGeolibDatabaseRecord*, tGeolibDatabaseRecord*>;

/// An edit sheet or dialog of one kind group, which the editors install. `asWizard` runs it with Back, Next and
/// Finish, as for a record that has no name yet; Finish answers OK.
struct tEditRequest {
  CVARNURecord& entry;
  CVARNUDoc& document;
  bool readOnly = true;
  bool asWizard = false;
};
using tRecordEditor = std::function<framework::DialogResult(const tEditRequest&)>;
/// Until an editor is installed for a kind group, editing its records answers Cancel.
void SetRecordEditor(tKindGroup group, tRecordEditor editor);
framework::DialogResult RunRecordEditor(tKindGroup group, const tEditRequest& request);

/// How the manager's lists, sheets, clipboard and automation clients reach one record of the coordinate-system
/// database: the record with its kind code, names, key, list images and clipboard format. Entries are shared; the
/// document's lists and map each hold one share. An entry owns its record only while the record is in no database
/// (a temporary site, a copy or a pasted record); otherwise the database does. User-interface thread only.
class CVARNURecord : public std::enable_shared_from_this<CVARNURecord> {
 public:
  /// The four list images of a kind: predefined, user-defined, predefined hidden, user-defined hidden.
  static constexpr int kUserDefinedImage = 1;
  static constexpr int kHiddenImage = 2;

  CVARNURecord(const CVARNURecord&) = delete;
  CVARNURecord& operator=(const CVARNURecord&) = delete;
  virtual ~CVARNURecord();

  tGeolibDatabaseRecord* GetDatabaseRecord() const { return m_Record; }
  tEntryKind GetKindCode() const { return m_Kind; }
  tKindGroup GetKindGroup() const { return KindGroupOf(m_Kind); }
  bool OwnsRecord() const { return m_Owned != nullptr; }
  /// Hands an owned record over, to be added to a database; the entry keeps pointing at it.
  std::unique_ptr<tGeolibDatabaseRecord> TakeRecord() { return std::move(m_Owned); }
  /// The entry owns its record from now on, as a new or pasted record does until it joins a database.
  void OwnRecord(std::unique_ptr<tGeolibDatabaseRecord> record) { SetOwnedRecord(std::move(record)); }

  virtual bool HasDatabaseRecord() const { return m_Record != nullptr; }
  virtual bool IsEditable() const { return IsUserDefined() && HasDatabaseRecord(); }
  virtual bool IsUserDefined() const { return !IsSystemRecord(); }
  virtual bool CanCopy() const { return HasDatabaseRecord(); }
  virtual QString GetDisplayName() const;
  virtual QByteArray GetExportName() const;
  virtual void SetNames(const QString& name, const QByteArray& exportName);
  /// Shows the record in its sheet; anything but OK means that nothing was stored.
  virtual framework::DialogResult Edit(bool readOnly, CVARNUDoc& document);
  virtual bool IsSystemRecord() const;
  virtual bool IsHidden() const;
  virtual void SetHidden(bool hidden);
  /// The first of the kind's four list images.
  virtual int GetImageIndex() const = 0;
  /// The list image for this record: the kind's first, plus one when user-defined, plus two when hidden.
  int GetListImage() const;
  virtual QByteArray BuildKey() const;
  /// References that still point at the records that a stream's identities stood for take the map's records.
  virtual void ResolveReferences(const tReferenceMap&) {}
  virtual void ReplaceReference(const tGeolibDatabaseRecord*, tGeolibDatabaseRecord*) {}
  /// The clipboard format's name; empty for a kind that never goes to the clipboard.
  virtual QString GetClipboardFormat() const = 0;
  /// The record's identity, the kind code, then the record's own stream form.
  void Write(tOutputStream& stream) const;
  /// This entry becomes a visible, user-defined copy of `other`, owning its new record.
  virtual void Assign(const CVARNURecord& other);
  virtual bool IsTemporary() const { return false; }
  virtual bool IsSupportedByVersion(double version) const;
  /// An entry of the same class without a record, for Assign().
  virtual std::shared_ptr<CVARNURecord> CreateEmpty() const = 0;

  // What automation clients ask of every entry.
  virtual QString GetName() const;
  /// The record's key, also for temporary sites.
  virtual QString GetKey() const;

 protected:
  CVARNURecord() = default;
  explicit CVARNURecord(tGeolibDatabaseRecord* record);

  void SetKindCode(tEntryKind kind) { m_Kind = kind; }
  /// Points at a record of the database.
  void SetDatabaseRecord(tGeolibDatabaseRecord* record);
  /// Points at a record that this entry owns.
  void SetOwnedRecord(std::unique_ptr<tGeolibDatabaseRecord> record);
  /// The record as one of its classes; null when it is of another or there is none.
  template <class Kind>
  Kind* RecordAs() const {
    return dynamic_cast<Kind*>(m_Record);
  }

 private:
  tGeolibDatabaseRecord* m_Record = nullptr;
  tEntryKind m_Kind = tEntryKind::None;
  std::unique_ptr<tGeolibDatabaseRecord> m_Owned;
};

using CVARNURecordPtr = std::shared_ptr<CVARNURecord>;

}  // namespace cscore
