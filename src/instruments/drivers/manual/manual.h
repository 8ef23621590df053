#pragma once

#include "instruments/instrument.h"

namespace instruments {

/// The instrument for work without a cable: it never measures, and the field program has the readings keyed in.
class CManual : public CInstrument {
 public:
  CManual(int brand, const QString& name);

  /// Its brand, its model and the name under which it is registered. Stored files hold it, so it is never reworded.
  [[nodiscard]] static QString Name();

  [[nodiscard]] QString GetInstBrandName() const override { return Name(); }
  [[nodiscard]] std::uint32_t GetCaps(InstCaps query) const override;
  [[nodiscard]] CInstrumentPrecisions GetInstrumentPrecisionValues() const override;
  bool AddSettingsPages(CSettings& screen) override;

 protected:
  bool Shoot(CShotData&) override { return false; }
};

}  // namespace instruments
