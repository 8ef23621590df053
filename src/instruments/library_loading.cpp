// Building the registered instruments from their file, and the one-time conversions of older settings.

#include <algorithm>
#include <array>
#include <map>

#include "framework/settings/ini_file.h"
#include "framework/settings/registry_trees.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/drivers/manual/manual.h"
#include "instruments/instruments.h"
#include "instruments/library.h"
#include "platform/files/bytes.h"
#include "platform/system/registry.h"
#include "platform/system/secrets.h"

namespace instruments {
namespace {

constexpr TextId kInstrumentWasMigrated{1379};

const QString kProfileKey = R"(Software\Halvor Data Systems\HvnInstruments)";
const QString kInstrumentsKey = kProfileKey + R"(\UserInstrument)";
const QString kCommKey = kProfileKey + R"(\Comm)";
const QString kMigrationKey = kProfileKey + R"(\Migrate Settings)";
// A missing value counts as due: the conversion is skipped only when the value is there and 0.
constexpr auto kMigrationDue = "Migrate Settings";

/// What a model of the legacy Topcon brand is called now.
struct TopconModel {
  // Taken for every link but radio, which takes m_modelOnRadio: old model 0 becomes 1, or 2 over
  // radio.
  int m_model;
  int m_modelOnRadio;
  bool m_swapsEdmModes;
};

const std::map<int, TopconModel> kTopconModels = {
    {0, {1, 2, true}},     {3, {11, 11, false}}, {4, {11, 11, false}}, {5, {12, 12, false}}, {6, {11, 11, false}},
    {12, {13, 13, false}}, {13, {5, 6, true}},   {14, {7, 8, true}},   {15, {3, 4, true}},
};

/// The entry of the table for an old code, or 0 for a code that it does not cover.
int Translate(int oldCode, const QList<int>& newCodes) {
  // QList::value falls back for a negative index as well as for one past the end. With {1, 0, 3,
  // 2}, code 2 gives 3 and code 4 gives 0.
  return newCodes.value(oldCode, 0);
}

// Rewrites a section in place. The brand written here fails the first test next time, so a section
// is converted once; EdmMode is read and written under one name, and a second pass would swap it
// back.
void MigrateLegacyTopconSection(const InstrumentSection& section) {
  constexpr int kRemoteControlLink = 1;
  constexpr int kRadioLink = 2;

  if (section.GetInt(header_key::kBrand, 0) != brand::kTopconLegacy) return;
  const auto row = kTopconModels.find(section.GetInt(header_key::kModel, 0));
  // A model outside the table leaves the section as it was, legacy brand included.
  if (row == kTopconModels.end()) return;

  const int link = section.GetInt("Connection1", 0);
  const int model = link == kRadioLink ? row->second.m_modelOnRadio : row->second.m_model;
  section.WriteInt(header_key::kBrand, brand::kTopcon);
  section.WriteInt(header_key::kModel, model);

  // These are the new codes of old models 0 and 13 when the link is not radio. With Connection1 at
  // 1, old model 13 becomes 5 and gets tcrRCConnection 1.
  const bool takesRemoteControl = model == 1 || model == 5;
  if (takesRemoteControl && link == kRemoteControlLink) section.WriteInt("tcrRCConnection", 1);
  if (row->second.m_swapsEdmModes) section.WriteInt("EdmMode", Translate(section.GetInt("EdmMode", 0), {1, 0, 3, 2}));
  section.WriteInt("DistanceAveraging", section.GetInt("DistAverage", 0));
  section.WriteInt("tcrRadioType", Translate(section.GetInt("RadioType", 0), {1, 2}));
  section.WriteInt("tcrSatel2Channel", section.GetInt("RadioChannel", 11));
  section.WriteDouble("tcrSatel3Freq", section.GetDouble("RadioFreq", 468.5));
}

// The old number is the position in this list, so the order must stay: 5 gives kLeica. A number
// outside the list, such as 13, comes back unchanged.
int BrandOfOldNumber(int oldBrand) {
  static const QList<int> kBrands = {brand::kManual,       brand::kMorwickLegacy, brand::kRangemark,  brand::kZeiss,
                                     brand::kTopconLegacy, brand::kLeica,         brand::kNikon,      brand::kSokkia,
                                     brand::kPentax,       brand::kLaserAtlanta,  brand::kLaserCraft, brand::kLaserTech,
                                     brand::kRiegl};
  return kBrands.value(oldBrand, oldBrand);
}

/// Writes the header of the instrument that a version before 4.0 described with its "Comm" values.
bool WriteMigratedHeader(const QString& key, const QString& name, int brand, int model) {
  constexpr int kOldBluetoothPort = 4;
  Registry& registry = Registry::User();
  const std::int64_t port = registry.GetNumber(kCommKey, "Port").value_or(1);
  const auto lineSetting = [&](const char* valueName, InstCaps fallback) {
    return registry.GetNumber(kCommKey, valueName).value_or(iGetCaps(fallback, brand, model));
  };

  const std::pair<const char*, RegistryValue> values[] = {
      {header_key::kName, name},
      {header_key::kBrand, brand},
      {header_key::kModel, model},
      {header_key::kType, static_cast<int>(iGetType(brand, model))},
      {header_key::kPort, port == kOldBluetoothPort ? kBluetoothPort : port},
      {header_key::kBaudRate, lineSetting("Baud", InstCaps::DefaultBaudRate)},
      {header_key::kParity, lineSetting("Parity", InstCaps::DefaultParity)},
  };
  // Stops at the first value that cannot be written; those before it stay in the key.
  return std::ranges::all_of(values, [&](const auto& value) { return registry.Set(key, value.first, value.second); });
}

void CopyRegistryValue(const InstrumentSection& section, const QString& name, const RegistryValue& value) {
  if (const auto* number = std::get_if<std::int64_t>(&value)) {
    section.WriteInt(name, static_cast<int>(*number));
  } else if (const auto* bytes = std::get_if<QByteArray>(&value)) {
    section.WriteDouble(name, ByteReader(*bytes).Read<double>());
  } else if (name == header_key::kBluetoothPin) {
    // The PIN is sealed before it goes into the file. When sealing fails, an empty string is
    // written in place of the readable PIN.
    section.WriteString(name, SealSecret(std::get<QString>(value)).value_or(QString()));
  } else {
    section.WriteString(name, std::get<QString>(value));
  }
}

}  // namespace

// Rebuilds the list from the settings file. Instruments are detached before the list is emptied,
// and the manual one is added without a section, so it is there even when the file has none.
void CHvnInstrumentsApp::LoadRegisteredInstruments() {
  DetachAllInstruments();
  m_registered.clear();
  for (const QString& section : m_settingsFile.GetSectionNames()) RegisterSection(section);
  RegisterInstrument(CManual::Name(), brand::kManual, 0, {});
}

void CHvnInstrumentsApp::RegisterSection(const QString& sectionName) {
  const InstrumentSection section(&m_settingsFile, sectionName);
  const QString name = section.GetString(header_key::kName);
  // A section without a name is not registered, and GNSS receivers are left out of this list.
  if (name.isEmpty() || section.GetChoice(header_key::kType, InstType::Unknown) == InstType::GnssReceiver) return;

  // Comes before the brand and model are read, so that the instrument is registered under its
  // converted codes.
  MigrateLegacyTopconSection(section);
  RegisterInstrument(name, section.GetInt(header_key::kBrand, brand::kManual), section.GetInt(header_key::kModel, 0),
                     Connection::Load(m_settingsFile, sectionName));
}

// Returns true also when there is nothing to convert. The flag is cleared as the last step, so
// after a failure the next call starts over.
bool CHvnInstrumentsApp::ConvertRegistryTo40(int oldBrand, int model) {
  Registry& registry = Registry::User();
  if (oldBrand == 0 || registry.GetNumber(kMigrationKey, kMigrationDue) == 0) return true;

  const int brand = BrandOfOldNumber(oldBrand);
  const QString brandName = iGetBrandName(brand);
  const QString brandKey = kProfileKey + '\\' + brandName;
  if (brandName.isEmpty() || !registry.HasKey(kInstrumentsKey) || !registry.HasKey(brandKey)) return false;

  const QString name = "My " + brandName + '/' + iGetModelName(brand, model);
  if (CopyRegistryTree(registry, brandKey, kInstrumentsKey, name) != RegistryResult::Ok) return false;
  // Written after the tree copy, so that these header values replace those of the same name that
  // came with it.
  if (!WriteMigratedHeader(kInstrumentsKey + '\\' + name, name, brand, model)) return false;

  LoadRegisteredInstruments();
  MessageBoxText(FormatResourceStringValue(kInstrumentWasMigrated, name));
  return registry.Set(kMigrationKey, kMigrationDue, 0);
}

bool CHvnInstrumentsApp::ConvertRegistryToIni() {
  Registry& registry = Registry::User();
  const QStringList names = registry.SubKeys(kInstrumentsKey);
  if (names.isEmpty()) return true;

  for (const QString& name : names) {
    const QString key = kInstrumentsKey + '\\' + name;
    const InstrumentSection section(&m_settingsFile, CInstHeader::SectionName(name));
    for (const QString& value : registry.ValueNames(key)) CopyRegistryValue(section, value, *registry.Get(key, value));
  }
  // Loading also converts legacy Topcon sections, so it runs before the save and the file gets
  // their new values.
  LoadRegisteredInstruments();

  // The registry holds the only lasting copy until the file is on disk, and of a name that the file cannot keep.
  if (!SaveInstrumentSettings()) return false;
  return std::ranges::all_of(names, [&](const QString& name) {
    const QString key = kInstrumentsKey + '\\' + name;
    const bool kept = IsValidSectionName(CInstHeader::SectionName(name));
    // A key stays, and still counts as a success, when its section name is not valid or when it
    // has subkeys, which the loop above does not copy. The first key that cannot be deleted ends
    // the pass with false.
    return !kept || !registry.SubKeys(key).isEmpty() || registry.DeleteKey(key);
  });
}

// An instrument that still has the legacy brand is dropped and built again through
// RegisterSection, which converts its section on the way.
void CHvnInstrumentsApp::AfterInstrumentFileLoaded(const QString& name) {
  CInstrument* instrument = FindRegisteredInstrument(name);
  if (!instrument || instrument->GetInstBrand() != brand::kTopconLegacy) return;

  const QString section = CInstHeader::SectionName(instrument->GetUserAssignedName());
  Deactivate(*instrument);
  std::ignore = DetachInstrumentByName(name);
  RemoveRegisteredInstrument(*instrument);
  RegisterSection(section);
}

}  // namespace instruments
