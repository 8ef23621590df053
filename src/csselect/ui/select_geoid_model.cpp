/*
 * Three exclusive choices, no model, a listed model or a constant separation, end up in the sheet
 * as a pair of a record and a number. Initialisation fills the list, derives the starting choice
 * from what the chosen system carries, and then adapts the controls to an empty list and to the
 * caller's flags. ValidateData puts the pair into the sheet and SaveData reads it back from there
 * to remember it, so validation has to come first.
 */
#include "csselect/ui/select_geoid_model.h"

#include "cscore/document/app_manager.h"
#include "cscore/document/document.h"
#include "cscore/records/geoid_records.h"
#include "cscore/ui/field_exchange.h"
#include "csselect/profile.h"
#include "csselect/ui/load_geodetic_system_sheet.h"
#include "platform/text/format.h"

namespace csselect {
namespace {

constexpr DialogId kLayout{1098};
constexpr ControlId kNoModel{1001};
constexpr ControlId kPredefined{2218};
constexpr ControlId kConstant{2215};
constexpr ControlId kGeoids{2178};
constexpr ControlId kSeparation{1024};
constexpr ControlId kSeparationLabel{2194};
constexpr ControlId kSeparationHint{1000};
constexpr char kGeoidValue[] = "Geoid";
constexpr cscore::MenuId kRecordMenu{179};  // Properties

}  // namespace

CSelectGeoidModel::CSelectGeoidModel(CLoadGeodeticSystemSheet& sheet) : CLoadGeodeticSystemBasePage(kLayout, sheet) {
  OnClick(kNoModel, [this](const Command&) {
    UpdateData(true);
    EnableByChoice();
    UpdateButtons();
  });
  OnClick(kPredefined, [this](const Command&) {
    UpdateData(true);
    EnableByChoice();
    UpdateButtons();
  });
  OnClick(kConstant, [this](const Command&) {
    UpdateData(true);
    EnableByChoice();
    UpdateButtons();
  });
  OnChange(kSeparation, [this](const Command&) { UpdateButtons(); });
  OnSelect(kGeoids, [this](const Command&) {
    if (!m_Suppress) UpdateButtons();
  });
}

CSelectGeoidModel::~CSelectGeoidModel() = default;

void CSelectGeoidModel::DoDataExchange(framework::CDataExchange& dx) {
  // m_Choice is the button's position counted from kNoModel and is compared with tChoice values,
  // so the order of the buttons and the enum must agree.
  framework::DDX_Radio(dx, kNoModel, m_Choice);
  ExchangeHeight(dx, kSeparation, m_Separation);
}

void CSelectGeoidModel::OnInitDialog() {
  CLoadGeodeticSystemBasePage::OnInitDialog();
  m_GeoidList.SubclassDlgItem(kGeoids, *this);
  CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  CVARNUDoc& document = sheet.GetDocument();
  m_GeoidList.AddColumn(QStringLiteral(" "));
  CVARNURecordArray geoids;
  for (const auto& geoid : document.GetGeoidModels()) {
    // The model that stands for no geoid is the first choice, not a row; a grid whose file cannot be read is left out.
    if (geoid->GetKindCode() == tEntryKind::NoGeoid || geoid->IsHidden()) continue;
    if (!CLoadGeodeticSystemSheet::GeoidGridFileUsable(*geoid)) continue;
    geoids.Add(geoid);
  }
  m_GeoidList.AddRecordList(geoids, document, kRecordMenu);
  // A row is selected from the start, so that switching to the predefined models has one ready
  // even when the system carries none.
  if (m_GeoidList.GetItemCount() > 0) {
    m_GeoidList.SelectItem(0);
    m_GeoidList.EnsureVisible(0);
  }
  m_Initialised = true;

  double separation = kUnset;
  const CVARNURecord* systemGeoid = sheet.SystemGeoid(separation);
  // A separation becomes the starting choice just when the caller allows one. A system with 12.5
  // under kNoConstantSeparation falls to the next branch instead and starts with no model.
  if (IsSet(separation) && !sheet.HasNoConstantSeparation()) {
    m_Separation = separation;
    m_Choice = static_cast<int>(tChoice::Constant);
  } else if (!systemGeoid || IsSet(separation)) {
    m_Choice = static_cast<int>(tChoice::None);
  } else {
    for (int row = 0; row < m_GeoidList.GetItemCount(); ++row) {
      // Rows are matched by address. A system's geoid that was left out of the list is not found,
      // and m_Choice then keeps the value it had.
      if (m_GeoidList.GetItemRecord(row) != systemGeoid) continue;
      m_GeoidList.SelectItem(row);
      m_GeoidList.EnsureVisible(row);
      m_Choice = static_cast<int>(tChoice::Model);
      break;
    }
  }
  // With no rows the model choice could not be completed, so it is taken back and its button
  // disabled. This has to come before UpdateData(false), which shows m_Choice.
  if (m_GeoidList.GetItemCount() == 0) {
    if (GetChoice() == tChoice::Model) m_Choice = static_cast<int>(tChoice::None);
    EnableDlgItem(kPredefined, false);
  }
  if (sheet.HasNoConstantSeparation()) {
    ShowDlgItems({kConstant, kSeparationLabel, kSeparation, kSeparationHint}, false);
    m_Separation = kUnset;
  }
  UpdateData(false);
  EnableByChoice();
  // Builds on the text that the label already has, so a second run would start from the extended
  // text.
  SetDlgItemText(kSeparationLabel, CVARNUAppManager::AppendUnitLabel(GetDlgItemText(kSeparationLabel),
                                                                     GetAppManager().GetHeightUnitLabel()));
}

void CSelectGeoidModel::OnSetActive() {
  UpdateButtons();
}

void CSelectGeoidModel::EnableByChoice() {
  const bool constant = GetChoice() == tChoice::Constant;
  EnableDlgItems({kSeparation, kSeparationLabel, kSeparationHint}, constant);
  EnableDlgItem(kGeoids, GetChoice() == tChoice::Model);
}

CVARNURecord* CSelectGeoidModel::SelectedGeoid() const {
  const std::vector<int> rows = m_GeoidList.GetSelectedItems();
  return rows.size() == 1 ? m_GeoidList.GetItemRecord(rows.front()) : nullptr;
}

void CSelectGeoidModel::UpdateButtons() {
  const bool constantSet = GetChoice() == tChoice::Constant && IsSet(m_Separation);
  const bool chosen =
      GetChoice() == tChoice::None || constantSet || (GetChoice() == tChoice::Model && SelectedGeoid() != nullptr);
  SetChoiceButtons(chosen);
}

bool CSelectGeoidModel::ValidateData() {
  CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  // Each case passes both values, with null or kUnset for the one that does not apply, so a record
  // and a separation are never handed over together.
  switch (GetChoice()) {
    case tChoice::Model:
      sheet.SetChosenGeoid(SelectedGeoid(), kUnset);
      break;
    case tChoice::Constant:
      sheet.SetChosenGeoid(nullptr, m_Separation);
      break;
    default:
      sheet.SetChosenGeoid(nullptr, kUnset);
      break;
  }
  return true;
}

void CSelectGeoidModel::SaveData() {
  CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  const auto section = sheet.GetSection();
  if (!section) return;
  QString value;
  // The first character tells the two stored forms apart: '$' precedes a record key and '#' a
  // number. Having no model is stored as the key of the shared record for it, which keeps that
  // choice distinct from a value never written.
  if (sheet.GetChosenGeoid() || !IsSet(sheet.GetChosenSeparation())) {
    const QByteArray key = sheet.GetChosenGeoid() ? sheet.GetChosenGeoid()->BuildKey() : SharedNoGeoidRecord().GetKey();
    value = u'$' + QString::fromLatin1(key);
  } else {
    // Fifteen decimals turn 12.5 into "#12.500000000000000". The digits already exceed the minimum
    // width of 15, so no padding follows the '#'.
    value = platform::Format("#%15.15lf", sheet.GetChosenSeparation());
  }
  // Remembered choices only; the selection stands without them.
  (void)tLibraryProfile::WriteString(*section, kGeoidValue, value);
}

void CSelectGeoidModel::OnDestroy() {
  if (m_Initialised && !m_Suppress) {
    m_Suppress = true;
    m_GeoidList.DeleteAllRecordItems();
  }
  CLoadGeodeticSystemBasePage::OnDestroy();
}

}  // namespace csselect
