#pragma once

#include <functional>
#include <map>
#include <memory>
#include <ranges>
#include <utility>
#include <vector>

#include "corvane/setup/smart_target.h"

namespace framework {
class CIniFile;
}

namespace corvane {

/// The surveyor's targets, kept in "SmartTargets_V2.ini", and the one that is current. Making a target current sets the
/// active instrument up for it. For the user-interface thread only.
class CSmartTargetStore {
 public:
  /// How the store reaches whoever keeps the backsight target and other pointers into the list.
  struct Owner {
    std::function<QString()> getBacksightName;
    std::function<void(const CSmartTarget&)> forgetTarget;  ///< Called just before a target is destroyed.
  };

  explicit CSmartTargetStore(Owner owner = {}) : m_owner(std::move(owner)) {}
  CSmartTargetStore(const CSmartTargetStore&) = delete;
  CSmartTargetStore& operator=(const CSmartTargetStore&) = delete;
  /// Saves what was loaded.
  ~CSmartTargetStore();

  /// Reads the file, and adds a prism and a reflectorless target if there is none. Gives the backsight target's name.
  QString Load();
  /// The names of the file's targets that Load could not take, each once, as the surveyor is told of them.
  [[nodiscard]] QStringList TakeUnreadableTargets() { return std::exchange(m_unreadable, {}); }
  bool Save() const;
  /// The name of the file that keeps the targets between runs, as the surveyor finds it in the program's folder.
  [[nodiscard]] static QString FileName();
  /// For a target that is removed or renamed: saving does not drop sections.
  static bool DeleteTargetSection(const QString& name);

  /// Pointers to all targets, the hidden second-key target included.
  [[nodiscard]] auto Targets() const {
    return m_targets | std::views::transform([](const auto& target) { return target.get(); });
  }
  [[nodiscard]] CSmartTarget* GetCurrent() const { return m_pCurrent; }
  /// Ignores case.
  [[nodiscard]] CSmartTarget* FindByName(const QString& name) const;
  [[nodiscard]] bool NameExists(const QString& name) const { return FindByName(name) != nullptr; }

  CSmartTarget& AddTarget(CSmartTarget target);
  void SortByName();
  /// Refuses the last prism and the last reflectorless target. When the current target goes, none is current.
  [[nodiscard]] bool RemoveTarget(const CSmartTarget& target);
  /// Leaves a read-only target as it is.
  void SetTargetHeight(const QString& name, double height);
  void ClearRecordIds();

  /// Null stands for the current target, forced. On failure the current target stays.
  bool SelectTarget(CSmartTarget* target, bool force);
  bool SelectTargetByName(const QString& name, bool force) { return SelectTarget(FindByName(name), force); }
  /// The target of that type that was used last, or else the first, or else a new one.
  bool SelectTargetOfType(TargetTypes type);
  /// So that the next run starts on a prism. The instrument is not told.
  void ReturnToPrismTarget();

  [[nodiscard]] QString GetLastUsedName(TargetTypes type) const;
  void SetLastUsedName(TargetTypes type, const QString& name) { m_lastUsedNames[type] = name; }

  /// Sends the instrument those of the target's settings that it knows. A refusal is forgiven for a prism, which then
  /// stays pending.
  static bool ApplyTarget(CSmartTarget& target);
  bool ApplyCurrentTarget() { return m_pCurrent && ApplyTarget(*m_pCurrent); }
  /// Lets the instrument's own target type choose the current target. False for the manual instrument.
  bool SyncWithInstrument();

 private:
  void ReadTargets(CIniFile& file);
  [[nodiscard]] CSmartTarget* FirstOfType(TargetTypes type) const;
  CSmartTarget& FirstOrNewOfType(TargetTypes type);
  /// The name itself while no target has it, else the name with the lowest number after it that none has.
  [[nodiscard]] QString FreeName(const QString& name) const;

  Owner m_owner;
  std::vector<std::unique_ptr<CSmartTarget>> m_targets;
  CSmartTarget* m_pCurrent = nullptr;
  std::map<TargetTypes, QString> m_lastUsedNames;
  QStringList m_unreadable;
  bool m_loaded = false;
};

/// Program-wide: whether a target already in the store may be changed. The pages of an angle-set run clear it while
/// they are open, so that the target a pointing is measured with is the one its point was begun with.
[[nodiscard]] bool& SmartTargetEditingFlag();

/// Clears the target-editing flag for as long as it lives, and sets it again as it goes.
class SmartTargetEditingHold {
 public:
  SmartTargetEditingHold() { SmartTargetEditingFlag() = false; }
  ~SmartTargetEditingHold() { SmartTargetEditingFlag() = true; }
  SmartTargetEditingHold(const SmartTargetEditingHold&) = delete;
  SmartTargetEditingHold& operator=(const SmartTargetEditingHold&) = delete;
};

}  // namespace corvane
