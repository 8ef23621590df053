#pragma once

#include "corvane/namespace.h"
#include "framework/ui/controls/menu_button.h"
#include "framework/ui/easy_tab.h"
#include "framework/ui/wizard.h"
#include "instruments/records.h"

namespace corvane {

class CStationSetupWizard;

/// The temperature, pressure and ppm that an atmospheric-correction screen edits, in the units chosen on it.
struct AtmosphereValues {
  double pressure = kUnset;
  PressureUnit pressureUnit = PressureUnit::Millibars;
  double temperature = kUnset;
  TemperatureUnit temperatureUnit = TemperatureUnit::Celsius;
  double ppm = kUnset;
};

/// The fields of temperature, pressure and ppm, with their units, that a page or dialog shows with the layout's ids.
class AtmosphereFields {
 public:
  explicit AtmosphereFields(CDialogCE& screen) : m_screen(screen) {}

  /// `checkWeather` holds temperature and pressure within the ranges from which a ppm is worked out; `withPpm` reads
  /// the ppm too, which must lie within ±1000.
  void Exchange(CDataExchange& dx, AtmosphereValues& values, bool checkWeather, bool withPpm);
  /// The labels name the chosen units.
  void ShowUnitLabels();

 private:
  CDialogCE& m_screen;
};

/// Asks for the weather that is booked with a setup whose instrument applies the correction itself.
class CPpmBookingPrompt : public CDialogCE {
 public:
  CPpmBookingPrompt();

  AtmosphereValues m_values{1013.0, PressureUnit::Millibars, 20.0, TemperatureUnit::Celsius, 0.0};

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  AtmosphereFields m_fields{*this};
};

/// The instrument applies the correction; the surveyor may book the weather as well.
class CPpmInstrumentTab : public CEasyTabPage {
 public:
  explicit CPpmInstrumentTab(CStationSetupWizard& wizard);

  void Load();
  void Commit();

 protected:
  void OnInitDialog() override;

 private:
  void OnBook();

  CStationSetupWizard& m_wizard;
  AtmosphereValues m_values;
  bool m_booked = false;
};

/// The program applies the correction, from the ppm given or worked out from the weather.
class CPpmApplicationTab : public CEasyTabPage {
 public:
  explicit CPpmApplicationTab(CStationSetupWizard& wizard);

  void Load();
  void Commit();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ReadTemperature();
  void ReadPressure();
  void ComputePpm();

  CStationSetupWizard& m_wizard;
  AtmosphereValues m_values;
  AtmosphereFields m_fields{*this};
  bool m_computing = false;
};

/// Who applies the atmospheric correction of distances, the instrument or the program, and its values.
class CStationSetupPpm : public CWizardCEPage {
 public:
  explicit CStationSetupPpm(CStationSetupWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ChooseState(PpmState state);
  void ShowNotes();

  CStationSetupWizard& m_wizard;
  PpmState m_state = PpmState::AppliedByInstrument;
  CDescriptiveMenuButton m_stateButton;
  CEasyTab m_tabs{TabPresentation::Invisible};
  CPpmInstrumentTab m_instrumentTab;
  CPpmApplicationTab m_applicationTab;
};

}  // namespace corvane
