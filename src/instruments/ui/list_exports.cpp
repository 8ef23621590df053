// The exported functions that fill the field program's combo boxes with brands, models and instruments.

#include <algorithm>
#include <array>

#include "framework/ui/controls/combo_box.h"
#include "instruments/instruments.h"
#include "instruments/library.h"

namespace instruments {
namespace {

constexpr std::array kOfferedBrands{
    brand::kManual,        brand::kOrvalis,        brand::kNikon,     brand::kMorwickQx, brand::kMorwickDirectConnect,
    brand::kMorwickLegacy, brand::kMorwickMSeries, brand::kRangemark, brand::kZeiss,     brand::kTopcon,
    brand::kLeica,         brand::kSokkiaRobotic,  brand::kSokkia,    brand::kPentax,    brand::kLaserAtlanta,
    brand::kLaserCraft,    brand::kLaserTech,      brand::kRiegl};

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
    const bool offered = Library().Catalogue().Prototype(id) && (includeManual || id != brand::kManual);
    if (offered) combo.AddStringWithData(iGetBrandName(id), id);
  }
}

void iFillModelCombo(CCustomComboBox& combo, int brand) {
  const CInstrument* prototype = Library().Catalogue().Prototype(brand);
  if (!prototype) return;

  combo.ResetContent();
  for (const ModelChoice& choice : prototype->GetModelChoices()) combo.AddStringWithData(choice.m_name, choice.m_model);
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
