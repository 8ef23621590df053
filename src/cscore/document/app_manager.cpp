/*
 * Holds the application's shared display settings: converters for angles, lengths and numbers,
 * their unit labels, two fonts, the resource directory and the symbols that converters read.
 * Construction loads nothing; Initialise sets defaults, then lays the machine's registry settings
 * over them and the user's over those. The same setters serve loading and later changes, with a
 * flag that tells whether to store the new value under the user's root. The manager owns the
 * symbol table and installs it as the process-wide default, so it has to withdraw the table before
 * freeing it.
 */
#include "cscore/document/app_manager.h"

#include <QDir>
#include <QLocale>

#include "cscore/convert/converter_symbols.h"
#include "cscore/records/record_keys.h"
#include "platform/resources.h"
#include "platform/system/registry.h"

namespace cscore {
namespace {

// These two resources are lists with one label to a line, from which LoadLabel picks by index; the
// ones below are single symbols.
constexpr TextId kAngleUnitLabels{272};
constexpr TextId kLengthUnitLabels{273};
constexpr TextId kDegreeSymbol{231};
constexpr TextId kMinuteSymbol{274};
constexpr TextId kSecondSymbol{275};
constexpr TextId kNorthLetter{276};
constexpr TextId kSouthLetter{277};
constexpr TextId kEastLetter{278};
constexpr TextId kWestLetter{279};
constexpr TextId kDecimalSymbol{280};
constexpr TextId kThousandsSymbol{281};
constexpr TextId kMinusSign{282};
constexpr TextId kPlusSign{283};

constexpr std::int32_t kArcSeconds = tAngleConverter::kArcSeconds;
constexpr std::int32_t kGrads = tAngleConverter::kGrads;
constexpr std::int32_t kMils = tAngleConverter::kMils;
constexpr std::int32_t kDegrees = tAngleConverter::kDms;
constexpr std::int32_t kDecimalDegreesFormat = 2;
constexpr int kDisplayFontPixels = 15;

// Stored settings are found by these names, so changing one loses what users have saved under it.
// The directory is kept under the share key, the others under the manager key.
const QString kResourceDirectoryValue = "CurrentGeoDataDirectory";
const QString kFlatToolBarsValue = "FlatToolBars";
const QString kDefaultFontValue = "Default Font";
const QString kAsciiFontValue = "Ascii Font";
const QString kAngleUnitsValue = "Angle Units";
const QString kAngleFormatValue = "Angle Format";
const QString kLatLongFormatValue = "Lat/Long Format";
const QString kDistanceUnitsValue = "Distance Units";
const QString kHeightUnitsValue = "Height Units";

/// The digits that go with an angle format: 8, 10 or 12.
std::int32_t DigitsOfFormat(std::int32_t format) {
  switch (format) {
    case 0:
      return 8;
    case 1:
      return 10;
    default:
      return 12;
  }
}

void SetDigits(tRealConverter& converter, std::int32_t digits) {
  converter.SetDecimals(digits);
}

// Style and digits change together, so that each format gets its own precision.
void SetAngleConverterFormat(tAngleConverter& converter, std::int32_t format) {
  converter.m_DmsStyle = format;
  SetDigits(converter, DigitsOfFormat(format));
}

// The count is an exclusive limit: with 3, the numbers 0 to 2 pass. Anything else counts as
// absent, and the caller keeps the setting it had.
std::optional<std::int32_t> NumberInRange(platform::Registry& root, const QString& name, std::int32_t count) {
  const auto value = root.GetNumber(kManagerSettingsKey, name);
  if (!value || *value < 0 || *value >= count) return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

// An empty resource counts as a missing one, so no symbol is left blank by it.
QString TextOr(TextId id, const QString& fallback) {
  const QString text = platform::FindResource(id).value_or(QString());
  return text.isEmpty() ? fallback : text;
}

}  // namespace

CVARNUAppManager::CVARNUAppManager() : m_AxisConverter(kUnset) {}

CVARNUAppManager::~CVARNUAppManager() {
  // Converters reach the table through a plain pointer, which would dangle once m_Symbols is
  // freed. A table that someone else has installed since is left alone.
  if (GetDefaultConverterSymbols() == m_Symbols.get()) SetDefaultConverterSymbols(nullptr);
}

bool CVARNUAppManager::Initialise() {
  // Qt's tool bars are flat on every platform.
  SetDefaults();
  // Later reads overwrite earlier ones, so the machine must come before the user for the user's
  // choice to win.
  ReadResourceDirectory(platform::Registry::Machine());
  ReadResourceDirectory(platform::Registry::User());
  ReadSettings(platform::Registry::Machine());
  ReadSettings(platform::Registry::User());
  // Qt chooses the script of each character itself, so the system language needs no character set here.
  m_DisplayFont.reset();
  m_AsciiFont.reset();
  // Without a configured name the font stays empty, so its users must be ready for that.
  if (!m_DisplayFontName.isEmpty()) {
    m_DisplayFont.emplace(m_DisplayFontName);
    m_DisplayFont->setPixelSize(kDisplayFontPixels);
  }
  if (!m_AsciiFontName.isEmpty()) {
    m_AsciiFont.emplace(m_AsciiFontName);
    m_AsciiFont->setPixelSize(kDisplayFontPixels);
  }
  return true;
}

void CVARNUAppManager::SetDefaults() {
  m_AngleConverter.SetFormat(kArcSeconds);
  m_AngleConverter.m_DmsStyle = kDecimalDegreesFormat;
  m_LatitudeConverter.SetFormat(tAngleConverter::kLatitude);
  m_LatitudeConverter.m_DmsStyle = 0;
  m_LongitudeConverter.SetFormat(tAngleConverter::kLongitude);
  m_LongitudeConverter.m_DmsStyle = 0;
  m_DistanceConverter.m_Unit = tLengthConverter::kMetre;
  m_HeightConverter.m_Unit = tLengthConverter::kMetre;
  m_DistanceUnitLabel = LoadLabel(kLengthUnitLabels, 0);
  m_HeightUnitLabel = LoadLabel(kLengthUnitLabels, 0);
  m_AngleUnitLabel = LoadLabel(kAngleUnitLabels, AngleUnitToIndex(kArcSeconds));

  // The angle converter starts with 15 digits, though its style 2 goes with 12 in DigitsOfFormat.
  // Loading a stored angle format of 2 therefore lowers the digits from 15 to 12.
  SetDigits(m_AngleConverter, 15);
  SetDigits(m_LatitudeConverter, 8);
  SetDigits(m_LongitudeConverter, 8);
  // FormatNumber caps decimals at what a double carries, so 15 in effect means full precision for
  // lengths of more than a metre: 1234.5 gets at most 11.
  SetDigits(m_DistanceConverter, 15);
  SetDigits(m_HeightConverter, 15);
  SetDigits(m_NumberConverter, 15);
  SetDigits(m_SecondNumberConverter, 5);
  SetDigits(m_AxisConverter, 6);
  InstallSymbols();
}

void CVARNUAppManager::InstallSymbols() {
  auto symbols = std::make_unique<tConverterSymbols>();
  // Replaces the control character that a new table holds in place of the degree sign.
  symbols->SetDegreeSymbol(TextOr(kDegreeSymbol, QStringLiteral("\u00B0")));
  symbols->SetMinuteSymbol(TextOr(kMinuteSymbol, "'"));
  symbols->SetSecondSymbol(TextOr(kSecondSymbol, "\""));
  symbols->SetNorthLetter(TextOr(kNorthLetter, "N"));
  symbols->SetSouthLetter(TextOr(kSouthLetter, "S"));
  symbols->SetEastLetter(TextOr(kEastLetter, "E"));
  symbols->SetWestLetter(TextOr(kWestLetter, "W"));
  const QLocale locale;
  const QString decimal = locale.decimalPoint();
  const QString thousands = locale.groupSeparator();
  // The locale's symbol comes first, then the text resource, then the built-in character. The
  // signs below skip the locale.
  symbols->SetDecimalSymbol(decimal.isEmpty() ? TextOr(kDecimalSymbol, ".") : decimal);
  symbols->SetThousandsSymbol(thousands.isEmpty() ? TextOr(kThousandsSymbol, ",") : thousands);
  symbols->SetMinusSign(TextOr(kMinusSign, "-"));
  symbols->SetPlusSign(TextOr(kPlusSign, "+"));
  // Assigning m_Symbols destroys the old table, so the default must stop pointing to it first. On
  // the first run both pointers may be null, and the call changes nothing.
  if (GetDefaultConverterSymbols() == m_Symbols.get()) SetDefaultConverterSymbols(nullptr);
  m_Symbols = std::move(symbols);
  SetDefaultConverterSymbols(m_Symbols.get());
}

void CVARNUAppManager::ReadResourceDirectory(platform::Registry& root) {
  // A missing value keeps the directory found before, so the user's root need not repeat the
  // machine's.
  if (auto directory = root.GetText(kShareSettingsKey, kResourceDirectoryValue)) m_ResourceDirectory = *directory;
}

void CVARNUAppManager::ReadSettings(platform::Registry& root) {
  if (!root.HasKey(kManagerSettingsKey)) return;
  // A user key without the value turns flat tool bars on.
  m_FlatToolBars = root.GetNumber(kManagerSettingsKey, kFlatToolBarsValue).value_or(1) != 0;
  if (auto name = root.GetText(kManagerSettingsKey, kDefaultFontValue)) m_DisplayFontName = *name;
  if (auto name = root.GetText(kManagerSettingsKey, kAsciiFontValue)) m_AsciiFontName = *name;
  // The setters store under the user's root. Without the false, reading the machine's settings
  // would copy them into the user's.
  if (auto unit = NumberInRange(root, kAngleUnitsValue, kAngleUnitCount)) SetAngleUnit(*unit, false);
  if (auto format = NumberInRange(root, kAngleFormatValue, kFormatCount)) SetAngleFormat(*format, false);
  if (auto format = NumberInRange(root, kLatLongFormatValue, kFormatCount)) SetLatLongFormat(*format, false);
  if (auto unit = NumberInRange(root, kDistanceUnitsValue, kLengthUnitCount)) SetDistanceUnit(*unit, false);
  if (auto unit = NumberInRange(root, kHeightUnitsValue, kLengthUnitCount)) SetHeightUnit(*unit, false);
}

// The format is not checked here; ReadSettings checks stored numbers, and other callers must pass
// one in range themselves.
void CVARNUAppManager::SetAngleFormat(std::int32_t format, bool persist) {
  if (persist) WriteSettingDword(platform::Registry::User(), kAngleFormatValue, format);
  SetAngleConverterFormat(m_AngleConverter, format);
}

void CVARNUAppManager::SetLatLongFormat(std::int32_t format, bool persist) {
  if (persist) WriteSettingDword(platform::Registry::User(), kLatLongFormatValue, format);
  // Latitude and longitude share one stored setting and must change together.
  SetAngleConverterFormat(m_LatitudeConverter, format);
  SetAngleConverterFormat(m_LongitudeConverter, format);
}

void CVARNUAppManager::SetAngleUnit(std::int32_t unit, bool persist) {
  if (persist) WriteSettingDword(platform::Registry::User(), kAngleUnitsValue, unit);
  m_AngleConverter.SetFormat(unit);
  // The label list has its own order, so the unit number is translated first. The label is a copy
  // of the text and has to be reloaded with each change of unit.
  m_AngleUnitLabel = LoadLabel(kAngleUnitLabels, AngleUnitToIndex(unit));
}

void CVARNUAppManager::SetDistanceUnit(std::int32_t unit, bool persist) {
  if (persist) WriteSettingDword(platform::Registry::User(), kDistanceUnitsValue, unit);
  m_DistanceConverter.m_Unit = unit;
  // Length units need no translation: the unit number is also the line number in the label list.
  m_DistanceUnitLabel = LoadLabel(kLengthUnitLabels, unit);
}

void CVARNUAppManager::SetHeightUnit(std::int32_t unit, bool persist) {
  if (persist) WriteSettingDword(platform::Registry::User(), kHeightUnitsValue, unit);
  m_HeightConverter.m_Unit = unit;
  m_HeightUnitLabel = LoadLabel(kLengthUnitLabels, unit);
}

void CVARNUAppManager::SetResourceDirectory(const QString& directory) {
  WriteShareString(platform::Registry::User(), kResourceDirectoryValue, directory);
  // The directory takes effect for this run even if it could not be stored.
  m_ResourceDirectory = directory;
}

QString CVARNUAppManager::GetResourceFilePath(const QString& fileName) const {
  // QDir returns an absolute file name unchanged, and whether the file exists is not checked.
  return QDir(m_ResourceDirectory).filePath(fileName);
}

QString CVARNUAppManager::LoadLabel(TextId text, int index) {
  const QStringList elements = platform::LoadResource(text).split(u'\n');
  // A list shorter than expected gives an empty label instead of an access out of bounds.
  return index >= 0 && index < elements.size() ? elements[index] : QString();
}

// Gives the position in the angle label list. AngleIndexToUnit is the inverse for the four listed
// units, so a change to one needs the same in the other; an unlisted unit becomes 0 and comes back
// as degrees.
int CVARNUAppManager::AngleUnitToIndex(std::int32_t unit) {
  switch (unit) {
    case kGrads:
      return 1;
    case kArcSeconds:
      return 2;
    case kMils:
      return 3;
    default:
      return 0;
  }
}

std::int32_t CVARNUAppManager::AngleIndexToUnit(int index) {
  switch (index) {
    case 1:
      return kGrads;
    case 2:
      return kArcSeconds;
    case 3:
      return kMils;
    default:
      return kDegrees;
  }
}

QString CVARNUAppManager::AppendUnitLabel(const QString& label, const QString& unitLabel) {
  // The unit goes before a closing colon: "Height:" with "m" becomes "Height m :", while "Height"
  // becomes "Height m".
  if (label.endsWith(u':')) return label.chopped(1).trimmed() + u' ' + unitLabel + QStringLiteral(" :");
  return label + u' ' + unitLabel;
}

bool CVARNUAppManager::UsesZcfCsibLoader() {
  return UseZcfCsibLoader();
}

CVARNUAppManager& GetAppManager() {
  // Built on the first call and destroyed at program exit, which is when the symbols are
  // withdrawn. The caller still has to run Initialise.
  static CVARNUAppManager manager;
  return manager;
}

void WriteSettingDword(platform::Registry& root, const QString& name, std::int32_t value) {
  // The key is not created here, so where it is missing nothing is stored, and ReadSettings skips
  // that root as well.
  if (!root.HasKey(kManagerSettingsKey)) return;
  // A setting that cannot be stored stays for this run, as a registry failure does.
  (void)root.Set(kManagerSettingsKey, name, std::int64_t{value});
}

// Unlike WriteSettingDword, this tries to write without first checking that the key exists.
void WriteShareString(platform::Registry& root, const QString& name, const QString& text) {
  (void)root.Set(kShareSettingsKey, name, text);
}

}  // namespace cscore
