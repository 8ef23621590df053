/*
 * Turns the index of a radio setting into the text shown for it, from tables of fixed Latin-1
 * strings or from the application's string resources. The index is checked against the table
 * before it is used, so a negative or too large one gives a null QString.
 */
#include "rtk/datalink/radio_tables.h"

#include <array>
#include <span>

#include "framework/text/resource_strings.h"

namespace rtk::radio_tables {
namespace {

// SensitivityName checks its index against kSensitivityCount and not against this array's own
// size, so the two must stay equal.
constexpr std::array kSensitivityTexts{TextId{1096}, TextId{1067}, TextId{1162}, TextId{1207}};
constexpr TextId kNotAvailable{1482};

// One entry short of kMorwickRadioModeCount: index 7 has no text here, so MorwickRadioModeName
// takes it from the resources before it looks here, and MorwickRadioModeValueText returns an empty
// string.
constexpr std::array<const char*, kMorwickRadioModeCount - 1> kMorwickRadioModes{
    "LSX@4800", "LSX@9600", "LM2@4800", "LM3@19200", "LM3@9600", "LSX@16000", "LSX@8000"};
constexpr std::array<const char*, kJavadUhfProtocolCount> kJavadUhfProtocols{"NEXA", "TPS w/ FCS", "TPS w/o FCS",
                                                                             "FH915", "FH915+"};
constexpr std::array<const char*, kJavadFh915ProtocolCount> kJavadFh915Protocols{"FH915", "FH915+"};
constexpr std::array<const char*, kShortChannelCount> kShortChannels{"", "1", "2", "3", "4", "5"};

bool InTable(int index, int count) {
  return index >= 0 && index < count;
}

QString Entry(std::span<const char* const> table, int index) {
  return InTable(index, static_cast<int>(table.size())) ? QString::fromLatin1(table[index]) : QString();
}

}  // namespace

QString SensitivityName(int index) {
  return InTable(index, kSensitivityCount) ? LoadResourceString(kSensitivityTexts[index]) : QString();
}

QString MorwickRadioModeName(int index) {
  if (index == kMorwickRadioModeCount - 1) return LoadResourceString(kNotAvailable);
  return Entry(kMorwickRadioModes, index);
}

QString MorwickRadioModeValueText(int index) {
  return Entry(kMorwickRadioModes, index);
}

QString JavadUhfProtocolName(int index) {
  return Entry(kJavadUhfProtocols, index);
}

QString JavadFh915ProtocolName(int index) {
  return Entry(kJavadFh915Protocols, index);
}

QString ShortChannelText(int index) {
  return Entry(kShortChannels, index);
}

}  // namespace rtk::radio_tables
