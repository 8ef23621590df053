/*
 * Keeps each drawing, read whole by a supplied reader, in a table keyed by handle, and hands its
 * elements out one at a time. Open fills an entry, ReadFeature advances its cursor, and Close
 * drops it with the elements not yet handed out. One mutex guards the table, the next handle and
 * the last error.
 */
#include "basemaps/plugin/vector_plugin.h"

#include <QFile>

#include "platform/files/paths.h"

namespace basemaps {

using imaging::FFHandle;

bool ReadDrawingFile(const QString& path, BytesReader read, Drawing& drawing, VectorError& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = VectorError::CannotOpen;
    return false;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFile::NoError) {
    error = VectorError::CannotOpen;
    return false;
  }
  return read(bytes, drawing, error);
}

FFHandle VectorPlugin::Open(const imaging::FFVariant& path) {
  Drawing drawing;
  // Stands when the path is no string or names no file, since the reader then never runs.
  VectorError error = VectorError::CannotOpen;
  const QString found = path.HoldsString() ? platform::ResolvePath(path.text) : QString();
  const bool isRead = !found.isEmpty() && platform::FileExists(found) && m_read(found, drawing, error);
  const bool geodetic = isRead && (m_geodetic || (m_isGeodeticFile && m_isGeodeticFile(found)));

  // Reading comes before the lock, so a long read does not hold up calls on other handles.
  const std::scoped_lock lock(m_mutex);
  if (!isRead) {
    m_lastError = error;
    return imaging::kNoFile;
  }
  m_lastError = VectorError::None;
  const FFHandle handle = m_nextHandle++;
  m_files.emplace(handle, OpenDrawing{std::move(drawing), geodetic});
  return handle;
}

bool VectorPlugin::IsGeodetic(FFHandle file) const {
  const std::scoped_lock lock(m_mutex);
  const auto open = m_files.find(file);
  return open == m_files.end() ? m_geodetic : open->second.geodetic;
}

bool VectorPlugin::Close(FFHandle file) {
  const std::scoped_lock lock(m_mutex);
  return m_files.erase(file) > 0;
}

int VectorPlugin::LastError() const {
  const std::scoped_lock lock(m_mutex);
  return static_cast<int>(m_lastError);
}

geometry::CCADElement* VectorPlugin::ReadFeature(FFHandle file) {
  const std::scoped_lock lock(m_mutex);
  const auto open = m_files.find(file);
  if (open == m_files.end() || open->second.next >= open->second.elements.size()) return nullptr;
  // The emptied slot stays in the vector, so the size that GetLoadProgress divides by is
  // unchanged.
  return open->second.elements[open->second.next++].release();
}

int VectorPlugin::GetLoadProgress(FFHandle file) const {
  const std::scoped_lock lock(m_mutex);
  const auto open = m_files.find(file);
  // An empty drawing counts as done, which also avoids dividing by zero; 1 of 3 elements gives 33.
  if (open == m_files.end() || open->second.elements.empty()) return 100;
  return static_cast<int>(open->second.next * 100 / open->second.elements.size());
}

}  // namespace basemaps
