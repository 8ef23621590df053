#pragma once

#include "csselect/ui/selection_page.h"

namespace csselect {

/// Chooses whether heights are above the ellipsoid or above mean sea level; only the latter asks for a geoid.
class CSelectAltitudeReference : public CLoadGeodeticSystemBasePage {
 public:
  enum class tChoice : int { AboveEllipsoid = 0, MeanSeaLevel = 1 };

  explicit CSelectAltitudeReference(CLoadGeodeticSystemSheet& sheet);

  void SaveData() override;
  bool ValidateData() override;
  tChoice GetChoice() const { return static_cast<tChoice>(m_Choice); }

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnSetActive() override;

 private:
  void TakeChoice();

  int m_Choice = static_cast<int>(tChoice::MeanSeaLevel);
};

/// Chooses the horizontal and vertical display units, or the caller's own.
class CSelectDisplayUnits : public CLoadGeodeticSystemBasePage {
 public:
  explicit CSelectDisplayUnits(CLoadGeodeticSystemSheet& sheet);

  bool ValidateData() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ShowUnits();

  bool m_UseCurrent = false;
  std::int32_t m_DefaultHorizontalUnit = 0;
  std::int32_t m_DefaultVerticalUnit = 0;
};

}  // namespace csselect
