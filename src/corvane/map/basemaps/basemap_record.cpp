/*
 * Holds one base map's settings in memory and converts them from and to the job file's record.
 * Edits raise a change mark, which stays up until ClearChanged. The placement is a forward matrix
 * with a separate switch, and its inverse is worked out only when GetPlacement is asked for it.
 * The layer setters keep the two flags of a layer in step, so that a hidden layer does not stay
 * selectable.
 */
#include "corvane/map/basemaps/basemap_record.h"

#include <algorithm>
#include <cmath>

#include "geometry/affine.h"
#include "jobfile/records/job_records.h"
#include "platform/files/paths.h"

namespace corvane {
namespace {

using jobfile::BasemapFlag;
using jobfile::BasemapFlags;
using jobfile::DistanceUnit;

constexpr double kSmallestMatrixElement = 1e-12;
constexpr std::int32_t kNoSymbol = -1;

std::int32_t SymbolOrFirst(std::int32_t symbol) {
  return symbol == kNoSymbol ? 0 : symbol;
}

// The table is read both ways: the constructor looks up the bits, ToJobRecord the unit.
struct UnitBits {
  DistanceUnit unit;
  BasemapFlag bits;
};
constexpr UnitBits kUnitBits[] = {{DistanceUnit::Metres, BasemapFlag::Metres},
                                  {DistanceUnit::InternationalFeet, BasemapFlag::InternationalFeet},
                                  {DistanceUnit::UsSurveyFeet, BasemapFlag::UsSurveyFeet}};

}  // namespace

BasemapFileKind GetBasemapFileKind(const QString& path) {
  static const std::pair<const char*, BasemapFileKind> kKinds[] = {
      {"shp", BasemapFileKind::Shp}, {"dxf", BasemapFileKind::Dxf},   {"dgn", BasemapFileKind::Dgn},
      {"rdf", BasemapFileKind::Rdf}, {"tif", BasemapFileKind::Image}, {"jpg", BasemapFileKind::Image},
      {"cr5", BasemapFileKind::Cr5}, {"job", BasemapFileKind::Job},   {"osm", BasemapFileKind::Osm}};
  const qsizetype dot = path.lastIndexOf(u'.');
  // A dot before the last separator belongs to a folder name: in "C:/maps.v2/site" the dot is at 7
  // and a slash follows at 10, so the file has no extension.
  if (dot < 0 || path.indexOf(u'/', dot) >= 0 || path.indexOf(u'\\', dot) >= 0) return BasemapFileKind::Other;
  const QString extension = path.mid(dot + 1).toLower();
  for (const auto& [name, kind] : kKinds) {
    if (extension == QLatin1StringView(name)) return kind;
  }
  return BasemapFileKind::Other;
}

CBasemapRecord::CBasemapRecord(std::int32_t loadedId, std::int32_t sortOrder, const QString& fileName, bool visible,
                               platform::ColorRef lineColor, bool filled, platform::ColorRef fillColor,
                               std::int32_t pointSymbol) {
  Reset();
  m_loadedId = loadedId;
  m_sortOrder = sortOrder;
  m_fileName = fileName;
  m_visible = visible;
  m_lineColor = lineColor;
  m_filled = filled;
  m_fillColor = fillColor;
  m_pointSymbol = SymbolOrFirst(pointSymbol);
  ClearOrientation();
}

// Reset runs first, so the record starts as changed, not loaded and with stored position 0; code
// that reads a job has to set the position and clear the change mark itself.
CBasemapRecord::CBasemapRecord(const jobfile::CSurveyFileRecordBasemap& record,
                               const jobfile::CSurveyFileRecordExternalFile& file) {
  Reset();
  const BasemapFlags flags = record.m_BasemapFlags;
  m_sortOrder = record.m_SortOrder;
  m_fileName = platform::PlainFileName(file.m_fileName);
  m_visible = flags.testFlag(BasemapFlag::Visible);
  m_filled = flags.testFlag(BasemapFlag::Filled);
  m_orientationOn = flags.testFlag(BasemapFlag::Oriented);
  m_lineColor = record.m_LineColor;
  m_fillColor = record.m_FillColor;
  m_pointSymbol = SymbolOrFirst(record.m_PointSymbol);
  m_recordId = record.GetId();

  // The masked bits must equal one table entry exactly; any other value leaves the units unset,
  // and the Metres from Reset is then no more than a default.
  const auto unitBits = static_cast<BasemapFlag>((flags & BasemapFlag::UnitMask).toInt());
  for (const auto& [unit, bits] : kUnitBits) {
    if (bits == unitBits) {
      m_units = unit;
      m_hasUnits = true;
    }
  }

  if (m_orientationOn) {
    m_matrix.elements = record.m_Affine;
  } else {
    // Reset leaves the matrix alone, so it is zeroed here.
    ClearOrientation();
  }
  // Of two layers with the same name, emplace keeps the first.
  for (const jobfile::CSurveyFileBasemapLayer& layer : record.m_layers) {
    m_layers.emplace(layer.m_layerName, layer.m_layerFlags);
  }
}

void CBasemapRecord::Reset() {
  m_loadedId = 0;
  m_sortOrder = 0;
  m_fileName.clear();
  m_visible = m_filled = m_orientationOn = false;
  m_lineColor = m_fillColor = 0;
  m_pointSymbol = 0;
  m_units = DistanceUnit::Metres;
  m_hasUnits = false;
  m_recordId = {};
  m_storedPosition = 0;
  m_changed = true;
}

void CBasemapRecord::SetStyle(platform::ColorRef lineColor, platform::ColorRef fillColor, bool filled,
                              std::int32_t pointSymbol) {
  SetLineColor(lineColor);
  SetFillColor(fillColor);
  SetFilled(filled);
  SetPointSymbol(pointSymbol);
}

// The test of m_hasUnits matters: choosing metres on a fresh record, where m_units is already
// Metres, still counts as a change.
void CBasemapRecord::SetUnits(DistanceUnit units) {
  if (m_hasUnits && m_units == units) return;
  m_units = units;
  m_hasUnits = true;
  m_changed = true;
}

// Looks at the elements alone and not at the switch, so a placement that is switched off still
// counts.
bool CBasemapRecord::HasOrientationMatrix() const {
  return std::ranges::any_of(m_matrix.elements, [](double e) { return std::abs(e) >= kSmallestMatrixElement; });
}

void CBasemapRecord::ClearOrientation() {
  m_orientationOn = false;
  m_matrix.SetToZero();
  m_changed = true;
}

void CBasemapRecord::SetOrientation(const geometry::CAffine& placement) {
  m_matrix = placement.GetForward();
  m_orientationOn = true;
  m_changed = true;
}

// Inverse works in place, so a copy is inverted and the forward matrix stays intact. An all-zero
// matrix has no inverse and gives the placement as constructed.
geometry::CAffine CBasemapRecord::GetPlacement() const {
  geometry::CAffine placement;
  geometry::Mat3x3 reverse = m_matrix;
  if (!reverse.Inverse()) return placement;
  placement.SetToIdentity();
  placement.SetForward(m_matrix);
  placement.SetReverse(reverse);
  return placement;
}

CBasemapRecord::LayerFlags* CBasemapRecord::FindLayer(const QString& name) {
  const auto found = m_layers.find(name);
  return found == m_layers.end() ? nullptr : &found->second;
}

bool CBasemapRecord::AddLayer(const QString& name, LayerFlags flags) {
  if (!m_layers.emplace(name, flags).second) return false;
  m_changed = true;
  return true;
}

bool CBasemapRecord::IsLayerVisible(const QString& name) const {
  const auto found = m_layers.find(name);
  return found != m_layers.end() && found->second.testFlag(LayerFlag::Visible);
}

bool CBasemapRecord::IsLayerSelectable(const QString& name) const {
  const auto found = m_layers.find(name);
  return found != m_layers.end() && found->second.testFlags(kVisibleAndSelectable);
}

// Hiding drops both flags and showing brings back Visible alone, so a selectable layer that is
// hidden and shown again has to be made selectable anew.
bool CBasemapRecord::SetLayerVisible(const QString& name, bool on) {
  LayerFlags* flags = FindLayer(name);
  if (!flags) return false;
  if (on != flags->testFlag(LayerFlag::Visible)) m_changed = true;
  if (on) {
    *flags |= LayerFlag::Visible;
  } else {
    *flags &= ~kVisibleAndSelectable;
  }
  return true;
}

bool CBasemapRecord::SetLayerSelectable(const QString& name, bool on) {
  LayerFlags* flags = FindLayer(name);
  if (!flags) return false;
  // Compared with both flags together: a layer with Visible alone is not yet selectable, so
  // turning it on is a change.
  if (on != flags->testFlags(kVisibleAndSelectable)) m_changed = true;
  if (on) {
    *flags |= kVisibleAndSelectable;
  } else {
    flags->setFlag(LayerFlag::Selectable, false);
  }
  return true;
}

jobfile::CSurveyFileRecordBasemap CBasemapRecord::ToJobRecord() const {
  jobfile::CSurveyFileRecordBasemap record;
  BasemapFlags flags;
  flags.setFlag(BasemapFlag::Visible, m_visible);
  flags.setFlag(BasemapFlag::Filled, m_filled);
  flags.setFlag(BasemapFlag::Oriented, m_orientationOn);
  // Without chosen units no unit bit is written, so that reading the record back leaves them unset
  // too.
  if (m_hasUnits) {
    for (const auto& [unit, bits] : kUnitBits) {
      if (unit == m_units) flags |= bits;
    }
  }
  record.m_BasemapFlags = flags;
  record.m_SortOrder = m_sortOrder;
  record.m_LineColor = m_lineColor;
  record.m_FillColor = m_fillColor;
  record.m_PointSymbol = m_pointSymbol;
  // Written even while the orientation is off; the constructor that reads it takes the matrix only
  // with the Oriented flag.
  record.m_Affine = m_matrix.elements;
  for (const auto& [name, layerFlags] : m_layers) record.m_layers.push_back({name, layerFlags});
  return record;
}

}  // namespace corvane
