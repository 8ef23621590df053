/*
 * Two lists work in a chain: selecting a group refills the zone list, and the zone selected there
 * goes to the sheet at once as the chosen system. The starting rows come from the caller's system
 * or from remembered keys, and rows are matched to records by address. m_Suppress holds back the
 * selection handlers until the group list is filled and again during teardown, while m_Initialised
 * keeps activation from reading the lists before they are set up.
 */
#include "csselect/ui/select_coordinate_system_page.h"

#include "cscore/document/document.h"
#include "cscore/entries/group_entries.h"
#include "cscore/entries/system_entries.h"
#include "cscore/records/zone_record.h"
#include "csselect/profile.h"
#include "csselect/ui/load_geodetic_system_sheet.h"
#include "platform/resources.h"

namespace csselect {
namespace {

constexpr DialogId kLayout{108};
constexpr ControlId kGroups{2241};
constexpr ControlId kZones{2240};
constexpr TextId kGroupHeading{246};
constexpr TextId kZoneHeading{267};
constexpr char kCoordinateSystemValue[] = "Coordinate System";
constexpr cscore::MenuId kRecordMenu{179};  // Properties

int RowOf(const CVARNUListCtrl& list, const CVARNURecord* entry) {
  for (int row = 0; entry && row < list.GetItemCount(); ++row) {
    if (list.GetItemRecord(row) == entry) return row;
  }
  return -1;
}

void SelectRow(CVARNUListCtrl& list, int row) {
  if (row < 0 || row >= list.GetItemCount()) return;
  list.SelectItem(row);
  list.EnsureVisible(row);
}

}  // namespace

CSelectCoordinateSystemPage::CSelectCoordinateSystemPage(CLoadGeodeticSystemSheet& sheet)
    : CLoadGeodeticSystemBasePage(kLayout, sheet) {
  OnSelect(kGroups, [this](const Command&) {
    if (!m_Suppress) OnGroupSelected();
  });
  OnSelect(kZones, [this](const Command&) {
    if (!m_Suppress) TakeZoneRow();
  });
}

CSelectCoordinateSystemPage::~CSelectCoordinateSystemPage() = default;

void CSelectCoordinateSystemPage::OnInitDialog() {
  CLoadGeodeticSystemBasePage::OnInitDialog();
  m_GroupList.SubclassDlgItem(kGroups, *this);
  m_ZoneList.SubclassDlgItem(kZones, *this);
  CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  CVARNUDoc& document = sheet.GetDocument();
  m_GroupList.AddColumn(platform::LoadResource(kGroupHeading));
  m_ZoneList.AddColumn(platform::LoadResource(kZoneHeading));
  CVARNURecordArray groups;
  document.GetVisibleRecords(document.GetZoneGroups(), groups, true);
  m_GroupList.AddRecordList(groups, document, kRecordMenu);
  m_Suppress = false;
  m_Initialised = true;

  CVARNURecord* zone = sheet.GetInitialSystem();
  // A caller's system of another kind, such as a site, cannot name a zone row, so the remembered
  // key is tried instead. An empty key leaves the zone null, and the first group is used.
  if (!zone || zone->GetKindGroup() != tKindGroup::Zone) {
    const auto section = sheet.GetSection();
    const QString key = section ? tLibraryProfile::GetString(*section, kCoordinateSystemValue) : QString();
    zone = key.isEmpty() ? nullptr : document.FindRecordByKey(key.toLatin1());
  }
  int groupRow = -1;
  // The first group that holds the zone wins if several do. The static cast relies on the list
  // having been filled from the document's zone groups alone.
  for (int row = 0; zone && row < m_GroupList.GetItemCount(); ++row) {
    const auto* group = static_cast<const CVARNUZoneGroupRecord*>(m_GroupList.GetItemRecord(row));
    if (group->GetMembers().Contains(zone)) {
      groupRow = row;
      break;
    }
  }
  if (groupRow >= 0) {
    SelectRow(m_GroupList, groupRow);
    // Calls FillZones directly because OnGroupSelected would preselect the zone remembered for
    // this group in place of the one just found.
    FillZones(*m_GroupList.GetItemRecord(groupRow), zone);
  } else if (m_GroupList.GetItemCount() > 0) {
    SelectRow(m_GroupList, 0);
    OnGroupSelected();
  }
  Defer([this] { TakeZoneRow(); });
}

void CSelectCoordinateSystemPage::OnSetActive() {
  if (m_Initialised) TakeZoneRow();
}

CVARNURecord* CSelectCoordinateSystemPage::SelectedGroup() const {
  const std::vector<int> rows = m_GroupList.GetSelectedItems();
  return rows.size() == 1 ? m_GroupList.GetItemRecord(rows.front()) : nullptr;
}

CVARNURecord* CSelectCoordinateSystemPage::SelectedZone() const {
  const std::vector<int> rows = m_ZoneList.GetSelectedItems();
  return rows.size() == 1 ? m_ZoneList.GetItemRecord(rows.front()) : nullptr;
}

void CSelectCoordinateSystemPage::OnGroupSelected() {
  const CVARNURecord* group = SelectedGroup();
  // Emptied before the group is checked, so that without a group TakeZoneRow finds no zone and
  // reports that nothing is chosen.
  m_ZoneList.DeleteAllRecordItems();
  if (!group) return TakeZoneRow();
  const auto section = GetSelectionSheet().GetSection();
  const QString key =
      section ? tLibraryProfile::GetString(*section, group->GetDisplayName()) : QString::fromLatin1(group->BuildKey());
  const CVARNURecord* remembered =
      key.isEmpty() ? nullptr : GetSelectionSheet().GetDocument().FindRecordByKey(key.toLatin1());
  FillZones(*group, remembered);
  TakeZoneRow();
}

void CSelectCoordinateSystemPage::FillZones(const CVARNURecord& group, const CVARNURecord* preselect) {
  m_ZoneList.DeleteAllRecordItems();
  CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  CVARNUDoc& document = sheet.GetDocument();
  const auto& members = static_cast<const CVARNUZoneGroupRecord&>(group).GetMembers();
  CVARNURecordArray zones;
  for (const auto& zone : members) {
    // A zone must pass three tests: it is not hidden or hidden records are shown, the document's
    // version supports it, and, unless kAllZoneKinds is set, its kind code lies below DenmarkZone.
    // The last test compares by order, so the order of the enum decides which kinds drop out.
    if (zone->IsHidden() && !document.GetShowHidden()) continue;
    if (!zone->IsSupportedByVersion(document.GetCSIBVersion())) continue;
    if (!sheet.ListsAllZoneKinds() && zone->GetKindCode() >= tEntryKind::DenmarkZone) continue;
    zones.Add(zone);
  }
  m_ZoneList.AddRecordList(zones, document, kRecordMenu);
  const int row = RowOf(m_ZoneList, preselect);
  // A preselected zone that was filtered out gives -1 and falls back to row 0. With an empty list
  // SelectRow ignores that 0.
  SelectRow(m_ZoneList, row >= 0 ? row : 0);
  m_ZoneList.SetColumnWidth(0, m_ZoneList.viewport()->width());
}

void CSelectCoordinateSystemPage::TakeZoneRow() {
  CVARNURecord* zone = SelectedZone();
  // Without a zone the sheet is not told, so it keeps the system it had and just the buttons
  // change.
  if (zone) GetSelectionSheet().SelectSystemRecord(zone);
  SetChoiceButtons(zone != nullptr);
}

bool CSelectCoordinateSystemPage::ValidateData() {
  CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  // With kAsksGeoid set this page leaves the geoid alone. Otherwise the zone's own geoid is passed
  // on, or its separation when it names no geoid or the document has no entry for it.
  if (sheet.AsksGeoid()) return true;
  auto* zone = dynamic_cast<CVARNUZoneRecord*>(SelectedZone());
  const tZoneRecord* record = zone ? zone->GetZoneRecord() : nullptr;
  if (!record) return true;
  if (CVARNURecord* geoid = record->GetGeoid() ? sheet.GetDocument().EntryOf(record->GetGeoid()) : nullptr) {
    sheet.SetChosenGeoid(geoid, kUnset);
  } else {
    sheet.SetChosenGeoid(nullptr, record->GetGeoidSeparation());
  }
  return true;
}

void CSelectCoordinateSystemPage::SaveData() {
  const auto section = GetSelectionSheet().GetSection();
  const auto* zone = dynamic_cast<const CVARNUZoneRecord*>(SelectedZone());
  // The value is stored under the group's display name, the same name that OnGroupSelected reads,
  // so a renamed group no longer finds its remembered zone.
  if (!section || !zone || !zone->GetGroup()) return;
  // Remembered choices only; the selection stands without them.
  (void)tLibraryProfile::WriteString(*section, zone->GetGroup()->GetDisplayName(),
                                     QString::fromLatin1(zone->BuildKey()));
}

void CSelectCoordinateSystemPage::OnDestroy() {
  if (m_Initialised && !m_Suppress) {
    // Set before the lists are emptied, so that selection events raised by removing rows do not
    // reach the handlers. It also makes a second call skip this block.
    m_Suppress = true;
    m_ZoneList.DeleteAllRecordItems();
    m_GroupList.DeleteAllRecordItems();
  }
  CLoadGeodeticSystemBasePage::OnDestroy();
}

}  // namespace csselect
