#pragma once

#include "instruments/ui/settings_screen.h"

namespace instruments {

/// The collimation corrections that are added to every shot.
class CSettingsCorrection : public InstrumentSettingsPage {
 public:
  CSettingsCorrection(CInstrument& instrument, bool editable);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CInstrument& m_instrument;
  CollimationCorrections m_corrections;
  bool m_editable;
};

/// For an instrument that is collimated on the library's own screen: the collimation of the telescope, and of the
/// tracker where it has one.
class CSettingsCollimation : public InstrumentSettingsPage {
 public:
  CSettingsCollimation(CInstrument& instrument, bool editable);

  void Save() override {}

 protected:
  void OnInitDialog() override;

 private:
  void Collimate(bool tracker);

  CInstrument& m_instrument;
  bool m_editable;
};

/// The precisions that go into the job with the instrument's observations.
class CSettingsPrecision : public InstrumentSettingsPage {
 public:
  explicit CSettingsPrecision(CInstrument& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void ExchangeCenteringError(CDataExchange& dx);

  CInstrument& m_instrument;
  PrecisionSettings m_precisions;
};

/// Shows the precisions that the instrument reported; only the centering error is the surveyor's to set.
class CSettingsPrecisionReadOnly : public CSettingsPrecision {
 public:
  CSettingsPrecisionReadOnly(CInstrument& instrument, const PrecisionSettings& reported);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override { ExchangeCenteringError(dx); }
  void OnInitDialog() override;

 private:
  PrecisionSettings m_reported;
};

}  // namespace instruments
