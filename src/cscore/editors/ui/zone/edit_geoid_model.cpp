/*
 * Lets the user choose how a zone gets its geoid heights: from no geoid, from a listed model or
 * from one constant separation. The method decides which other controls are enabled and which
 * models are listed, so each change of method refills the list. Validation settles the chosen
 * model in m_ChosenModel and storing reads it from there, so ValidatePage has to run before
 * StorePage.
 */
#include "cscore/document/app_manager.h"
#include "cscore/document/document.h"
#include "cscore/editors/ui/zone/edit_zone_sheet.h"
#include "cscore/entries/database_entries.h"
#include "cscore/entries/record_array.h"
#include "cscore/entries/system_entries.h"
#include "cscore/records/geoid_records.h"
#include "cscore/records/zone_record.h"
#include "cscore/ui/field_exchange.h"
#include "framework/ui/controls/combo_box.h"
#include "platform/resources.h"

namespace cscore {
namespace {

constexpr DialogId kGeoidLayout{1065};
constexpr ControlId kModel{1019};
constexpr ControlId kMethod{1021};
constexpr ControlId kFile{1023};
constexpr ControlId kSeparation{1024};
constexpr ControlId kUseDefaults{2155};
constexpr ControlId kViewModel{2224};
constexpr ControlId kSeparationLabel{2194};

constexpr TextId kMethodMissing{203};
constexpr TextId kModelMissing{204};
constexpr TextId kNoModelsOfKind{205};
constexpr TextId kNullEntry{228};
constexpr TextId kModelNotChosen{295};
constexpr TextId kViewModelTip{304};
constexpr TextId kNoGeoidName{196};

constexpr int kNoGeoid = kNoGeoidMethod;
constexpr int kGridModel = kGridGeoidMethod;
constexpr int kConstantSeparation = kConstantSeparationMethod;
constexpr int kSiteCalibrated = kSiteCalibratedMethod;
constexpr char kPreferredModel[] = "EGM96 (Global)";

}  // namespace

CEditGeoidModel::CEditGeoidModel(CEditZoneSheet& sheet) : CZonePropertyPage(kGeoidLayout, sheet), m_Separation(kUnset) {
  OnSelect(kMethod, [this] { OnMethodChosen(); });
  OnSelect(kModel, [this] { OnModelChosen(); });
  OnClick(kViewModel, [this] { OnViewModel(); });
}

CEditGeoidModel::~CEditGeoidModel() = default;

// The model list is only read here, never written: FillModels sets its selection. A saving
// exchange dereferences m_Models, so OnInitDialog must have created it by then.
void CEditGeoidModel::DoDataExchange(framework::CDataExchange& dx) {
  framework::DDX_ComboIndex(dx, kMethod, m_Method);
  ExchangeHeight(dx, kSeparation, m_Separation);
  if (dx.IsSaving()) m_Model = m_Models->GetSelection();
}

void CEditGeoidModel::OnInitDialog() {
  CZonePropertyPage::OnInitDialog();
  m_Models = std::make_unique<tEntryList>(Item<framework::CCustomComboBox>(kModel));
  ShowDlgItem(kUseDefaults, false);
  EnableDlgItem(kUseDefaults, false);
  if (IsReadOnly()) EnableDlgItems({kMethod, kModel, kSeparation}, false);
  auto& methods = Item<framework::CCustomComboBox>(kMethod);
  FillGeoidMethods(methods, kNoGeoidName);
  const tZoneRecord* zone = Zone();
  // A new zone starts on the grid method with the preferred model. If no listed name begins with
  // that text, the page falls back to no geoid, and the list that FillModels has just enabled is
  // emptied and disabled again.
  if (IsWizard()) {
    m_Separation = kUnset;
    EnableDlgItem(kSeparation, false);
    m_Method = kGridModel;
    methods.SetCurSel(m_Method);
    FillModels(nullptr);
    if (m_Models->SelectPrefix(kPreferredModel) < 0) {
      m_Method = kNoGeoid;
      methods.SetCurSel(m_Method);
      m_Models->Clear();
      EnableDlgItem(kModel, false);
    }
  } else if (zone) {
    m_Separation = zone->GetGeoidSeparation();
    const tGeoidConversionRecord* geoid = zone->GetGeoid();
    // A set separation wins over a geoid: a zone that has both is shown with the constant
    // separation, and FillModels then leaves the model list empty.
    if (IsSet(m_Separation)) {
      m_Method = kConstantSeparation;
    } else {
      EnableDlgItem(kSeparation, false);
      // A geoid of neither listed kind gives -1, which matches no entry, so the three controls are
      // locked.
      m_Method = !geoid                                    ? kNoGeoid
                 : IsOfGeoidMethod(geoid, kGridModel)      ? kGridModel
                 : IsOfGeoidMethod(geoid, kSiteCalibrated) ? kSiteCalibrated
                                                           : -1;
      if (m_Method < 0) EnableDlgItems({kMethod, kModel, kSeparation}, false);
    }
    // The combo box must be set before the fill, because FillModels takes the method from the
    // control and not from m_Method.
    methods.SetCurSel(m_Method);
    FillModels(geoid);
  }
  m_Model = m_Models->GetSelection();
  Item<Window>(kViewModel).Widget().setToolTip(platform::LoadResource(kViewModelTip));
  AppendUnitToLabel(*this, kSeparationLabel, GetAppManager().GetHeightUnitLabel());
  LoadControls();
  ShowFileName();
}

// Refills the model list for the method now selected in the combo box. The zone's own geoid is
// selected if it is listed; with a null or unlisted geoid the preferred model is tried by its
// exact name. Methods that use no model leave the list empty and disabled.
void CEditGeoidModel::FillModels(const void* currentGeoid) {
  const int method = Item<framework::CCustomComboBox>(kMethod).GetCurSel();
  m_Models->Clear();
  SetDlgItemText(kFile, QString());
  if (method != kGridModel && method != kSiteCalibrated) {
    EnableDlgItem(kModel, false);
    return;
  }
  ListGeoidModels(*m_Models, Sheet().GetDocument(), ZoneEntry(), method);
  // Only the index chosen: a name not listed leaves the selection as it was, for the surveyor to choose.
  if (!currentGeoid || m_Models->SelectRecord(currentGeoid) < 0) (void)m_Models->SelectExact(kPreferredModel);
  ShowFileName();
  EnableDlgItem(kModel, !IsReadOnly());
}

// Accepts a page whose list does not exist yet, or has no selection, by passing null on.
void CEditGeoidModel::ShowFileName() {
  SetDlgItemText(kFile, GeoidFileName(m_Models ? m_Models->GetSelected() : nullptr));
}

// Refilling with null drops the former model in favour of the preferred one, so m_Model has to be
// read again after the fill. A read-only page stops before any control is enabled.
void CEditGeoidModel::OnMethodChosen() {
  m_Method = Item<framework::CCustomComboBox>(kMethod).GetCurSel();
  FillModels(nullptr);
  m_Model = m_Models->GetSelection();
  if (IsReadOnly()) return;
  if (m_Method == kConstantSeparation) {
    EnableDlgItem(kSeparation, true);
    EnableDlgItem(kModel, false);
    return;
  }
  if (m_Method == kGridModel || m_Method == kSiteCalibrated) {
    // FillModels enables the list even when it found no models, so an empty one is disabled here
    // after the warning.
    if (m_Models->GetCount() == 0) {
      Warn(kNoModelsOfKind);
      EnableDlgItem(kModel, false);
    } else {
      EnableDlgItem(kModel, true);
    }
  } else {
    EnableDlgItem(kModel, false);
  }
  // Any other method than a constant separation clears the separation that was typed.
  m_Separation = kUnset;
  EnableDlgItem(kSeparation, false);
  SetDlgItemText(kSeparation, QString());
}

void CEditGeoidModel::OnModelChosen() {
  m_Model = m_Models->GetSelection();
  ShowFileName();
}

void CEditGeoidModel::OnViewModel() {
  CVARNURecord* model = m_Models->GetSelected();
  if (!model) {
    Warn(kModelNotChosen);
    return;
  }
  ViewRecord(Sheet().GetDocument(), *model, *this);
}

bool CEditGeoidModel::ValidatePage() {
  // Cleared first so that a model accepted by an earlier validation cannot be stored after the
  // method has changed.
  m_ChosenModel = nullptr;
  if (m_Method < 0) {
    ReportFieldError(kMethod, kMethodMissing);
    return false;
  }
  if (m_Method == kNoGeoid) return true;
  if (m_Method == kConstantSeparation) {
    if (IsSet(m_Separation)) return true;
    ReportFieldError(kSeparation, kNullEntry);
    return false;
  }
  if (CVARNURecord* model = m_Models->GetSelected()) {
    m_ChosenModel = model;
    return true;
  }
  // The focus goes where the user can act: to the model list if it has entries, otherwise to the
  // method, since another method is then the only way on.
  ReportFieldError(m_Models->GetCount() > 0 ? kModel : kMethod, kModelMissing);
  return false;
}

void CEditGeoidModel::StorePage() {
  tZoneRecord* zone = Zone();
  if (!zone) return;
  tGeoidConversionRecord* geoid = nullptr;
  double separation = kUnset;
  if (m_Method == kConstantSeparation) {
    separation = m_Separation;
  } else if (m_ChosenModel && (m_Method == kGridModel || m_Method == kSiteCalibrated)) {
    geoid = dynamic_cast<tGeoidConversionRecord*>(m_ChosenModel->GetDatabaseRecord());
  }
  // Both values are written each time, so at most one of them is set. A constant of 25 stores a
  // null geoid and 25; a grid model stores its geoid and an unset separation. This matters on
  // reopening, where a leftover separation would hide the geoid.
  zone->SetGeoid(geoid);
  zone->SetGeoidSeparation(separation);
}

}  // namespace cscore
