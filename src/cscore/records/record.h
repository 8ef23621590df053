#pragma once

#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "cscore/base/stream.h"
#include "cscore/records/outside.h"

namespace cscore {

class tGeolibDatabase;
class tGeolibDatabaseRecord;

/// What a record is known by, for the constructors that make records from other data.
struct tRecordIdentity {
  QString m_Name;
  QByteArray m_ExportName;
  bool m_IsSystem = false;
  std::int32_t m_SystemId = -1;
};

/// How one record refers to another. The index is a position in a database's records while a database is written
/// or read, or a handle while records travel between databases of one process; -1 is none. Nothing is owned.
struct tRecordReference {
  static constexpr std::int32_t kNone = -1;

  std::int32_t m_Index = kNone;
  tGeolibDatabaseRecord* m_Record = nullptr;

  void Clear() { *this = {}; }
};

/// Both null; or both system records with one system id; or both the user's with one export name.
bool IsSameRecord(const tGeolibDatabaseRecord* first, const tGeolibDatabaseRecord* second);

/// The base of every record of the coordinate-system database: its identity, the shared part of its stream form
/// and of its exchange with the outside component, and the operations through which a database handles records
/// without knowing their kind. A database owns its records; records refer to one another without owning.
class tGeolibDatabaseRecord {
 public:
  static constexpr std::int32_t kNoSystemId = -1;

  virtual ~tGeolibDatabaseRecord();
  tGeolibDatabaseRecord& operator=(const tGeolibDatabaseRecord&) = delete;

  /// The base part, then the kind's version byte and fields.
  virtual void Write(tOutputStream& stream) const = 0;
  /// Every field copied; references point where the original's do.
  virtual std::unique_ptr<tGeolibDatabaseRecord> Clone() const = 0;
  /// Names the record across databases and processes; empty when no key can be formed.
  virtual QByteArray GetKey() const = 0;
  /// Of exactly the same kind with the same defining content; names never count. `ignoreDefaults` leaves out the
  /// defaults of a kind (display settings, the default-method mark); `includeGeoid` has zones compare their geoids.
  virtual bool IsEqual(const tGeolibDatabaseRecord& other, bool ignoreDefaults, bool includeGeoid) const = 0;

  /// Each reference becomes its target's position in `database`, or none when it is not there.
  void ReferencesToIndices(const tGeolibDatabase& database);
  /// Each reference's target becomes the record at its index in `database`, as after the database was read.
  void IndicesToReferences(const tGeolibDatabase& database);
  /// Each reference's index becomes its target's handle.
  void ReferencesToHandles();
  /// Each reference's target becomes the record of the handle in its index.
  void HandlesToReferences();
  /// Appends every record that this one refers to.
  virtual void CollectReferences(std::vector<const tGeolibDatabaseRecord*>& records) const;
  /// Whether each reference is none or points at a record of the kind that it stands for, as it must before the
  /// references are read: records read from another program may say otherwise.
  virtual bool HasReferencesOfTheirKinds() const { return true; }
  /// Whether a block of that version can carry the record and all that it refers to.
  virtual bool IsAvailableInVersion(double version) const;

  /// The identifier of the kind's outside class; empty for a kind that has none.
  virtual QString GetProgId() const { return {}; }
  /// A new outside record with this one's values, which the caller then owns.
  [[nodiscard]] virtual ResultCode ExportToOutside(std::shared_ptr<components::Record>& object) const;
  /// Takes the values of an outside record; references are found in `database` by their keys. Values read before a
  /// failure stay.
  [[nodiscard]] virtual ResultCode ImportFromOutside(const components::Record& object, const tGeolibDatabase& database);

  /// Stands for the record while it travels between databases of this process; stays the same while it lives.
  std::int32_t GetHandle() const { return m_Handle; }
  /// Null when no living record has that handle.
  static tGeolibDatabaseRecord* FromHandle(std::int32_t handle);

  const QString& GetName() const { return m_Name; }
  void SetName(const QString& name) { m_Name = name; }
  const QByteArray& GetExportName() const { return m_ExportName; }
  void SetExportName(const QByteArray& name) { m_ExportName = name; }
  bool IsSystem() const { return m_IsSystem; }
  void SetSystem(bool system) { m_IsSystem = system; }
  std::int32_t GetSystemId() const { return m_SystemId; }
  void SetSystemId(std::int32_t id) { m_SystemId = id; }
  bool IsHidden() const { return m_IsHidden; }
  void SetHidden(bool hidden) { m_IsHidden = hidden; }
  const QString& GetExtraText() const { return m_ExtraText; }
  void SetExtraText(const QString& text) { m_ExtraText = text; }
  double GetMinimumVersion() const { return m_MinimumVersion; }

 protected:
  tGeolibDatabaseRecord();
  explicit tGeolibDatabaseRecord(const tRecordIdentity& identity);
  /// Reads the base part. A version of 2 or more fails the stream.
  explicit tGeolibDatabaseRecord(tInputStream& stream);
  /// A copy with a handle of its own.
  tGeolibDatabaseRecord(const tGeolibDatabaseRecord& other);

  void WriteBasePart(tOutputStream& stream) const;
  /// The first five characters and the identity: "00", the kind characters "00", the form ("0" system, "1" the
  /// user's) and the system id or the export name with its length. Empty when the export name is too long.
  QByteArray BaseKey() const;
  /// The base key with its kind characters.
  QByteArray KindKey(char kind, char subKind) const;

  void SetMinimumVersion(double version) { m_MinimumVersion = version; }
  /// The references that the database and the clipboard renumber.
  virtual std::vector<tRecordReference*> References() { return {}; }

 private:
  void Register();

  QString m_Name;
  QByteArray m_ExportName;
  bool m_IsSystem = false;
  bool m_IsHidden = false;
  std::int32_t m_SystemId = kNoSystemId;
  QString m_ExtraText;
  double m_MinimumVersion = 1.0;
  std::int32_t m_Handle = 0;
};

/// Whether the reference is none or points at a record of that kind.
template <class Kind>
bool PointsAtKind(const tRecordReference& reference) {
  return !reference.m_Record || dynamic_cast<const Kind*>(reference.m_Record);
}

/// The record as one of its kinds; null when it is of another.
template <class Kind>
const Kind* RecordAs(const tGeolibDatabaseRecord* record) {
  return dynamic_cast<const Kind*>(record);
}
template <class Kind>
Kind* RecordAs(tGeolibDatabaseRecord* record) {
  return dynamic_cast<Kind*>(record);
}

/// Does the kind's part of Clone() for a kind that can be copied.
template <class Kind>
std::unique_ptr<tGeolibDatabaseRecord> CloneOf(const Kind& record) {
  return std::make_unique<Kind>(record);
}

/// Does the class test of IsEqual(): the other record as exactly this kind, or null.
template <class Kind>
const Kind* SameKind(const Kind& record, const tGeolibDatabaseRecord& other) {
  return typeid(record) == typeid(other) ? static_cast<const Kind*>(&other) : nullptr;
}

}  // namespace cscore
