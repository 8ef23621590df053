/*
 * Runs the two wizards that change a job's coordinate system: one picks, keys in or deletes a zone
 * or site of the database, the other sets the geoid. Both run through RunReleasingTransformer, so
 * the job has no transformer while the pages are open. The plane page builds a record from the
 * chosen names and, on finishing, stores it if it differs from the system in force; the geoid page
 * hands its names straight to the engine. The pages share one database object, whose lookups leave
 * a found record behind for the next call, and the job's projection engine, which holds the system
 * in force.
 */
#include "corvane/coordsys/ui/projection_wizard.h"

#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/files/geodata_files.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/records/job_record_conversion.h"
#include "corvane/coordsys/ui/database_selection_dialog.h"
#include "corvane/coordsys/ui/keyin_wizard.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr DialogId kPlaneLayout{20576};
constexpr DialogId kGeoidLayout{1944};
constexpr DialogId kEllipsoidLayout{1945};

constexpr ControlId kDelete{349};
constexpr ControlId kKeyIn{580};
constexpr ControlId kDatabase{3287};

constexpr ControlId kModels{1599};
constexpr ControlId kFiles{1604};
constexpr ControlId kGridName{1601};
constexpr ControlId kSingleFile{1603};
constexpr ControlId kGeoidSwitch{3702};

constexpr TextId kTitle{1540};
constexpr TextId kVerticalTitle{2390};
constexpr TextId kNoVerticalChoice{2944};
constexpr TextId kDeleteSite{3011};
constexpr TextId kDeleteZone{3508};
constexpr TextId kNoZoneChosen{3010};
constexpr TextId kConfirmZoneDeletion{1605};
constexpr TextId kNoSiteChosen{1437};
constexpr TextId kConfirmSiteDeletion{2694};
constexpr TextId kSiteNotDeleted{3510};
constexpr TextId kZoneNotDeleted{3509};
constexpr TextId kZoneLocked{1275};
constexpr TextId kDatabaseEmpty{4174};
constexpr TextId kNoGridFile{3643};
constexpr TextId kNoModelChosen{1427};
constexpr TextId kNoGridFileChosen{2842};
constexpr TextId kDropsVerticalAdjustment{3646};
constexpr TextId kAdjustmentDroppedNote{4029};
constexpr TextId kGeoidChanged{4030};
constexpr TextId kCalibrationTerm{1681};
constexpr TextId kDefaultZoneName{3727};

// The engine hands out its horizontal mode as a plain number, so the two modes compared here are
// converted once.
constexpr int kLocalization = static_cast<int>(HorizontalProjectionMode::Localization);
constexpr int kMapProjection = static_cast<int>(HorizontalProjectionMode::MapProjection);

// A successful Find call leaves its result in this shared object, and GetAddRefInterface then
// fetches it. Keep the two calls together, with no other lookup between them.
CCoordinateSystemSelect& Database() {
  return CCoordinateSystemSelect::Instance();
}

CHvnProjection& Engine(const JobHandle& job) {
  return job.Setup().GetProjectionEngine();
}

// A selection below 0 means that no entry is chosen; it gives an empty name, so callers can pass
// the result on without testing the index first.
QString SelectedText(const CCustomComboBox& list) {
  return list.GetCurSel() < 0 ? QString() : list.GetLBText(list.GetCurSel());
}

/// Both wizards leave the job without a transformer while they run, and put its projection in force again when the
/// surveyor cancels.
template <class Run>
DialogResult RunReleasingTransformer(const JobHandle& job, Run run) {
  CHvnProjection& engine = Engine(job);
  engine.ReleaseTransformer();
  const DialogResult result = run();
  // After any other result the callers see to the projection: the plane page has ensured or stored
  // a record in OnWizardFinish, and the vertical wizard reapplies the current one once this
  // returns.
  if (result != DialogResult::Cancel) return result;
  // A job without a defined system has nothing to put back, so cancelling there raises no error.
  if (engine.IsCoordinateSystemDefined() && !job.CoordinateSystem().EnsureProjectionRecord()) {
    MessageBoxTextType(engine.GetErrorText(), MessageStyle::Error);
  }
  return DialogResult::Cancel;
}

}  // namespace

// The plane page.

CProjectionWizardPlaneSelection::CProjectionWizardPlaneSelection(const JobHandle& job)
    : CProjectionRecordSelection(kPlaneLayout), m_job(job) {
  OnClick(kDelete, &CProjectionWizardPlaneSelection::OnDelete);
  OnClick(kKeyIn, &CProjectionWizardPlaneSelection::OnKeyIn);
  OnClick(kDatabase, &CProjectionWizardPlaneSelection::OnDatabase);
}

void CProjectionWizardPlaneSelection::OnInitDialog() {
  CProjectionRecordSelection::OnInitDialog();
  const bool mapProjection = Engine(m_job).GetHorizontalMode() == kMapProjection;
  // The remembered names are taken back here just for a map projection, while the mode on the next
  // line is taken in both cases. ReloadLists comes last because it shows whatever mode and names
  // have been set by then.
  if (mapProjection) StoreOrRestoreSelection(false);
  m_mode = GetRememberedSelection().mode;
  ShowDlgItem(kKeyIn, mapProjection);
  ReloadLists();
}

void CProjectionWizardPlaneSelection::StoreOrRestoreSelection(bool store) {
  // A request to store does nothing on this page; OnWizardFinish writes the mode to the remembered
  // selection itself.
  if (store) return;
  RestoreRememberedSelection();
  if (m_mode == SelectionMode::Site && Database().GetSiteCount() <= 0) m_mode = SelectionMode::ZoneWithDatum;
}

void CProjectionWizardPlaneSelection::ShowSiteLayout() {
  SetDlgItemText(kDelete, kDeleteSite);
  ShowDlgItem(kDelete);
  CProjectionRecordSelection::ShowSiteLayout();
}

void CProjectionWizardPlaneSelection::ShowZoneLayout() {
  SetDlgItemText(kDelete, kDeleteZone);
  ShowDlgItem(kDelete);
  CProjectionRecordSelection::ShowZoneLayout();
}

void CProjectionWizardPlaneSelection::ShowZoneNoDatumLayout() {
  // The button stays hidden until ShowZoneLayout or ShowSiteLayout shows it again with the text
  // for its mode, so a change of mode has to go through these methods.
  ShowDlgItem(kDelete, false);
  CProjectionRecordSelection::ShowZoneNoDatumLayout();
}

// A job with no record in force counts as different, so OnWizardFinish then takes the storing
// path.
bool CProjectionWizardPlaneSelection::IsSameAsJobSystem() const {
  const CMorwickProjectionRecord current = Engine(m_job).GetProjectionRecord(false);
  // Another site on the same zone is another system, so the adjustments and the geoid count; the names do not.
  return current.HasRecord() &&
         m_record.IsEquivalent(current, {.names = false, .geoid = true, .horizontal = true, .vertical = true});
}

bool CProjectionWizardPlaneSelection::StoreAsJobSystem() {
  CCorvaneDoc& document = m_job.Document();
  CHvnProjection& engine = Engine(m_job);
  engine.SetVerticalMode(static_cast<int>(VerticalProjectionMode::GeoidOrCalibration));
  // The scale follows the projection, about the ground's project point where the new system has one.
  Coordinates reference{kUnset, kUnset, kUnset};
  if (const auto point = m_record.HasGroundSetup() ? m_record.GetGroundProjectPoint() : std::nullopt) {
    // A project point without a height takes the one from the ground setup: with a projectHeight
    // of 120 and no height on the point, the third value is 120. Without a ground setup or a
    // project point, all three stay kUnset.
    reference = {point->latitude, point->longitude, point->height.value_or(m_record.GetGroundSetup().projectHeight)};
  }
  document.GetCurrentSetup().SetScaleMode(ScaleMode::Projection, kUnset, reference.first, reference.second,
                                          reference.third);
  if (document.CoordinateSystem().StoreProjection(m_record,
                                                  {CHvnProjection::GetVerticalModeText(static_cast<int>(m_mode))}))
    return true;
  MessageBoxTextType(engine.GetStoreFailureText(), MessageStyle::Error);
  return false;
}

// The mode is remembered last, so a failed build, check or store returns false and leaves the
// remembered mode as it was.
bool CProjectionWizardPlaneSelection::OnWizardFinish() {
  if (!BuildAndCheckRecord()) return false;
  if (IsSameAsJobSystem()) {
    // False says only that the job had no record of its own, which the document has written afresh.
    (void)m_job.CoordinateSystem().EnsureProjectionRecord();
  } else if (!StoreAsJobSystem()) {
    return false;
  }
  GetRememberedSelection().mode = m_mode;
  return true;
}

// Deleting from the database.

bool CProjectionWizardPlaneSelection::ConfirmDeletion() {
  const bool site = m_mode == SelectionMode::Site;
  // The zone list also holds the sites in site mode, which is why one test serves both and just
  // the message differs.
  if (ZoneList().GetCount() == 0 || ZoneList().GetCurSel() < 0) {
    MessageBoxById(site ? kNoSiteChosen : kNoZoneChosen);
    FocusDlgItem(ZoneList().GetDlgCtrlID());
    return false;
  }
  return MessageBoxByIdType(site ? kConfirmSiteDeletion : kConfirmZoneDeletion, MessageStyle::OkCancel) ==
         DialogResult::Ok;
}

void CProjectionWizardPlaneSelection::OnDelete() {
  if (!ConfirmDeletion()) return;
  if (m_mode == SelectionMode::Site) {
    DeleteSite();
  } else {
    DeleteZone();
  }
}

void CProjectionWizardPlaneSelection::ReportEmptyDatabase() {
  MessageBoxById(kDatabaseEmpty);
  // A localisation has nothing to work from without a zone or site of the database.
  if (Engine(m_job).GetHorizontalMode() == kLocalization) {
    GetWizard()->CloseDialog(DialogResult::Cancel);
  } else {
    ShowEmptyDatabaseLayout();
  }
}

void CProjectionWizardPlaneSelection::DeleteSite() {
  if (Failed(Database().DeleteSite(SelectedText(ZoneList())))) {
    MessageBoxByIdType(kSiteNotDeleted, MessageStyle::Error);
    return;
  }
  // The record may have been built from the site that is now gone, so it is let go before another
  // one is selected. With sites A, B and C, deleting B refills the list and selects A.
  m_record.ReleaseRecord();
  Database().FillSiteCombo(ZoneList());
  if (ZoneList().GetCount() > 0) {
    ZoneList().SetCurSel(0);
    m_strSiteName = ZoneList().GetLBText(0);
    RefreshRecordDetails();
    return;
  }
  ReloadAfterLastSiteDeleted();
}

// With no sites left the page falls back to zones. A localisation asks for the number of zones it
// can use, while a map projection refills the group list and looks whether it is empty; if there
// is nothing in either case, the empty database is reported and the mode stays unchanged.
void CProjectionWizardPlaneSelection::ReloadAfterLastSiteDeleted() {
  if (Engine(m_job).GetHorizontalMode() == kLocalization) {
    if (Database().GetLocalizationZoneCount() == 0) {
      ReportEmptyDatabase();
      return;
    }
  } else {
    Database().FillZoneGroupCombo(ZoneGroupList());
    if (ZoneGroupList().GetCount() == 0) {
      ReportEmptyDatabase();
      return;
    }
  }
  m_mode = SelectionMode::ZoneWithDatum;
  LoadControls();
  ShowZoneLayout();
}

void CProjectionWizardPlaneSelection::DeleteZone() {
  if (ZoneGroupList().GetCount() == 0 || ZoneGroupList().GetCurSel() < 0) return;
  const QString group = SelectedText(ZoneGroupList());
  const QString zone = SelectedText(ZoneList());
  // This lookup also makes the zone the database's current record, which the next line wraps to
  // read its lock. A zone that can't be found ends the deletion without a message.
  if (Failed(Database().FindZoneInGroup(group, zone))) return;
  if (CMorwickProjectionRecord(Database().GetAddRefInterface()).IsRecordLocked()) {
    MessageBoxByIdType(kZoneLocked, MessageStyle::Error);
    return;
  }
  if (Failed(Database().DeleteZone(group, zone))) {
    MessageBoxByIdType(kZoneNotDeleted, MessageStyle::Error);
    return;
  }
  m_record.ReleaseRecord();
  ReloadAfterZoneDeleted();
}

// When no zone group remains, a page in the zone-with-datum mode moves to the sites if there are
// some, and otherwise reports an empty database. In both cases it returns before the zone lists
// are touched.
void CProjectionWizardPlaneSelection::ReloadAfterZoneDeleted() {
  Database().FillZoneGroupCombo(ZoneGroupList());
  if (ZoneGroupList().GetCount() == 0) {
    if (m_mode == SelectionMode::ZoneWithDatum && Database().GetSiteCount() > 0) {
      m_mode = SelectionMode::Site;
      ShowSiteLayout();
      LoadControls();
      return;
    }
    if (m_mode == SelectionMode::ZoneWithDatum) {
      ReportEmptyDatabase();
      return;
    }
    m_noDatumRow = true;
    ShowZoneNoDatumLayout();
  }
  // The group stays chosen while it has zones left; the zone is the group's first.
  const int group = ZoneGroupList().FindStringExact(-1, m_strZoneGroupName);
  // If the deleted zone was one of three in its group, the group is found again and stays
  // selected. If it was the group's last, the search gives -1 and entry 0 is taken instead.
  if (ZoneGroupList().GetCount() > 0) ZoneGroupList().SetCurSel(group < 0 ? 0 : group);
  m_strZoneGroupName = SelectedText(ZoneGroupList());
  Database().FillZoneCombo(ZoneList(), m_strZoneGroupName);
  if (ZoneList().GetCount() > 0) ZoneList().SetCurSel(0);
  // SelectedText gives an empty string when the list is empty, so no name of a deleted zone is
  // left behind for the refresh.
  m_strZoneName = SelectedText(ZoneList());
  RefreshRecordDetails(true);
}

// Keying in starts from the current selection when that builds, passes its checks and can be
// copied. Failing any of these, the values at the end describe a Transverse Mercator zone without
// a datum.
void CProjectionWizardPlaneSelection::StartKeyInFromSelection(CCvanProjectionRecord& keyed) {
  if (BuildAndCheckRecord()) {
    // A zone keyed in names its own datum; one that waits for a broadcast datum starts on WGS 1984.
    if (m_record.HasRtdReference()) (void)m_record.SetRtdReference({});
    if (Succeeded(CopyToJobRecord(m_record, keyed))) return;
  }
  keyed.m_strZoneName = LoadResourceString(kDefaultZoneName);
  keyed.m_wZoneType = ZoneType::TransverseMercator;
  keyed.m_wDatumType = DatumType::NoDatum;
  keyed.m_dOriginLat = keyed.m_dOriginLng = keyed.m_dOriginNorth = keyed.m_dOriginEast = 0;
  // The neutral value: distances along the central meridian stay as they are, whereas 0 would
  // shrink every coordinate to the origin.
  keyed.m_dScaleFactor = 1.0;
}

void CProjectionWizardPlaneSelection::OnKeyIn() {
  if (!UpdateData()) return;
  CProjectionKeyInWizard wizard(m_job);
  CCvanProjectionRecord& keyed = wizard.m_record;
  StartKeyInFromSelection(keyed);
  // The start values may come from a chosen site, whose own parameters must not pass into a
  // keyed-in zone.
  keyed.ClearSiteParameters();
  // Set after StartKeyInFromSelection, since the zone type it copies may be filled in there.
  keyed.m_wProjectionRecordType = static_cast<std::uint16_t>(keyed.m_wZoneType);
  if (wizard.DoModal() != DialogResult::Ok) return;
  // From here the keyed names replace the selection, so a record built from the earlier one would
  // no longer match them. Cancelling the key-in returns above and leaves the page's names and mode
  // alone.
  m_record.ReleaseRecord();
  m_mode = SelectionMode::ZoneWithDatum;
  m_strZoneGroupName = keyed.m_strZoneGroupName;
  m_strZoneName = keyed.m_strRecordName;
  m_strDatumName = keyed.m_strDatumName;
  // Both lists are refilled before ApplySelection, because it selects by name and the entries must
  // already be there.
  Database().FillDatumCombo(DatumList(), nullptr);
  Database().FillZoneGroupCombo(ZoneGroupList());
  ApplySelection();
  LoadControls();
}

void CProjectionWizardPlaneSelection::OnDatabase() {
  CDatabaseSelectionDialog dialog(m_job);
  dialog.DoModal();
  if (dialog.m_bChanged) ReloadLists();
}

// The wizard.

CProjectionWizard::CProjectionWizard(const JobHandle& job) : m_job(job) {
  SetTitle(LoadResourceString(kTitle));
  ShowCancelButton();
  AddPage(m_planePage);
}

// The database mode is set before the wizard opens, since the plane page fills its lists while it
// initialises.
DialogResult CProjectionWizard::DoModal() {
  // The database lists what the job's mode can use.
  Database().SetLocalizationMode(Engine(m_job).GetHorizontalMode() == kLocalization);
  return RunReleasingTransformer(m_job, [this] { return CWizardCE::DoModal(); });
}

// The geoid page.

CProjectionWizardGeoid::CProjectionWizardGeoid(const JobHandle& job) : CWizardCEPage(kGeoidLayout), m_job(job) {
  OnSelect(kModels, &CProjectionWizardGeoid::OnModelChosen);
  OnSelect(kFiles, &CProjectionWizardGeoid::OnFileChosen);
  OnClick(kGeoidSwitch, &CProjectionWizardGeoid::OnGeoidSwitched);
}

void CProjectionWizardGeoid::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_ComboIndex(dx, kModels, m_modelIndex);
  DDX_ComboIndex(dx, kFiles, m_fileIndex);
  DDX_Check(dx, kGeoidSwitch, m_useGeoid);
}

void CProjectionWizardGeoid::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  CCustomComboBox& models = Item<CCustomComboBox>(kModels);
  Database().FillGeoidCombo(models);
  const CHvnProjection& engine = Engine(m_job);
  if (engine.HasGeoidName()) {
    m_useGeoid = true;
    const int found = models.FindStringExact(-1, engine.GetGeoidModelName());
    m_modelIndex = found < 0 ? 0 : found;
    m_modelName = models.GetCount() > 0 ? models.GetLBText(m_modelIndex) : QString();
    // An adopted file belongs to its own model. If that model is missing from the list, the first
    // one is shown and the file name is left empty, so that ListGeoidFiles looks up the file for
    // the model shown.
    ListGeoidFiles(m_modelName, found < 0 ? QString() : engine.GetAdoptedGeoidFileName());
  } else {
    m_useGeoid = false;
    m_modelName.clear();
    // The first model is prepared even with the geoid off, so that there is something to show when
    // the surveyor switches it on.
    if (models.GetCount() > 0) {
      m_modelIndex = 0;
      m_modelName = models.GetLBText(0);
    }
    ListGeoidFiles(m_modelName, {});
  }
  // ListGeoidFiles shows the file rows whatever the switch says, so this must come after it to
  // hide them when no geoid is used.
  UpdateGeoidControls();
  LoadControls();
}

// Rebuilds the file row for one model. An empty file name is replaced by the one in the model's
// database record, if there is one; the files offered are those found in the geodata folder.
void CProjectionWizardGeoid::ListGeoidFiles(const QString& modelName, QString fileName) {
  if (fileName.isEmpty() && Succeeded(Database().FindGeoid(modelName))) {
    fileName = CMorwickProjectionRecord(Database().GetAddRefInterface()).GetGeoidFileName();
  }
  const std::vector<GeoidFile> files = CCoordinateSystemSelect::FindGeoidFiles(GetGeodataFolder(), modelName);
  EnableDlgItem(kIdWizardFinish);
  CCustomComboBox& list = Item<CCustomComboBox>(kFiles);
  list.ResetContent();
  m_gridNames.clear();
  // One file or none is shown as plain text and the list stays empty. UpdateGeoidControls and
  // OnWizardFinish rely on that count of 0 to tell this case from a real choice.
  if (files.size() <= 1) {
    ShowDlgItem(kFiles, false);
    EnableDlgItem(kFiles, false);
    ShowDlgItem(kSingleFile);
    if (files.empty()) {
      SetDlgItemText(kSingleFile, kNoGridFile);
      SetDlgItemText(kGridName, QString());
      m_fileName.clear();
    } else {
      SetDlgItemText(kSingleFile, files.front().fileName);
      SetDlgItemText(kGridName, files.front().modelName);
      m_fileName = files.front().fileName;
    }
    m_fileIndex = 0;
    return;
  }
  ShowDlgItem(kFiles);
  EnableDlgItem(kFiles);
  ShowDlgItem(kSingleFile, false);
  for (const GeoidFile& file : files) {
    // An index in this list is also used for files and m_gridNames, so the three must keep the
    // same order.
    list.AddString(file.fileName);
    m_gridNames.append(file.modelName);
  }
  // With files a, b and c, asking for b selects index 1 and shows the second grid name. A name
  // that isn't among them falls back to index 0.
  const int found = list.FindStringExact(-1, fileName);
  m_fileIndex = found < 0 ? 0 : found;
  m_fileName = files[m_fileIndex].fileName;
  SetDlgItemText(kGridName, m_gridNames[m_fileIndex]);
}

void CProjectionWizardGeoid::UpdateGeoidControls() {
  const int files = Item<CCustomComboBox>(kFiles).GetCount();
  EnableDlgItem(kModels, m_useGeoid);
  ShowDlgItem(kGridName, m_useGeoid);
  ShowDlgItem(kFiles, m_useGeoid && files > 1);
  ShowDlgItem(kSingleFile, m_useGeoid && files <= 1);
}

void CProjectionWizardGeoid::OnModelChosen() {
  if (!UpdateData()) return;
  const CCustomComboBox& models = Item<CCustomComboBox>(kModels);
  if (models.GetCurSel() >= 0) {
    m_modelName = SelectedText(models);
    // The empty name drops the previous model's file, so the new model starts on the file its
    // database record names.
    ListGeoidFiles(m_modelName, {});
  }
  LoadControls();
}

void CProjectionWizardGeoid::OnFileChosen() {
  if (!UpdateData()) return;
  const CCustomComboBox& models = Item<CCustomComboBox>(kModels);
  const CCustomComboBox& files = Item<CCustomComboBox>(kFiles);
  // Passing the chosen file through ListGeoidFiles selects it again by name and brings the grid
  // name and m_fileName into line with it.
  if (models.GetCurSel() >= 0 && files.GetCurSel() >= 0) ListGeoidFiles(SelectedText(models), SelectedText(files));
  LoadControls();
}

void CProjectionWizardGeoid::OnGeoidSwitched() {
  // The flag is flipped here and not read from the check box, so this must run exactly once for
  // each click.
  m_useGeoid = !m_useGeoid;
  UpdateGeoidControls();
}

// Returns false when the surveyor declines, which makes OnWizardFinish stop before the geoid is
// changed.
bool CProjectionWizardGeoid::ConfirmDroppingVerticalAdjustment(CHvnProjection& engine) {
  const QString question = FormatResourceStringValue(kDropsVerticalAdjustment, LoadResourceString(kCalibrationTerm));
  if (MessageBoxTextType(question, MessageStyle::OkCancel) != DialogResult::Ok) return false;
  // A history note; the projection record stored at the end holds the change.
  std::ignore = m_job.Document().AddNote(
      NoteType::Program, FormatResourceStringValue(kAdjustmentDroppedNote, LoadResourceString(kGeoidChanged)),
      engine.GetRecordId());
  if (!engine.DropVerticalAdjustment()) MessageBoxTextType(engine.GetErrorText(), MessageStyle::Error);
  return true;
}

bool CProjectionWizardGeoid::OnWizardFinish() {
  if (!UpdateData()) return false;
  if (m_useGeoid) {
    const CCustomComboBox& models = Item<CCustomComboBox>(kModels);
    const CCustomComboBox& files = Item<CCustomComboBox>(kFiles);
    // With an empty list, m_fileName already holds the single file, or nothing, from
    // ListGeoidFiles. Reading the list then would wipe that name and refuse a valid choice.
    if (files.GetCount() > 0) m_fileName = SelectedText(files);
    if (models.GetCurSel() < 0) {
      MessageBoxById(kNoModelChosen);
      FocusDlgItem(kModels);
      return false;
    }
    m_modelName = SelectedText(models);
    if (m_fileName.isEmpty()) {
      MessageBoxById(kNoGridFileChosen);
      return false;
    }
  } else {
    // Empty names stand for no geoid, both in the comparison below and in the call to SetGeoid.
    m_modelName.clear();
    m_fileName.clear();
  }
  CHvnProjection& engine = Engine(m_job);
  // Just a site with a vertical adjustment is at stake, and just when the model changes. Going
  // from EGM96 to egm96 compares equal and asks nothing; switching the geoid off compares EGM96
  // with an empty name and asks.
  const bool dropsAdjustment = engine.IsSiteRecord() && engine.HasVerticalAdjustment() &&
                               engine.GetGeoidName().compare(m_modelName, Qt::CaseInsensitive) != 0;
  if (dropsAdjustment && !ConfirmDroppingVerticalAdjustment(engine)) return false;
  // Fails only where the system in force has neither a zone nor a site to hold a geoid: the names are kept all the
  // same, for the site made later, as they are with no system in force; a zone or a site always takes it.
  (void)engine.SetGeoid(m_modelName, m_fileName);
  return true;
}

// The ellipsoid page and the vertical wizard.

CProjectionWizardEllipsoid::CProjectionWizardEllipsoid() : CWizardCEPage(kEllipsoidLayout) {}

// The vertical mode decides the pages: geoid or calibration gets the geoid page followed by the
// ellipsoid page, ellipsoid heights get the ellipsoid page alone. Other modes return early with
// m_hasPages still false.
CVerticalProjectionWizard::CVerticalProjectionWizard(const JobHandle& job) : m_job(job) {
  ShowCancelButton();
  switch (static_cast<VerticalProjectionMode>(Engine(m_job).GetVerticalMode())) {
    case VerticalProjectionMode::GeoidOrCalibration:
      AddPage(m_geoidPage);
      AddPage(m_ellipsoidPage);
      break;
    case VerticalProjectionMode::EllipsoidHeights:
      AddPage(m_ellipsoidPage);
      break;
    default:
      SetTitle(LoadResourceString(kNoVerticalChoice));
      return;
  }
  m_hasPages = true;
  SetTitle(LoadResourceString(kVerticalTitle));
}

DialogResult CVerticalProjectionWizard::DoModal() {
  // Leaving before RunReleasingTransformer means that a job with nothing to choose keeps its
  // transformer.
  if (!m_hasPages) return DialogResult::Cancel;
  const DialogResult result = RunReleasingTransformer(m_job, [this] { return CWizardCE::DoModal(); });
  // The system in force has its new geoid, and converts through it at once.
  CHvnProjection& engine = Engine(m_job);
  // SetGeoid changed the names while the transformer was released, so the record is applied again
  // after an Ok. A job without a record has nothing to reapply, and a cancelled run has been
  // handled by RunReleasingTransformer.
  if (result == DialogResult::Ok && engine.HasRecord() && !engine.ReapplyCurrentRecord()) {
    MessageBoxTextType(engine.GetErrorText(), MessageStyle::Error);
  }
  return result;
}

}  // namespace corvane
