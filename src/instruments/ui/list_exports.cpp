// The exported functions that fill the field program's combo boxes with brands, models and instruments.

#include <algorithm>
#include <array>

#include "framework/ui/controls/combo_box.h"
#include "instruments/brands.h"
#include "instruments/instrument.h"
#include "instruments/instruments.h"
#include "instruments/library.h"

namespace instruments {
namespace {

constexpr std::array kOfferedBrands{
    brand::kManual,        brand::kOrvalis,        brand::kNikon,     brand::kMorwickQx, brand::kMorwickDirectConnect,
    brand::kMorwickLegacy, brand::kMorwickMSeries, brand::kRangemark, brand::kZeiss,     brand::kTopcon,
    brand::kLeica,         brand::kSokkiaRobotic,  brand::kSokkia,    brand::kPentax,    brand::kLaserAtlanta,
    brand::kLaserCraft,    brand::kLaserTech,      brand::kRiegl};

/// The models that the brand's driver offers; an undriven brand offers none.
std::vector<ModelChoice> ModelsOfDriver(int brand) {
  const CInstrument* prototype = Library().Catalogue().Prototype(brand);
  return prototype ? prototype->GetModelChoices() : std::vector<ModelChoice>{};
}

/// The models of the brand that have a driver. The family's models come from its drivers together: a surveyor picks
/// the family, then the model, which chooses the driver.
std::vector<ModelChoice> OfferedModels(int brand) {
  if (!IsFamilyBrand(brand)) return ModelsOfDriver(brand);
  std::vector<ModelChoice> models;
  for (int model = 0; const std::optional<int> member = DriverBrand(brand, model); ++model) {
    for (const ModelChoice& choice : ModelsOfDriver(*member)) {
      const std::optional<int> driver = DriverBrand(brand, choice.m_model);
      const bool known = std::ranges::any_of(models, [&](const ModelChoice& m) { return m.m_model == choice.m_model; });
      if (!known && driver && !ModelsOfDriver(*driver).empty()) models.push_back(choice);
    }
  }
  return models;
}

void FillComboWithInstruments(CCustomComboBox& combo, std::initializer_list<InstType> types) {
  combo.ResetContent();
  for (const auto& instrument : Library().Registered()) {
    if (std::ranges::count(types, instrument->GetType()) > 0) combo.AddString(instrument->GetUserAssignedName());
  }
}

}  // namespace

void iLoadComboBoxWithBrand(CCustomComboBox& combo, bool includeManual) {
  combo.ResetContent();
  for (const int id : kOfferedBrands) {
    const bool offered = !OfferedModels(id).empty() && (includeManual || id != brand::kManual);
    if (offered) combo.AddStringWithData(iGetBrandName(id), id);
  }
}

void iFillModelCombo(CCustomComboBox& combo, int brand) {
  if (!IsFamilyBrand(brand) && !Library().Catalogue().Prototype(brand)) return;

  // A brand that offers no models, such as one whose instruments are not driven, leaves the list empty.
  combo.ResetContent();
  for (const ModelChoice& choice : OfferedModels(brand)) combo.AddStringWithData(choice.m_name, choice.m_model);
}

void iLoadCBWithTotalStationInstruments(CCustomComboBox& combo) {
  FillComboWithInstruments(combo, {InstType::TotalStation});
}

void iLoadCBWithLaserRangeFinderInstruments(CCustomComboBox& combo) {
  FillComboWithInstruments(combo, {InstType::LaserRangefinder});
}

void iLoadCBWithGPSOffsetInstruments(CCustomComboBox& combo) {
  FillComboWithInstruments(combo, {InstType::TotalStation, InstType::LaserRangefinder});
}

void iLoadCBWithLevelInstruments(CCustomComboBox& combo) {
  FillComboWithInstruments(combo, {InstType::Level});
}

}  // namespace instruments
