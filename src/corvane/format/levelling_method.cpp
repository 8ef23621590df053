/*
 * Picks the method for reading levels from the operating mode, the active instrument's abilities
 * and the stored method, and turns method and instrument codes into display names.
 * GetLevellingMethod can write to the settings it is given, so a call is more than a query; the
 * name functions just look up text.
 */
#include "corvane/format/levelling_method.h"

#include <array>

#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

// By code.
constexpr std::array kMethodNames{TextId{4331}, TextId{4332}, TextId{4333}, TextId{4334}, TextId{4334}};
constexpr std::array kInstrumentTypeNames{TextId{4103}, TextId{4104}, TextId{4105}, TextId{4106}, TextId{4107}};

// The code is the index, so each table has to keep the order of its enum. With five names, code 5
// or -1 gives an empty text.
QString NameOfCode(std::span<const TextId> names, int code) {
  return code >= 0 && code < std::ssize(names) ? LoadResourceString(names[code]) : QString();
}

}  // namespace

LevelMethod GetLevellingMethod(CSettings& settings) {
  if (settings.m_general.operatingMode != OperatingMode::Levelling) return LevelMethod::ThreeWire;

  LevelSettings& level = settings.m_level;
  const LevelMethod trigonometric =
      level.levelSequence ? LevelMethod::TrigonometricAlternating : LevelMethod::Trigonometric;
  // With keyed-in readings the stored method stays as chosen; levelSequence just decides between
  // the two trigonometric variants, and nothing is written back.
  if (iGetCaps(iGetInstrument(), InstCaps::KeyedIn)) {
    const bool byAngles =
        level.method == LevelMethod::Trigonometric || level.method == LevelMethod::TrigonometricAlternating;
    return byAngles ? trigonometric : level.method;
  }

  const CInstHeader* header = iGetInstrumentHeader();
  const InstType type = header ? header->GetType() : InstType::Unknown;
  // Without a header the type is Unknown, so the stored method stays untouched.
  if (type != InstType::Level && type != InstType::TotalStation) return LevelMethod::ThreeWire;
  level.method = type == InstType::Level ? LevelMethod::ElectronicLevel : trigonometric;
  return level.method;
}

QString GetLevellingMethodName(LevelMethod method) {
  return NameOfCode(kMethodNames, static_cast<int>(method));
}

QString GetInstrumentTypeName(InstType type) {
  return NameOfCode(kInstrumentTypeNames, static_cast<int>(type));
}

}  // namespace corvane
