/*
 * Keeps a registry-like tree in memory as a sorted map from full key path to values, mirrored in a
 * JSON file of the home. Public calls take the lock through LockAndLoad, which also reads the file
 * when the home's path has changed. Changes set m_changed and end in SaveIfDue, which rewrites the
 * whole file unless a Batch is open. Keys pass through Canonical before they are looked up or
 * stored, so differently written paths meet in one entry.
 */
#include "platform/system/registry.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>
#include <utility>

#include <QJsonDocument>
#include <QJsonObject>

#include "platform/files/file.h"
#include "platform/files/home.h"
#include "platform/files/paths.h"

namespace platform {
namespace {

constexpr QChar kSeparator = u'\\';
constexpr QStringView kBinaryTag = u"hex";

// Drops empty parts, so "\A\\B\" and "A\B" both become "A\B". Case is left alone, as the map's
// ordering ignores it.
QString Canonical(const QString& key) {
  return key.split(kSeparator, Qt::SkipEmptyParts).join(kSeparator);
}

// "A\B" gives "A"; "A" has no separator, and the -1 raised to 0 gives the empty path, which stands
// for the root.
QString ParentOf(const QString& key) {
  return key.left(std::max<qsizetype>(key.lastIndexOf(kSeparator), 0));
}

// Bytes are wrapped in an object, {"hex": "0aff"} for 0x0A 0xFF, so that FromJson can tell them
// from a text that happens to consist of hex digits.
QJsonValue ToJson(const RegistryValue& value) {
  if (const auto* text = std::get_if<QString>(&value)) return *text;
  if (const auto* number = std::get_if<std::int64_t>(&value)) return static_cast<qint64>(*number);
  return QJsonObject{{kBinaryTag.toString(), QString::fromLatin1(std::get<QByteArray>(value).toHex())}};
}

/// The bytes that the digits spell, two a byte; nothing when they are not wholly such digits, as the reading of hex
/// would pass over the damaged ones and give other bytes.
std::optional<RegistryValue> BinaryOf(const QJsonValue& digits) {
  if (!digits.isString()) return std::nullopt;
  const QByteArray text = digits.toString().toLatin1();
  const bool isHex = text.size() % 2 == 0 && std::ranges::all_of(text, [](char c) {
                       return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                     });
  if (!isHex) return std::nullopt;
  return QByteArray::fromHex(text);
}

/// Nothing for a number that is not a whole one that a value holds, such as 2^63, which would otherwise read as 0: the
/// caller's default then stands, as for a value that is not there.
std::optional<RegistryValue> FromJson(const QJsonValue& value) {
  if (value.isDouble()) {
    constexpr qint64 kNotWhole = std::numeric_limits<qint64>::min();
    const qint64 number = value.toInteger(kNotWhole);
    if (number == kNotWhole) return std::nullopt;
    return std::int64_t{number};
  }
  if (value.isObject()) return BinaryOf(value[kBinaryTag]);
  // A true, a null or a list is no text that was stored, and not an empty one either.
  if (value.isString()) return value.toString();
  return std::nullopt;
}

// Does not convert between kinds: asking for the number of a stored text "5" gives nothing.
template <typename T>
std::optional<T> As(const std::optional<RegistryValue>& value) {
  if (!value || !std::holds_alternative<T>(*value)) return std::nullopt;
  return std::get<T>(*value);
}

}  // namespace

// Nothing is read when the object is made; the first call that takes the lock loads the file.
Registry& Registry::User() {
  static Registry registry("UserRegistry.json");
  return registry;
}

Registry& Registry::Machine() {
  static Registry registry("MachineRegistry.json");
  return registry;
}

std::optional<RegistryValue> Registry::Get(const QString& key, const QString& name) {
  const auto lock = LockAndLoad();
  const auto values = m_keys.find(Canonical(key));
  if (values == m_keys.end()) return std::nullopt;
  const auto value = values->second.find(name);
  if (value == values->second.end()) return std::nullopt;
  // The value is copied out before the lock goes, so the caller's copy is untouched by later
  // changes.
  return value->second;
}

std::optional<QString> Registry::GetText(const QString& key, const QString& name) {
  return As<QString>(Get(key, name));
}

std::optional<std::int64_t> Registry::GetNumber(const QString& key, const QString& name) {
  return As<std::int64_t>(Get(key, name));
}

std::optional<QByteArray> Registry::GetBinary(const QString& key, const QString& name) {
  return As<QByteArray>(Get(key, name));
}

bool Registry::HasKey(const QString& key) {
  const auto lock = LockAndLoad();
  return m_keys.contains(Canonical(key));
}

// Finds direct children only: for "A", "A\B" counts and "A\B\C" does not, as its parent is "A\B".
// Names come in the map's case-insensitive order, spelt as they were first stored.
QStringList Registry::SubKeys(const QString& key) {
  const auto lock = LockAndLoad();
  const QString parent = Canonical(key);
  QStringList names;
  for (const auto& [path, values] : m_keys) {
    if (!path.isEmpty() && ParentOf(path).compare(parent, Qt::CaseInsensitive) == 0)
      names << path.section(kSeparator, -1);
  }
  return names;
}

QStringList Registry::ValueNames(const QString& key) {
  const auto lock = LockAndLoad();
  QStringList names;
  if (const auto values = m_keys.find(Canonical(key)); values != m_keys.end()) {
    for (const auto& [name, value] : values->second) names << name;
  }
  return names;
}

bool Registry::Set(const QString& key, const QString& name, RegistryValue value) {
  const auto lock = LockAndLoad();
  Values& values = MakeKey(Canonical(key));
  // An equal value of the same kind marks nothing as changed, so setting it again does not rewrite
  // the file.
  if (const auto old = values.find(name); old == values.end() || old->second != value) {
    values.insert_or_assign(name, std::move(value));
    m_changed = true;
  }
  return SaveIfDue();
}

bool Registry::CreateKey(const QString& key) {
  const auto lock = LockAndLoad();
  MakeKey(Canonical(key));
  return SaveIfDue();
}

bool Registry::DeleteValue(const QString& key, const QString& name) {
  const auto lock = LockAndLoad();
  if (const auto values = m_keys.find(Canonical(key)); values != m_keys.end())
    m_changed |= values->second.erase(name) > 0;
  return SaveIfDue();
}

bool Registry::DeleteKey(const QString& key) {
  const auto lock = LockAndLoad();
  // The separator at the end of both sides keeps neighbours apart: "A\B\" matches "A\B" itself and
  // "A\B\C", but not "A\Bc".
  const QString prefix = Canonical(key) + kSeparator;
  m_changed |= std::erase_if(m_keys, [&prefix](const auto& entry) {
                 return QString(entry.first + kSeparator).startsWith(prefix, Qt::CaseInsensitive);
               }) > 0;
  return SaveIfDue();
}

void Registry::Reload() {
  // Loads even when the path is unchanged. Changes not yet saved, as inside an open batch, are
  // dropped.
  const auto lock = LockAndLoad();
  Load();
}

// The returned lock must be kept for the whole operation, as m_keys may be touched only under it.
// The mutex is not recursive, so a method holding it must not call another public one.
std::unique_lock<std::mutex> Registry::LockAndLoad() {
  std::unique_lock lock(m_mutex);
  if (QString path = HomePath(m_fileName); path != m_loadedPath) {
    // Set before Load, which takes its path from here.
    m_loadedPath = std::move(path);
    Load();
  }
  return lock;
}

void Registry::Load() {
  m_keys.clear();
  // What a save that a kill or a power cut stopped wrote beside the file, which no later save would take up.
  RemoveLeftoversBeside(m_loadedPath);
  const auto bytes = ReadWholeFile(m_loadedPath);
  const QJsonDocument document = QJsonDocument::fromJson(bytes.value_or(QByteArray()));

  m_setAsidePath.reset();
  // Only a file that was read but holds no JSON object counts as damaged; a missing one simply
  // gives an empty tree.
  if (bytes && !document.isObject()) SetAside();

  const QJsonObject keys = document.object();
  for (auto key = keys.begin(); key != keys.end(); ++key) {
    Values& values = MakeKey(Canonical(key.key()));
    const QJsonObject stored = key->toObject();
    for (auto value = stored.begin(); value != stored.end(); ++value) {
      if (std::optional<RegistryValue> read = FromJson(*value)) values[value.key()] = std::move(*read);
    }
  }
  // MakeKey marks the tree as changed while it is filled, though it now only mirrors the file.
  m_changed = false;
}

std::optional<QString> Registry::TakeSetAsideFile() {
  const auto lock = LockAndLoad();
  return std::exchange(m_setAsidePath, std::nullopt);
}

void Registry::SetAside() {
  // The next save would overwrite a file that somebody may yet repair.
  QString damaged = m_loadedPath + ".damaged";
  if (MoveFileOver(m_loadedPath, damaged)) {
    m_setAsidePath = std::move(damaged);
  } else {
    qWarning("Cannot set the damaged %s aside", qUtf8Printable(m_loadedPath));
  }
}

// Walks upwards and stops at the first key that exists, as its parents are then there too. For
// "A\B\C" with "A" present it adds "A\B\C" and "A\B". Every insertion must go through here to keep
// that rule.
Registry::Values& Registry::MakeKey(const QString& key) {
  for (QString path = key; !path.isEmpty() && m_keys.try_emplace(path).second; path = ParentOf(path)) m_changed = true;
  return m_keys[key];
}

// True also when nothing was due or a batch holds the save back, so inside a batch it does not
// mean that the change is on disk.
bool Registry::SaveIfDue() {
  if (!m_changed || m_openBatches > 0) return true;
  QJsonObject keys;
  for (const auto& [path, values] : m_keys) {
    QJsonObject stored;
    for (const auto& [name, value] : values) stored[name] = ToJson(value);
    keys[path] = stored;
  }
  // After a failed write the change stays marked, so the next modifying call tries again, even one
  // that changes nothing itself.
  m_changed = !ReplaceFile(m_loadedPath, QJsonDocument(keys).toJson());
  return !m_changed;
}

Registry::Batch::Batch(Registry& registry) : m_registry(&registry) {
  const auto lock = registry.LockAndLoad();
  ++registry.m_openBatches;
}

Registry::Batch::~Batch() {
  if (!Commit()) qWarning("The settings could not be saved");
}

bool Registry::Batch::Commit() {
  // Emptying the pointer makes a batch count down once: after an explicit Commit, the destructor
  // finds null and does nothing.
  Registry* registry = std::exchange(m_registry, nullptr);
  if (!registry) return true;
  const auto lock = registry->LockAndLoad();
  // Must come before the save, which waits for zero. With two batches open, the inner one goes
  // from 2 to 1 and writes nothing; the outer reaches 0 and writes.
  --registry->m_openBatches;
  return registry->SaveIfDue();
}

}  // namespace platform
