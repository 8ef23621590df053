#pragma once

#include "cscore/ui/property_sheet.h"
#include "csmanager/namespace.h"

namespace csmanager {

class CToolsOptionsSheet;

/// Where the grid, geoid and parameter files that records name are found. It cannot be left for a folder that is
/// not there.
class CEditDirectoryOptions : public CPropertyPageEx2 {
 public:
  explicit CEditDirectoryOptions(CPropertySheetEx2& sheet);
  void StorePage() override;
  bool ValidatePage() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnBrowse();

  QString m_Directory;
};

/// The units and formats in which distances, heights, angles and latitudes and longitudes are shown and typed.
class CToolsOptionsUnits : public CPropertyPageEx2 {
 public:
  explicit CToolsOptionsUnits(CPropertySheetEx2& sheet);
  void StorePage() override;
  bool ValidatePage() override { return true; }
  void OnActivate(bool active) override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnAngleUnitsChange();

  int m_DistanceUnit = -1;
  int m_HeightUnit = -1;
  int m_AngleUnit = -1;
  int m_DegreesFormat = 0;
  int m_LatLongFormat = 0;
  /// The sheet makes every page at once; only a page that the surveyor opened changes the settings.
  bool m_Opened = false;
};

/// The Options sheet: the resource directory and the display units. The settings change only on OK, and only for
/// the pages that were opened.
class CToolsOptionsSheet : public CPropertySheetEx2 {
 public:
  explicit CToolsOptionsSheet(Window* parent = nullptr);

 private:
  CEditDirectoryOptions m_Directory;
  CToolsOptionsUnits m_Units;
};

}  // namespace csmanager
