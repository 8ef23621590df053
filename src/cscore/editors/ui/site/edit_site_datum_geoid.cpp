/*
 * Lets the surveyor give a site its own datum method and geoid, or take those of the coordinate
 * system chosen in the sheet. While a page is open its combo boxes hold the choice; ValidatePage
 * turns it into m_ChosenMethod or m_ChosenModel, and StorePage writes from there, so it has to run
 * after a ValidatePage that passed. ChosenDatum and ChosenGeoid prefer that validated entry and
 * fall back on the selection. Both pages show their state afresh in OnActivate. The geoid page
 * also carries m_Separation, where kUnset means that there is no constant separation.
 */
#include "cscore/document/app_manager.h"
#include "cscore/document/document.h"
#include "cscore/editors/ui/site/edit_site_pages.h"
#include "cscore/entries/group_entries.h"
#include "cscore/entries/system_entries.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/geoid_records.h"
#include "cscore/records/zone_based_site_record.h"
#include "cscore/ui/field_exchange.h"
#include "framework/ui/controls/combo_box.h"
#include "platform/resources.h"

namespace cscore {
namespace {

constexpr DialogId kDatumLayout{2151};
constexpr DialogId kGeoidLayout{1065};

constexpr ControlId kMethod{2164};
constexpr ControlId kDatumName{2165};
constexpr ControlId kUseDefaults{2155};
constexpr ControlId kViewDatum{2223};
constexpr ControlId kModel{1019};
constexpr ControlId kGeoidMethod{1021};
constexpr ControlId kFile{1023};
constexpr ControlId kSeparation{1024};
constexpr ControlId kViewModel{2224};
constexpr ControlId kSeparationLabel{2194};

constexpr TextId kDatumChangeWarning{139};
constexpr TextId kGeoidChangeWarning{136};
constexpr TextId kDatumMissing{200};
constexpr TextId kMethodMissing{201};
constexpr TextId kGeoidMethodMissing{203};
constexpr TextId kModelMissing{204};
constexpr TextId kNoModelsOfKind{205};
constexpr TextId kCalculateGeoid{222};
constexpr TextId kNullEntry{228};
constexpr TextId kUsingProjectionParameters{263};
constexpr TextId kModelNotChosen{295};
constexpr TextId kViewDatumTip{303};
constexpr TextId kViewModelTip{304};
constexpr TextId kNoDatums{313};
constexpr TextId kNoGeoidName{196};

constexpr int kNoGeoid = kNoGeoidMethod;
constexpr int kGridModel = kGridGeoidMethod;
constexpr int kConstantSeparation = kConstantSeparationMethod;
constexpr int kSiteCalibrated = kSiteCalibratedMethod;
constexpr char kPreferredModel[] = "EGM96 (Global)";

tDatumConversionRecord* DatumOf(const CVARNURecord* method) {
  // A null method passes through dynamic_cast as null, so callers need not test for it.
  const auto* entry = dynamic_cast<const CVARNUDatumMethodRecord*>(method);
  return entry ? entry->GetDatumRecord() : nullptr;
}

}  // namespace

CEditSiteDatum::CEditSiteDatum(CEditSiteSheet& sheet) : CSitePropertyPage(kDatumLayout, sheet) {
  OnSelect(kDatumName, [this] { FillMethods(); });
  OnClick(kUseDefaults, [this] { OnUseDefaults(); });
  OnClick(kViewDatum, [this] { OnViewDatum(); });
}

CEditSiteDatum::~CEditSiteDatum() = default;

tZoneBasedSiteRecord* CEditSiteDatum::ZoneBasedSite() const {
  return dynamic_cast<tZoneBasedSiteRecord*>(Site());
}

const tZoneRecord* CEditSiteDatum::ChosenZone() const {
  // The zone comes from the sheet, not from the site record, so a choice made there counts before
  // it is stored.
  const CVARNURecord* zone = Sheet().GetChosenZone();
  return zone ? dynamic_cast<const tZoneRecord*>(zone->GetDatabaseRecord()) : nullptr;
}

const tDatumConversionRecord* CEditSiteDatum::ChosenDatum() const {
  // m_Methods is tested because the list exists only once OnInitDialog has run.
  return DatumOf(m_ChosenMethod ? m_ChosenMethod : m_Methods ? m_Methods->GetSelected() : nullptr);
}

void CEditSiteDatum::DoDataExchange(framework::CDataExchange& dx) {
  framework::DDX_Check(dx, kUseDefaults, m_UseDefaults);
}

void CEditSiteDatum::OnInitDialog() {
  CSitePropertyPage::OnInitDialog();
  m_Groups = std::make_unique<tEntryList>(Item<framework::CCustomComboBox>(kDatumName));
  m_Methods = std::make_unique<tEntryList>(Item<framework::CCustomComboBox>(kMethod));
  // Without groups there is nothing to select, so the page stops here. CancelSheet only schedules
  // the closing, so the return is needed to keep the code below from running on empty lists.
  if (FillDatumGroups(*m_Groups, Sheet().GetDocument(), SiteEntry(), false) == 0) {
    ShowError(kNoDatums);
    CancelSheet(Sheet());
    return;
  }
  const tZoneBasedSiteRecord* site = ZoneBasedSite();
  // Ticked when the system has a datum and the site has none of its own, which is how StorePage
  // records the use of defaults.
  m_UseDefaults = site && ChosenZone() && ChosenZone()->GetDatum() && !site->GetOwnDatum();
  SetUseDefaultsState();
  ShowSelection();
  // A new site may have no datum yet, so the wizard offers the first method of the first group.
  // The last call overrides what FillMethods selected: with the default method at index 2, the
  // wizard still starts at 0.
  if (IsWizard() && m_Methods->GetSelection() < 0) {
    m_Groups->Select(0);
    FillMethods();
    m_Methods->Select(0);
  }
  if (IsReadOnly()) EnableDlgItems({kDatumName, kMethod, kUseDefaults}, false);
  Item<Window>(kViewDatum).Widget().setToolTip(platform::LoadResource(kViewDatumTip));
  LoadControls();
}

void CEditSiteDatum::OnActivate(bool active) {
  // The site page may have chosen another coordinate system since the page was last shown.
  if (active && IsInitialised() && m_Groups) {
    SetUseDefaultsState();
    ShowSelection();
    LoadControls();
  }
  CSitePropertyPage::OnActivate(active);
}

void CEditSiteDatum::SetUseDefaultsState() {
  // A site that is not based on a zone has no system whose datum it could follow, so the box
  // disappears and stays off.
  if (!ZoneBasedSite()) {
    m_UseDefaults = false;
    ShowDlgItem(kUseDefaults, false);
    EnableDlgItem(kUseDefaults, false);
    return;
  }
  // Only a system with a datum of its own has one to give; the surveyor's choice stands while it has.
  const bool zoneHasDatum = ChosenZone() && ChosenZone()->GetDatum();
  if (!zoneHasDatum) m_UseDefaults = false;
  EnableDlgItem(kUseDefaults, zoneHasDatum && !IsReadOnly());
}

void CEditSiteDatum::ShowSelection() {
  const tLatLongSiteRecord* site = dynamic_cast<const tLatLongSiteRecord*>(Site());
  const tDatumConversionRecord* current = nullptr;
  // The system's datum is looked at only while the box is ticked; otherwise the site's own counts.
  // A validated m_ChosenMethod takes precedence over both below.
  if (m_UseDefaults && ChosenZone()) {
    current = ChosenZone()->GetDatum();
  } else if (site) {
    current = site->GetOwnDatum();
  }
  const CVARNURecord* method = m_ChosenMethod ? m_ChosenMethod : Sheet().GetDocument().EntryOf(current);
  if (const auto* entry = dynamic_cast<const CVARNUDatumMethodRecord*>(method)) {
    // Only the index chosen: a name not listed leaves the selection as it was, for the surveyor to choose.
    (void)m_Groups->SelectExact(entry->GetRecordName());
    // Has to stand between the two selections: it rebuilds the method list from the group just
    // selected, and would wipe out a method selected earlier.
    FillMethods();
    // Only the index chosen: a name not listed leaves the selection as it was, for the surveyor to choose.
    (void)m_Methods->SelectExact(entry->GetDisplayName());
  }
  // The lists follow the box, except on a read-only page, where OnInitDialog has disabled them.
  if (!IsReadOnly()) EnableDlgItems({kDatumName, kMethod}, !m_UseDefaults);
}

void CEditSiteDatum::FillMethods() {
  m_Methods->Clear();
  const CVARNURecord* group = m_Groups->GetSelected();
  const auto* site = dynamic_cast<const tLatLongSiteRecord*>(Site());
  // Passing the site's own datum makes its method selected again when the surveyor returns to its
  // group. In another group the default or the only method is taken.
  if (group) (void)FillDatumMethods(*m_Methods, *group, site ? site->GetOwnDatum() : nullptr, false);
}

void CEditSiteDatum::OnUseDefaults() {
  (void)UpdateDataWithMode(true);  // quiet: OK or Next says which field is bad
  // A method validated earlier would win in ShowSelection and hide the system's datum.
  if (m_UseDefaults) m_ChosenMethod = nullptr;
  ShowSelection();
  LoadControls();
}

void CEditSiteDatum::OnViewDatum() {
  ViewDatumMethod(Sheet().GetDocument(), m_Groups->GetSelected() != nullptr, *m_Methods, *this);
}

bool CEditSiteDatum::ValidatePage() {
  // Cleared first, so that after a refusal ShowSelection goes back to the datum of the record or
  // system.
  m_ChosenMethod = nullptr;
  m_MethodIndex = m_Methods->GetSelection();
  if (!m_UseDefaults) {
    if (!m_Groups->GetSelected()) {
      ReportFieldError(kDatumName, kDatumMissing);
      return false;
    }
    if (m_MethodIndex < 0) {
      ReportFieldError(kMethod, kMethodMissing);
      return false;
    }
  }
  const auto* site = dynamic_cast<const tLatLongSiteRecord*>(Site());
  const auto* selected = dynamic_cast<const CVARNUDatumMethodRecord*>(m_Methods->GetSelected());
  const QString currentName = site && site->GetDatum() ? site->GetDatum()->GetName() : QString();
  const QString selectedName = selected ? selected->GetRecordName() : QString();
  // The question depends on the record name, the same text that ShowSelection looks up among the
  // groups. Choosing another method with the same record name therefore asks nothing, and neither
  // does the wizard, whose site is still being set up.
  if (!IsWizard() && currentName != selectedName && !AskYesNo(kDatumChangeWarning)) {
    const tZoneBasedSiteRecord* zoneBased = ZoneBasedSite();
    // After a No the box goes back to what the record says: ticked when the site has no datum of
    // its own.
    m_UseDefaults = zoneBased && !zoneBased->GetOwnDatum();
    ShowSelection();
    LoadControls();
    FocusDlgItem(kDatumName);
    return false;
  }
  // With defaults in use it stays null, and StorePage clears the site's own datum.
  if (!m_UseDefaults) m_ChosenMethod = m_Methods->GetSelected();
  return true;
}

void CEditSiteDatum::StorePage() {
  auto* site = dynamic_cast<tLatLongSiteRecord*>(Site());
  if (!site) return;
  // A site on a coordinate system without a datum of its own uses the system's.
  site->SetDatum(m_UseDefaults ? nullptr : DatumOf(m_ChosenMethod));
}

CEditSiteGeoid::CEditSiteGeoid(CEditSiteSheet& sheet)
    : CSitePropertyPage(kGeoidLayout, sheet), m_Separation(kUnset), m_SavedSeparation(kUnset) {
  OnSelect(kGeoidMethod, [this] { OnMethodChosen(); });
  OnSelect(kModel, [this] { OnModelChosen(); });
  OnClick(kUseDefaults, [this] { OnUseDefaults(); });
  OnClick(kViewModel, [this] { OnViewModel(); });
}

CEditSiteGeoid::~CEditSiteGeoid() = default;

bool CEditSiteGeoid::IsZoneBased() const {
  return dynamic_cast<const tZoneBasedSiteRecord*>(Site()) != nullptr;
}

bool CEditSiteGeoid::IsDirectCalibration() const {
  return dynamic_cast<const tDirectSiteCalibrationRecord*>(Site()) != nullptr;
}

const tZoneRecord* CEditSiteGeoid::ChosenZone() const {
  const CVARNURecord* zone = Sheet().GetChosenZone();
  return zone ? dynamic_cast<const tZoneRecord*>(zone->GetDatabaseRecord()) : nullptr;
}

const tGeoidConversionRecord* CEditSiteGeoid::ChosenGeoid() const {
  const CVARNURecord* model = m_ChosenModel ? m_ChosenModel : m_Models ? m_Models->GetSelected() : nullptr;
  return model ? dynamic_cast<const tGeoidConversionRecord*>(model->GetDatabaseRecord()) : nullptr;
}

void CEditSiteGeoid::DoDataExchange(framework::CDataExchange& dx) {
  framework::DDX_Check(dx, kUseDefaults, m_UseDefaults);
  framework::DDX_ComboIndex(dx, kGeoidMethod, m_Method);
  ExchangeHeight(dx, kSeparation, m_Separation);
  // Only when saving: the base class's initialisation runs before m_Models exists, and a load at
  // that point must not touch it.
  if (dx.IsSaving()) m_Model = m_Models->GetSelection();
}

void CEditSiteGeoid::OnInitDialog() {
  CSitePropertyPage::OnInitDialog();
  m_Models = std::make_unique<tEntryList>(Item<framework::CCustomComboBox>(kModel));
  const tSiteRecord* site = Site();
  if (const auto* zoneBased = dynamic_cast<const tZoneBasedSiteRecord*>(site)) {
    // A new site on a zone starts out with the geoid of its system.
    m_UseDefaults = IsWizard() || zoneBased->GetGeoidFromZone();
  } else if (IsDirectCalibration()) {
    SetDlgItemText(kUseDefaults, platform::LoadResource(kCalculateGeoid));
    // For a direct calibration the same box means that the geoid is calculated, which the record
    // expresses by having neither a geoid nor a separation.
    m_UseDefaults = IsWizard() || (!site->GetGeoid() && !IsSet(site->GetGeoidSeparation()));
  } else {
    m_UseDefaults = false;
    ShowDlgItem(kUseDefaults, false);
    EnableDlgItem(kUseDefaults, false);
  }
  auto& methods = Item<framework::CCustomComboBox>(kGeoidMethod);
  FillGeoidMethods(methods, IsDirectCalibration() ? kUsingProjectionParameters : kNoGeoidName);
  // Only a site that is neither zone-based nor a direct calibration gets here, since the wizard
  // ticks the box for those two.
  if (IsWizard() && !m_UseDefaults) {
    m_Method = kGridModel;
    methods.SetCurSel(m_Method);
    FillModels(nullptr);
    EnableDlgItem(kModel, true);
    EnableDlgItem(kSeparation, false);
    // FillModels has already selected the first grid model, but that is not accepted as a
    // proposal: without the preferred one the page starts with no geoid.
    if (m_Models->SelectExact(kPreferredModel) >= 0) {
      m_ChosenModel = m_Models->GetSelected();
    } else {
      m_Method = kNoGeoid;
      methods.SetCurSel(m_Method);
      m_Models->Clear();
      EnableDlgItem(kModel, false);
    }
  } else {
    ShowCurrentState();
  }
  AppendUnitToLabel(*this, kSeparationLabel, GetAppManager().GetHeightUnitLabel());
  if (IsReadOnly()) EnableDlgItems({kGeoidMethod, kModel, kUseDefaults, kSeparation}, false);
  // Gives OnUseDefaults something to bring back when the box is cleared for the first time.
  m_SavedModel = m_ChosenModel;
  m_SavedSeparation = m_Separation;
  Item<Window>(kViewModel).Widget().setToolTip(platform::LoadResource(kViewModelTip));
  LoadControls();
}

void CEditSiteGeoid::OnActivate(bool active) {
  // The site page may have chosen another coordinate system, whose geoid is the default.
  if (active && IsInitialised() && m_Models) {
    ShowCurrentState();
    LoadControls();
  }
  CSitePropertyPage::OnActivate(active);
}

void CEditSiteGeoid::ShowCurrentState() {
  const tSiteRecord* site = Site();
  const tGeolibDatabaseRecord* geoid = m_ChosenModel ? m_ChosenModel->GetDatabaseRecord() : nullptr;
  // The zone or the site is read only while the page holds neither a model nor a separation, so a
  // choice made here survives a change of page.
  if (!geoid && !IsSet(m_Separation)) {
    if (IsZoneBased() && m_UseDefaults && ChosenZone()) {
      geoid = ChosenZone()->GetGeoid();
      if (!geoid) m_Separation = ChosenZone()->GetGeoidSeparation();
    } else if (site) {
      geoid = site->GetGeoid();
      // A geoid takes precedence; the separation is fetched only when there is none.
      if (!geoid) m_Separation = site->GetGeoidSeparation();
    }
  }
  ShowMethodOf(geoid);
}

void CEditSiteGeoid::ShowMethodOf(const tGeolibDatabaseRecord* geoid) {
  auto& methods = Item<framework::CCustomComboBox>(kGeoidMethod);
  // A set separation decides before the geoid is looked at, which is why the other methods have to
  // reset it to kUnset.
  if (IsSet(m_Separation)) {
    m_Method = kConstantSeparation;
  } else if (!geoid || IsOfGeoidMethod(geoid, kGridModel) || IsOfGeoidMethod(geoid, kSiteCalibrated)) {
    m_Method = !geoid ? kNoGeoid : IsOfGeoidMethod(geoid, kGridModel) ? kGridModel : kSiteCalibrated;
    EnableDlgItem(kSeparation, false);
  } else {
    // A geoid of another kind cannot be shown here.
    EnableDlgItems({kGeoidMethod, kModel, kSeparation}, false);
    methods.SetCurSel(-1);
    // ChoiceIsComplete refuses a negative method unless the defaults are in use.
    m_Method = -1;
    return;
  }
  // Must come before FillModels, which reads the method from the combo box and not from m_Method.
  methods.SetCurSel(m_Method);
  FillModels(geoid);
  if (!IsReadOnly()) EnableDlgItem(kGeoidMethod, !m_UseDefaults);
}

void CEditSiteGeoid::FillModels(const tGeolibDatabaseRecord* current) {
  const int method = Item<framework::CCustomComboBox>(kGeoidMethod).GetCurSel();
  m_Models->Clear();
  SetDlgItemText(kFile, QString());
  // These methods have no models, so the list stays empty. A constant separation opens its own
  // field instead, unless the defaults are in use.
  if (method == kNoGeoid || method == kConstantSeparation || method < 0) {
    EnableDlgItem(kModel, false);
    if (method == kConstantSeparation && !IsReadOnly()) EnableDlgItem(kSeparation, !m_UseDefaults);
    return;
  }
  ListGeoidModels(*m_Models, Sheet().GetDocument(), SiteEntry(), method);
  // Without a current record, or with one that is not listed, the first model is taken; an empty
  // list gets -1.
  if (!current || m_Models->SelectRecord(current) < 0) m_Models->Select(m_Models->GetCount() > 0 ? 0 : -1);
  // Called directly so that m_Model and the file name match the selection just made. For an empty
  // list they become -1 and an empty text.
  OnModelChosen();
  if (!IsReadOnly()) EnableDlgItem(kModel, !m_UseDefaults);
}

void CEditSiteGeoid::OnModelChosen() {
  m_Model = m_Models->GetSelection();
  SetDlgItemText(kFile, GeoidFileName(m_Models->GetSelected()));
}

void CEditSiteGeoid::OnMethodChosen() {
  m_Method = Item<framework::CCustomComboBox>(kGeoidMethod).GetCurSel();
  // No record is given as current, so a change of method begins at the first model of the new
  // kind.
  FillModels(nullptr);
  if (IsReadOnly()) return;
  if (m_Method == kConstantSeparation) {
    EnableDlgItem(kSeparation, true);
    EnableDlgItem(kModel, false);
  } else {
    if (m_Method == kGridModel || m_Method == kSiteCalibrated) {
      // The method stays selected without a model, and ChoiceIsComplete will refuse it later.
      if (m_Models->GetCount() == 0) {
        Warn(kNoModelsOfKind);
        EnableDlgItem(kModel, false);
      } else {
        EnableDlgItem(kModel, true);
      }
    } else {
      EnableDlgItem(kModel, false);
      if (IsDirectCalibration()) {
        // No geoid of its own: the direct calibration works its geoid out from the projection parameters.
        m_UseDefaults = true;
        EnableDlgItem(kGeoidMethod, false);
      }
    }
    // A separation of 12.5 left over from before would make ShowMethodOf go back to the constant
    // separation method.
    m_Separation = kUnset;
    EnableDlgItem(kSeparation, false);
  }
  (void)UpdateDataWithMode(false);  // quiet: OK or Next says which field is bad
}

void CEditSiteGeoid::OnUseDefaults() {
  (void)UpdateDataWithMode(true);  // quiet: OK or Next says which field is bad
  // The model and separation held so far are put aside and reset, because ShowCurrentState looks
  // at the system's geoid only when both are empty.
  if (m_UseDefaults) {
    m_SavedModel = m_ChosenModel;
    m_SavedSeparation = m_Separation;
    m_ChosenModel = nullptr;
    m_Separation = kUnset;
    if (IsDirectCalibration()) {
      // OnMethodChosen reads the combo box, so the method has to be selected there first. It then
      // disables the method list, which the other branch enables again.
      Item<framework::CCustomComboBox>(kGeoidMethod).SetCurSel(kNoGeoid);
      OnMethodChosen();
    } else {
      ShowCurrentState();
    }
  } else {
    m_ChosenModel = m_SavedModel;
    m_Separation = m_SavedSeparation;
    ShowCurrentState();
    if (IsDirectCalibration() && !IsReadOnly()) EnableDlgItem(kGeoidMethod, true);
  }
  LoadControls();
}

void CEditSiteGeoid::OnViewModel() {
  CVARNURecord* model = m_Models->GetSelected();
  if (!model) {
    Warn(kModelNotChosen);
    return;
  }
  ViewRecord(Sheet().GetDocument(), *model, *this);
}

// May be called with the box ticked only for a zone-based site, because the cast below is not
// checked; ValidatePage makes sure of that.
bool CEditSiteGeoid::ChangesCalibration() const {
  const tSiteRecord* site = Site();
  if (!site) return false;
  // A site that already follows its system's geoid keeps following it; a new system was asked for on its own page.
  if (m_UseDefaults && static_cast<const tZoneBasedSiteRecord*>(site)->GetGeoidFromZone()) return false;
  const double separation = site->GetGeoidSeparation();
  switch (m_Method) {
    case kNoGeoid:
      return site->GetGeoid() || IsSet(separation);
    case kConstantSeparation:
      // With 40 stored, an entry of 40 is no change and 41.5 is one. A site that had no constant
      // separation always counts as changed.
      return !IsSet(separation) || separation != m_Separation;
    case kGridModel:
    case kSiteCalibrated: {
      const CVARNURecord* model = m_Models->GetSelected();
      // Models are compared by the address of their record, and having none selected counts as a
      // change.
      return !model || model->GetDatabaseRecord() != site->GetGeoid();
    }
    default:
      return true;
  }
}

bool CEditSiteGeoid::ValidatePage() {
  m_ChosenModel = nullptr;
  m_Model = m_Models->GetSelection();
  if (!m_UseDefaults && !ChoiceIsComplete()) return false;
  // Turning to the system's geoid changes the heights as much as choosing another one.
  if (IsZoneBased() && !IsWizard() && ChangesCalibration() && !AskYesNo(kGeoidChangeWarning)) {
    m_UseDefaults = static_cast<const tZoneBasedSiteRecord*>(Site())->GetGeoidFromZone();
    ShowCurrentState();
    LoadControls();
    FocusDlgItem(kGeoidMethod);
    return false;
  }
  if (!m_UseDefaults && (m_Method == kGridModel || m_Method == kSiteCalibrated))
    m_ChosenModel = m_Models->GetSelected();
  return true;
}

bool CEditSiteGeoid::ChoiceIsComplete() {
  if (m_Method < 0) {
    ReportFieldError(kGeoidMethod, kGeoidMethodMissing);
    return false;
  }
  if (m_Method == kConstantSeparation && !IsSet(m_Separation)) {
    ReportFieldError(kSeparation, kNullEntry);
    return false;
  }
  if ((m_Method == kGridModel || m_Method == kSiteCalibrated) && m_Model < 0) {
    // With an empty list the surveyor has to change the method, so the message goes to that
    // control and not to the list of models.
    ReportFieldError(m_Models->GetCount() > 0 ? kModel : kGeoidMethod, kModelMissing);
    return false;
  }
  return true;
}

void CEditSiteGeoid::StorePage() {
  tSiteRecord* site = Site();
  if (!site) return;
  auto* zoneBased = dynamic_cast<tZoneBasedSiteRecord*>(site);
  if (m_UseDefaults) {
    site->SetGeoid(nullptr);
    site->SetGeoidSeparation(kUnset);
    // Only a site that has a zone in its record can follow one. Clearing its own geoid and
    // separation comes first, so that nothing of its own remains beside the system's.
    if (zoneBased && zoneBased->GetZone()) zoneBased->SetGeoidFromZone(true);
    return;
  }
  if (zoneBased) zoneBased->SetGeoidFromZone(false);
  if (m_Method == kConstantSeparation) {
    site->SetGeoidSeparation(m_Separation);
  } else if (m_ChosenModel && (m_Method == kGridModel || m_Method == kSiteCalibrated)) {
    // m_ChosenModel was set by ValidatePage for exactly these two methods. A constant separation
    // is handled above, and no geoid ends in the branch below.
    site->SetGeoid(dynamic_cast<tGeoidConversionRecord*>(m_ChosenModel->GetDatabaseRecord()));
  } else {
    site->SetGeoid(nullptr);
  }
  if (zoneBased) zoneBased->SetGeoidFromZone(false);
}

}  // namespace cscore
