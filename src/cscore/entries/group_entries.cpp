/*
 * Implements the two kinds of group entry, one gathering the methods of a datum and one the
 * coordinate systems of a zone group. Both hold shared members and a block version, and most
 * questions about a group are answered by asking its members. The datum group has no record, so
 * names, key and flags are derived from members or passed on to them, while the zone group keeps
 * its own record in the base class and adds members to it. The group's version, together with the
 * members' hidden flags, decides what is shown.
 */
#include "cscore/entries/group_entries.h"

#include <algorithm>
#include <array>

#include "cscore/document/app_manager.h"
#include "cscore/entries/system_entries.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/zone_kinds.h"
#include "platform/system/registry.h"

namespace cscore {
namespace {

constexpr std::array kKnownCsibVersions{1.0, 1.1, 1.2, 1.3, 1.4, 10.1, 10.2, 10.3};
constexpr double kFirstVersionWith22Zones = 1.1;
const QString kShow22ZonesValue = "Show 2.2 zones";
constexpr QByteArrayView kDatumGroupKeyPrefix = "DatumGroups\\";

}  // namespace

bool IsKnownCsibVersion(double version) {
  // The comparison is exact, so a version must come from the same decimal literal: 1.1 + 0.1 gives
  // 1.2000000000000002 and is not found.
  return std::ranges::find(kKnownCsibVersions, version) != kKnownCsibVersions.end();
}

bool IsShow22ZonesSet() {
  // Only the presence of the value counts, not its content. The static keeps the first answer, so
  // a registry change has no effect until the program starts again.
  static const bool set = platform::Registry::User().Get(kManagerSettingsKey, kShow22ZonesValue).has_value() ||
                          platform::Registry::Machine().Get(kManagerSettingsKey, kShow22ZonesValue).has_value();
  return set;
}

CVARNUDatumGroupRecord::CVARNUDatumGroupRecord(std::shared_ptr<CVARNUDatumMethodRecord> firstMethod, double csibVersion)
    : CVARNUDatumGroupRecord() {
  m_CSIBVersion = csibVersion;
  AddMember(std::move(firstMethod));
}

CVARNUDatumMethodRecord* CVARNUDatumGroupRecord::GetMember(int index) const {
  // The cast is unchecked, so whatever is added through GetMembers() must also be a datum method
  // entry. An index out of range throws from the array's at().
  return static_cast<CVARNUDatumMethodRecord*>(m_Members.GetAt(index));
}

QString CVARNUDatumGroupRecord::GetDisplayName() const {
  // GetRecordName() is needed here because a method's own GetDisplayName() returns the method
  // label, not the datum's name.
  return m_Members.IsEmpty() ? QString() : GetMember(0)->GetRecordName();
}

QByteArray CVARNUDatumGroupRecord::GetExportName() const {
  return m_Members.IsEmpty() ? QByteArray() : GetMember(0)->GetExportName();
}

void CVARNUDatumGroupRecord::SetNames(const QString& name, const QByteArray& exportName) {
  // Every member is renamed, because sharing one name is what holds the group together.
  for (const auto& member : m_Members) member->SetNames(name, exportName);
}

bool CVARNUDatumGroupRecord::IsSystemRecord() const {
  return std::ranges::any_of(m_Members, [](const CVARNURecordPtr& member) { return member->IsSystemRecord(); });
}

bool CVARNUDatumGroupRecord::IsHidden() const {
  // An empty group counts as hidden, and so does one whose visible members all need another
  // version. SetHidden(false) therefore does not guarantee that the group shows.
  return std::ranges::none_of(m_Members, [this](const CVARNURecordPtr& member) {
    return !member->IsHidden() && member->IsSupportedByVersion(m_CSIBVersion);
  });
}

void CVARNUDatumGroupRecord::SetHidden(bool hidden) {
  for (const auto& member : m_Members) member->SetHidden(hidden);
}

QByteArray CVARNUDatumGroupRecord::BuildKey() const {
  // The key follows the export name, so renaming the group changes it: "NAD27" gives
  // "DatumGroups\NAD27".
  return kDatumGroupKeyPrefix.toByteArray() + GetExportName();
}

void CVARNUDatumGroupRecord::Assign(const CVARNURecord& other) {
  const auto* group = dynamic_cast<const CVARNUDatumGroupRecord*>(&other);
  // Another entry type leaves this group unchanged. Self-assignment must stop here, since the loop
  // below would append to the list it is walking.
  if (!group || group == this) return;
  SetKindCode(group->GetKindCode());
  m_CSIBVersion = group->m_CSIBVersion;
  for (const auto& member : group->m_Members) {
    auto copy = std::make_shared<CVARNUDatumMethodRecord>();
    copy->Assign(*member);
    m_Members.Add(std::move(copy));
  }
}

bool CVARNUDatumGroupRecord::IsSupportedByVersion(double version) const {
  return std::ranges::any_of(
      m_Members, [version](const CVARNURecordPtr& member) { return member->IsSupportedByVersion(version); });
}

bool CVARNUDatumGroupRecord::SetCSIBVersion(double version) {
  if (!IsKnownCsibVersion(version)) return false;
  m_CSIBVersion = version;
  return true;
}

CVARNUDatumMethodRecord* CVARNUDatumGroupRecord::GetDefaultMethod(double version) const {
  // Remembers the first usable member while the search for a marked one goes on. With members A
  // hidden and marked, B usable and C usable and marked, C is returned; without C's mark it would
  // be B.
  CVARNUDatumMethodRecord* firstShown = nullptr;
  for (int index = 0; index < m_Members.GetSize(); ++index) {
    CVARNUDatumMethodRecord* member = GetMember(index);
    if (member->IsHidden() || !member->IsSupportedByVersion(version)) continue;
    const auto* datum = member->GetDatumRecord();
    if (datum && datum->IsDefaultMethod()) return member;
    if (!firstShown) firstShown = member;
  }
  if (firstShown) return firstShown;
  // The last resort may be a hidden or unsupported member, so a result does not prove that the
  // version can carry it.
  return m_Members.IsEmpty() ? nullptr : GetMember(0);
}

void CVARNUDatumGroupRecord::SetDefaultMethod(const CVARNURecord& chosen) {
  for (int index = 0; index < m_Members.GetSize(); ++index) {
    // Members are compared by identity, which leaves at most one marked. An entry that is not a
    // member clears the mark on all of them.
    if (auto* datum = GetMember(index)->GetDatumRecord()) datum->SetDefaultMethod(GetMember(index) == &chosen);
  }
}

CVARNUDatumMethodRecord* CVARNUDatumGroupRecord::FindNoTransformationMethod() const {
  for (int index = 0; index < m_Members.GetSize(); ++index) {
    CVARNUDatumMethodRecord* member = GetMember(index);
    // The kind alone is not enough: a member of this kind without the system mark is passed over.
    if (member->GetKindCode() == tEntryKind::NoDatumTransformation && member->IsSystemRecord()) return member;
  }
  return nullptr;
}

CVARNUDatumMethodRecord* CVARNUDatumGroupRecord::FindMethodOfKind(tEntryKind kind) const {
  for (int index = 0; index < m_Members.GetSize(); ++index) {
    if (GetMember(index)->GetKindCode() == kind) return GetMember(index);
  }
  return nullptr;
}

bool CVARNUDatumGroupRecord::IsFull() const {
  const bool withNoTransformation = FindNoTransformationMethod() != nullptr;
  // Counting works only while there is at most one member per kind. Four members fill a group that
  // lacks the system's no-transformation method; with that method present, five are needed.
  return m_Members.GetSize() == (withNoTransformation ? kMethodKinds : kMethodKinds - 1);
}

framework::DialogResult CVARNUZoneGroupRecord::Edit(bool readOnly, CVARNUDoc& document) {
  return RunRecordEditor(tKindGroup::ZoneGroup, {*this, document, readOnly, false});
}

CVARNUZoneRecord* CVARNUZoneGroupRecord::GetMember(int index) const {
  return static_cast<CVARNUZoneRecord*>(m_Members.GetAt(index));
}

void CVARNUZoneGroupRecord::AddMember(std::shared_ptr<CVARNUZoneRecord> member) {
  m_Members.Add(std::move(member));
}

void CVARNUZoneGroupRecord::Assign(const CVARNURecord& other) {
  const auto* group = dynamic_cast<const CVARNUZoneGroupRecord*>(&other);
  if (!group || group == this) return;
  // The base class clones the group's record; the members are then built anew with this group as
  // their parent argument, so the two groups share no member entries.
  CVARNURecord::Assign(other);
  m_CSIBVersion = group->m_CSIBVersion;
  for (int index = 0; index < group->m_Members.GetSize(); ++index) {
    AddMember(std::make_shared<CVARNUZoneRecord>(*group->GetMember(index), *this));
  }
}

bool CVARNUZoneGroupRecord::IsSupportedByVersion(double version) const {
  // An empty group is supported at any version, unlike an empty datum group.
  return m_Members.IsEmpty() || std::ranges::any_of(m_Members, [version](const CVARNURecordPtr& member) {
           return member->IsSupportedByVersion(version);
         });
}

bool CVARNUZoneGroupRecord::SetCSIBVersion(double version) {
  if (!IsKnownCsibVersion(version)) return false;
  m_CSIBVersion = version;
  return true;
}

bool CVARNUZoneGroupRecord::IsHiddenByVersion(const tZoneRecord& zone) const {
  // Versions 1.0 and 1.1 go on to the projection test; from 1.2 on nothing is held back here.
  if (IsShow22ZonesSet() || m_CSIBVersion > kFirstVersionWith22Zones) return false;
  return dynamic_cast<const tDenmarkZoneRecord*>(&zone) || dynamic_cast<const tHungarianZoneRecord*>(&zone) ||
         dynamic_cast<const tDoubleStereographicZoneRecord*>(&zone);
}

std::optional<QStringList> CVARNUZoneGroupRecord::GetZoneNames() const {
  QStringList names;
  for (int index = 0; index < m_Members.GetSize(); ++index) {
    const CVARNUZoneRecord* member = GetMember(index);
    const auto* zone = member->GetZoneRecord();
    if (member->IsHidden() || !member->IsSupportedByVersion(m_CSIBVersion)) continue;
    // A member without a zone record skips this test and can still be listed.
    if (zone && IsHiddenByVersion(*zone)) continue;
    names.append(member->GetName());
  }
  if (names.isEmpty()) return std::nullopt;
  return names;
}

CVARNUZoneRecord* CVARNUZoneGroupRecord::GetIDispatchForZone(const QString& name) const {
  for (int index = 0; index < m_Members.GetSize(); ++index) {
    if (GetMember(index)->GetDisplayName() == name) return GetMember(index);
  }
  return nullptr;
}

}  // namespace cscore
