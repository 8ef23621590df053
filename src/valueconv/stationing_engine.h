#pragma once

#include "valueconv/length_engine.h"

namespace valueconv {

enum class rxfStationingFormat : int {
  rxfStandard = 1,
  rxfHundredsSlash,
  rxfThousandsSlash,
  rxfHundredsPlus,
  rxfThousandsPlus
};

/// A distance along a line, in metres, written as a station: whole hundreds or thousands of the length unit and the
/// rest, joined by a plus sign or a slash (25+37.5), or as a plain length. Either separator is read in any format.
class CStationingEngine : public CLengthEngine {
 public:
  CStationingEngine();

  Result LoadRegionalSettings(Lcid locale) override;
  Result FormatTo(double meters, CTextBuilder& builder) override;
  Result ParseAt(CTextCursor& cursor, double& meters, bool& success) override;

  [[nodiscard]] int OutputFormat() const { return m_outputFormat; }
  /// Refuses a value outside the five formats, which have no divisor or separator to write.
  Result SetOutputFormat(int format);

 private:
  /// The inner number with the unit symbol after it when the unit is shown.
  Result FormatNumberWithUnit(double value, CTextBuilder& builder);
  void DisableGrouping();

  int m_outputFormat = static_cast<int>(rxfStationingFormat::rxfStandard);
};

}  // namespace valueconv
