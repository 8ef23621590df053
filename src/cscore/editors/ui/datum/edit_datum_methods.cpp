#include "cscore/editors/ui/datum/edit_datum_methods.h"

#include <array>

#include "cscore/document/app_manager.h"
#include "cscore/entries/database_entries.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/range_result.h"
#include "cscore/ui/field_exchange.h"
#include "framework/ui/message_box.h"
#include "platform/resources.h"

namespace cscore {
namespace {

constexpr DialogId kWgs84Layout{2181};
constexpr DialogId kMolodenskyLayout{1066};
constexpr DialogId kSevenParameterLayout{136};

constexpr ControlId kToWgs84{2230};
constexpr ControlId kFromWgs84{2231};
constexpr ControlId kTranslationX{1044};
constexpr ControlId kTranslationY{1046};
constexpr ControlId kTranslationZ{1048};
constexpr ControlId kRotationX{1050};
constexpr ControlId kRotationY{1052};
constexpr ControlId kRotationZ{1053};
constexpr ControlId kScale{1012};
constexpr ControlId kRotationLabels[] = {ControlId{2189}, ControlId{2190}, ControlId{2191}};

constexpr TextId kEnterANumber{235};

constexpr std::array kTranslationFields{kTranslationX, kTranslationY, kTranslationZ};
constexpr std::array kTranslationKinds{tValueKind::Distance, tValueKind::Distance, tValueKind::Distance};
constexpr std::array kSevenFields{kTranslationX, kTranslationY, kTranslationZ, kRotationX,
                                  kRotationY,    kRotationZ,    kScale};
constexpr std::array kSevenKinds{tValueKind::Distance,       tValueKind::Distance, tValueKind::Distance,
                                 tValueKind::Angle,          tValueKind::Angle,    tValueKind::Angle,
                                 tValueKind::PartsPerMillion};

constexpr std::int32_t kTranslationDecimals = 6;
constexpr std::int32_t kRotationDecimals = 8;
constexpr std::int32_t kPpmDecimals = 8;
constexpr double kPartsPerMillion = 1e6;

/// A value left empty stops the reading: the surveyor is asked for a number in that field.
void RequireValues(framework::CDataExchange& dx, std::span<const ControlId> fields, std::span<const double> values) {
  for (std::size_t index = 0; index < fields.size(); ++index) {
    if (IsSet(values[index])) continue;
    dx.Dialog().FocusDlgItem(fields[index]);
    if (!dx.IsQuiet()) {
      framework::MessageBoxTextType(platform::LoadResource(kEnterANumber), framework::MessageStyle::Ok);
    }
    dx.Fail();
  }
}

std::int32_t DirectionCode(bool fromWgs84) {
  return fromWgs84 ? tMolodenskyRecord::kWgs84ToLocal : tMolodenskyRecord::kLocalToWgs84;
}

}  // namespace

CEditWGS84::CEditWGS84(CEditDatumSheet& sheet) : CEditDatumPage(kWgs84Layout, sheet) {}

CEditMolodensky::CEditMolodensky(CEditDatumSheet& sheet) : CEditMolodensky(kMolodenskyLayout, sheet) {}

CEditMolodensky::CEditMolodensky(DialogId layout, CEditDatumSheet& sheet) : CEditDatumPage(layout, sheet) {
  for (const ControlId button : {kToWgs84, kFromWgs84}) OnClick(button, [this] { OnDirectionClicked(); });
}

tMolodenskyRecord* CEditMolodensky::Record() const {
  return dynamic_cast<tMolodenskyRecord*>(Method().GetDatumRecord());
}

void CEditMolodensky::ReadRecord(const tMolodenskyRecord& record) {
  m_FromWgs84 = record.GetDirection() != tMolodenskyRecord::kLocalToWgs84;
  m_Translation = record.GetTranslation();
}

void CEditMolodensky::OnInitDialog() {
  if (const tMolodenskyRecord* record = Record()) ReadRecord(*record);
  CEditDatumPage::OnInitDialog();
  if (!IsOpen()) return;
  AddTranslationUnits();
  if (IsReadOnly()) EnableDlgItems({kTranslationX, kTranslationY, kTranslationZ}, false);
  ShowDirection();
}

void CEditMolodensky::DoDataExchange(framework::CDataExchange& dx) {
  CEditDatumPage::DoDataExchange(dx);
  ExchangeDistance(dx, kTranslationX, m_Translation.x);
  ExchangeDistance(dx, kTranslationY, m_Translation.y);
  ExchangeDistance(dx, kTranslationZ, m_Translation.z);
  if (dx.IsSaving()) {
    RequireValues(dx, kTranslationFields, std::array{m_Translation.x, m_Translation.y, m_Translation.z});
  }
}

void CEditMolodensky::ShowDirection() {
  CheckDlgButton(kFromWgs84, m_FromWgs84);
  CheckDlgButton(kToWgs84, !m_FromWgs84);
}

bool CEditMolodensky::IsDirectionChangeAsked() const {
  return IsDlgButtonChecked(kFromWgs84) != m_FromWgs84;
}

void CEditMolodensky::OnDirectionClicked() {
  if (!IsDirectionChangeAsked()) return;
  if (!UpdateData()) {
    ShowDirection();
    return;
  }
  m_Translation = {-m_Translation.x, -m_Translation.y, -m_Translation.z};
  m_FromWgs84 = !m_FromWgs84;
  LoadControls();
  ShowDirection();
}

bool CEditMolodensky::ValidatePage() {
  if (!CEditDatumPage::ValidatePage()) return false;
  const tRangeResult result = CheckMolodenskyParameters(m_Translation.x, m_Translation.y, m_Translation.z);
  if (result.IsValid()) return true;
  // It tells the surveyor; the control it gives is only for a caller that moves on to it.
  (void)ReportRangeError(*this, result, kTranslationFields, kTranslationKinds);
  return false;
}

void CEditMolodensky::StorePage() {
  CEditDatumPage::StorePage();
  if (tMolodenskyRecord* record = Record()) {
    record->SetDirection(DirectionCode(m_FromWgs84));
    record->SetTranslation(m_Translation);
  }
}

CEditSevenParameters::CEditSevenParameters(CEditDatumSheet& sheet)
    : CEditMolodensky(kSevenParameterLayout, sheet),
      m_DistanceConverter(GetAppManager().GetDistanceConverter()),
      m_AngleConverter(GetAppManager().GetAngleConverter()),
      m_NumberConverter(GetAppManager().GetNumberConverter()) {
  m_DistanceConverter.SetDecimals(kTranslationDecimals);
  m_AngleConverter.SetDecimals(kRotationDecimals);
  m_NumberConverter.SetDecimals(kPpmDecimals);
  for (const ControlId field : kSevenFields) OnChange(field, [this] { m_Edited = true; });
}

void CEditSevenParameters::ReadRecord(const tMolodenskyRecord& record) {
  CEditMolodensky::ReadRecord(record);
  if (const auto* seven = dynamic_cast<const tSevenParameterRecord*>(&record)) {
    m_Rotation = seven->GetRotation();
    m_Scale = seven->GetScaleFactor();
  }
  m_Saved = Values();
  m_SavedFromWgs84 = m_FromWgs84;
  m_Edited = false;
}

void CEditSevenParameters::OnInitDialog() {
  CEditMolodensky::OnInitDialog();
  if (!IsOpen()) return;
  for (const ControlId label : kRotationLabels) AppendUnitToLabel(*this, label, GetAppManager().GetAngleUnitLabel());
  if (IsReadOnly()) EnableDlgItems({kRotationX, kRotationY, kRotationZ, kScale}, false);
}

void CEditSevenParameters::DoDataExchange(framework::CDataExchange& dx) {
  CEditDatumPage::DoDataExchange(dx);
  ExchangeDistance(dx, kTranslationX, m_Translation.x, &m_DistanceConverter);
  ExchangeDistance(dx, kTranslationY, m_Translation.y, &m_DistanceConverter);
  ExchangeDistance(dx, kTranslationZ, m_Translation.z, &m_DistanceConverter);
  ExchangeAngle(dx, kRotationX, m_Rotation.x, &m_AngleConverter);
  ExchangeAngle(dx, kRotationY, m_Rotation.y, &m_AngleConverter);
  ExchangeAngle(dx, kRotationZ, m_Rotation.z, &m_AngleConverter);
  // The scale factor is held as a factor and shown as its difference from 1 in parts per million.
  double ppm = IsSet(m_Scale) ? (m_Scale - 1) * kPartsPerMillion : kUnset;
  ExchangeNumber(dx, kScale, ppm, &m_NumberConverter);
  if (!dx.IsSaving()) return;
  m_Scale = IsSet(ppm) ? ppm / kPartsPerMillion + 1 : kUnset;
  const tSevenValues values = Values();
  RequireValues(dx, kSevenFields,
                std::array{values.m_Translation.x, values.m_Translation.y, values.m_Translation.z, values.m_Rotation.x,
                           values.m_Rotation.y, values.m_Rotation.z, values.m_Scale});
}

tSevenValues CEditSevenParameters::Values() const {
  return {m_Translation, m_Rotation, m_Scale};
}

void CEditSevenParameters::SetValues(const tSevenValues& values) {
  m_Translation = values.m_Translation;
  m_Rotation = values.m_Rotation;
  m_Scale = values.m_Scale;
}

void CEditSevenParameters::OnDirectionClicked() {
  if (!IsDirectionChangeAsked()) return;
  if (!UpdateData()) {
    ShowDirection();
    return;
  }
  const bool turned = !m_FromWgs84;
  if (m_Edited || turned != m_SavedFromWgs84) {
    if (m_Edited) {
      m_Saved = Values();
      m_SavedFromWgs84 = m_FromWgs84;
      m_Edited = false;
    }
    // Without the outside record the values stay as they are; only the direction turns.
    if (const auto reverse = InvertSevenParameters(Values(), m_FromWgs84)) SetValues(*reverse);
  } else {
    SetValues(m_Saved);
  }
  m_FromWgs84 = turned;
  LoadControls();
  ShowDirection();
}

bool CEditSevenParameters::ValidatePage() {
  if (!CEditDatumPage::ValidatePage()) return false;
  const tRangeResult result = CheckSevenParameters(m_Translation.x, m_Translation.y, m_Translation.z, m_Rotation.x,
                                                   m_Rotation.y, m_Rotation.z, m_Scale);
  if (result.IsValid()) return true;
  // It tells the surveyor; the control it gives is only for a caller that moves on to it.
  (void)ReportRangeError(*this, result, kSevenFields, kSevenKinds);
  return false;
}

void CEditSevenParameters::StorePage() {
  CEditMolodensky::StorePage();
  if (auto* record = dynamic_cast<tSevenParameterRecord*>(Record())) {
    record->SetRotation(m_Rotation);
    record->SetScaleFactor(m_Scale);
  }
}

}  // namespace cscore
