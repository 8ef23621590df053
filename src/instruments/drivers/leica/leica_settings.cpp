/*
 * Keeps the settings of a Leica driver in two stored forms: named entries of an instrument
 * section, and a run of 32-bit words in a byte stream. Load and Save share the key constants and
 * find each value by name, so their order is free. Write and Read have no names to go by and must
 * agree on position and width. The motor access word travels only through the section, so Read
 * leaves the member as it was.
 */
#include "instruments/drivers/leica/leica_settings.h"

#include <cstdint>

#include "platform/files/bytes.h"
#include "platform/system/secrets.h"

namespace instruments {
namespace {

// These strings are the stored format: after a change to one, Load no longer finds the value saved
// under the old key.
constexpr auto kProtocolKey = "Protocol1";
constexpr auto kGuideLightKey = "GuideLight";
constexpr auto kMotorKey = "TurnMotor";
constexpr auto kPowerSearchKey = "PowerSearch";
constexpr auto kAcknowledgeKey = "SendAckInRecordMode";
constexpr auto kRemoteKey = "Remote";
constexpr auto kEdmModeKey = "LeicaEdmMode";
constexpr auto kHorizontalRangeKey = "HorzRange";
constexpr auto kVerticalRangeKey = "VertRange";
constexpr auto kSearchAfterKey = "SearchAfter";
constexpr auto kTurnTypeKey = "TurnType1";
constexpr auto kMotorAccessWordKey = "MotorAccessWord";

/// Files before this version hold a word between the search delay and the turn type.
constexpr int kFirstVersionWithoutSpareWord = 3;

// A flag takes a full four-byte word, as Write puts it out; any value but 0 counts as set.
bool ReadFlag(ByteReader& in) {
  return in.Read<std::int32_t>() != 0;
}

}  // namespace

LeicaSettings LeicaSettings::Load(const InstrumentSection& section) {
  // An untouched object supplies the fallback for each key, so the defaults are stated in the
  // class alone.
  const LeicaSettings defaults;
  LeicaSettings settings;
  settings.m_protocol = section.GetChoice(kProtocolKey, defaults.m_protocol);
  settings.m_guideLight = section.GetInt(kGuideLightKey, defaults.m_guideLight) != 0;
  settings.m_motor = section.GetInt(kMotorKey, defaults.m_motor) != 0;
  settings.m_powerSearch = section.GetInt(kPowerSearchKey, defaults.m_powerSearch) != 0;
  settings.m_acknowledgeRecordMode = section.GetInt(kAcknowledgeKey, defaults.m_acknowledgeRecordMode) != 0;
  settings.m_remote = section.GetInt(kRemoteKey, defaults.m_remote) != 0;
  settings.m_edmMode = section.GetInt(kEdmModeKey, defaults.m_edmMode);
  settings.m_horizontalRangeDegrees = section.GetInt(kHorizontalRangeKey, defaults.m_horizontalRangeDegrees);
  settings.m_verticalRangeDegrees = section.GetInt(kVerticalRangeKey, defaults.m_verticalRangeDegrees);
  settings.m_searchAfterSeconds = section.GetInt(kSearchAfterKey, defaults.m_searchAfterSeconds);
  settings.m_turnType = section.GetChoice(kTurnTypeKey, defaults.m_turnType);
  // Sealed as it is stored; a plain one, as a hand-written file holds it, opens as it is.
  const QString accessWord = section.GetString(kMotorAccessWordKey);
  // An empty entry is not passed to OpenSecret; it gives the default, as does a word that cannot
  // be opened.
  settings.m_motorAccessWord = accessWord.isEmpty()
                                   ? defaults.m_motorAccessWord
                                   : platform::OpenSecret(accessWord).value_or(defaults.m_motorAccessWord);
  return settings;
}

void LeicaSettings::Save(const InstrumentSection& section) const {
  section.WriteInt(kEdmModeKey, m_edmMode);
  section.WriteInt(kMotorKey, m_motor);
  section.WriteInt(kPowerSearchKey, m_powerSearch);
  section.WriteInt(kRemoteKey, m_remote);
  section.WriteInt(kGuideLightKey, m_guideLight);
  section.WriteInt(kAcknowledgeKey, m_acknowledgeRecordMode);
  section.WriteChoice(kProtocolKey, m_protocol);
  section.WriteInt(kHorizontalRangeKey, m_horizontalRangeDegrees);
  section.WriteInt(kVerticalRangeKey, m_verticalRangeDegrees);
  section.WriteInt(kSearchAfterKey, m_searchAfterSeconds);
  section.WriteChoice(kTurnTypeKey, m_turnType);
  // The access word is never kept in the clear; without a key to seal it, the default stands in on reading.
  section.WriteString(kMotorAccessWordKey, platform::SealSecret(m_motorAccessWord).value_or(QString()));
}

void LeicaSettings::Write(ByteWriter& out) const {
  // The flags and the protocol are turned into int because a braced list in a range-for needs
  // elements of one type. The order here is the one Read expects.
  for (const int value : {m_edmMode, int{m_motor}, int{m_powerSearch}, int{m_remote}, int{m_guideLight},
                          int{m_acknowledgeRecordMode}, static_cast<int>(m_protocol)}) {
    out.Write<std::int32_t>(value);
  }
  for (const int value :
       {m_horizontalRangeDegrees, m_verticalRangeDegrees, m_searchAfterSeconds, static_cast<int>(m_turnType)}) {
    out.Write<std::int32_t>(value);
  }
}

// The version decides the layout of the stream. Write leaves no spare word, so its output has to
// be read with version 3 or later.
void LeicaSettings::Read(ByteReader& in, int version) {
  m_edmMode = in.Read<std::int32_t>();
  m_motor = ReadFlag(in);
  m_powerSearch = ReadFlag(in);
  m_remote = ReadFlag(in);
  m_guideLight = ReadFlag(in);
  m_acknowledgeRecordMode = ReadFlag(in);
  // Enumerators are stored by number, so renumbering them changes what existing data means.
  m_protocol = static_cast<LeicaProtocol>(in.Read<std::int32_t>());
  m_horizontalRangeDegrees = in.Read<std::int32_t>();
  m_verticalRangeDegrees = in.Read<std::int32_t>();
  m_searchAfterSeconds = in.Read<std::int32_t>();
  // Ten words of four bytes come before this point: the turn type starts at byte 40 of the
  // settings from version 3 on, but at byte 44 in version 2. Without the skip, the spare word
  // would be taken for the turn type and whatever is read next would start four bytes early.
  if (version < kFirstVersionWithoutSpareWord) in.Skip(sizeof(std::int32_t));
  m_turnType = static_cast<LeicaTurnType>(in.Read<std::int32_t>());
}

}  // namespace instruments
