#include "corvane/map/basemaps/basemap_plugins.h"

#include <QDir>
#include <QFileInfo>

#include "platform/files/home.h"

namespace corvane {
namespace {

QLibrary::LoadHints kLoadHints = QLibrary::ResolveAllSymbolsHint;  // and local symbol scope, which is Qt's default

// A module, once loaded, stays for the program's life: Qt takes a module from the process when any one of the
// libraries that loaded it unloads it, so that a base map ending, or an image tried first as a drawing, took the
// plug-in from under every other base map that it drew, and the next call into it crashed the program.

}  // namespace

QString BasemapPlugins::ModuleFileName(const char* name) {
  return QStringLiteral("lib%1.so").arg(QLatin1StringView(name));
}

const BasemapPlugins& BasemapPlugins::Get() {
  static const BasemapPlugins plugins;
  return plugins;
}

BasemapPlugins::BasemapPlugins() {
  const QDir folder(platform::LibraryFolder());
  const QStringList present = folder.entryList(QDir::Files);
  for (const char* name : kModuleNames) {
    if (!present.contains(ModuleFileName(name))) continue;
    QLibrary library(folder.filePath(ModuleFileName(name)));
    library.setLoadHints(kLoadHints);
    if (!library.load()) continue;
    if (const auto filterOf = reinterpret_cast<imaging::FFFunctions::FileFilter>(library.resolve("FF_FileFilter"))) {
      if (const imaging::FFVariant filter = filterOf(); filter.HoldsString()) {
        // A copy of its own: the text lies in the plug-in.
        const QString text(filter.text.constData(), filter.text.size());
        m_filter += text;
        m_found.push_back({library.fileName(), text});
      }
    }
  }
  m_filter += u'|';
}

std::optional<QString> BasemapPlugins::FindModuleFor(const QString& path) const {
  const QString name = QFileInfo(QString(path).replace(u'\\', u'/')).fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot < 0) return std::nullopt;
  const QString pattern = "|*." + name.mid(dot + 1).toLower() + "|";
  for (const Found& found : m_found) {
    if (found.filter.toLower().contains(pattern)) return found.path;
  }
  return std::nullopt;
}

std::unique_ptr<PluginBinding> PluginBinding::Bind(const QString& modulePath, imaging::FFUse use) {
  std::unique_ptr<PluginBinding> binding(new PluginBinding);
  binding->m_library.setFileName(modulePath);
  binding->m_library.setLoadHints(kLoadHints);
  if (!binding->m_library.load()) return nullptr;
  const bool bound = binding->m_ff.Bind(use, [&](const char* symbol) { return binding->m_library.resolve(symbol); });
  return bound ? std::move(binding) : nullptr;
}

PluginBinding::~PluginBinding() {
  Close();
}

bool PluginBinding::Open(const QString& path, int& error) {
  Close();
  m_file = m_ff.fileOpen(imaging::FFVariant::FromString(path));
  error = m_ff.getLastError();
  return m_file >= 0;
}

void PluginBinding::Close() {
  if (m_file >= 0) (void)m_ff.fileClose(m_file);  // opened for reading only
  m_file = imaging::kNoFile;
}

}  // namespace corvane
