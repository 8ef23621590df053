// How CSmartTargetStore is kept between runs.

#include <limits>
#include <optional>

#include <QFileInfo>

#include "corvane/setup/smart_target_store.h"
#include "framework/settings/ini_file.h"
#include "platform/text/numbers.h"

namespace corvane {
namespace {

constexpr auto kFileName = "SmartTargets_V2.ini";
constexpr auto kOldFileName = "SmartTargets.ini";
constexpr int kFileVersion = 2;

constexpr auto kVersionSection = "SMART TARGET VERSION";
constexpr auto kVersion = "Version";
constexpr auto kCurrentSection = "CV CURRENT TARGETS";
constexpr auto kCurrentForesight = "Current FS";
constexpr auto kCurrentBacksight = "Current BS";
constexpr auto kTargetSectionPrefix = "Smart Target\\";
constexpr auto kName = "Name";
constexpr auto kType = "Type";
constexpr auto kPrismType = "Prism Type";
constexpr auto kTargetId = "Target ID";

/// What the target page takes: heights and offsets in metres, prism constants in millimetres.
constexpr auto kHeightRange = platform::NumberRange::Between(-99, 99);
constexpr auto kPrismConstantRange = platform::NumberRange::Between(-1000, 1000);

struct LengthKey {
  const char* key;
  double CSmartTarget::*member;
  platform::NumberRange range;
};
constexpr LengthKey kLengthKeys[] = {
    {"HR", &CSmartTarget::m_dHeight, kHeightRange},
    {"Prism Const.", &CSmartTarget::m_dPrismConstant, kPrismConstantRange},
    {"Offset", &CSmartTarget::m_dVerticalOffset, kHeightRange},
};
constexpr std::pair<const char*, bool CSmartTarget::*> kFlagKeys[] = {
    {"Use VO", &CSmartTarget::m_bUseVerticalOffset}, {"Use Target ID", &CSmartTarget::m_bUseTargetId},
    {"RMT", &CSmartTarget::m_bRemoteTarget},         {"Always Use ID", &CSmartTarget::m_bAlwaysUseId},
    {"Read Only", &CSmartTarget::m_bReadOnly},
};

constexpr auto kOldIsBacksight = "Back";
constexpr auto kOldIsActive = "Active";
constexpr const char* kOldKeys[] = {kOldIsBacksight, kOldIsActive, "Average Shots",
                                    "Num Shots",     "Avg StDev",  "Average Option"};

QString SectionOf(const QString& targetName) {
  return kTargetSectionPrefix + targetName;
}

/// A length of the target: 0 when the key is missing; none when it is not wholly a number within what the target
/// page takes for it, as "1,850" would read as a height of 1 m and an empty value as no height at all, and every shot
/// to the target would be reduced with it.
std::optional<double> ReadLength(const CIniFile& file, const QString& section, const char* key,
                                 const platform::NumberRange& range) {
  const std::optional<QString> text = file.GetString(section, key);
  if (!text) return 0.0;
  return platform::ReadNumber(text->trimmed(), range).value;
}

/// A code, identifier or flag of the target: 0 when the key is missing; none when it is not wholly a whole number, as
/// "1e1" would read as target identifier 1, which a robotic instrument would lock on to, and "0.5" as type 0.
std::optional<int> ReadCode(const CIniFile& file, const QString& section, const char* key) {
  const std::optional<QString> text = file.GetString(section, key);
  if (!text) return 0;
  const auto code =
      platform::ReadIntegerNumber(*text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()).value;
  return code ? std::optional(static_cast<int>(*code)) : std::nullopt;
}

/// The target of the section; none when one of its lengths cannot be a target's, or a code is no whole number.
std::optional<CSmartTarget> ReadTarget(const CIniFile& file, const QString& section) {
  const std::optional<int> type = ReadCode(file, section, kType);
  const std::optional<int> targetId = ReadCode(file, section, kTargetId);
  const std::optional<int> prismType = ReadCode(file, section, kPrismType);
  if (!type || !targetId || !prismType) return std::nullopt;
  CSmartTarget target(file.GetString(section, kName, {}).left(CSmartTarget::kMaxNameLength),
                      static_cast<TargetTypes>(*type));
  target.m_nTargetId = *targetId;
  target.m_nPrismType = static_cast<PrismTypes>(*prismType);
  for (const auto& [key, member, range] : kLengthKeys) {
    const std::optional<double> length = ReadLength(file, section, key, range);
    if (!length) return std::nullopt;
    target.*member = *length;
  }
  for (const auto& [key, member] : kFlagKeys) {
    const std::optional<int> flag = ReadCode(file, section, key);
    if (!flag) return std::nullopt;
    target.*member = *flag != 0;
  }
  return target;
}

void WriteTarget(CIniFile& file, const CSmartTarget& target) {
  const QString section = SectionOf(target.m_strName);
  file.WriteString(section, kName, target.m_strName);
  for (const auto& [key, member, range] : kLengthKeys) file.WriteDouble(section, key, target.*member);
  file.WriteInt(section, kTargetId, target.m_nTargetId);
  file.WriteInt(section, kType, static_cast<int>(target.m_nType));
  file.WriteInt(section, kPrismType, static_cast<int>(target.m_nPrismType));
  for (const auto& [key, member] : kFlagKeys) file.WriteInt(section, key, target.*member ? 1 : 0);
}

/// Copies the targets of an earlier version's file, which is left as it is, into a file that has never been saved.
void ConvertOldFile(CIniFile& file) {
  CIniFile old(kOldFileName);
  if (file.GetInt(kVersionSection, kVersion, 0) != 0 || !QFileInfo::exists(old.GetPath()) || !old.Open()) return;

  for (const QString& oldSection : old.GetSectionNames()) {
    const QString name = old.GetString(oldSection, kName, {});
    if (file.CopySectionFrom(old, oldSection, SectionOf(name))) {
      for (const char* key : kOldKeys) file.DeleteKey(SectionOf(name), key);
    }
    if (old.GetInt(oldSection, kOldIsActive, 0) == 0) continue;
    const char* role = old.GetInt(oldSection, kOldIsBacksight, 0) != 0 ? kCurrentBacksight : kCurrentForesight;
    if (!file.GetString(kCurrentSection, role)) file.WriteString(kCurrentSection, role, name);
  }
}

}  // namespace

QString CSmartTargetStore::Load() {
  CIniFile file(kFileName);
  if (file.Open()) {
    ConvertOldFile(file);
    ReadTargets(file);
  }
  CSmartTarget* firstPrism = FirstOfType(TargetTypes::Prism);
  SortByName();
  if (!firstPrism) firstPrism = &FirstOrNewOfType(TargetTypes::Prism);
  FirstOrNewOfType(TargetTypes::Reflectorless);

  m_pCurrent = FindByName(file.GetString(kCurrentSection, kCurrentForesight, {}));
  if (!m_pCurrent) m_pCurrent = firstPrism;
  const QString backsightName = file.GetString(kCurrentSection, kCurrentBacksight, {});
  file.Close();
  m_loaded = true;
  return backsightName;
}

void CSmartTargetStore::ReadTargets(CIniFile& file) {
  for (const QString& section : file.GetSectionNames(kTargetSectionPrefix)) {
    const std::optional<CSmartTarget> read = ReadTarget(file, section);
    // Its section stays in the file as it is, for the surveyor to correct.
    if (!read) {
      const QString name = file.GetString(section, kName, {});
      if (!m_unreadable.contains(name)) m_unreadable.append(name.isEmpty() ? section : name);
      continue;
    }
    const CSmartTarget& target = *read;
    if (target.m_strName.isEmpty() || NameExists(target.m_strName)) continue;
    // Under any other heading the target would come back as a double once it had been saved.
    const QString ownSection = SectionOf(target.m_strName);
    if (!file.SectionExists(ownSection)) file.RenameSection(section, ownSection);
    AddTarget(target);
  }
}

QString CSmartTargetStore::FileName() {
  return kFileName;
}

bool CSmartTargetStore::Save() const {
  CIniFile file(kFileName);
  if (!file.Open()) return false;
  file.WriteInt(kVersionSection, kVersion, kFileVersion);
  file.WriteString(kCurrentSection, kCurrentForesight, m_pCurrent ? m_pCurrent->m_strName : QString());
  file.WriteString(kCurrentSection, kCurrentBacksight,
                   m_owner.getBacksightName ? m_owner.getBacksightName() : QString());
  for (const auto& target : m_targets) WriteTarget(file, *target);
  return file.Close();
}

bool CSmartTargetStore::DeleteTargetSection(const QString& name) {
  CIniFile file(kFileName);
  if (!file.Open()) return false;
  file.DeleteSection(SectionOf(name));
  return file.Close();
}

}  // namespace corvane
