// The exported functions that fill the program's lists of receiver brands and models.

#include "framework/ui/controls/combo_box.h"
#include "rtk/library/receiver_library.h"
#include "rtk/rtk.h"

namespace rtk {
namespace {

/// The order in which brands are offered; the simulated receiver comes first where it is offered at all.
constexpr int kDemoBrand = 0;
constexpr int kOfferedBrands[] = {9, 1, 3, 2, 6, 8};

const CRtkReceiver* Prototype(int brand) {
  return ReceiverLibrary().Prototype(brand);
}

}  // namespace

void CRtkReceiver::FillModelCombo(framework::CCustomComboBox& box) const {
  // The list held the models of the brand chosen before.
  box.ResetContent();
  for (int model = 0; model < static_cast<int>(m_modelNames.size()); ++model) {
    if (const QString name = GetShortModelName(model); !name.isEmpty()) box.AddStringWithData(name, Param(model));
  }
}

void rtkFillModelCombo(framework::CCustomComboBox* box, int brand) {
  const CRtkReceiver* prototype = Prototype(brand);
  if (box && prototype) prototype->FillModelCombo(*box);
}

void rtkLoadComboBoxWithBrand(framework::CCustomComboBox* box, bool includeDemo) {
  if (!box) return;
  box->ResetContent();
  // A brand that the program keeps without a driver is not offered for a new receiver.
  const auto offer = [box](int brand) {
    const CRtkReceiver* prototype = Prototype(brand);
    if (prototype && prototype->CanBeDriven()) box->AddStringWithData(prototype->GetInstBrandName(), brand);
  };
  if (includeDemo) offer(kDemoBrand);
  for (const int brand : kOfferedBrands) offer(brand);
}

}  // namespace rtk
