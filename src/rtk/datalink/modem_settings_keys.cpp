/*
 * Moves a link's options between its parameter table and the receiver's settings file. Loading and
 * saving build the section from the receiver's name and the key from the link type's prefix plus
 * the option's own key, and the two must go on doing so alike, or saved values are no longer
 * found. For each option asked for, kFeatureKeys gives the key and the kind of value, and the kind
 * decides how it is read or written. Options without an entry there are skipped silently in both
 * directions.
 */
#include "rtk/datalink/modem_settings_keys.h"

#include <algorithm>
#include <array>

#include "framework/settings/ini_file.h"
#include "framework/text/resource_strings.h"
#include "platform/system/secrets.h"
#include "rtk/receiver/rtk_receiver.h"

namespace rtk {
namespace {

using Feature = enumRtkDataModemFeature;

constexpr TextId kExistingConnection{1435};

/// What an option keeps: a number, a text, or both under two keys.
enum class Kept { Number, Text, NumberAndText, Secret };

// An entry of kind NumberAndText must name a textKey, since loading and saving both append it to
// the prefix without testing for null.
struct FeatureKey {
  Feature feature;
  const char* key;
  Kept kept;
  /// Under which the text of an option that keeps both lies.
  const char* textKey = nullptr;
};

// These keys are what settings files already hold, so changing one orphans the values saved under
// it. They do not always match the option's name, as "Server Ip" shows. The channel takes two
// keys: its number goes under "Channel" and its text under "ChannelFreq". Marking an entry Secret
// is what makes it sealed on saving and reported by IsSecretFeature.
constexpr std::array kFeatureKeys{
    FeatureKey{Feature::RadioProtocol, "RadioProtocol", Kept::Number},
    FeatureKey{Feature::Channel, "Channel", Kept::NumberAndText, "ChannelFreq"},
    FeatureKey{Feature::Sensitivity, "Sens", Kept::Number},
    FeatureKey{Feature::RadioMode, "RadioMode", Kept::Number},
    FeatureKey{Feature::DialUpConnection, "Ras Connection", Kept::Text},
    FeatureKey{Feature::ServerAddress, "Server Ip", Kept::Text},
    FeatureKey{Feature::ServerPort, "Server Port", Kept::Number},
    FeatureKey{Feature::Frequency, "Frequency", Kept::Text},
    FeatureKey{Feature::AccessPointName, "GPRS APN", Kept::Text},
    FeatureKey{Feature::PhoneNumber, "PhoneNumber", Kept::Text},
    FeatureKey{Feature::Login, "GPRS USER", Kept::Text},
    FeatureKey{Feature::Password, "GPRS PASSWD", Kept::Secret},
    FeatureKey{Feature::SimPin, "GPRS SIM PIN", Kept::Secret},
    FeatureKey{Feature::AutoAnswer, "AutoAnswer", Kept::Text},
    FeatureKey{Feature::HangUp, "HangUp", Kept::Text},
    FeatureKey{Feature::DialCommand, "DialCommand", Kept::Text},
    FeatureKey{Feature::NumberToDial, "NumberToDial", Kept::Text},
    FeatureKey{Feature::BasePin, "BasePin", Kept::Secret},
    FeatureKey{Feature::RoverPin, "RoverPin", Kept::Secret},
    FeatureKey{Feature::DefinitionName, "Name", Kept::Text},
    FeatureKey{Feature::PylonOption1, "RadioOption23", Kept::Number},
    FeatureKey{Feature::PylonOption2, "RadioOption24", Kept::Number},
    FeatureKey{Feature::OspreyOption1, "RadioOption25", Kept::Number},
    FeatureKey{Feature::OspreyOption2, "RadioOption26", Kept::Number},
    FeatureKey{Feature::OspreyOption3, "RadioOption27", Kept::Number},
    FeatureKey{Feature::GsmBand, "GSMBand", Kept::Number},
    FeatureKey{Feature::SendGga, "SendGGAs", Kept::Number},
    FeatureKey{Feature::PowerMode, "GPRS POWER", Kept::Text},
    FeatureKey{Feature::NetworkGeneration, "GPRS 2G3G", Kept::Number},
    FeatureKey{Feature::BluetoothAddress, "Bluetooth Address", Kept::Text},
    FeatureKey{Feature::CasterUser, "NTRIP User", Kept::Text},
    FeatureKey{Feature::CasterPassword, "NTRIP Password", Kept::Secret},
};

constexpr auto kAutomaticPower = "AUT";

// Returns null for an option that has no entry, which each caller must test.
const FeatureKey* FindKey(Feature feature) {
  const auto* found = std::ranges::find(kFeatureKeys, feature, &FeatureKey::feature);
  return found == kFeatureKeys.end() ? nullptr : found;
}

// Fills in for options of kind Text alone; the text of a NumberAndText option never passes through
// here.
QString DefaultText(Feature feature) {
  switch (feature) {
    case Feature::DialUpConnection:
      return LoadResourceString(kExistingConnection);
    case Feature::PowerMode:
      return kAutomaticPower;
    default:
      return {};
  }
}

}  // namespace

bool IsSecretFeature(Feature feature) {
  const FeatureKey* key = FindKey(feature);
  return key && key->kept == Kept::Secret;
}

bool LoadFeatureSettings(const CRtkReceiver& receiver, int type, std::span<const Feature> features,
                         CRtkDataModemParams& params) {
  const CIniFile* file = receiver.GetHeaderIni();
  if (!file) return false;
  const QString section = CInstHeader::SectionName(receiver.GetUserAssignedName());
  const QString prefix = CRtkReceiver::GetModemKey(type);
  for (const Feature feature : features) {
    const FeatureKey* key = FindKey(feature);
    if (!key) continue;
    // What the table holds now serves as the fallback for a number or text that the file lacks.
    CRtkDataModemParams::Value value = params.Get(feature);
    const QString name = prefix + key->key;
    switch (key->kept) {
      case Kept::Number:
        value.number = file->GetInt(section, name, value.number);
        break;
      case Kept::NumberAndText:
        value.number = file->GetInt(section, name, value.number);
        value.text = file->GetString(section, prefix + key->textKey, value.text);
        break;
      case Kept::Text:
        value.text = file->GetString(section, name, value.text);
        // A text stored as empty is treated like a missing one, so an empty power mode comes back
        // as "AUT".
        if (value.text.isEmpty()) value.text = DefaultText(feature);
        break;
      // The current text is not used as a fallback here, so a secret held before loading is always
      // replaced.
      case Kept::Secret:
        // A value sealed with another key, or damaged, is dropped rather than shown as gibberish.
        value.text = platform::OpenSecret(file->GetString(section, name, {})).value_or(QString());
        break;
    }
    // Runs for every option with a key, so one that the file lacks still enters the table with its
    // fallback.
    params.Set(feature, value);
  }
  return true;
}

bool SaveFeatureSettings(const CRtkReceiver& receiver, int type, std::span<const Feature> features,
                         const CRtkDataModemParams& params) {
  CIniFile* file = receiver.GetHeaderIni();
  if (!file) return false;
  const QString section = CInstHeader::SectionName(receiver.GetUserAssignedName());
  const QString prefix = CRtkReceiver::GetModemKey(type);
  // Collects the results with &=, which, unlike &&, still performs the next write after one has
  // failed. One bad option therefore does not keep the others from being saved, but the result is
  // false.
  bool saved = true;
  for (const Feature feature : features) {
    const FeatureKey* key = FindKey(feature);
    // An option that the table does not hold is not counted as a failure, and whatever the file
    // has for it stays.
    if (!key || !params.Has(feature)) continue;
    const CRtkDataModemParams::Value value = params.Get(feature);
    const QString name = prefix + key->key;
    switch (key->kept) {
      case Kept::Number:
        saved &= file->WriteInt(section, name, value.number);
        break;
      case Kept::NumberAndText:
        saved &= file->WriteInt(section, name, value.number);
        saved &= file->WriteString(section, prefix + key->textKey, value.text);
        break;
      case Kept::Text:
        saved &= file->WriteString(section, name, value.text);
        break;
      case Kept::Secret:
        // When sealing fails, the loop goes on to the remaining options, and a value saved earlier
        // under this key is left as it was.
        if (const std::optional<QString> sealed = platform::SealSecret(value.text)) {
          saved &= file->WriteString(section, name, *sealed);
        } else {
          saved = false;
        }
        break;
    }
  }
  return saved;
}

}  // namespace rtk
