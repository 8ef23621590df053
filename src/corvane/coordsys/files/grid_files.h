#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "corvane/namespace.h"

// The headers of the grid files. Only the transformer reads the values that follow them.
namespace corvane {

enum class GeoidGridKind {
  Invalid = 0,
  /// Given on WGS 84.
  Global = 1,
  /// Given on the local datum.
  Local = 2,
};

/// A geoid grid (".ggf") or a projection grid (".pgf").
class CMorwickGridFile {
 public:
  /// True for any file that can be read, whatever is in it.
  [[nodiscard]] bool Open(const QString& path);
  [[nodiscard]] bool HasValidHeader() const;
  [[nodiscard]] std::optional<QString> GetName() const;
  [[nodiscard]] GeoidGridKind GetKind() const;
  /// Radians. The bounds are inside.
  [[nodiscard]] bool Contains(double latitude, double longitude) const;

  // Degrees, as stored.
  [[nodiscard]] double GetSouth() const;
  [[nodiscard]] double GetNorth() const;
  [[nodiscard]] double GetWest() const;
  [[nodiscard]] double GetEast() const;

  /// Renames the grid in that file, and marks it as global. A file that is no grid is left alone.
  [[nodiscard]] bool SetName(const QString& path, const QString& name);

 private:
  QByteArray m_header;
};

/// A file of two grids under one header, which says what they are for.
class GridPairFile {
 public:
  /// True for any file that can be read, whatever is in it.
  [[nodiscard]] bool Open(const QString& path);
  [[nodiscard]] bool IsValid() const;
  [[nodiscard]] std::optional<QString> GetName() const;

 protected:
  struct Layout {
    const char* kindText;
    qsizetype identificationAt;
    qsizetype size;
  };

  explicit GridPairFile(const Layout& layout) : m_layout(layout) {}

 private:
  Layout m_layout;
  QByteArray m_header;
};

/// A combined projection grid (".pjg").
class CMorwickCombinedGridFile : public GridPairFile {
 public:
  CMorwickCombinedGridFile();
};

/// A projection shift grid (".sgf").
class CMorwickShiftGridFile : public GridPairFile {
 public:
  CMorwickShiftGridFile();
};

/// The name in the header of a file of that reader's kind; empty for a file that is missing or invalid.
template <class Reader>
[[nodiscard]] std::optional<QString> ReadGridName(const QString& path) {
  Reader reader;
  return reader.Open(path) ? reader.GetName() : std::nullopt;
}

}  // namespace corvane
