#pragma once

#include <cstdint>
#include <map>

#include <QString>

#include "corvane/jobdata/record.h"
#include "geometry/matrix.h"
#include "jobfile/record.h"
#include "jobfile/records/map_records.h"
#include "jobfile/units.h"
#include "platform/color.h"

namespace geometry {
class CAffine;
}

namespace jobfile {
struct CSurveyFileRecordExternalFile;
}

namespace corvane {

/// What a base map's file is, told by its extension without regard to case.
enum class BasemapFileKind { Other = 0, Shp = 1, Dxf = 2, Dgn = 3, Rdf = 4, Image = 5, Cr5 = 6, Job = 7, Osm = 8 };
[[nodiscard]] BasemapFileKind GetBasemapFileKind(const QString& path);

/// How a loaded base map styles its elements. The loader gives each new base map colours of its own.
struct BasemapDisplaySettings {
  std::int32_t hatchIndex = -1;   ///< of elements other than points; -1 for none
  std::int32_t pointSymbol = -1;  ///< -1 for none
  platform::ColorRef lineColor = platform::MakeColor(0, 0, 0);
  platform::ColorRef fillColor = platform::MakeColor(192, 192, 192);
  std::int32_t lineWidth = 0;
  std::int32_t spare = 0;  ///< carried along; nothing reads it
  bool filled = true;      ///< drawn opaque

  friend bool operator==(const BasemapDisplaySettings&, const BasemapDisplaySettings&) = default;
};

/// One base map of the job as the job remembers it: its file, its looks, the units of its coordinates, where it is
/// placed and which of its drawing layers are shown. The file lies in the job's folder, so only its name is kept.
/// Changed on the user-interface thread only; the render thread reads the loaded base map, not this.
class CBasemapRecord : public CRecord {
 public:
  using LayerFlags = jobfile::BasemapLayerFlags;
  using LayerFlag = jobfile::BasemapLayerFlag;
  using Layers = std::map<QString, LayerFlags>;
  static constexpr LayerFlags kVisibleAndSelectable = LayerFlag::Visible | LayerFlag::Selectable;

  CBasemapRecord() { Reset(); }
  /// A point symbol of -1 is kept as 0.
  CBasemapRecord(std::int32_t loadedId, std::int32_t sortOrder, const QString& fileName, bool visible,
                 platform::ColorRef lineColor, bool filled, platform::ColorRef fillColor, std::int32_t pointSymbol);
  /// From a base-map record of the job and the external-file record that names its file. The record keeps only the
  /// name part of what the file gives, so that a job cannot point outside its own folder.
  CBasemapRecord(const jobfile::CSurveyFileRecordBasemap& record, const jobfile::CSurveyFileRecordExternalFile& file);

  [[nodiscard]] bool IsValid() const override { return true; }
  [[nodiscard]] RecordHeader& GetRecordHeader() const override { return m_header; }

  /// Everything empty, off and unset, and changed. The matrix is left as it is.
  void Reset();

  /// The run-time id of its loaded base map, 0 when it is not loaded; never part of the job.
  [[nodiscard]] std::int32_t GetLoadedId() const { return m_loadedId; }
  void SetLoadedId(std::int32_t id) { m_loadedId = id; }

  [[nodiscard]] std::int32_t GetSortOrder() const { return m_sortOrder; }
  void SetSortOrder(std::int32_t order) { Set(m_sortOrder, order); }
  [[nodiscard]] const QString& GetFileName() const { return m_fileName; }
  void SetFileName(const QString& name) { Set(m_fileName, name); }
  [[nodiscard]] bool IsVisible() const { return m_visible; }
  void SetVisible(bool visible) { Set(m_visible, visible); }
  [[nodiscard]] platform::ColorRef GetLineColor() const { return m_lineColor; }
  void SetLineColor(platform::ColorRef color) { Set(m_lineColor, color); }
  [[nodiscard]] bool IsFilled() const { return m_filled; }
  void SetFilled(bool filled) { Set(m_filled, filled); }
  [[nodiscard]] platform::ColorRef GetFillColor() const { return m_fillColor; }
  void SetFillColor(platform::ColorRef color) { Set(m_fillColor, color); }
  [[nodiscard]] std::int32_t GetPointSymbol() const { return m_pointSymbol; }
  void SetPointSymbol(std::int32_t symbol) { Set(m_pointSymbol, symbol); }
  void SetStyle(platform::ColorRef lineColor, platform::ColorRef fillColor, bool filled, std::int32_t pointSymbol);

  /// Meaningful only while `HasUnits`.
  [[nodiscard]] jobfile::DistanceUnit GetUnits() const { return m_units; }
  [[nodiscard]] bool HasUnits() const { return m_hasUnits; }
  /// Always marks the units as chosen, metres included, so that a metric base map is never taken for one in feet.
  void SetUnits(jobfile::DistanceUnit units);

  [[nodiscard]] bool IsOrientationOn() const { return m_orientationOn; }
  void SetOrientationOn(bool on) { Set(m_orientationOn, on); }
  /// The forward matrix that places the base map's unit-scaled coordinates on the job's grid; all zero for none.
  [[nodiscard]] const geometry::Mat3x3& GetOrientationMatrix() const { return m_matrix; }
  [[nodiscard]] bool HasOrientationMatrix() const;
  void ClearOrientation();
  /// Keeps the forward matrix and switches the orientation on.
  void SetOrientation(const geometry::CAffine& placement);
  /// The placement that the loaded base map is drawn with: the matrix forward and its inverse backward. Not set when
  /// the matrix cannot be inverted.
  [[nodiscard]] geometry::CAffine GetPlacement() const;

  // Drawing layers by name, compared exactly.
  [[nodiscard]] const Layers& GetLayers() const { return m_layers; }
  /// False when the name is known already.
  bool AddLayer(const QString& name, LayerFlags flags);
  [[nodiscard]] bool HasLayer(const QString& name) const { return m_layers.contains(name); }
  [[nodiscard]] bool IsLayerVisible(const QString& name) const;
  /// Selectable counts only while the layer is visible.
  [[nodiscard]] bool IsLayerSelectable(const QString& name) const;
  /// False for an unknown name. Hiding a layer also makes it unselectable.
  bool SetLayerVisible(const QString& name, bool on);
  /// False for an unknown name. Making a layer selectable also shows it.
  bool SetLayerSelectable(const QString& name, bool on);

  // Kept by the job document, which writes the record.
  [[nodiscard]] const jobfile::CDbId& GetRecordId() const { return m_recordId; }
  void SetRecordId(const jobfile::CDbId& id) { m_recordId = id; }
  /// Where the record's live copy lies in the job file; 0 when it was never written.
  [[nodiscard]] jobfile::FilePosition GetStoredPosition() const { return m_storedPosition; }
  void SetStoredPosition(jobfile::FilePosition position) { m_storedPosition = position; }
  [[nodiscard]] bool IsChanged() const { return m_changed; }
  void ClearChanged() { m_changed = false; }

  /// The job-file record that holds this record's values: all but its own id and that of its external-file record.
  [[nodiscard]] jobfile::CSurveyFileRecordBasemap ToJobRecord() const;

 private:
  template <class Value>
  void Set(Value& field, const Value& value) {
    if (field == value) return;
    field = value;
    m_changed = true;
  }
  [[nodiscard]] LayerFlags* FindLayer(const QString& name);

  mutable RecordHeader m_header{.kind = RecordKind::Basemap};
  std::int32_t m_loadedId = 0;
  std::int32_t m_sortOrder = 0;
  QString m_fileName;
  bool m_visible = false;
  platform::ColorRef m_lineColor = 0;
  bool m_filled = false;
  platform::ColorRef m_fillColor = 0;
  std::int32_t m_pointSymbol = 0;
  bool m_orientationOn = false;
  jobfile::DistanceUnit m_units = jobfile::DistanceUnit::Metres;
  bool m_hasUnits = false;
  geometry::Mat3x3 m_matrix;
  Layers m_layers;
  jobfile::CDbId m_recordId;
  jobfile::FilePosition m_storedPosition = 0;
  bool m_changed = true;
};

}  // namespace corvane
