#include "platform/resources.h"

#include <array>
#include <mutex>

#include <QFile>
#include <QHash>
#include <QResource>

#include "platform/files/home.h"
#include "platform/text/format.h"

namespace platform {
namespace {

// In the order of ResourceModule and ResourceKind. tools/resource_modules.py packs them under the same names.
constexpr std::array kModuleNames{"CorvanePortrait",   "HvnInstrumentsPortrait", "HvnRtkPortrait",
                                  "HvnKermitPortrait", "CVConvertQWF",           "VARNUxx"};
constexpr std::array kKindNames{"text", "dialog", "menu", "icon"};

const char* NameOf(ResourceModule module) {
  return kModuleNames.at(static_cast<std::size_t>(module));
}

const char* NameOf(ResourceKind kind) {
  return kKindNames.at(static_cast<std::size_t>(kind));
}

QString PathInPack(ResourceModule module, const QString& name) {
  return Format(":/%1/%2", NameOf(module), name);
}

std::optional<QString> ReadFromPack(ResourceModule module, const QString& name) {
  QFile file(PathInPack(module, name));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return QString::fromUtf8(file.readAll());
}

/// A text is one line of its table, so it spells a line break "\n", a tab "\t" and a backslash "\\".
QString Unescape(QStringView line) {
  QString text;
  for (qsizetype at = 0; at < line.size(); ++at) {
    QChar character = line[at];
    if (character == u'\\' && at + 1 < line.size()) {
      const qsizetype escape = QStringView(u"nrt\\").indexOf(line[at + 1]);
      if (escape >= 0) {
        character = u"\n\r\t\\"[escape];
        ++at;
      }
    }
    text += character;
  }
  return text;
}

struct Module {
  bool loaded = false;
  std::array<QHash<unsigned, QString>, kKindNames.size()> tables;

  QHash<unsigned, QString>& Table(ResourceKind kind) { return tables.at(static_cast<std::size_t>(kind)); }
};

struct Store {
  std::mutex mutex;
  std::array<Module, kModuleNames.size()> modules;
  std::function<void(const QString&)> onMissing;
};

Store& TheStore() {
  static Store store;
  return store;
}

/// The caller holds the store's lock.
Module& Loaded(ResourceModule id) {
  Module& module = TheStore().modules.at(static_cast<std::size_t>(id));
  if (module.loaded || !QResource::registerResource(ShippedPath(Format("resources/%1.rcc", NameOf(id))))) return module;

  module.loaded = true;
  for (const ResourceKind kind : {ResourceKind::Text, ResourceKind::Icon}) {
    const QString table = ReadFromPack(id, Format("%1s.txt", NameOf(kind))).value_or(QString());
    for (const QStringView line : QStringView(table).split(u'\n', Qt::SkipEmptyParts)) {
      const qsizetype tab = line.indexOf(u'\t');
      module.Table(kind).insert(line.left(tab).toUInt(), Unescape(line.mid(tab + 1)));
    }
  }
  return module;
}

}  // namespace

bool LoadResourceModule(ResourceModule module) {
  const std::scoped_lock lock(TheStore().mutex);
  return Loaded(module).loaded;
}

std::optional<QString> FindResource(ResourceKind kind, ResourceModule module, unsigned number) {
  const std::scoped_lock lock(TheStore().mutex);
  const auto& table = Loaded(module).Table(kind);
  if (const auto found = table.find(number); found != table.end()) return *found;
  return ReadFromPack(module, Format("%1s/%2.xml", NameOf(kind), number));
}

QString LoadResource(ResourceKind kind, ResourceModule module, unsigned number) {
  if (number == 0) return {};
  if (auto found = FindResource(kind, module, number)) return *found;
  ReportMissingResource(Format("%1 has no %2 %3", NameOf(module), NameOf(kind), number));
  return {};
}

void ReportMissingResource(const QString& description) {
  std::unique_lock lock(TheStore().mutex);
  const auto onMissing = TheStore().onMissing;
  lock.unlock();
  if (onMissing) onMissing(description);
}

QString ResourceFilePath(ResourceModule module, const QString& name) {
  return LoadResourceModule(module) ? PathInPack(module, name) : QString();
}

void DefineResource(ResourceKind kind, ResourceModule module, unsigned number, const QString& contents) {
  const std::scoped_lock lock(TheStore().mutex);
  Loaded(module).Table(kind).insert(number, contents);
}

void SetMissingResourceHandler(std::function<void(const QString&)> handler) {
  const std::scoped_lock lock(TheStore().mutex);
  TheStore().onMissing = std::move(handler);
}

}  // namespace platform
