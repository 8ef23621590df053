#pragma once

#include "csselect/ui/load_geodetic_system_sheet.h"
#include "csselect/ui/selection_page.h"

namespace csselect {

/// Chooses what kind of system the user wants, and with it the pages that follow. Kinds that the caller excludes
/// are not shown; kinds that the database cannot offer are disabled.
class CSelectSystemTypePage : public CLoadGeodeticSystemBasePage {
 public:
  explicit CSelectSystemTypePage(CLoadGeodeticSystemSheet& sheet);

  tSystemType GetType() const { return static_cast<tSystemType>(m_Type); }

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  tSystemType InitialType() const;
  /// Hidden choices leave no gaps: the ones below move up into their places.
  void CloseUpHiddenChoices();
  bool HasUsableSite() const;
  bool HasUsableZone() const;
  void TakeType();
  void OnTypeClicked();

  int m_Type = static_cast<int>(tSystemType::None);
};

}  // namespace csselect
