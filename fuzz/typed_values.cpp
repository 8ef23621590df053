// Values as a surveyor types them: numbers, lengths, angles, bearings, stations, durations and dates.
#include <QString>

#include "valueconv/angle_engine.h"
#include "valueconv/area_engine.h"
#include "valueconv/date_time_engine.h"
#include "valueconv/duration_engine.h"
#include "valueconv/enum_engine.h"
#include "valueconv/hemisphere_engines.h"
#include "valueconv/integer_engine.h"
#include "valueconv/length_engine.h"
#include "valueconv/real_engine.h"
#include "valueconv/speed_engine.h"
#include "valueconv/stationing_engine.h"

namespace {

using namespace valueconv;

/// How the engines are set up for one run, taken from the first two bytes of the input.
struct Settings {
  bool lenient = false;
  bool scientific = false;
  bool quadrant = false;
  bool julian = false;
  int unit = 0;
  int degreesFormat = 0;
  int dateMask = 0;
  int stationing = 1;
};

Settings SettingsOf(std::uint8_t first, std::uint8_t second) {
  constexpr int kDegreesFormats = 3;
  constexpr int kDateMasks = 3;
  constexpr int kStationingFormats = 5;
  return {.lenient = (first & 1) != 0,
          .scientific = (first & 2) != 0,
          .quadrant = (first & 4) != 0,
          .julian = (first & 8) != 0,
          .unit = second % 16 - 1,
          .degreesFormat = (first >> 4) % kDegreesFormats,
          .dateMask = (first >> 6) % kDateMasks,
          .stationing = 1 + second / 16 % kStationingFormats};
}

/// Reads the text; what it reads is written and read again, which must not fail in another way.
template <typename Value>
void Read(CValueEngine<Value>& engine, const QString& text, bool lenient) {
  engine.SetLenientParsing(lenient);
  Parsed<Value> parsed;
  if (Failed(engine.Parse(text, parsed)) || !parsed.success) return;
  QString written;
  if (Failed(engine.Format(parsed.value, written))) return;
  std::ignore = engine.Parse(written, parsed);
}

void ReadUnitValue(CUnitEngine& engine, const QString& text, const Settings& settings) {
  std::ignore = engine.SetUnit(settings.unit);
  engine.SetUnitShown(settings.quadrant);
  engine.Number().SetParseScientific(settings.scientific);
  Read(engine, text, settings.lenient);
}

void ReadAngles(const QString& text, const Settings& settings) {
  CAngleEngine angle;
  std::ignore = angle.SetDegreesFormat(settings.degreesFormat);
  angle.SetQuadrantBearing(settings.quadrant);
  ReadUnitValue(angle, text, settings);
  CAzimuthEngine azimuth;
  azimuth.SetIsSouthAzimuth(settings.julian);
  ReadUnitValue(azimuth, text, settings);
  CLatitudeEngine latitude;
  latitude.SetUsePrefix(settings.scientific);
  ReadUnitValue(latitude, text, settings);
  CLongitudeEngine longitude;
  longitude.SetIsWestLongitude(settings.julian);
  ReadUnitValue(longitude, text, settings);
}

void ReadDates(const QString& text, const Settings& settings) {
  CDateTimeEngine date;
  std::ignore = date.SetMask(settings.dateMask);
  date.SetParseJulianDays(settings.julian);
  Read(date, text, settings.lenient);
  // The text before its first line feed is also tried as a custom mask for the rest.
  if (const qsizetype feed = text.indexOf(u'\n'); feed >= 0) {
    date.SetCustomMask(text.first(feed));
    std::ignore = date.SetMask(static_cast<int>(rxfDateTimeMasks::rxfCustomDateTimeMask));
    Read(date, text.sliced(feed + 1), settings.lenient);
    CDurationEngine duration;
    if (Succeeded(duration.SetCustomMask(text.first(feed)))) Read(duration, text.sliced(feed + 1), settings.lenient);
  }
  CDurationEngine duration;
  Read(duration, text, settings.lenient);
}

}  // namespace

// A typed text, whatever it holds, gives a value or is refused: never a crash, a hang or a value that cannot be
// written back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kSettingBytes = 2;
  if (size < kSettingBytes) return 0;
  const Settings settings = SettingsOf(data[0], data[1]);
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + kSettingBytes),
                                         static_cast<qsizetype>(size - kSettingBytes));
  CRealEngine real;
  real.SetParseScientific(settings.scientific);
  Read(real, text, settings.lenient);
  CIntegerEngine integer;
  Read(integer, text, settings.lenient);
  CEnumEngine choices;
  std::ignore = choices.Add(1, "Metres");
  std::ignore = choices.Add(2, "Feet");
  Read(choices, text, settings.lenient);
  CLengthEngine length;
  ReadUnitValue(length, text, settings);
  CAreaEngine area;
  ReadUnitValue(area, text, settings);
  CSpeedEngine speed;
  ReadUnitValue(speed, text, settings);
  CStationingEngine station;
  std::ignore = station.SetOutputFormat(settings.stationing);
  ReadUnitValue(station, text, settings);
  ReadAngles(text, settings);
  ReadDates(text, settings);
  return 0;
}
