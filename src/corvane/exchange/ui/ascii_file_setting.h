#pragma once

#include "corvane/exchange/ascii_file.h"
#include "framework/ui/wizard.h"

namespace corvane {

/// The page of an ASCII import or export that sets the separator, the kind of coordinates and the header line. They
/// are remembered from one run to the next; a CSV file always has commas, which are not remembered.
class CAsciiFileSetting : public CWizardCEPage {
 public:
  explicit CAsciiFileSetting(DialogId layout);
  ~CAsciiFileSetting() override;

  bool IsPageAvailable(bool forward) override;

  void SetCsvMode(bool csv) { m_csv = csv; }
  [[nodiscard]] bool IsCsvMode() const { return m_csv; }
  [[nodiscard]] QChar GetSeparator() const {
    return m_csv ? QChar(u',') : AsciiSeparatorOf(m_separatorChoice, m_other);
  }
  [[nodiscard]] AsciiCoordinates GetCoordinates() const { return m_coordinates; }
  [[nodiscard]] bool HasHeaderLine() const { return m_headerLine; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  /// Whether latitude and longitude may be chosen; when not, the page shows grid coordinates. Set before the page is
  /// shown.
  void OfferGeodetic(bool offered) { m_isGeodeticOffered = offered; }

  int m_jobDistanceUnit = 0;

 private:
  void OnSeparatorChanged();

  bool m_csv = false;
  int m_separatorChoice = 1;
  QString m_other;
  AsciiCoordinates m_coordinates = AsciiCoordinates::Grid;
  bool m_headerLine = false;
  bool m_isGeodeticOffered = true;
};

}  // namespace corvane
