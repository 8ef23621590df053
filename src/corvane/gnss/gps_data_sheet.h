#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "corvane/namespace.h"
#include "platform/unset.h"

namespace framework {
class CFileCE;
}

namespace corvane {

/// A published geodetic position of a control mark: radians, north and east positive, and the height above the
/// ellipsoid in metres. Each value is unset (-9.99e27) when the sheet does not give it.
struct DataSheetPosition {
  double latitude = platform::kUnset;
  double longitude = platform::kUnset;
  double height = platform::kUnset;

  bool operator==(const DataSheetPosition&) const = default;
};

/// One labelled text of a mark that the surveyor is shown beside its coordinates, such as its order or its source.
struct CGpsDataSheetPointProperty {
  QString label;
  QString value;
};

/// One control mark of a data sheet: its name, its positions by reference frame (and epoch), an orthometric height and
/// the texts that describe it. The preferred position is the one that control import uses.
class CGpsDataSheetPoint {
 public:
  explicit CGpsDataSheetPoint(QString sourcePath) : m_SourcePath(std::move(sourcePath)) {}
  virtual ~CGpsDataSheetPoint() = default;

  /// Forgets what was read; the source path and the preferred key stay.
  void Clear();

  void SetName(const QString& name) { m_Name = name; }
  void SetDesignation(const QString& designation) { m_Designation = designation; }
  void SetPreferredKey(const QString& key) { m_PreferredKey = key; }
  void SetOrthometricHeight(double height) { m_OrthometricHeight = height; }
  [[nodiscard]] const QString& GetName() const { return m_Name; }
  [[nodiscard]] const QString& GetDesignation() const { return m_Designation; }
  [[nodiscard]] const QString& GetSourcePath() const { return m_SourcePath; }
  [[nodiscard]] const QString& GetPreferredKey() const { return m_PreferredKey; }
  [[nodiscard]] double GetOrthometricHeight() const { return m_OrthometricHeight; }

  void AddProperty(CGpsDataSheetPointProperty property) { m_Properties.push_back(std::move(property)); }
  [[nodiscard]] bool GetPropertyAt(int index, QString& label, QString& value) const;
  [[nodiscard]] const std::vector<CGpsDataSheetPointProperty>& GetProperties() const { return m_Properties; }

  /// False, storing nothing, when the key has a position already: the first one read stays.
  [[nodiscard]] bool AddPosition(const QString& key, const DataSheetPosition& position);
  /// False when the key has no position.
  [[nodiscard]] bool SetPosition(const QString& key, const DataSheetPosition& position);
  /// False, leaving `position` as it was, when the key has none.
  [[nodiscard]] bool GetPosition(const QString& key, DataSheetPosition& position) const;
  [[nodiscard]] bool GetPreferredPosition(DataSheetPosition& position) const;
  bool SetPreferredPosition(const DataSheetPosition& position) { return SetPosition(m_PreferredKey, position); }
  /// In the order of the keys' text.
  void GetPositionKeys(QStringList& keys) const;

  /// A mark whose only height is above the geoid is vertical control alone.
  [[nodiscard]] bool HasOnlyOrthometricHeight() const;
  /// The orthometric height when it is the mark's only height, else unset.
  [[nodiscard]] double GetControlOrthometricHeight() const;

 private:
  QString m_Name;
  QString m_Designation;
  QString m_SourcePath;
  std::vector<CGpsDataSheetPointProperty> m_Properties;
  std::map<QString, DataSheetPosition> m_Positions;
  QString m_PreferredKey;
  double m_OrthometricHeight = platform::kUnset;
};

/// The kind of report that a data sheet file was recognised as.
enum class DataSheetKind : int { None = 0, OpusXml = 1, OpusRapidStatic = 2, NgsDatasheet = 3 };

/// One control data sheet file: an OPUS solution report in XML or an NGS datasheet in text, and the marks read from it
/// by name. The sheet owns its marks until TakeFirstPoint hands one out.
class CGpsDataSheet {
 public:
  CGpsDataSheet() = default;
  CGpsDataSheet(const CGpsDataSheet&) = delete;
  CGpsDataSheet& operator=(const CGpsDataSheet&) = delete;
  virtual ~CGpsDataSheet() = default;

  /// Recognises the kind of the file from its first lines and reads it. False, with no message of its own, for a path
  /// that names no file, a file that cannot be opened, one of no known kind or one that its reader refuses (the OPUS
  /// reader tells the surveyor why it cannot parse a file).
  [[nodiscard]] bool Open(const QString& path);
  /// Deletes every mark; the kind and the path stay.
  void Clear() { m_Points.clear(); }
  /// Sets the kind from one line of the file's head when the line shows one.
  [[nodiscard]] bool DetectKind(const QString& line);
  /// Hands the file, open after the line that showed its kind, to the reader of that kind.
  [[nodiscard]] bool ReadByKind(framework::CFileCE& file);

  /// Reads the OPUS solution report at `path` as one mark.
  [[nodiscard]] bool ReadOpusXml(const QString& path);
  /// Reads every datasheet of the file, which is open after the first header line; true when a mark was kept.
  [[nodiscard]] bool ReadNgsDatasheet(framework::CFileCE& file);

  /// The first mark in name order, which then belongs to the caller; none when the sheet is empty.
  [[nodiscard]] std::unique_ptr<CGpsDataSheetPoint> TakeFirstPoint();

  [[nodiscard]] DataSheetKind GetKind() const { return m_Kind; }
  [[nodiscard]] const QString& GetPath() const { return m_Path; }
  [[nodiscard]] int GetPointCount() const { return static_cast<int>(m_Points.size()); }
  [[nodiscard]] QStringList GetPointNames() const;
  /// None when the sheet holds no mark of that name.
  [[nodiscard]] const CGpsDataSheetPoint* FindPoint(const QString& name) const;

 private:
  /// Puts the mark under its name, in place of one of the same name.
  CGpsDataSheetPoint& Store(std::unique_ptr<CGpsDataSheetPoint> point);
  void Remove(const CGpsDataSheetPoint& point);

  QString m_Path;
  std::map<QString, std::unique_ptr<CGpsDataSheetPoint>> m_Points;
  DataSheetKind m_Kind = DataSheetKind::None;
};

}  // namespace corvane
