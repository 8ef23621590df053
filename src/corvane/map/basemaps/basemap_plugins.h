#pragma once

#include <memory>
#include <optional>

#include <QLibrary>
#include <QString>

#include "imaging/format_plugin.h"

namespace corvane {

/// The format plug-ins found beside the program: each one's module and the file filter it offers. Found once, when
/// the first base-map set is made, by loading each accepted module to ask for its filter.
class BasemapPlugins {
 public:
  /// The modules that may serve, in the order in which they are asked; no other file counts.
  static constexpr const char* kModuleNames[] = {"HvnImaging", "HvnDxf", "HvnDgn", "HvnShp", "HvnOsm"};

  [[nodiscard]] static const BasemapPlugins& Get();

  /// Every found plug-in's filter, ended by "|", for the file dialog.
  [[nodiscard]] const QString& GetFileFilter() const { return m_filter; }
  /// The path of the first plug-in whose filter lists the file's extension; none for a file without one.
  [[nodiscard]] std::optional<QString> FindModuleFor(const QString& path) const;

  /// The file name under which a module lies in the library folder.
  [[nodiscard]] static QString ModuleFileName(const char* name);

 private:
  BasemapPlugins();

  struct Found {
    QString path;
    QString filter;
  };
  std::vector<Found> m_found;
  QString m_filter;
};

/// One use of a plug-in by one base map: the loaded module, its bound functions and the file it has open. The file
/// is closed when the binding ends; the module stays loaded.
class PluginBinding {
 public:
  /// Null when the module cannot be loaded or does not export all that the use needs.
  [[nodiscard]] static std::unique_ptr<PluginBinding> Bind(const QString& modulePath, imaging::FFUse use);
  PluginBinding(const PluginBinding&) = delete;
  PluginBinding& operator=(const PluginBinding&) = delete;
  ~PluginBinding();

  /// False, with the plug-in's error code, when the file cannot be opened.
  [[nodiscard]] bool Open(const QString& path, int& error);
  void Close();
  [[nodiscard]] bool IsOpen() const { return m_file >= 0; }

  [[nodiscard]] const imaging::FFFunctions& FF() const { return m_ff; }
  [[nodiscard]] imaging::FFHandle File() const { return m_file; }

 private:
  PluginBinding() = default;

  QLibrary m_library;
  imaging::FFFunctions m_ff;
  imaging::FFHandle m_file = imaging::kNoFile;
};

}  // namespace corvane
