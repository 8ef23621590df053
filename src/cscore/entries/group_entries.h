#pragma once

#include <optional>

#include <QStringList>

#include "cscore/entries/database_entries.h"
#include "cscore/entries/record_array.h"

namespace cscore {

class CVARNUZoneRecord;
class tZoneRecord;

/// The versions of coordinate-system blocks that a group can be set to.
bool IsKnownCsibVersion(double version);

/// The methods of one datum: the datum transformations of the database that share a name, at most one of each
/// method kind. The group has no record of its own; its names and key come from its first method.
class CVARNUDatumGroupRecord : public CVARNURecord {
 public:
  static constexpr int kImageIndex = 5;
  static constexpr int kMethodKinds = 5;

  CVARNUDatumGroupRecord() { SetKindCode(tEntryKind::DatumGroup); }
  CVARNUDatumGroupRecord(std::shared_ptr<CVARNUDatumMethodRecord> firstMethod, double csibVersion);

  bool CanCopy() const override { return !m_Members.IsEmpty(); }
  QString GetDisplayName() const override;
  QByteArray GetExportName() const override;
  void SetNames(const QString& name, const QByteArray& exportName) override;
  bool IsSystemRecord() const override;
  /// Unless some visible member can go into a block of the group's version.
  bool IsHidden() const override;
  void SetHidden(bool hidden) override;
  int GetImageIndex() const override { return kImageIndex; }
  QByteArray BuildKey() const override;
  QString GetClipboardFormat() const override { return "VARNUDatumGroup"; }
  void Assign(const CVARNURecord& other) override;
  bool IsSupportedByVersion(double version) const override;
  std::shared_ptr<CVARNURecord> CreateEmpty() const override { return std::make_shared<CVARNUDatumGroupRecord>(); }

  const CVARNURecordArray& GetMembers() const { return m_Members; }
  CVARNURecordArray& GetMembers() { return m_Members; }
  CVARNUDatumMethodRecord* GetMember(int index) const;
  void AddMember(std::shared_ptr<CVARNUDatumMethodRecord> member) { m_Members.Add(std::move(member)); }
  double GetCSIBVersion() const { return m_CSIBVersion; }
  /// False, keeping the version, for a version that blocks never have.
  [[nodiscard]] bool SetCSIBVersion(double version);

  /// Of the visible members that a block of the version can carry, the one marked as default, else the first;
  /// else the first member; null for an empty group.
  CVARNUDatumMethodRecord* GetDefaultMethod(double version) const;
  void SetDefaultMethod(const CVARNURecord& member);
  bool ContainsMethod(const CVARNURecord& entry) const { return m_Members.Contains(&entry); }
  /// The program's own method without a transformation.
  CVARNUDatumMethodRecord* FindNoTransformationMethod() const;
  CVARNUDatumMethodRecord* FindMethodOfKind(tEntryKind kind) const;
  /// One member of each method kind.
  bool IsFull() const;

 private:
  CVARNURecordArray m_Members;
  double m_CSIBVersion = 1.1;
};

/// A coordinate-system group of the database with its coordinate systems as members.
class CVARNUZoneGroupRecord : public CVARNURecord {
 public:
  static constexpr int kImageIndex = 17;

  CVARNUZoneGroupRecord() = default;
  CVARNUZoneGroupRecord(tGeolibDatabaseRecord* record, double csibVersion)
      : CVARNURecord(record), m_CSIBVersion(csibVersion) {}

  framework::DialogResult Edit(bool readOnly, CVARNUDoc& document) override;
  int GetImageIndex() const override { return kImageIndex; }
  QString GetClipboardFormat() const override { return "VARNUZoneGroup"; }
  void Assign(const CVARNURecord& other) override;
  /// An empty group, or one with a member that a block of the version can carry.
  bool IsSupportedByVersion(double version) const override;
  std::shared_ptr<CVARNURecord> CreateEmpty() const override { return std::make_shared<CVARNUZoneGroupRecord>(); }

  const CVARNURecordArray& GetMembers() const { return m_Members; }
  CVARNURecordArray& GetMembers() { return m_Members; }
  CVARNUZoneRecord* GetMember(int index) const;
  void AddMember(std::shared_ptr<CVARNUZoneRecord> member);
  double GetCSIBVersion() const { return m_CSIBVersion; }
  [[nodiscard]] bool SetCSIBVersion(double version);

  /// The projections added in the field software's release 2.2 stay out of version 1.1 blocks' lists, unless the
  /// user asks for them ("Show 2.2 zones").
  virtual bool IsHiddenByVersion(const tZoneRecord& zone) const;

  // What automation clients ask.
  /// The names of the members that are shown at the group's version; none when no member is.
  std::optional<QStringList> GetZoneNames() const;
  /// The first member of that exact name, hidden or not; null when there is none.
  CVARNUZoneRecord* GetIDispatchForZone(const QString& name) const;

 private:
  CVARNURecordArray m_Members;
  double m_CSIBVersion = 1.1;
};

/// Whether the registry asks that the projections of release 2.2 be listed at any version; read once.
bool IsShow22ZonesSet();

}  // namespace cscore
