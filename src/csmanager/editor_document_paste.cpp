/*
 * Turns a block of records from another document into records of this one, and frames coordinate
 * systems as a block for other programs. A paste runs in two phases: the resolve methods walk the
 * set kind by kind and settle every record against the document's lists, then the insert methods
 * put what is left into lists and database. Declining a name conflict therefore ends the paste
 * before any pasted record has joined the document. The phases share the set itself, the
 * tPasteTargets that pair each remaining record with its group, and m_Replaced, which remembers
 * the pasted records that gave way to existing ones.
 */
#include <QtEndian>

#include "components/database/csib.h"
#include "cscore/entries/database_entries.h"
#include "cscore/entries/group_entries.h"
#include "cscore/entries/system_entries.h"
#include "cscore/records/zone_based_site_record.h"
#include "cscore/records/zone_record.h"
#include "csmanager/editor_document.h"
#include "csmanager/record_sets.h"
#include "csmanager/warnings.h"
#include "framework/ui/message_box.h"
#include "platform/resources.h"
#include "platform/text/format.h"
#include "platform/ui/wait_cursor.h"

namespace csmanager {
namespace {

constexpr TextId kNoCsibWithoutDatum{162};
constexpr TextId kPasteFailed{285};
constexpr TextId kMethodExists{286};

// Two 32-bit values of four bytes each, as BuildVersionBlock writes them.
constexpr qsizetype kVersionBlockSize = 8;
// The largest size that the 16-bit length in front of each block can express; a block of 65536
// bytes would be written with length 0.
constexpr qsizetype kLargestCsib = 0xFFFF;

// Writes the low byte first whatever the machine's own byte order, so a count of 2 becomes 02 00
// 00 00.
void AppendUInt32(QByteArray& bytes, std::uint32_t value) {
  char little[sizeof value];
  qToLittleEndian(value, little);
  bytes.append(little, sizeof little);
}

// Low byte first as well: a length of 300 (0x012C) becomes 2C 01.
void AppendUInt16(QByteArray& bytes, std::uint16_t value) {
  char little[sizeof value];
  qToLittleEndian(value, little);
  bytes.append(little, sizeof little);
}

// Entries without a database record never count as equal, so a same-named pair of them goes to the
// name conflict instead of being merged.
bool AreEqualRecords(const CVARNURecord& first, const CVARNURecord& second) {
  return first.GetKindCode() == second.GetKindCode() && first.GetDatabaseRecord() && second.GetDatabaseRecord() &&
         first.GetDatabaseRecord()->IsEqual(*second.GetDatabaseRecord(), false, false);
}

}  // namespace

QByteArray CVARNUDoc2::BuildVersionBlock() const {
  QByteArray block;
  AppendUInt32(block, tGeolibDatabase::GetCurrentFormatVersion());
  // Without a database the level is written as 0, which keeps the block at its full eight bytes.
  AppendUInt32(block, GetDatabase() ? GetDatabase()->GetUpgradeLevel() : 0);
  return block;
}

// Compares byte for byte with the block this document would write itself, so a different format
// version or a different upgrade level is enough to refuse. Without a database everything is
// refused.
bool CVARNUDoc2::AcceptsVersionBlock(QByteArrayView block) const {
  return GetDatabase() && block.size() == kVersionBlockSize && QByteArrayView(BuildVersionBlock()) == block;
}

// Looks through the whole list by display name before it tries export names. If the first entry
// shares only the export name and the fifth the display name, the fifth is returned; a single loop
// testing both names would return the first.
CVARNURecord* CVARNUDoc2::FindSameNamedRecord(const CVARNURecord& entry, const CVARNURecordArray& list) {
  for (const auto& candidate : list) {
    if (candidate->GetDisplayName() == entry.GetDisplayName()) return candidate.get();
  }
  for (const auto& candidate : list) {
    if (candidate->GetExportName() == entry.GetExportName()) return candidate.get();
  }
  return nullptr;
}

// Has three outcomes: the pasted record itself when it is to be inserted, perhaps under new names;
// the existing record with `identical` set when that one serves instead; null when the conflict
// was not settled. On null `identical` is not written, so callers must test the result first.
CVARNURecord* CVARNUDoc2::ResolvePasteConflict(CVARNURecord& pasted, CVARNURecordArray& list, bool& identical) {
  CVARNURecord* existing = FindSameNamedRecord(pasted, list);
  if (!existing) {
    identical = false;
    return &pasted;
  }
  if (AreEqualRecords(*existing, pasted)) {
    // The equal record may be hidden, and the paste would then seem to have had no effect.
    existing->SetHidden(false);
    identical = true;
    return existing;
  }
  // A document without prompts has nobody to ask, which counts as a cancelled conflict.
  if (!m_Prompts || !m_Prompts->ResolveNameConflict(*this, pasted, *existing, list)) return nullptr;
  identical = false;
  return &pasted;
}

// Takes the pasted record out of the set's current selection in favour of the existing one. The
// selection becomes shorter, so callers stay at the same index after this call; advancing would
// skip the record that moved up.
void CVARNUDoc2::ReplacePasted(CVARNURecordSet& set, int index, CVARNURecord& pasted, CVARNURecord& existing) {
  m_Replaced[&pasted] = &existing;
  set.ReplaceRecord(index, pasted, existing);
}

// Settles the kind currently selected in the set, so SelectKind must come first for a dependant
// set. What remains selected on success is exactly what InsertPastedRecords has to add.
bool CVARNUDoc2::ResolvePastedRecords(CVARNURecordSet& set, CVARNURecordArray& list) {
  for (int index = 0; index < set.GetCount();) {
    CVARNURecord& pasted = *set.GetRecord(index);
    bool identical = false;
    CVARNURecord* settled = ResolvePasteConflict(pasted, list, identical);
    if (!settled) return false;
    if (identical) {
      ReplacePasted(set, index, pasted, *settled);
    } else {
      ++index;
    }
  }
  return true;
}

// Expects a set that ResolvePastedRecords has already reduced; it makes no check of names or
// duplicates itself.
int CVARNUDoc2::InsertPastedRecords(CVARNURecordSet& set, CVARNURecordArray& list) {
  for (int index = 0; index < set.GetCount(); ++index) {
    list.Add(set.ShareRecord(index));
    AddToDatabase(*set.GetRecord(index));
  }
  return set.GetCount();
}

bool CVARNUDoc2::PasteRecords(CVARNURecordArray& list, QByteArrayView block) {
  const CWaitCursor wait;
  // The map holds plain pointers from the previous paste; a new record could be allocated at an
  // old address and be taken for a replaced one.
  m_Replaced.clear();
  tSetReadFailure failure = tSetReadFailure::None;
  const std::unique_ptr<CSimpleRecordSet> set = CSimpleRecordSet::Read(*this, block, failure);
  if (!set) {
    ShowWarning(kPasteFailed);
    return false;
  }
  // An unsettled conflict ends here without the warning, which is kept for a block that cannot be
  // read.
  if (!ResolvePastedRecords(*set, list)) return false;
  InsertPastedRecords(*set, list);
  SetModifiedFlag(true);
  return true;
}

// Keeps targets and set in step: each accepted transformation adds one target and advances the
// index, while a replaced one does neither. Target number i thus belongs to transformation number
// i, which InsertDependantRecords relies on.
bool CVARNUDoc2::PasteDatumMethodsByGroup(CDependantRecordSet& set, tPasteTargets& targets) {
  set.SelectKind(tKindGroup::DatumMethod);
  // A group of the document whose transformations differ from the pasted ones is replaced, for this paste, by a new
  // group that the surveyor names once.
  std::map<QString, std::shared_ptr<CVARNUDatumGroupRecord>> renamed;
  const auto cancel = [&] {
    targets = {};
    return false;
  };
  for (int index = 0; index < set.GetCount();) {
    auto method = std::static_pointer_cast<CVARNUDatumMethodRecord>(set.ShareRecord(index));
    const QString name = method->GetRecordName();
    std::shared_ptr<CVARNUDatumGroupRecord> group;
    bool existing = false;
    // Groups already chosen in this paste are searched before the document's, because a new group
    // is not in the document's list yet. Two pasted transformations of one new group so end up in
    // the same group rather than in two of the same name.
    for (std::size_t target = 0; target < targets.m_Groups.size() && !group; ++target) {
      if (targets.m_Groups[target]->GetDisplayName() == name) {
        group = std::static_pointer_cast<CVARNUDatumGroupRecord>(targets.m_Groups[target]);
        existing = targets.m_Existing[target];
      }
    }
    if (!group) {
      if (CVARNUDatumGroupRecord* found = FindDatumGroupByName(name)) {
        group = std::static_pointer_cast<CVARNUDatumGroupRecord>(found->shared_from_this());
        existing = true;
      } else {
        group = std::make_shared<CVARNUDatumGroupRecord>(method, GetCSIBVersion());
      }
    }
    if (!existing) {
      // The transformation around which the group was just made is its first member already; only
      // later ones are added here.
      if (group->GetMember(0) != method.get()) group->AddMember(method);
      targets.Accept(group, false);
      ++index;
      continue;
    }
    CVARNURecord* sameMethod = group->GetMembers().FindByName(method->GetDisplayName());
    if (!sameMethod) {
      targets.Accept(group, true);
      ++index;
    } else if (AreEqualRecords(*sameMethod, *method)) {
      // No target is recorded, since the equal transformation is in the document's group already.
      ReplacePasted(set, index, *method, *sameMethod);
    } else if (const auto known = renamed.find(group->GetDisplayName()); known != renamed.end()) {
      // The surveyor has named a replacement for this group before, so a further differing
      // transformation joins it without a second question and takes its names.
      known->second->AddMember(method);
      method->SetNames(known->second->GetDisplayName(), known->second->GetExportName());
      targets.Accept(known->second, false);
      ++index;
    } else {
      // Example: the document's group has a transformation of the same method with other values.
      // The pasted one gets a group of its own, and the names chosen in the dialog are given to
      // that group, leaving the document's group as it was.
      auto replacement = std::make_shared<CVARNUDatumGroupRecord>(method, GetCSIBVersion());
      if (!m_Prompts ||
          !m_Prompts->ResolveNameConflict(*this, *replacement, *group, *GetListOf(tKindGroup::DatumGroup))) {
        set.RemoveAndRelease(index);
        return cancel();
      }
      // Keyed by the name of the document's group, not of the replacement, because that is the
      // name under which the next conflicting transformation arrives here.
      renamed.emplace(group->GetDisplayName(), replacement);
      targets.Accept(replacement, false);
      ++index;
    }
  }
  return true;
}

// Coordinate system names need to be unique only within their group, so each is checked against
// the members of the group it will join. Groups are matched by display name alone and merged
// without a question.
bool CVARNUDoc2::PasteZonesByGroup(CDependantRecordSet& set, tPasteTargets& targets) {
  set.SelectKind(tKindGroup::Zone);
  CVARNURecordArray& documentGroups = *GetListOf(tKindGroup::ZoneGroup);
  for (int index = 0; index < set.GetCount();) {
    auto& zone = static_cast<CVARNUZoneRecord&>(*set.GetRecord(index));
    CVARNURecord* group = zone.GetGroup();
    if (!group) {
      targets = {};
      return false;
    }
    // True when an earlier step has already exchanged the pasted group for one of the document's.
    bool existing = documentGroups.Contains(group);
    if (!existing) {
      CVARNURecord* same = documentGroups.FindByName(group->GetDisplayName());
      if (!same) {
        // A group that is new to the document has no members there to clash with, so its
        // coordinate system needs no conflict check.
        targets.Accept(group->shared_from_this(), false);
        ++index;
        continue;
      }
      // From here on the coordinate system is compared with the members of the document's group,
      // and is later added to it.
      set.ReplaceZoneGroup(*group, *same);
      group = same;
      existing = true;
    }
    bool identical = false;
    CVARNURecord* settled =
        ResolvePasteConflict(zone, static_cast<CVARNUZoneGroupRecord&>(*group).GetMembers(), identical);
    if (!settled) {
      targets = {};
      return false;
    }
    if (identical) {
      ReplacePasted(set, index, zone, *settled);
    } else {
      targets.Accept(group->shared_from_this(), existing);
      ++index;
    }
  }
  return true;
}

// Ellipsoids and geoid models come before the transformations, so that records are settled before
// those that may use them.
bool CVARNUDoc2::ResolveSharedRecords(CDependantRecordSet& set, tPasteTargets& datumTargets) {
  set.SelectKind(tKindGroup::Ellipsoid);
  if (!ResolvePastedRecords(set, *GetListOf(tKindGroup::Ellipsoid))) return false;
  set.SelectKind(tKindGroup::Geoid);
  if (!ResolvePastedRecords(set, *GetListOf(tKindGroup::Geoid))) return false;
  return PasteDatumMethodsByGroup(set, datumTargets);
}

// Groups are settled before their coordinate systems, since PasteZonesByGroup looks at the group
// that each one has by then. A null list stops after the coordinate systems; PasteZonesAsSites
// uses that because it makes its sites itself.
bool CVARNUDoc2::ResolveDependantRecords(CDependantRecordSet& set, tPasteTargets& datumTargets,
                                         tPasteTargets& zoneTargets, CVARNURecordArray* list) {
  if (!ResolveSharedRecords(set, datumTargets)) return false;
  set.SelectKind(tKindGroup::ZoneGroup);
  if (!ResolvePastedRecords(set, *GetListOf(tKindGroup::ZoneGroup))) return false;
  if (!PasteZonesByGroup(set, zoneTargets)) return false;
  if (!list) return true;
  set.SelectKind(tKindGroup::None);
  return ResolvePastedRecords(set, *list);
}

// Must follow a successful resolve of the same set, with the targets which that resolve filled.
// Insertion keeps the order of the resolve, used records before their users.
void CVARNUDoc2::InsertDependantRecords(CDependantRecordSet& set, const tPasteTargets& datumTargets,
                                        const tPasteTargets& zoneTargets, CVARNURecordArray* list) {
  set.SelectKind(tKindGroup::Ellipsoid);
  InsertPastedRecords(set, *GetListOf(tKindGroup::Ellipsoid));
  set.SelectKind(tKindGroup::Geoid);
  InsertPastedRecords(set, *GetListOf(tKindGroup::Geoid));

  set.SelectKind(tKindGroup::DatumMethod);
  CVARNURecordArray& datumGroups = *GetListOf(tKindGroup::DatumGroup);
  // The second bound matters for callers that pass empty targets: without it the index would run
  // past the vector.
  for (int index = 0; index < set.GetCount() && index < std::ssize(datumTargets.m_Groups); ++index) {
    auto& group = static_cast<CVARNUDatumGroupRecord&>(*datumTargets.m_Groups[index]);
    auto method = std::static_pointer_cast<CVARNUDatumMethodRecord>(set.ShareRecord(index));
    // Only an existing group still lacks the transformation; a new one received it while the paste
    // was being settled. The group of three new transformations is met three times here but listed
    // once, because of the Contains test.
    if (datumTargets.m_Existing[index]) {
      group.AddMember(method);
    } else if (!datumGroups.Contains(&group)) {
      datumGroups.Add(datumTargets.m_Groups[index]);
    }
    AddToDatabase(*method);
  }

  set.SelectKind(tKindGroup::ZoneGroup);
  InsertPastedRecords(set, *GetListOf(tKindGroup::ZoneGroup));

  set.SelectKind(tKindGroup::Zone);
  for (int index = 0; index < set.GetCount() && index < std::ssize(zoneTargets.m_Groups); ++index) {
    auto& group = static_cast<CVARNUZoneGroupRecord&>(*zoneTargets.m_Groups[index]);
    auto zone = std::static_pointer_cast<CVARNUZoneRecord>(set.ShareRecord(index));
    // A coordinate system of a new group keeps the group it came with, which was listed just
    // above; one for an existing group must be linked both ways, to the group and from it.
    if (zoneTargets.m_Existing[index]) {
      zone->SetGroup(&group);
      group.AddMember(zone);
    }
    AddToDatabase(*zone);
  }

  if (list) {
    set.SelectKind(tKindGroup::None);
    InsertPastedRecords(set, *list);
  }
  SetModifiedFlag(true);
}

// Starts each paste of dependent records with an empty replacement map, so it must run before
// anything is resolved.
std::unique_ptr<CDependantRecordSet> CVARNUDoc2::ReadPastedSet(QByteArrayView block) {
  m_Replaced.clear();
  tSetReadFailure failure = tSetReadFailure::None;
  return CDependantRecordSet::Read(*this, block, failure);
}

bool CVARNUDoc2::PasteDependantRecords(CVARNURecordArray& list, QByteArrayView block) {
  const CWaitCursor wait;
  const std::unique_ptr<CDependantRecordSet> set = ReadPastedSet(block);
  tPasteTargets datumTargets;
  tPasteTargets zoneTargets;
  // An unreadable block and a cancelled conflict take the same way out and show the same warning.
  if (set && ResolveDependantRecords(*set, datumTargets, zoneTargets, &list)) {
    InsertDependantRecords(*set, datumTargets, zoneTargets, &list);
    return true;
  }
  ShowWarning(kPasteFailed);
  return false;
}

// Never asks the surveyor: on a clash of methods the group's own transformation stays and the
// pasted one is dropped, with a warning if the two differ. It therefore cannot fail.
bool CVARNUDoc2::PasteDatumMethodsIntoGroup(CDependantRecordSet& set, CVARNUDatumGroupRecord& group,
                                            tPasteTargets& targets) {
  set.SelectKind(tKindGroup::DatumMethod);
  // Pasted transformations take the group's ellipsoid.
  const CVARNUDatumMethodRecord* first = group.GetMember(0);
  // A group without members has no ellipsoid to impose, and the pasted transformations then keep
  // their own.
  const CVARNURecord* ellipsoid = first ? EntryOf(first->GetEllipsoid()) : nullptr;
  for (int index = 0; index < set.GetCount();) {
    auto& method = static_cast<CVARNUDatumMethodRecord&>(*set.GetRecord(index));
    // Done before the comparison below, so that the two are compared on the same ellipsoid.
    if (ellipsoid) (void)method.SetEllipsoid(*ellipsoid);
    if (CVARNURecord* same = group.GetMembers().FindByName(method.GetDisplayName())) {
      if (!AreEqualRecords(*same, method)) {
        ShowWarning(Format(platform::LoadResource(kMethodExists), method.GetDisplayName(),
                           QString::fromLatin1(method.GetExportName())));
      }
      ReplacePasted(set, index, method, *same);
      continue;
    }
    method.SetNames(group.GetDisplayName(), group.GetExportName());
    // Marked as existing, which makes InsertDependantRecords add the transformation to the group.
    targets.Accept(group.shared_from_this(), true);
    ++index;
  }
  return true;
}

bool CVARNUDoc2::PasteDatumMethods(QByteArrayView block, CVARNUDatumGroupRecord* group) {
  const CWaitCursor wait;
  const std::unique_ptr<CDependantRecordSet> set = ReadPastedSet(block);
  if (!set) return false;
  set->SelectKind(tKindGroup::Ellipsoid);
  if (!ResolvePastedRecords(*set, *GetListOf(tKindGroup::Ellipsoid))) return false;
  tPasteTargets targets;
  const bool settled =
      group ? PasteDatumMethodsIntoGroup(*set, *group, targets) : PasteDatumMethodsByGroup(*set, targets);
  if (!settled) return false;
  // Empty coordinate-system targets and no list confine the insertion of grouped records to the
  // transformations.
  InsertDependantRecords(*set, targets, {}, nullptr);
  return true;
}

bool CVARNUDoc2::PasteZones(QByteArrayView block, CVARNUZoneGroupRecord* group) {
  const CWaitCursor wait;
  const std::unique_ptr<CDependantRecordSet> set = ReadPastedSet(block);
  tPasteTargets datumTargets;
  tPasteTargets zoneTargets;
  bool settled = set && ResolveSharedRecords(*set, datumTargets);
  if (settled && group) {
    // Every pasted coordinate system goes into the group, whichever group it came with.
    set->SelectKind(tKindGroup::ZoneGroup);
    while (set->GetCount() > 0) set->ReplaceRecord(0, *set->GetRecord(0), *group);
    set->SelectKind(tKindGroup::Zone);
    for (int index = 0; index < set->GetCount() && settled;) {
      auto& zone = static_cast<CVARNUZoneRecord&>(*set->GetRecord(index));
      // The group is set before the conflict check, so the coordinate system is compared as a
      // member of its destination.
      zone.SetGroup(group);
      bool identical = false;
      CVARNURecord* existing = ResolvePasteConflict(zone, group->GetMembers(), identical);
      if (!existing) {
        settled = false;
      } else if (identical) {
        ReplacePasted(*set, index, zone, *existing);
      } else {
        zoneTargets.Accept(group->shared_from_this(), true);
        ++index;
      }
    }
  } else if (settled) {
    settled = PasteZonesByGroup(*set, zoneTargets);
  }
  if (!settled) {
    ShowWarning(kPasteFailed);
    return false;
  }
  InsertDependantRecords(*set, datumTargets, zoneTargets, nullptr);
  return true;
}

// Must run after the set is resolved, when m_Replaced is complete. Null means that there is no
// coordinate system record or that no datum was chosen, and the caller then gives up the whole
// paste.
CVARNURecordPtr CVARNUDoc2::MakeSiteOnZone(const CVARNURecordPtr& pastedZone) {
  // A coordinate system found equal to one of the document's stands for it.
  CVARNURecord* zoneEntry = pastedZone.get();
  if (const auto replaced = m_Replaced.find(zoneEntry); replaced != m_Replaced.end()) zoneEntry = replaced->second;
  auto* zone = dynamic_cast<tZoneRecord*>(zoneEntry->GetDatabaseRecord());
  if (!zone) return nullptr;
  auto record = std::make_unique<tZoneBasedSiteRecord>();
  // The reference stays valid after the entry takes ownership, as moving a unique_ptr does not
  // move the record it points to.
  tZoneBasedSiteRecord& site = *record;
  auto entry = std::make_shared<CVARNUSiteRecord>(record.get());
  entry->OwnRecord(std::move(record));
  entry->SetNames(zoneEntry->GetDisplayName(), zoneEntry->GetExportName());
  site.SetZone(zone);
  site.SetGeoidFromZone(true);
  // A site needs a datum transformation; where the coordinate system brings none, the surveyor has
  // to choose.
  if (!zone->GetDatum()) {
    const CVARNURecordPtr datum = m_Prompts ? m_Prompts->ChooseSiteDatum(*this, zoneEntry->GetDisplayName()) : nullptr;
    if (!datum) return nullptr;
    site.SetDatum(dynamic_cast<tDatumConversionRecord*>(datum->GetDatabaseRecord()));
  }
  site.SetAziParameters(zone->GetDefaultParameters());
  return entry;
}

bool CVARNUDoc2::PasteZonesAsSites(QByteArrayView block) {
  const CWaitCursor wait;
  const std::unique_ptr<CDependantRecordSet> set = ReadPastedSet(block);
  std::vector<CVARNURecordPtr> zones;
  // Taken before the resolve, which removes replaced coordinate systems from the set; those should
  // get sites too. The shared pointers also keep the addresses alive that m_Replaced uses as keys.
  if (set) zones.assign(set->GetZones().begin(), set->GetZones().end());
  tPasteTargets datumTargets;
  tPasteTargets zoneTargets;
  std::vector<CVARNURecordPtr> sites;
  bool settled = set && ResolveDependantRecords(*set, datumTargets, zoneTargets, nullptr);
  CVARNURecordArray& documentSites = *GetListOf(tKindGroup::Site);
  for (const CVARNURecordPtr& zone : zones) {
    if (!settled) break;
    CVARNURecordPtr site = MakeSiteOnZone(zone);
    bool identical = false;
    CVARNURecord* existing = site ? ResolvePasteConflict(*site, documentSites, identical) : nullptr;
    settled = existing != nullptr;
    // A site equal to one in the document is not kept, since the existing one has been shown again
    // and serves instead.
    if (settled && !identical) sites.push_back(std::move(site));
  }
  if (!settled) {
    ShowWarning(kPasteFailed);
    return false;
  }
  // The coordinate systems join the document before the sites that refer to them.
  InsertDependantRecords(*set, datumTargets, zoneTargets, nullptr);
  for (const CVARNURecordPtr& site : sites) {
    AddToDatabase(*site);
    documentSites.Add(site);
  }
  return true;
}

// Changes the document's version only for the second attempt and puts it back before returning,
// whether or not that attempt gave a block.
std::optional<QByteArray> CVARNUDoc2::BuildBlockForOthers(const tGeolibDatabaseRecord& system) {
  if (std::optional<QByteArray> block = BuildSystemBlock(system)) return block;
  const double own = GetCSIBVersion();
  // With the newest version already in use a second attempt would only repeat the first.
  if (own == components::CSIB::kNewestVersion || Failed(SetCSIBVersion(components::CSIB::kNewestVersion))) {
    return std::nullopt;
  }
  // If the version has not changed despite the successful call, the same attempt would fail again,
  // so none is made.
  std::optional<QByteArray> block = GetCSIBVersion() == own ? std::nullopt : BuildSystemBlock(system);
  (void)SetCSIBVersion(own);
  return block;
}

// Sites take precedence: as soon as the set has one, its coordinate systems get no blocks of their
// own.
std::optional<QByteArray> CVARNUDoc2::BuildCsibBlock(const CDependantRecordSet& set) {
  const bool fromSites = !set.GetSites().IsEmpty();
  const CVARNURecordArray& records = fromSites ? set.GetSites() : set.GetZones();
  std::vector<QByteArray> blocks;
  for (const auto& entry : records) {
    if (!fromSites) {
      const auto* zone = dynamic_cast<const tZoneRecord*>(entry->GetDatabaseRecord());
      if (!zone || !zone->GetDatum()) {
        framework::MessageBoxTextType(Format(platform::LoadResource(kNoCsibWithoutDatum), entry->GetDisplayName()),
                                      framework::MessageStyle::Warning);
        // Leaves out this system only, whereas a block that cannot be built or is too long below
        // gives up the whole result.
        continue;
      }
    }
    std::optional<QByteArray> block = BuildBlockForOthers(*entry->GetDatabaseRecord());
    if (!block || block->size() > kLargestCsib) return std::nullopt;
    blocks.push_back(std::move(*block));
  }
  if (blocks.empty()) return std::nullopt;
  QByteArray framed;
  // Counts the blocks made, not the records given, so systems left out are not announced. Two
  // blocks of 300 and 500 bytes give 4 + (2 + 300) + (2 + 500) = 808 bytes.
  AppendUInt32(framed, static_cast<std::uint32_t>(blocks.size()));
  for (const QByteArray& block : blocks) {
    // The cast loses nothing, because longer blocks were turned away above.
    AppendUInt16(framed, static_cast<std::uint16_t>(block.size()));
    framed += block;
  }
  return framed;
}

}  // namespace csmanager
