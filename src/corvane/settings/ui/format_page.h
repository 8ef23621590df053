#pragma once

#include "corvane/format/format_settings.h"
#include "corvane/settings/ui/program_settings.h"

namespace corvane {

/// How many decimals coordinates, elevations, distances and areas show, how angles and stations are written, and
/// whether digits are grouped. Each choice is offered as a sample written the way the program would write it.
class CProgramSettingsFormat : public CProgramSettingsPage {
 public:
  CProgramSettingsFormat();

  void Apply() override;
  /// Whether the last Apply changed the station form, so that the job's roads are to be read again.
  [[nodiscard]] bool StationFormatChanged() const { return m_stationFormatChanged; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnActivate(bool active) override;

 private:
  void FillSamples();
  void SetCoordinateLabels();
  void OnThousandsSeparators();

  CFormatSettings m_format;
  bool m_stationFormatChanged = false;
};

}  // namespace corvane
