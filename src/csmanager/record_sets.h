#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>

#include "cscore/entries/record_array.h"
#include "csmanager/namespace.h"

namespace cscore {
class tGeolibDatabase;
}

namespace csmanager {

class CVARNUDoc2;

/// Why a block of records could not be read: it ended early or did not hold together, or it held a kind of record
/// that no block carries.
enum class tSetReadFailure { None, Damaged, UnknownKind };

/// Records on their way to or from the clipboard or a drag: entries of the document that are written, with all
/// that they depend on, into a block, or entries read back from such a block whose records belong to no database yet
/// (each owns its record until a paste hands it to the document). A block is its lists one after another, each a
/// 32-bit count and then its records: a 32-bit identity, the 32-bit kind code and the record's own stream form, in
/// which references are the identities of the records they point at (-1 for none). An identity is the record's
/// position in the block. User-interface thread only; the document is borrowed.
class CVARNURecordSet {
 public:
  CVARNURecordSet(const CVARNURecordSet&) = delete;
  CVARNURecordSet& operator=(const CVARNURecordSet&) = delete;
  virtual ~CVARNURecordSet();

  /// The entries of the current list.
  int GetCount() const { return m_Current->GetSize(); }
  CVARNURecord* GetRecord(int index) const { return m_Current->GetAt(index); }
  const CVARNURecordPtr& ShareRecord(int index) const { return m_Current->Share(index); }
  /// Takes the entry at the index of the current list out of the set.
  void RemoveAndRelease(int index);
  /// A pasted entry that exists already in the document leaves the set, and the set's records use the existing one.
  virtual void ReplaceRecord(int index, CVARNURecord& pasted, CVARNURecord& existing);
  /// The list of that kind group becomes current; a kind the set has no list for leaves it as it is.
  virtual void SelectKind(tKindGroup group);

  /// The first entry that the set was made from, whose kind names the clipboard format; null for a set read back.
  CVARNURecord* GetPrimaryEntry() const { return m_Primary.get(); }
  /// The block of the records.
  virtual QByteArray WriteBlock() const = 0;
  /// The keys of the records, each followed by a line feed.
  virtual QByteArray WriteText() const = 0;

 protected:
  explicit CVARNURecordSet(CVARNUDoc2& document);

  /// Writes the lists, one after another, with identities running on through them.
  static QByteArray WriteRecords(const std::vector<const CVARNURecordArray*>& lists);
  /// Reads the lists, each from the records of its kind group; the references are resolved among the records read.
  tSetReadFailure ReadRecords(QByteArrayView block,
                              const std::vector<std::pair<CVARNURecordArray*, tKindGroup>>& lists);
  /// Each record's references become the records read at their positions; a block whose references point at records
  /// of other kinds is damaged.
  static tSetReadFailure ResolveAllReferences(const std::vector<CVARNURecord*>& read, const tGeolibDatabase& positions);
  static void AppendKeys(const CVARNURecordArray& list, QByteArray& text);

  CVARNUDoc2& m_Document;
  CVARNURecordPtr m_Primary;
  CVARNURecordArray m_Main;
  CVARNURecordArray* m_Current = &m_Main;
};

/// Ellipsoids or geoid models, which depend on nothing.
class CSimpleRecordSet : public CVARNURecordSet {
 public:
  CSimpleRecordSet(CVARNUDoc2& document, const std::vector<CVARNURecord*>& entries);
  /// The set of a block; null, with the reason, when it cannot be read.
  static std::unique_ptr<CSimpleRecordSet> Read(CVARNUDoc2& document, QByteArrayView block, tSetReadFailure& failure);

  QByteArray WriteBlock() const override;
  QByteArray WriteText() const override;

 private:
  explicit CSimpleRecordSet(CVARNUDoc2& document) : CVARNURecordSet(document) {}
};

/// Datum transformations, coordinate systems, their groups and sites, each with every record it refers to, one list
/// per kind: a pasted site arrives with its coordinate system, the system's group, its transformation, ellipsoid and
/// geoid model. A datum group travels as its transformations, which carry its name.
class CDependantRecordSet : public CVARNURecordSet {
 public:
  CDependantRecordSet(CVARNUDoc2& document, const std::vector<CVARNURecord*>& entries);
  static std::unique_ptr<CDependantRecordSet> Read(CVARNUDoc2& document, QByteArrayView block,
                                                   tSetReadFailure& failure);

  QByteArray WriteBlock() const override;
  QByteArray WriteText() const override;
  void ReplaceRecord(int index, CVARNURecord& pasted, CVARNURecord& existing) override;
  void SelectKind(tKindGroup group) override;

  /// The entry and everything it depends on join the lists of their kinds, each once.
  void AddWithDependencies(CVARNURecord& entry);
  /// The set's coordinate-system group list puts the existing group in the place of the pasted one.
  void ReplaceZoneGroup(CVARNURecord& pasted, CVARNURecord& existing);

  const CVARNURecordArray& GetList(tKindGroup group) const;
  const CVARNURecordArray& GetZones() const { return m_Zones; }
  const CVARNURecordArray& GetSites() const { return m_Main; }

 private:
  explicit CDependantRecordSet(CVARNUDoc2& document) : CVARNURecordSet(document) {}
  CVARNURecordArray* ListOf(tKindGroup group);
  void AddRecord(const tGeolibDatabaseRecord* record);
  void ReplaceAllReferences(const tGeolibDatabaseRecord* old, tGeolibDatabaseRecord* replacement);
  void AttachZonesToGroups();

  CVARNURecordArray m_Ellipsoids;
  CVARNURecordArray m_Geoids;
  CVARNURecordArray m_Datums;
  CVARNURecordArray m_Zones;
  CVARNURecordArray m_ZoneGroups;
};

/// A simple set for ellipsoids and geoid models, else a dependant set, of the entries; the first decides.
std::shared_ptr<CVARNURecordSet> MakeRecordSet(CVARNUDoc2& document, const std::vector<CVARNURecord*>& entries);

}  // namespace csmanager
