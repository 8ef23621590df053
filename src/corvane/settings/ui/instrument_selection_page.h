#pragma once

#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/ui/instrument_list.h"

namespace corvane {

/// The instrument profiles: the registered total stations, levels and rangefinders, in which the surveyor chooses,
/// adds, edits, removes and activates one, and imports or exports a profile file. Every change takes effect in the
/// instrument library at once, and cancelling the dialog does not undo it.
class CProgramSettingsInstrumentSelection : public CProgramSettingsPage {
 public:
  CProgramSettingsInstrumentSelection();

  void Apply() override {}
  [[nodiscard]] COpticalInstrumentsControl& GetList() { return m_list; }

 protected:
  void OnInitDialog() override;

 private:
  void OnImportProfile();
  void OnExportProfile();
  COpticalInstrumentsControl m_list;
};

}  // namespace corvane
