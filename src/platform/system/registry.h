#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <variant>

#include <QByteArray>
#include <QStringList>

namespace platform {

using RegistryValue = std::variant<QString, std::int64_t, QByteArray>;

/// A tree of keys with named values, kept in one file of the home. Keys are paths such as "Software\Maker\Product";
/// keys and value names ignore case. Any thread may use it.
///
/// Each change is saved at once, in one atomic write, and says whether that worked. Many changes belong in a Batch.
class Registry {
 public:
  static Registry& User();
  static Registry& Machine();

  std::optional<RegistryValue> Get(const QString& key, const QString& name);
  /// Nothing if the value is missing or of another kind.
  std::optional<QString> GetText(const QString& key, const QString& name);
  std::optional<std::int64_t> GetNumber(const QString& key, const QString& name);
  std::optional<QByteArray> GetBinary(const QString& key, const QString& name);

  bool HasKey(const QString& key);
  QStringList SubKeys(const QString& key);
  QStringList ValueNames(const QString& key);

  /// Creates the key if need be.
  [[nodiscard]] bool Set(const QString& key, const QString& name, RegistryValue value);
  [[nodiscard]] bool CreateKey(const QString& key);
  /// Deleting what is not there succeeds.
  [[nodiscard]] bool DeleteValue(const QString& key, const QString& name);
  /// With everything under it.
  [[nodiscard]] bool DeleteKey(const QString& key);

  /// Forgets what is in memory and reads the file again, as a new start of the program would.
  void Reload();

  /// Where a file that did not read whole was set aside when it was last read, so that the program can say why every
  /// value stands at its default; nothing when it read, or once this has been asked.
  std::optional<QString> TakeSetAsideFile();

  /// Holds back the saving of changes until Commit() or the end of the scope. Batches nest; the outermost saves.
  class Batch {
   public:
    explicit Batch(Registry& registry);
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    ~Batch();

    [[nodiscard]] bool Commit();

   private:
    Registry* m_registry;
  };

 private:
  struct IgnoringCase {
    bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
  };
  using Values = std::map<QString, RegistryValue, IgnoringCase>;

  explicit Registry(QString fileName) : m_fileName(std::move(fileName)) {}

  std::unique_lock<std::mutex> LockAndLoad();
  void Load();
  void SetAside();
  Values& MakeKey(const QString& key);
  bool SaveIfDue();

  const QString m_fileName;
  std::mutex m_mutex;
  QString m_loadedPath;
  std::optional<QString> m_setAsidePath;
  std::map<QString, Values, IgnoringCase> m_keys;  // by full path; every key's parents are there too
  int m_openBatches = 0;
  bool m_changed = false;
};

}  // namespace platform
