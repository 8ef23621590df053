/*
 * Finds the grid files that the coordinate system names in the geodata folder and puts the
 * engine's last error into words. Opened RTD files are kept by name in m_rtdFiles, which lookup
 * and registration share. The error text starts from m_error and, for file errors, runs the
 * matching check again to collect the names to show.
 */
#include <QFileInfo>

#include "corvane/coordsys/files/geodata_files.h"
#include "corvane/coordsys/files/rtd_file.h"
#include "corvane/coordsys/projection_engine.h"
#include "framework/text/resource_strings.h"

namespace corvane {

namespace {

constexpr TextId kZoneFilesMissing{17175};
constexpr TextId kDatumFilesMissing{17176};
constexpr TextId kChangeNotStored{8984};
constexpr auto kGridFileSeparator = " \\ ";

bool IsPlainFile(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && info.isFile();
}

}  // namespace

// A cached name is answered without looking at the disk. Failures are not cached, so a file that
// is put into the folder later is found by the next call.
std::shared_ptr<const CRTDFile> CProjectionEngine::GetRtdFile(const QString& name) {
  if (name.isEmpty()) return nullptr;
  if (const auto cached = m_rtdFiles.find(name); cached != m_rtdFiles.end()) return cached->second;
  // The name is appended as it is, so the folder text has to end in a separator.
  const QString path = GetGeodataFolder() + name;
  if (!IsPlainFile(path)) return nullptr;
  auto file = std::make_shared<CRTDFile>();
  if (!file->Open(path)) return nullptr;
  m_rtdFiles.emplace(name, file);
  return file;
}

// The first file under a name wins: a second one is dropped and the call still returns true.
bool CProjectionEngine::RegisterRtdFile(const QString& name, std::shared_ptr<const CRTDFile> file) {
  if (m_rtdFiles.contains(name)) return true;
  if (!file || !file->IsLoaded()) return false;
  // Saves only where the folder has no file of that name; one already there is neither overwritten
  // nor compared. A failed save leaves the name unregistered.
  if (!IsPlainFile(GetGeodataFolder() + name) && !file->Save()) return false;
  m_rtdFiles.emplace(name, std::move(file));
  return true;
}

bool CProjectionEngine::AttachRtdFile(std::shared_ptr<const CRTDFile> file) {
  if (!file || !m_primary.HasRecord()) return false;
  return Succeeded(m_primary.SetRtdFile(std::move(file)));
}

bool CProjectionEngine::CheckZoneGridFiles(ZoneGridFiles& names) const {
  // A localization passes before the record is looked at, and the names stay as the caller gave
  // them.
  if (m_horizontalMode == static_cast<int>(HorizontalProjectionMode::Localization)) return true;
  if (!m_primary.HasRecord()) return false;
  return m_primary.CheckZoneFiles(GetGeodataFolder(), names);
}

bool CProjectionEngine::CheckDatumGridFiles(GridDatumFiles& names) const {
  if (!m_primary.HasRecord()) return false;
  return m_primary.CheckDatumFiles(GetGeodataFolder(), names);
}

QStringList CProjectionEngine::ListGridFiles() const {
  QStringList names;
  if (const auto zone = m_primary.GetZoneParameters(GridFileCheck::On)) {
    if (zone->mask.testFlag(ZoneField::GridFileOne)) names << zone->gridFileOne;
    if (zone->mask.testFlag(ZoneField::GridFileTwo)) names << zone->gridFileTwo;
  }
  // A grid datum and an RTD file exclude each other here: a grid datum whose files cannot be read
  // adds nothing, even if the record has an RTD file.
  if (m_primary.GetDatumKind() == DatumType::Grid) {
    if (const auto files = m_primary.GetGridDatumFiles()) {
      for (const QString& name : {files->latitude, files->longitude, files->vertical.value_or(QString())}) {
        if (!name.isEmpty()) names << name;
      }
    }
  } else if (m_primary.HasRtdFile()) {
    names << m_primary.GetRtdFileName();
  }
  if (m_primary.HasGeoid()) names << m_primary.GetGeoidName();
  return names;
}

bool CProjectionEngine::IsGridFileZoneKind(ZoneType kind) {
  switch (kind) {
    case ZoneType::ObliqueMercatorAngle:
    case ZoneType::UnitedKingdomNationalGrid:
    case ZoneType::Denmark:
    case ZoneType::ProjectionGrid:
      return true;
    default:
      return false;
  }
}

QString CProjectionEngine::GetStoreFailureText() const {
  // A store can be refused while m_error still holds a success; the general text then stands in
  // for an error text that would have no reason to give.
  return Failed(m_error.result) ? GetErrorText() : LoadResourceString(kChangeNotStored);
}

QString CProjectionEngine::GetErrorText() const {
  QString text = FormatCoordinateSystemError(m_error.kind, m_error.result);
  const QString folder = GetGeodataFolder();
  switch (m_error.kind) {
    case ProjectionErrorKind::ZoneFilesMissing: {
      ZoneGridFiles names;
      // Only the names of the missing files are wanted here: the check's failure is the error this text describes.
      (void)CheckZoneGridFiles(names);
      // Both names stay empty in a localization, whose check returns at once, and the sentence is
      // then left out.
      if (!names.first.isEmpty() || !names.second.isEmpty()) {
        text += ' ' + FormatResourceStringValue(kZoneFilesMissing, names.first, names.second, folder);
      }
      break;
    }
    case ProjectionErrorKind::DatumFilesMissing: {
      GridDatumFiles names;
      // Only the names of the missing files are wanted here: the check's failure is the error this text describes.
      (void)CheckDatumGridFiles(names);
      // Blanks let the names wrap.
      const auto wrappable = [](QString name) { return name.replace('-', ' '); };
      text += ' ' + FormatResourceStringValue(kDatumFilesMissing, wrappable(names.latitude), wrappable(names.longitude),
                                              wrappable(names.vertical.value_or("")), folder);
      break;
    }
    case ProjectionErrorKind::BlockRefused: {
      // The blank leads the list, and without a file would stand alone before whatever follows the text.
      const QStringList names = ListGridFiles();
      if (!names.isEmpty()) text += ' ';
      for (const QString& name : names) text += kGridFileSeparator + name;
      break;
    }
    default:
      break;
  }
  return text;
}

}  // namespace corvane
