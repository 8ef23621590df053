#pragma once

#include <memory>
#include <optional>

#include <QFont>
#include <QString>

#include "cscore/convert/angle_converter.h"
#include "cscore/convert/real_converter.h"

namespace platform {
class Registry;
}

namespace cscore {

class tConverterSymbols;

/// The settings of the coordinate-system manager and of the selection library, one per process: where the grid,
/// geoid and parameter files are, the display units and formats with their labels, the fonts for names, and the
/// symbols that every converter shows. Settings come from the registry, the machine's first and then the user's,
/// which win. User-interface thread only.
class CVARNUAppManager {
 public:
  static constexpr std::int32_t kLengthUnitCount = 13;
  static constexpr std::int32_t kAngleUnitCount = 8;
  static constexpr std::int32_t kFormatCount = 3;

  CVARNUAppManager();
  CVARNUAppManager(const CVARNUAppManager&) = delete;
  CVARNUAppManager& operator=(const CVARNUAppManager&) = delete;
  virtual ~CVARNUAppManager();

  /// Defaults, then the registry, then the fonts. Once at start-up.
  virtual bool Initialise();
  void SetDefaults();
  void ReadResourceDirectory(platform::Registry& root);
  void ReadSettings(platform::Registry& root);

  /// Formats 0 to 2: degrees, minutes and seconds; decimal minutes; decimal degrees. `persist` also stores it for
  /// the user.
  void SetAngleFormat(std::int32_t format, bool persist);
  void SetLatLongFormat(std::int32_t format, bool persist);
  /// Angle units are those of the angle converter: 0 degrees, 3 grads, 6 arc seconds, 7 mils.
  void SetAngleUnit(std::int32_t unit, bool persist);
  /// Length units 0 (metres) to 12 (centimetres).
  void SetDistanceUnit(std::int32_t unit, bool persist);
  void SetHeightUnit(std::int32_t unit, bool persist);

  const QString& GetResourceDirectory() const { return m_ResourceDirectory; }
  /// Also stores it for the user, as the field software's shared setting.
  void SetResourceDirectory(const QString& directory);
  /// A file of the resource directory.
  QString GetResourceFilePath(const QString& fileName) const;
  const std::optional<QFont>& GetDisplayFont() const { return m_DisplayFont; }
  const std::optional<QFont>& GetAsciiFont() const { return m_AsciiFont; }
  bool GetFlatToolBars() const { return m_FlatToolBars; }

  tAngleConverter& GetAngleConverter() { return m_AngleConverter; }
  tAngleConverter& GetLatitudeConverter() { return m_LatitudeConverter; }
  tAngleConverter& GetLongitudeConverter() { return m_LongitudeConverter; }
  tLengthConverter& GetDistanceConverter() { return m_DistanceConverter; }
  tLengthConverter& GetHeightConverter() { return m_HeightConverter; }
  tRealConverter& GetNumberConverter() { return m_NumberConverter; }
  tRealConverter& GetSecondNumberConverter() { return m_SecondNumberConverter; }
  tLengthConverter& GetAxisConverter() { return m_AxisConverter; }
  const QString& GetAngleUnitLabel() const { return m_AngleUnitLabel; }
  const QString& GetDistanceUnitLabel() const { return m_DistanceUnitLabel; }
  const QString& GetHeightUnitLabel() const { return m_HeightUnitLabel; }

  /// The element at `index` of a text whose elements are separated by line breaks; empty past the last.
  static QString LoadLabel(TextId text, int index);
  /// The options list shows degrees, grads, arc seconds and mils.
  static int AngleUnitToIndex(std::int32_t unit);
  static std::int32_t AngleIndexToUnit(int index);
  /// A field label with the unit label added: "Height:" becomes "Height (m) :", "Height" becomes "Height (m)".
  static QString AppendUnitLabel(const QString& label, const QString& unitLabel);

  /// Whether the user has the outside component build and read blocks; read again at every call.
  static bool UsesZcfCsibLoader();

 private:
  void ReadFormat(platform::Registry& root, const char* name, void (CVARNUAppManager::*set)(std::int32_t, bool));
  void InstallSymbols();

  QString m_ResourceDirectory;
  QString m_DisplayFontName;
  QString m_AsciiFontName;
  std::optional<QFont> m_DisplayFont;
  std::optional<QFont> m_AsciiFont;
  bool m_FlatToolBars = false;
  tAngleConverter m_AngleConverter;
  tAngleConverter m_LatitudeConverter;
  tAngleConverter m_LongitudeConverter;
  tLengthConverter m_DistanceConverter;
  tLengthConverter m_HeightConverter;
  tRealConverter m_NumberConverter;
  tRealConverter m_SecondNumberConverter;
  tLengthConverter m_AxisConverter;
  QString m_AngleUnitLabel;
  QString m_DistanceUnitLabel;
  QString m_HeightUnitLabel;
  std::unique_ptr<tConverterSymbols> m_Symbols;
};

/// The process's settings.
CVARNUAppManager& GetAppManager();

/// The registry key of the manager's settings, and that of the settings that it shares with the field software.
inline constexpr char kManagerSettingsKey[] = "Software\\Morwick\\VARNU";
inline constexpr char kShareSettingsKey[] = "Software\\Morwick\\Share";

/// Stores a number under the manager's key of `root`, only when that key exists already.
void WriteSettingDword(platform::Registry& root, const QString& name, std::int32_t value);
/// Stores a text under the shared key of `root`, which is created when missing.
void WriteShareString(platform::Registry& root, const QString& name, const QString& text);

}  // namespace cscore
