/*
 * Lets the surveyor choose a zone with a datum, a zone without one, or a site, each with an
 * optional geoid, and builds a projection record from the choice. The names in the members tie the
 * parts together: the list handlers write them, and the layout methods select by them. Lists are
 * filled from the top down, because the group decides the zones and the zone decides the datums.
 * BuildAndCheckRecord reads the controls, builds m_record from the selected entries and then
 * checks the grid files, and the record is fit for use after it returns true.
 */
#include "corvane/coordsys/ui/projection_record_selection.h"

#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/database/database_links.h"
#include "corvane/coordsys/files/geodata_files.h"
#include "corvane/coordsys/records/record_values.h"
#include "corvane/coordsys/ui/projection_show_details.h"
#include "framework/run_memory.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr ControlId kZoneMode{2554};
constexpr ControlId kZoneNoDatumMode{2556};
constexpr ControlId kSiteMode{2555};
constexpr ControlId kZoneGroupLabel{1585};
constexpr ControlId kZoneGroupList{1579};
constexpr ControlId kZoneGroupText{2557};
constexpr ControlId kZoneLabel{1586};
constexpr ControlId kZoneList{2513};
constexpr ControlId kZoneText{2514};
constexpr ControlId kDatumLabel{1587};
constexpr ControlId kDatumList{752};
constexpr ControlId kDatumText{2516};
constexpr ControlId kGeoidSwitch{2515};
constexpr ControlId kGeoidLabel{1588};
constexpr ControlId kGeoidList{2517};
constexpr ControlId kGeoidText{2518};
constexpr ControlId kDetails{1577};

constexpr TextId kZoneGroupCaption{3617};
constexpr TextId kZoneCaption{3921};
constexpr TextId kSiteCaption{3922};
constexpr TextId kDatumCaption{4358};
constexpr TextId kZoneWithoutDatumCaption{1431};
constexpr TextId kNoDatum{7301};
constexpr TextId kNoDatumToChoose{7318};
constexpr TextId kNoZonesToChoose{4175};
constexpr TextId kNoSitesToChoose{3661};
constexpr TextId kRemovesVerticalAdjustment{3926};
constexpr TextId kCalibrationTerm{1681};
constexpr TextId kZoneFilesMissing{17175};
constexpr TextId kDatumFilesMissing{17176};
constexpr TextId kNoGeoidFile{3615};

constexpr QStringView kRtdFileSuffix = u".RTD";
/// A datum entry without item data is an RTD file.
constexpr int kRtdFileEntry = 0;

CCoordinateSystemSelect& Database() {
  return CCoordinateSystemSelect::Instance();
}

void ShowDatabaseError(ProjectionErrorKind kind, ResultCode result = ResultCode::Fail) {
  MessageBoxTextType(FormatCoordinateSystemError(kind, result), MessageStyle::Error);
}

QString SelectedText(const CCustomComboBox& list) {
  // A list without a selection has the index -1, for which there is no text to read, so the name
  // is empty.
  return list.GetCurSel() < 0 ? QString() : list.GetLBText(list.GetCurSel());
}

/// The zone or site of that name, as a record of its own; empty when the database has none.
CMorwickProjectionRecord LookUpCurrent(ResultCode found) {
  // Takes the record at which the search just made left the database, so no other search may come
  // between the two.
  return Succeeded(found) ? CMorwickProjectionRecord(Database().GetAddRefInterface()) : CMorwickProjectionRecord();
}

}  // namespace

RememberedSelection& CProjectionRecordSelection::GetRememberedSelection() {
  // One static memory serves all pages built on this class, so a selection put there by one page
  // is found by the next.
  static framework::RunMemory<RememberedSelection> remembered;
  return *remembered;
}

void CProjectionRecordSelection::RestoreRememberedSelection() {
  const RememberedSelection& remembered = GetRememberedSelection();
  m_strGeoidName = remembered.geoidName;
  // The switch is not remembered on its own: an empty geoid name stands for a geoid that is
  // switched off.
  m_useGeoid = !remembered.geoidName.isEmpty();
  m_strZoneName = remembered.zoneName;
  m_strZoneGroupName = remembered.zoneGroupName;
  m_strSiteName = remembered.siteName;
  m_strDatumName = remembered.datumName;
  m_mode = remembered.mode;
  m_noDatumRow = remembered.noDatumRow;
}

// Just the geoid switch is taken from the remembered selection here. The names and the mode follow
// in RestoreRememberedSelection.
CProjectionRecordSelection::CProjectionRecordSelection(DialogId layout)
    : CWizardCEPage(layout), m_useGeoid(!GetRememberedSelection().geoidName.isEmpty()) {
  OnClick(kZoneMode, &CProjectionRecordSelection::OnZoneMode);
  OnClick(kZoneNoDatumMode, &CProjectionRecordSelection::OnZoneNoDatumMode);
  OnClick(kSiteMode, &CProjectionRecordSelection::OnSiteMode);
  OnSelect(kZoneGroupList, &CProjectionRecordSelection::OnZoneGroupChosen);
  OnSelect(kZoneList, &CProjectionRecordSelection::OnZoneChosen);
  OnSelect(kGeoidList, &CProjectionRecordSelection::OnGeoidChosen);
  OnClick(kGeoidSwitch, &CProjectionRecordSelection::OnGeoidSwitched);
  OnClick(kDetails, &CProjectionRecordSelection::OnDetails);
}

void CProjectionRecordSelection::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  // A page that may not be used opens no database.
  if (Database().IsDatabaseOpen()) Database().FillGeoidCombo(GeoidList());
}

void CProjectionRecordSelection::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_Choice(dx, kZoneMode, m_mode);
  DDX_Check(dx, kGeoidSwitch, m_useGeoid);
}

CCustomComboBox& CProjectionRecordSelection::ZoneGroupList() const {
  return Item<CCustomComboBox>(kZoneGroupList);
}
CCustomComboBox& CProjectionRecordSelection::ZoneList() const {
  return Item<CCustomComboBox>(kZoneList);
}
CCustomComboBox& CProjectionRecordSelection::DatumList() const {
  return Item<CCustomComboBox>(kDatumList);
}
CCustomComboBox& CProjectionRecordSelection::GeoidList() const {
  return Item<CCustomComboBox>(kGeoidList);
}

// Selects the entry of that name, or else the first one, and then changes the caller's name to
// match. With the name "B" and the entries "A" and "C", it selects "A" and the name becomes "A".
// An empty list leaves the name alone, so it can still be found after a later fill.
void CProjectionRecordSelection::SelectOrFirst(CCustomComboBox& list, QString& name) {
  if (list.GetCount() == 0) return;
  const int found = list.FindStringExact(-1, name);
  list.SetCurSel(found < 0 ? 0 : found);
  if (found < 0) name = list.GetLBText(0);
}

// All three layouts let the surveyor choose a geoid, so they share this row, with the list and its
// switch in place of the fixed text.
void CProjectionRecordSelection::ShowGeoidRow() {
  ShowDlgItems({kGeoidList, kGeoidSwitch});
  ShowDlgItems({kGeoidText, kGeoidLabel}, false);
}

void CProjectionRecordSelection::ShowZoneLayout() {
  ShowGeoidRow();
  SetDlgItemText(kZoneGroupLabel, kZoneGroupCaption);
  ShowDlgItems({kZoneGroupLabel, kZoneGroupList});
  ShowDlgItem(kZoneGroupText, false);
  SetDlgItemText(kZoneLabel, kZoneCaption);
  ShowDlgItems({kZoneLabel, kZoneList});
  ShowDlgItem(kZoneText, false);
  SetDlgItemText(kDatumLabel, kDatumCaption);
  ShowDlgItems({kDatumLabel, kDatumList});
  ShowDlgItem(kDatumText, false);
  // The order matters: SelectOrFirst may change the group name, and RefillZones fills the zones of
  // the group so named.
  Database().FillZoneGroupCombo(ZoneGroupList());
  SelectOrFirst(ZoneGroupList(), m_strZoneGroupName);
  RefillZones();
}

void CProjectionRecordSelection::ShowNoDatumRow() {
  ShowDlgItem(kDatumList, false);
  SetDlgItemText(kDatumText, kNoDatum);
  ShowDlgItem(kDatumText);
  // BuildRecord refuses the mode without a datum until this is set.
  m_noDatumRow = true;
}

void CProjectionRecordSelection::ShowZoneNoDatumLayout() {
  ShowGeoidRow();
  // RefreshRecordDetails leaves the datum controls alone in this mode, so the row has to be set up
  // here.
  ShowNoDatumRow();
  SetDlgItemText(kZoneGroupLabel, kZoneGroupCaption);
  ShowDlgItems({kZoneGroupLabel, kZoneGroupList});
  ShowDlgItem(kZoneGroupText, false);
  SetDlgItemText(kZoneLabel, kZoneWithoutDatumCaption);
  ShowDlgItems({kZoneLabel, kZoneList});
  ShowDlgItem(kZoneText, false);
  Database().FillZoneGroupCombo(ZoneGroupList());
  SelectOrFirst(ZoneGroupList(), m_strZoneGroupName);
  RefillZones();
}

void CProjectionRecordSelection::ShowSiteLayout() {
  ShowGeoidRow();
  ShowDlgItem(kZoneGroupList, false);
  SetDlgItemText(kZoneGroupLabel, kZoneGroupCaption);
  // A site brings its own zone group, which is therefore a text. RefreshRecordDetails fills it in
  // when the site found is based on a zone.
  ShowDlgItems({kZoneGroupLabel, kZoneGroupText});
  ShowDlgItem(kZoneList);
  ShowDlgItem(kZoneText, false);
  SetDlgItemText(kZoneLabel, kSiteCaption);
  // Filled although it is hidden, because OnZoneMode counts its entries to decide whether zones
  // can be offered.
  Database().FillZoneGroupCombo(ZoneGroupList());
  // The zone list holds the sites in this mode. OnZoneChosen and BuildSiteRecord rely on that.
  Database().FillSiteCombo(ZoneList());
  SelectOrFirst(ZoneList(), m_strSiteName);
  RefreshRecordDetails();
}

// Showing turns on both the list and the text of a row, so a layout method has to follow and leave
// the one its mode uses. With includeSite false, the site button stays as it is, shown or hidden.
void CProjectionRecordSelection::ShowSelectionControls(bool show, bool includeSite) {
  ShowDlgItems({kZoneMode, kZoneNoDatumMode}, show);
  if (includeSite) ShowDlgItem(kSiteMode, show);
  ShowDlgItems({kZoneGroupList, kZoneList, kDatumList, kGeoidList}, show);
  ShowDlgItems({kZoneGroupLabel, kZoneLabel, kDatumLabel, kGeoidLabel}, show);
  ShowDlgItems({kZoneGroupText, kZoneText, kDatumText, kGeoidText}, show);
  ShowDlgItem(kGeoidSwitch, show);
}

void CProjectionRecordSelection::ShowEmptyDatabaseLayout() {
  // With the list empty, the build methods for zones and for sites both stop at their first test.
  ZoneList().ResetContent();
  ShowDlgItems({kZoneList, kZoneGroupList, kZoneGroupText, kZoneText, kDatumText, kGeoidText}, false);
}

void CProjectionRecordSelection::RefillZones(bool groupChanged) {
  CCustomComboBox& zones = ZoneList();
  Database().FillZoneCombo(zones, m_strZoneGroupName);
  if (zones.GetCount() == 0) return;
  // The exact name first, so that "Zone 1" is not taken for "Zone 10"; then the first that begins with it.
  int found = zones.FindStringExact(-1, m_strZoneName);
  if (found < 0) found = zones.SelectStringExact(-1, m_strZoneName);
  zones.SetCurSel(found < 0 ? 0 : found);
  // Takes the full text back, since the name may have matched just the beginning of an entry or
  // nothing at all. If "Zone 1" is wanted and the group has "Zone 10" alone, the name becomes
  // "Zone 10", which the search for the record needs.
  m_strZoneName = zones.GetLBText(zones.GetCurSel());
  // A new group brings a new zone, so the datum remembered for the old one must not be kept.
  RefreshRecordDetails(groupChanged);
}

// Looks up the selected zone or site and brings the geoid and datum rows into line with it. When
// nothing is found, those rows keep their contents, and just the geoid list is enabled or
// disabled.
void CProjectionRecordSelection::RefreshRecordDetails(bool zoneChanged) {
  const CMorwickProjectionRecord found =
      m_mode == SelectionMode::Site ? LookUpCurrent(Database().FindSite(m_strSiteName))
                                    : LookUpCurrent(Database().FindZoneInGroup(m_strZoneGroupName, m_strZoneName));
  if (found.HasRecord()) {
    if (found.IsZoneBasedSite()) SetDlgItemText(kZoneGroupText, found.GetZoneGroupName());
    if (m_useGeoid) {
      SelectOrFirst(GeoidList(), m_strGeoidName);
    } else if (GeoidList().GetCurSel() < 0 && GeoidList().GetCount() > 0) {
      GeoidList().SetCurSel(0);
    }
    if (m_mode == SelectionMode::ZoneWithDatum) {
      ShowDlgItems({kDatumLabel, kDatumList});
      ShowDlgItem(kDatumText, false);
      SelectDatum(found, zoneChanged);
    } else if (m_mode == SelectionMode::Site) {
      // A site keeps its own datum, so this is shown as a text and cannot be chosen.
      ShowDlgItems({kDatumLabel, kDatumList}, false);
      SetDlgItemText(kDatumText, found.GetDatumName());
      ShowDlgItem(kDatumText);
    }
  }
  EnableDlgItem(kGeoidList, m_useGeoid);
  LoadControls();
}

// Fills the datum list for the zone and chooses an entry. It also notes the position of the zone's
// own datum, by which ApplyChosenDatum later tells whether a datum has to be attached.
void CProjectionRecordSelection::SelectDatum(const CMorwickProjectionRecord& zone, bool zoneChanged) {
  CCustomComboBox& datums = DatumList();
  Database().FillDatumCombo(datums, &zone);
  // The zone's own datum follows the RTD files.
  m_ownDatumEntry = -1;
  if (zone.HasDatum() && !zone.HasRtdReference()) {
    for (int entry = 0; entry < datums.GetCount() && m_ownDatumEntry < 0; ++entry) {
      // The first entry with item data is taken. With two RTD files at 0 and 1, both with data 0,
      // the zone's own datum is entry 2.
      if (datums.GetItemData(entry).As<int>() != kRtdFileEntry) m_ownDatumEntry = entry;
    }
  }
  if (datums.GetCount() == 0) return;
  // A zone comes with its own datum. A remembered one is kept while the zone stays, but a national grid must not be
  // put on the datum of another zone by default.
  const int own = m_ownDatumEntry;
  // Four choices are tried in turn: the remembered datum, the zone's own, WGS 1984 and the first
  // entry. After a change of zone the first of these is skipped.
  int chosen = -1;
  if (!zoneChanged && !m_strDatumName.isEmpty()) chosen = datums.FindStringExact(-1, m_strDatumName);
  if (chosen < 0) chosen = own;
  // A zone without a datum of its own starts on WGS 1984 rather than on whatever the list begins with.
  if (chosen < 0) chosen = datums.FindStringExact(-1, QLatin1String(kWgs84DatumName));
  datums.SetCurSel(chosen < 0 ? 0 : chosen);
  m_strDatumName = datums.GetLBText(datums.GetCurSel());
}

void CProjectionRecordSelection::ReloadLists() {
  // OnInitDialog fills the geoids when the database is already open. This catches the case where
  // it was not.
  if (GeoidList().GetCount() == 0) Database().FillGeoidCombo(GeoidList());
  Database().FillZoneGroupCombo(ZoneGroupList());
  // Sites alone are enough to go on, even when the database lists no zone group.
  if (ZoneGroupList().GetCount() > 0 || Database().GetSiteCount() > 0) {
    ApplySelection();
    return;
  }
  ShowEmptyDatabaseLayout();
  LoadControls();
}

// Shows the layout of the current mode and then, in the two modes that have a datum, lets a record
// already held override the names. False means that there was nothing to choose from and the
// controls were left alone.
bool CProjectionRecordSelection::ApplySelection() {
  if (m_mode != SelectionMode::ZoneWithoutDatum && ZoneGroupList().GetCount() == 0 && Database().GetSiteCount() == 0)
    return false;
  switch (m_mode) {
    case SelectionMode::ZoneWithDatum:
      ShowZoneLayout();
      break;
    case SelectionMode::ZoneWithoutDatum:
      ShowZoneNoDatumLayout();
      break;
    case SelectionMode::Site:
      if (Database().GetListedSiteCount() > 0) {
        ShowSiteLayout();
      } else {
        // Falls back to zones when no site is listed, so that the page does not open on an empty
        // list.
        m_mode = SelectionMode::ZoneWithDatum;
        ShowZoneLayout();
      }
      break;
  }
  if (m_mode != SelectionMode::ZoneWithoutDatum) {
    if (DatumList().GetCount() > 0) SelectOrFirst(DatumList(), m_strDatumName);
    const RecordPtr& held = m_record.GetRecord();
    // A bare datum record names no zone or site, so it has nothing to set the names from.
    if (held && held->GetFamily() != components::RecordFamily::Datum) {
      if (m_record.IsZoneBasedSite()) {
        m_strSiteName = m_record.GetName();
      } else {
        m_strZoneGroupName = m_record.GetZoneGroupName();
        m_strZoneName = m_record.GetName();
      }
      m_strDatumName = m_record.GetDatumName();
      m_useGeoid = m_record.HasGeoid();
      if (m_useGeoid) m_strGeoidName = m_record.GetGeoidName();
      if (m_mode == SelectionMode::ZoneWithDatum) {
        SelectOrFirst(ZoneGroupList(), m_strZoneGroupName);
        SelectOrFirst(ZoneList(), m_strZoneName);
        if (DatumList().GetCount() > 0) SelectOrFirst(DatumList(), m_strDatumName);
        if (m_useGeoid) SelectOrFirst(GeoidList(), m_strGeoidName);
      }
    }
  }
  LoadControls();
  return true;
}

// Returns false in every case, so that a build method can report the error, empty m_record and
// leave in one statement.
bool CProjectionRecordSelection::FailBuild(ResultCode result) {
  ShowDatabaseError(ProjectionErrorKind::RecordNotFound, result);
  m_record.ReleaseRecord();
  return false;
}

bool CProjectionRecordSelection::BuildRecord() {
  // Emptied first, so that a build that stops early cannot leave the record of an earlier choice
  // behind.
  m_record.ReleaseRecord();
  switch (m_mode) {
    case SelectionMode::ZoneWithDatum:
      return BuildZoneRecord(true);
    case SelectionMode::ZoneWithoutDatum:
      return m_noDatumRow && BuildZoneRecord(false);
    case SelectionMode::Site:
      return BuildSiteRecord();
  }
  return false;
}

bool CProjectionRecordSelection::BuildZoneRecord(bool withDatum) {
  if (ZoneGroupList().GetCount() == 0 || ZoneList().GetCount() == 0) return false;
  m_strZoneGroupName = SelectedText(ZoneGroupList());
  m_strZoneName = SelectedText(ZoneList());
  const ResultCode found = Database().FindZoneInGroup(m_strZoneGroupName, m_strZoneName);
  const CMorwickProjectionRecord zone = LookUpCurrent(found);
  // The search can succeed and still yield no record. Fail then stands in, so that the message is
  // not made from a success code.
  if (!zone.HasRecord()) return FailBuild(Failed(found) ? found : ResultCode::Fail);
  // The datum, the geoid and the RTD file are set on m_record from here on, not on the record that
  // was looked up.
  m_record = zone.GetZoneRecord();
  if (!m_record.HasRecord()) return false;

  if (withDatum) {
    if (DatumList().GetCount() == 0) {
      MessageBoxByIdType(kNoDatumToChoose, MessageStyle::Error);
      m_record.ReleaseRecord();
      return false;
    }
    if (!ApplyChosenDatum()) return false;
  } else if (const ResultCode set = m_record.AttachWgs84Datum(); Failed(set)) {
    ShowDatabaseError(ProjectionErrorKind::DatumNotFound, set);
    m_record.ReleaseRecord();
    return false;
  }

  if (!ApplyGeoidSelection()) return false;
  // Without a datum the job takes the one that the base sends, once its file has come.
  if (!withDatum && Failed(m_record.SetRtdFile(nullptr))) {
    ShowDatabaseError(ProjectionErrorKind::DatumNotFound);
    m_record.ReleaseRecord();
    return false;
  }
  return true;
}

bool CProjectionRecordSelection::ApplyChosenDatum() {
  CCustomComboBox& datums = DatumList();
  m_strDatumName = SelectedText(datums);
  const int chosen = datums.GetCurSel();
  // The -1 keeps a missing selection from being taken for an RTD file, whose item data is 0.
  const int entry = chosen < 0 ? -1 : datums.GetItemData(chosen).As<int>();
  ResultCode result = ResultCode::Ok;
  if (entry == kRtdFileEntry) {
    result = m_record.AttachWgs84Datum();
    // The list shows the file without its ending, so an entry "ABC" becomes the reference
    // "ABC.RTD". It is set once WGS 1984 is attached.
    if (Succeeded(result)) result = m_record.SetRtdReference(m_strDatumName + kRtdFileSuffix.toString());
  } else if (chosen != m_ownDatumEntry) {
    // The zone's own datum is already on the copy; another is the database's.
    result = Database().FindDatum(m_strDatumName);
    if (Succeeded(result)) result = m_record.AttachDatumRecord(Database().GetAddRefInterface());
  }
  if (Succeeded(result)) return true;
  ShowDatabaseError(ProjectionErrorKind::DatumNotFound, result);
  m_record.ReleaseRecord();
  return false;
}

// There is no datum step here, because a site is used with the datum it was stored with.
bool CProjectionRecordSelection::BuildSiteRecord() {
  if (ZoneList().GetCount() == 0) return false;
  m_strSiteName = SelectedText(ZoneList());
  const ResultCode found = Database().FindSite(m_strSiteName);
  const CMorwickProjectionRecord site = LookUpCurrent(found);
  if (!site.HasRecord()) return FailBuild(Failed(found) ? found : ResultCode::Fail);
  m_record = site.GetZoneRecord();
  return m_record.HasRecord() && ApplyGeoidSelection();
}

bool CProjectionRecordSelection::ConfirmRemovingVerticalAdjustment() {
  const QString term = LoadResourceString(kCalibrationTerm);
  const QString question = FormatResourceStringValue(kRemovesVerticalAdjustment, term, term);
  // A refusal gives up the whole record and not just the change of geoid, so the build ends here.
  if (MessageBoxTextType(question, MessageStyle::OkCancel) != DialogResult::Ok) {
    m_record.ReleaseRecord();
    return false;
  }
  return Succeeded(m_record.ClearVerticalAdjustment());
}

// Puts the chosen geoid on m_record or takes the present one off. A site's vertical adjustment
// does not outlive a change of geoid, so the surveyor is asked first. False means that the build
// must stop.
bool CProjectionRecordSelection::ApplyGeoidSelection() {
  m_strGeoidName = SelectedText(GeoidList());
  // These three are read before anything is changed, as the steps below alter the geoid and the
  // adjustment.
  const bool hadGeoid = m_record.HasGeoid();
  // Case does not count: "Geoid A" and "GEOID A" are the same, and no question is asked. A record
  // without a geoid has an empty name and so differs from any geoid chosen.
  const bool otherGeoid = m_record.GetGeoidName().compare(m_strGeoidName, Qt::CaseInsensitive) != 0;
  const bool adjusted = m_record.IsZoneBasedSite() && m_record.HasVerticalAdjustment();
  if (m_useGeoid) {
    if (adjusted && otherGeoid && !ConfirmRemovingVerticalAdjustment()) return false;
    // Cannot fail: the record is a zone's or a site's here, which holds the geoid.
    if (auto geoid = Database().GetGeoidRecord(m_strGeoidName)) (void)m_record.SetGeoidObject(std::move(geoid));
  } else if (hadGeoid) {
    if (adjusted && !ConfirmRemovingVerticalAdjustment()) return false;
    (void)m_record.SetGeoidObject(nullptr);  // cannot fail: the record is a zone's or a site's here
  }
  // Shares the database's equal geoid, datum and ellipsoid, so that the record adds no copies of them: where it cannot,
  // the record keeps its own, which are the same.
  (void)AttachExistingDatumAndEllipsoid(Database(), m_record);
  return true;
}

// Checks the datum, the zone's files, the datum's files and the geoid's file in that order, and
// stops at the first failure. Just the geoid may be done without, if the surveyor agrees.
bool CProjectionRecordSelection::CheckGridFiles() {
  if (!m_record.HasDatum()) {
    ShowDatabaseError(ProjectionErrorKind::NoDatum);
    return false;
  }
  const QString folder = GetGeodataFolder();
  if (ZoneGridFiles zone; !m_record.CheckZoneFiles(folder, zone)) {
    // Moves a lone second name to the front: an empty first and "b" become "b" and " -- ", so the
    // message does not begin with a blank.
    if (zone.first.isEmpty()) zone.first = std::exchange(zone.second, " -- ");
    MessageBoxTextType(FormatResourceStringValue(kZoneFilesMissing, zone.first, zone.second, folder),
                       MessageStyle::Error);
    return false;
  }
  if (GridDatumFiles datum; !m_record.CheckDatumFiles(folder, datum)) {
    // Blanks let the names and the folder wrap.
    const auto wrappable = [](QString name) { return name.replace('-', ' '); };
    QString wrappingFolder = folder;
    wrappingFolder.replace('/', "/ ");
    MessageBoxTextType(
        FormatResourceStringValue(kDatumFilesMissing, wrappable(datum.latitude), wrappable(datum.longitude),
                                  wrappable(datum.vertical.value_or("")), wrappingFolder),
        MessageStyle::Error);
    return false;
  }
  // Asks just when both fail: the record's own check, and a search of the folder by the geoid's
  // name.
  if (!m_record.CheckGeoidFile(folder) &&
      CCoordinateSystemSelect::FindGeoidFiles(folder, m_record.GetGeoidName()).empty()) {
    if (MessageBoxByIdType(kNoGeoidFile, MessageStyle::OkCancel) != DialogResult::Ok) return false;
    // Cannot fail: a record with a geoid and a datum is a zone's or a site's, which holds the geoid.
    (void)m_record.SetGeoidObject(nullptr);
    // Switched off on the page too, so that the switch agrees with the record, which has lost its
    // geoid.
    m_useGeoid = false;
  }
  return true;
}

bool CProjectionRecordSelection::BuildAndCheckRecord() {
  // Comes first, because the build depends on the mode and the geoid switch as they stand in the
  // controls.
  if (!UpdateData()) return false;
  if (!BuildRecord()) return false;
  if (m_record.HasRecord() && CheckGridFiles()) return true;
  // A record whose files did not pass the check is dropped, so that it cannot be used by mistake.
  m_record.ReleaseRecord();
  return false;
}

void CProjectionRecordSelection::OnZoneMode() {
  if (m_mode == SelectionMode::ZoneWithDatum || m_busy) return;
  const SelectionMode before = m_mode;
  m_mode = SelectionMode::ZoneWithDatum;
  if (ZoneGroupList().GetCount() > 0) {
    ShowZoneLayout();
    LoadControls();
    return;
  }
  // Keeps a second click event out while the message is up and the old mode and focus are being
  // restored.
  m_busy = true;
  MessageBoxById(kNoZonesToChoose);
  m_mode = before;
  LoadControls();
  if (before == SelectionMode::Site) {
    ShowSiteLayout();
    FocusDlgItem(kSiteMode);
  } else {
    // This can only be the mode without a datum, since the first line has already returned for a
    // zone with one.
    ShowZoneNoDatumLayout();
    FocusDlgItem(kZoneNoDatumMode);
  }
  m_busy = false;
}

void CProjectionRecordSelection::OnZoneNoDatumMode() {
  if (m_mode == SelectionMode::ZoneWithoutDatum) return;
  // Unlike the other two modes, this one is entered without asking whether there is anything to
  // choose. BuildZoneRecord turns empty lists away later.
  m_mode = SelectionMode::ZoneWithoutDatum;
  ShowZoneNoDatumLayout();
}

void CProjectionRecordSelection::OnSiteMode() {
  if (m_mode == SelectionMode::Site) return;
  const SelectionMode before = m_mode;
  m_mode = SelectionMode::Site;
  // The same count that ApplySelection tests before it shows the sites, so both agree on when the
  // mode is possible.
  if (Database().GetListedSiteCount() > 0) {
    ShowSiteLayout();
    LoadControls();
    return;
  }
  MessageBoxByIdType(kNoSitesToChoose, MessageStyle::Error);
  m_mode = before;
  LoadControls();
  if (before == SelectionMode::ZoneWithDatum) {
    ShowZoneLayout();
    FocusDlgItem(kZoneMode);
  } else {
    ShowZoneNoDatumLayout();
    FocusDlgItem(kZoneNoDatumMode);
  }
}

void CProjectionRecordSelection::OnZoneGroupChosen() {
  if (m_mode == SelectionMode::Site || ZoneGroupList().GetCurSel() < 0) return;
  m_strZoneGroupName = SelectedText(ZoneGroupList());
  // Set here and in OnZoneChosen, for a pick by hand, and not where the code itself makes the
  // selection.
  m_surveyorPicked = true;
  RefillZones(true);
}

// One list serves zones and sites, so the pick goes to the name that belongs to the current mode.
void CProjectionRecordSelection::OnZoneChosen() {
  (m_mode == SelectionMode::Site ? m_strSiteName : m_strZoneName) = SelectedText(ZoneList());
  m_surveyorPicked = true;
  // The argument drops the remembered datum after a new zone. For a site it has no effect, as no
  // datum list is filled then.
  RefreshRecordDetails(m_mode != SelectionMode::Site);
}

void CProjectionRecordSelection::OnGeoidChosen() {
  if (GeoidList().GetCurSel() >= 0) m_strGeoidName = SelectedText(GeoidList());
}

void CProjectionRecordSelection::OnGeoidSwitched() {
  m_useGeoid = IsDlgButtonChecked(kGeoidSwitch);
  EnableDlgItem(kGeoidList, m_useGeoid);
  // The list may show its first entry while the name is still empty, because RefreshRecordDetails
  // selects it that way with the geoid off. The name catches up here.
  if (GeoidList().GetCurSel() >= 0) m_strGeoidName = SelectedText(GeoidList());
}

void CProjectionRecordSelection::OnDetails() {
  // Builds from the present selection, so the report matches the page. This also replaces the
  // record held so far.
  if (!BuildAndCheckRecord()) return;
  ShowRecordDetails();
}

void CProjectionRecordSelection::ShowRecordDetails() {
  // The report shows the chosen record, so it has no store button, which would store the job's.
  CProjectionShowDetails details(m_record, this);
  details.DoModal();
}

}  // namespace corvane
