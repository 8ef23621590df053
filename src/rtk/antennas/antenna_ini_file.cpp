#include "rtk/antennas/antenna_ini_file.h"

#include <cmath>
#include <limits>
#include <span>

#include "framework/text/resource_strings.h"
#include "platform/text/numbers.h"
#include "rtk/antennas/antenna.h"
#include "rtk/numbered_entries.h"

namespace rtk {
namespace {

constexpr auto kBrandSection = "AntennaBrand";
constexpr auto kGroupSection = "AntennaGroup";
constexpr auto kMarkKey = "MeasMethod";
constexpr auto kUnknown = "Unknown";

/// A radius below this is the file's way of saying that the mark has none.
constexpr double kSmallestRadius = 1e-12;
/// No mark or phase centre lies farther from an antenna's reference than the surveyor may key for it in the antenna
/// height dialog: a greater number is damage, and would put every height measured to it off by as much.
constexpr auto kOffsetRange = platform::NumberRange::Between(-99.0, 99.0);

std::optional<double> ReadDistance(QStringView text) {
  return platform::ReadNumber(text, kOffsetRange).value;
}

struct Translation {
  QStringView nameInFile;
  TextId text;
};

constexpr Translation kMarkNames[] = {
    {u"Bottom of antenna mount", TextId{1540}},
    {u"Slant measure mark", TextId{1541}},
    {u"Top of notch", TextId{1542}},
    {u"Bottom of Meridia 25 receiver mount", TextId{1543}},
    {u"Bottom of edge", TextId{1544}},
    {u"Bottom of notch", TextId{1545}},
    {u"Bottom edge of ground plane", TextId{1546}},
    {u"Vertical from bottom edge of ground plane", TextId{1547}},
    {u"Vertical from top edge of ground plane", TextId{1548}},
    {u"Bottom of corner", TextId{1550}},
    {u"Bottom of HI notch on RTK initializer", TextId{1551}},
    {u"Bottom of notch on ground plane", TextId{1552}},
    {u"Hook using tape", TextId{1553}},
    {u"Bottom edge of choke ring", TextId{1554}},
    {u"Center of bumper", TextId{1555}},
    {u"Bottom of quick disconnect", TextId{1556}},
    {u"Bottom of Quellin", TextId{1557}},
    {u"Quellin slant plate", TextId{1558}},
    {u"With Whorlan antenna", TextId{1559}},
    {u"Slant with Whorlan", TextId{1560}},
    {u"w RTK adapter", TextId{1561}},
    {u"w RTK and Whorlan", TextId{1562}},
    {u"Phase center", TextId{1564}},
};

constexpr Translation kAntennaNames[] = {
    {u"Unknown Broadcast", TextId{1565}},
    {u"Unknown External", TextId{1566}},
    {u"Manual Entry", TextId{1567}},
};

QString Translate(const QString& name, std::span<const Translation> table) {
  for (const Translation& row : table) {
    if (row.nameInFile == name) return LoadResourceString(row.text);
  }
  return name;
}

/// The line holds the radius, the vertical offset, a number that is not used, and the name in quotes, and nothing
/// else: a decimal comma typed into one of the numbers would otherwise part it into two fields, and the mark would
/// read as another height.
std::optional<CAntennaMeasure> ParseMark(const QString& line) {
  constexpr int kNumbers = 3;
  const QStringList fields = line.split(u',');
  if (fields.size() <= kNumbers) return std::nullopt;
  const std::optional<double> radius = ReadDistance(fields[0]);
  const std::optional<double> verticalOffset = ReadDistance(fields[1]);
  if (!radius || !verticalOffset || !platform::ReadWholeDouble(fields[2])) return std::nullopt;
  // The name may hold a comma of its own within its quotes.
  const QString quotedName = fields.mid(kNumbers).join(u',').trimmed();
  if (quotedName.size() < 2 || !quotedName.startsWith(u'"') || !quotedName.endsWith(u'"')) return std::nullopt;
  return CAntennaMeasure{.m_name = CAntennaIniFile::GetMeasureMarkDisplayName(quotedName.mid(1, quotedName.size() - 2)),
                         .m_radius = std::abs(*radius) < kSmallestRadius ? kUnset : *radius,
                         .m_verticalOffset = *verticalOffset};
}

/// An offset of the antenna's section: unset when the key is missing or empty, nothing when it is not wholly a number,
/// as "0,065" would read as 0 and every height would be off by the offset, or is no antenna's.
std::optional<double> ReadOffset(const CIniFile& file, const QString& section, const QString& key) {
  const std::optional<QString> text = file.GetString(section, key);
  if (!text || text->trimmed().isEmpty()) return kUnset;
  return ReadDistance(*text);
}

}  // namespace

QString PhaseCentreMarkName() {
  return CAntennaIniFile::GetMeasureMarkDisplayName("Phase center");
}

const CAntennaMeasure* CAntennaIniAntenna::FindMark(int method) const {
  const bool exists = method >= CAntenna::kPhaseCentre && method < std::ssize(m_marks) - 1;
  return exists ? &m_marks[method + 1] : nullptr;
}

bool CAntennaIniFile::Load() {
  SetFileNextToProgram("Antenna.ini");
  if (!IsOpen() && !Open()) return false;
  AddDefaultEntries();
  // The defaults serve from memory if they cannot be saved, and Close tries again.
  if (IsChanged()) std::ignore = Save();
  return true;
}

void CAntennaIniFile::AddDefaultEntries() {
  if (!GetString(kGroupSection, "Group1")) WriteString(kGroupSection, "Group1", kUnknown);
  if (!FindGroup(kUnknown) || !GetString(kUnknown, "Ant1"))
    WriteString(kUnknown, "Ant1", "Unknown Broadcast,default=0");
  if (!GetString(kBrandSection, "Brand1")) WriteString(kBrandSection, "Brand1", kUnknown);

  AddDefaultAntenna(
      "Manual", "Manual",
      {R"(0.00000,0.00000,0.00000,"Bottom of mount")", R"(0.00001,0.00000,0.00000,"Slant measure mark")"});
  AddDefaultAntenna("Unknown Broadcast", "Network Broadcast", {R"(0.00000,0.00000,0.00000,"Phase center")"});
}

void CAntennaIniFile::AddDefaultAntenna(const QString& section, const QString& name, const QStringList& marks) {
  if (GetString(section, "Name")) return;
  WriteString(section, "Name", name);
  WriteInt(section, "Type", 0);
  WriteString(section, "CharCode", "E");
  for (qsizetype method = 0; method < marks.size(); ++method)
    WriteString(section, kMarkKey + QString::number(method), marks[method]);
}

std::optional<QString> CAntennaIniFile::FindGroup(const QString& group) const {
  for (const QString& name : ReadNumberedValues(*this, kGroupSection, "Group", 1)) {
    if (name.compare(group, Qt::CaseInsensitive) == 0) return name;
  }
  return std::nullopt;
}

QStringList CAntennaIniFile::ReadBrands() const {
  return ReadNumberedNames(*this, kBrandSection, "Brand");
}

QStringList CAntennaIniFile::ReadGroups(const QString& group) const {
  const auto section = FindGroup(group);
  return section ? ReadNumberedNames(*this, *section, "Ant") : QStringList();
}

std::optional<CAntennaIniAntenna> CAntennaIniFile::ReadAntenna(const QString& name) const {
  const auto characterCode = GetString(name, "CharCode");
  const auto typeText = GetString(name, "Type");
  const auto type = typeText ? platform::ReadIntegerNumber(*typeText, std::numeric_limits<int>::min(),
                                                           std::numeric_limits<int>::max())
                                   .value
                             : std::nullopt;
  const auto phaseCentreOffset = ReadOffset(*this, name, "PctOffset");
  const auto iniOffset = ReadOffset(*this, name, "IniOffset");
  if (!characterCode || !type || !phaseCentreOffset || !iniOffset) return std::nullopt;

  CAntennaIniAntenna entry{.m_name = name,
                           .m_manufacturer = GetString(name, "Manufacturer", kUnknown),
                           .m_characterCode = *characterCode,
                           .m_type = static_cast<int>(*type),
                           .m_phaseCentreOffset = *phaseCentreOffset,
                           .m_iniOffset = *iniOffset,
                           .m_rtcmArp = GetInt(name, "RtcmArp", 0) != 0,
                           .m_marks = {{.m_name = PhaseCentreMarkName()}},
                           .m_rinexMethod = GetInt(name, "RINEXMethod", 0),
                           .m_rinexName = GetString(name, "RINEXName0", {})};
  for (const QString& line : ReadNumberedValues(*this, name, kMarkKey, 0)) {
    const auto mark = ParseMark(line);
    if (!mark) return std::nullopt;
    entry.m_marks.push_back(*mark);
  }
  return entry;
}

bool CAntennaIniFile::IsUnreadable(const QString& name) const {
  return !name.isEmpty() && SectionExists(name) && !ReadAntenna(name);
}

rtkReceiverError CAntennaIniFile::GetAntenna(const QString& name, CAntennaIniAntenna& entry) const {
  const auto found = ReadAntenna(name);
  entry = found.value_or(CAntennaIniAntenna());
  return found ? rtkReceiverError::Ok : rtkReceiverError::AntennaNotInFile;
}

rtkReceiverError CAntennaIniFile::LookupAntenna(CAntenna& antenna) const {
  const auto entry = antenna.m_name.isEmpty() ? std::nullopt : ReadAntenna(antenna.m_name);
  if (!entry) return rtkReceiverError::AntennaNotInFile;
  antenna.SetupFromAntennaIniAntenna(*entry);
  return rtkReceiverError::Ok;
}

QString CAntennaIniFile::GetMeasureMarkDisplayName(const QString& markName) {
  return Translate(markName, kMarkNames);
}
QString CAntennaIniFile::GetAntennaDisplayName(const QString& antennaName) {
  return Translate(antennaName, kAntennaNames);
}

}  // namespace rtk
