#pragma once

#include <vector>

#include <QString>

#include "cscore/ui/property_sheet.h"
#include "csselect/namespace.h"

namespace cscore {
class CVARNUListCtrl;
class tRealConverter;
}  // namespace cscore

namespace csselect {

class CLoadGeodeticSystemSheet;

/// A page of the selection wizard. Leaving it forward checks it (ValidateData); Finish stores what it chose in the
/// caller's settings (SaveData). Its OnSetActive runs each time it is shown.
class CLoadGeodeticSystemBasePage : public CVARNUPropertyPage {
 public:
  CLoadGeodeticSystemBasePage(DialogId layout, CLoadGeodeticSystemSheet& sheet);

  CLoadGeodeticSystemSheet& GetSelectionSheet() const { return m_SelectionSheet; }

  virtual void SaveData() {}
  virtual bool ValidateData() { return true; }
  /// Shows the properties of the entry selected in the list that has the focus.
  virtual void ShowProperties();

  void StorePage() final { SaveData(); }
  bool ValidatePage() final { return ValidateData(); }
  void OnActivate(bool active) override;

 protected:
  /// Pages that do not decide otherwise offer Back but on the first page, and Next or Finish as they are last.
  virtual void OnSetActive() { SetChoiceButtons(true); }
  /// Back and Finish on the sheet's last page, else Back and Next; only Back when nothing is chosen. Back is
  /// never offered on the first page.
  void SetChoiceButtons(bool chosen);
  /// Rows of a name and a value in a list of two columns, each as wide as its widest text.
  void FillTwoColumnList(ControlId list, const std::vector<QString>& names, const std::vector<QString>& values);
  /// The rows of a site: its zone and group, its datum transformation and its geoid model.
  void ShowSiteDetails(ControlId list, const CVARNURecord& site);
  /// The geoid model's display name, "Constant" with a set separation, or "None".
  static QString GeoidText(const CVARNURecord* geoid, double separation);
  /// The datum's name and, in brackets, its method's.
  static QString DatumText(const CVARNURecord& datum);
  /// The value as the converter shows it, which keeps the value it held.
  static QString FormatValue(tRealConverter& converter, double value);
  /// ": " and the value, as each value row of a details list starts.
  static QString ValueText(const QString& value);

 private:
  CLoadGeodeticSystemSheet& m_SelectionSheet;
};

}  // namespace csselect
