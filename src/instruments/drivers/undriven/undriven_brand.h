#pragma once

#include "instruments/instrument.h"

namespace instruments {

/// The instruments of a brand whose commands this library does not have. An instrument registered under such a brand
/// stays in the list with its settings, which are left as they stand, and says that it is not driven: every
/// connection and measurement is refused with that message. No new instrument of the brand can be registered, as it
/// offers no models.
class CUndrivenBrand : public CInstrument {
 public:
  CUndrivenBrand(int brand, const QString& name);

  /// The brand's name; "" for a brand that this class does not stand in for.
  [[nodiscard]] static QString BrandName(int brand);

  [[nodiscard]] QString GetInstBrandName() const override { return BrandName(GetInstBrand()); }
  /// Whatever model the instrument was registered with; the family's model by its own name.
  [[nodiscard]] QString GetInstModelName() const override;
  [[nodiscard]] std::uint32_t GetCaps(InstCaps) const override { return 0; }
  [[nodiscard]] std::vector<ModelChoice> GetModelChoices() const override { return {}; }
  /// Whether it is a total station, a rangefinder or a level cannot be told from a model without a driver, so it
  /// stays what the instrument was stored as.
  void SelectModel(int model) override;
  bool CheckOpenCom() override { return Refuse(); }
  bool SmartConnect() override { return Refuse(); }
  bool SmartDetect() override { return Refuse(); }

 protected:
  bool Shoot(CShotData&) override { return Refuse(); }

 private:
  /// Says why, and fails.
  bool Refuse();
};

}  // namespace instruments
