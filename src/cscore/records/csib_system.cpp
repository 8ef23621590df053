/*
 * Opens a block through the engine, keeps the handle for the life of the object and answers
 * questions about the system. The constructor sets the search directories, opens the block and
 * then derives display settings and orientation once. The queries go through GetDefinition, which
 * gives null when nothing was opened, so a system that failed to open reports that it has no
 * projection, geoid or adjustments.
 */
#include "cscore/records/csib_system.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <variant>

#include "platform/files/native_names.h"

namespace cscore {
namespace {

using geodesy::DisplaySetting;
using geodesy::kNorthOrEast;
using geodesy::kSouthOrWest;

// Quadrants of positive grid directions.
constexpr std::int32_t kSouthWest = 1;
constexpr std::int32_t kNorthEast = 2;
constexpr std::int32_t kSouthEast = 3;
constexpr std::int32_t kNorthWest = 4;

// The false northing and easting among a projection's parameters.
constexpr std::size_t kFalseNorthingParameter = 2;
constexpr std::size_t kFalseEastingParameter = 3;

// Empty both when the engine has no parameter at this index and when the parameter is not a
// double, such as a text.
std::optional<double> ProjectionValue(geodesy::CsibHandle handle, std::size_t index) {
  const auto parameter = geodesy::csibGetProjectionParameter(handle, index);
  if (!parameter) return std::nullopt;
  if (const double* value = std::get_if<double>(&*parameter)) return *value;
  return std::nullopt;
}

}  // namespace

tCsibSystem::tCsibSystem(QByteArrayView block, const QString& searchDirectory)
    : m_Bytes(block.toByteArray()), m_SearchDirectory(searchDirectory) {
  const std::optional<QByteArray> directory = platform::EncodeFileName(searchDirectory);
  // A name that cannot be encoded leaves the system unopened, without touching the engine's search
  // directories.
  if (!directory) return;
  std::vector<std::filesystem::path> directories;
  if (!directory->isEmpty()) directories.emplace_back(directory->toStdString());
  // Comes before opening, so that files named in the block can be looked for in the right place.
  geodesy::csibSetSearchDirectories(directories);
  if (m_Bytes.isEmpty()) return;
  const auto handle = geodesy::csibOpenBlock(
      std::span(reinterpret_cast<const std::uint8_t*>(m_Bytes.constData()), static_cast<std::size_t>(m_Bytes.size())));
  if (!handle) return;
  m_Handle = *handle;
  RefreshDisplay();
}

tCsibSystem::~tCsibSystem() {
  // Closing a handle that this system opened cannot fail, and a closed one is no loss.
  if (m_Handle) static_cast<void>(geodesy::csibClose(*m_Handle));
}

// The result points into the engine's context for the handle. It is not the caller's to delete and
// should not be kept beyond this system.
const geodesy::tCsibDefinition* tCsibSystem::GetDefinition() const {
  if (!m_Handle) return nullptr;
  const auto context = geodesy::csibGetContext(*m_Handle);
  return context ? &(*context)->Definition() : nullptr;
}

bool tCsibSystem::HasMapProjection() const {
  const geodesy::tCsibDefinition* definition = GetDefinition();
  return definition && definition->projection.kind != geodesy::ProjectionKind::None;
}

bool tCsibSystem::HasGeoid() const {
  const geodesy::tCsibDefinition* definition = GetDefinition();
  return definition && definition->geoid.method != geodesy::GeoidMethod::None;
}

bool tCsibSystem::HasHorizontalAdjustment() const {
  const geodesy::tCsibDefinition* definition = GetDefinition();
  return definition && definition->horizontalAdjustment.has_value();
}

bool tCsibSystem::HasVerticalAdjustment() const {
  const geodesy::tCsibDefinition* definition = GetDefinition();
  return definition && definition->verticalAdjustment.has_value();
}

bool tCsibSystem::HasLocalHelmert() const {
  const geodesy::tCsibDefinition* definition = GetDefinition();
  return definition && definition->localHelmert.has_value();
}

void tCsibSystem::RefreshDisplay() {
  const geodesy::tCsibDefinition* definition = GetDefinition();
  if (!definition) return;
  const geodesy::tCsibDefinition& system = *definition;
  // Units, display code and height reference as the block gives them, where it gives one that is known.
  const tAziParameters given = tAziParameters::FromDisplaySettings(system.display);
  m_Display.SetHorizontalUnit(given.GetHorizontalUnit());
  m_Display.SetVerticalUnit(given.GetVerticalUnit());
  m_Display.SetDisplayCode(given.GetDisplayCode());
  m_Display.SetHeightReference(given.GetHeightReference());

  // A grid that counts south counts west as well, unless the block says east.
  const std::uint8_t easting = system[DisplaySetting::EastingDirection];
  // An easting direction that is neither value follows the northing. South with no easting given
  // yields west and quadrant 1, south with east yields 3, north with west yields 4, and everything
  // else yields 2.
  if (system[DisplaySetting::NorthingDirection] == kSouthOrWest) {
    m_Display.SetNorthingSouth(1);
    m_Display.SetEastingWest(easting == kNorthOrEast ? 0 : 1);
    m_Orientation.m_Quadrant = easting == kNorthOrEast ? kSouthEast : kSouthWest;
  } else {
    m_Display.SetNorthingSouth(0);
    m_Display.SetEastingWest(easting == kSouthOrWest ? 1 : 0);
    m_Orientation.m_Quadrant = easting == kSouthOrWest ? kNorthWest : kNorthEast;
  }

  const bool southAzimuth = system[DisplaySetting::AzimuthOrigin] == kSouthOrWest;
  m_Display.SetSouthAzimuth(southAzimuth ? 1 : 0);
  m_Orientation.m_Kind = southAzimuth ? tZoneOrientation::kHalfTurn : tZoneOrientation::kUnchanged;

  if (!HasMapProjection()) return;
  // Reading the handle is fine here because HasMapProjection is true only with an open one. A
  // value the engine cannot give leaves the member as it was.
  if (const auto north = ProjectionValue(*m_Handle, kFalseNorthingParameter)) m_Orientation.m_FalseNorthing = *north;
  if (const auto east = ProjectionValue(*m_Handle, kFalseEastingParameter)) m_Orientation.m_FalseEasting = *east;
}

tCsibParameters tCsibSystem::GetParameters() const {
  const geodesy::tCsibDefinition* definition = GetDefinition();
  return definition ? tCsibParameters::FromDefinition(*definition) : tCsibParameters{};
}

}  // namespace cscore
