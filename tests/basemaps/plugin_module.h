#pragma once

#include <memory>
#include <vector>

#include <QLibrary>

#include "geometry/elements/element.h"
#include "imaging/format_plugin.h"
#include "platform/files/home.h"
#include "support/test_kit.h"

namespace test {

/// A vector plug-in loaded as the program loads it: from the library folder, with its own symbols kept to itself, and
/// bound by name.
class PluginModule {
 public:
  /// `name` as CMake builds it, such as "HvnDxf".
  explicit PluginModule(const QString& name) : m_library(platform::LibraryFolder() + "/lib" + name + ".so") {
    m_library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    EXPECT_TRUE(m_library.load()) << m_library.errorString().toStdString();
    EXPECT_TRUE(m_ff.Bind(imaging::FFUse::Vector, [this](const char* symbol) { return m_library.resolve(symbol); }));
  }

  struct Read {
    imaging::FFHandle handle = imaging::kNoFile;
    int error = 0;
    std::vector<std::unique_ptr<geometry::CCADElement>> elements;
    int lastProgress = 0;
  };

  /// Opens, reads every element and closes.
  Read ReadAll(const QString& path) const {
    Read read;
    read.handle = m_ff.fileOpen(imaging::FFVariant::FromString(path));
    read.error = m_ff.getLastError();
    if (read.handle < 0) return read;
    while (geometry::CCADElement* element = m_ff.readFeature(read.handle, false)) read.elements.emplace_back(element);
    read.lastProgress = m_ff.getLoadProgress(read.handle);
    EXPECT_TRUE(m_ff.fileClose(read.handle));
    return read;
  }

  const imaging::FFFunctions& FF() const { return m_ff; }

 private:
  QLibrary m_library;
  imaging::FFFunctions m_ff;
};

}  // namespace test
