/*
 * Recognises a control data sheet by a marker text near its start, passes it to the reader for
 * that kind, and keeps the resulting marks by name. Open first tries the file as UTF-16 XML and
 * otherwise tests its first lines one by one until DetectKind sets the kind that ReadByKind
 * switches on. Each mark holds its positions by key, and its preferred key selects the one that
 * the height rules look at.
 */
#include "corvane/gnss/gps_data_sheet.h"

#include <QFile>
#include <QStringDecoder>

#include "framework/files/buffered_file.h"
#include "platform/files/paths.h"

namespace corvane {
namespace {

/// The head in which a report names its kind: so many lines, and no more lines once they hold so many characters.
constexpr int kHeadLines = 6;
constexpr qsizetype kHeadCharacters = 1024;

constexpr char kOpusXmlMarker[] = "<OPUS_SOLUTION";

// A marker may stand anywhere in the line but must match exactly, run of blanks included; the
// first match in table order wins.
constexpr struct {
  const char* marker;
  DataSheetKind kind;
} kKindMarkers[] = {
    {kOpusXmlMarker, DataSheetKind::OpusXml},
    {"NGS OPUS-RS SOLUTION REPORT", DataSheetKind::OpusRapidStatic},
    {"1        National Geodetic Survey", DataSheetKind::NgsDatasheet},
};

/// Whether the file is an XML report saved again in UTF-16, as an editor saves "Unicode": its head, read a byte at a
/// time, names no kind. Its reader takes the encoding from the mark.
bool IsOpusXmlInUtf16(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // UTF-16 takes two bytes for a unit, so 2048 bytes cover about the same 1024 characters as the
  // line-by-line test.
  const QByteArray head = file.read(2 * kHeadCharacters);
  const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(head);
  // Without a byte order mark there is no encoding, and a UTF-8 mark is not accepted here either;
  // both go on to the line-by-line test.
  if (!encoding || (*encoding != QStringConverter::Utf16LE && *encoding != QStringConverter::Utf16BE)) return false;
  const QString text = QStringDecoder(*encoding).decode(head);
  return text.contains(QLatin1String(kOpusXmlMarker));
}

}  // namespace

void CGpsDataSheetPoint::Clear() {
  m_Name.clear();
  m_Designation.clear();
  m_Properties.clear();
  m_Positions.clear();
  m_OrthometricHeight = platform::kUnset;
}

// Label and value are left as they were when the index is out of range.
bool CGpsDataSheetPoint::GetPropertyAt(int index, QString& label, QString& value) const {
  if (index < 0 || index >= static_cast<int>(m_Properties.size())) return false;
  label = m_Properties[index].label;
  value = m_Properties[index].value;
  return true;
}

bool CGpsDataSheetPoint::AddPosition(const QString& key, const DataSheetPosition& position) {
  return m_Positions.try_emplace(key, position).second;
}

bool CGpsDataSheetPoint::SetPosition(const QString& key, const DataSheetPosition& position) {
  const auto found = m_Positions.find(key);
  if (found == m_Positions.end()) return false;
  found->second = position;
  return true;
}

bool CGpsDataSheetPoint::GetPosition(const QString& key, DataSheetPosition& position) const {
  const auto found = m_Positions.find(key);
  if (found == m_Positions.end()) return false;
  position = found->second;
  return true;
}

// The preferred key survives Clear while the positions do not, so this is false until a position
// is added under that key again.
bool CGpsDataSheetPoint::GetPreferredPosition(DataSheetPosition& position) const {
  return GetPosition(m_PreferredKey, position);
}

void CGpsDataSheetPoint::GetPositionKeys(QStringList& keys) const {
  keys.clear();
  for (const auto& [key, position] : m_Positions) keys.append(key);
}

// Only the preferred position is consulted: an orthometric height beside a preferred position
// without a height gives true, even if another position has one.
bool CGpsDataSheetPoint::HasOnlyOrthometricHeight() const {
  if (!platform::IsSet(m_OrthometricHeight)) return false;
  DataSheetPosition preferred;
  return !GetPreferredPosition(preferred) || !platform::IsSet(preferred.height);
}

double CGpsDataSheetPoint::GetControlOrthometricHeight() const {
  return HasOnlyOrthometricHeight() ? m_OrthometricHeight : platform::kUnset;
}

bool CGpsDataSheet::Open(const QString& path) {
  // Marks and kind are reset before the path is checked, so a refused path leaves an empty sheet
  // of kind None. The stored path changes only once the file is open.
  Clear();
  m_Kind = DataSheetKind::None;
  if (path.isEmpty() || !platform::FileExists(path) || platform::FolderExists(path)) return false;
  framework::CFileCE file;
  if (!file.Open(path, platform::OpenMode::Read, framework::FileSharing::DenyWrite)) return false;
  m_Path = path;
  if (IsOpusXmlInUtf16(path)) {
    m_Kind = DataSheetKind::OpusXml;
    return ReadOpusXml(path);
  }

  int lines = 0;
  qsizetype characters = 0;
  QString line;
  while (file.ReadString(line)) {
    ++lines;
    characters += line.size();
    if (DetectKind(line)) return ReadByKind(file);
    // The limits are applied after the line has been tested, so a first line of 5000 characters is
    // still searched for a marker before the loop ends.
    if (lines >= kHeadLines || characters > kHeadCharacters) break;
  }
  return false;
}

bool CGpsDataSheet::DetectKind(const QString& line) {
  for (const auto& [marker, kind] : kKindMarkers) {
    if (line.contains(QLatin1String(marker))) {
      m_Kind = kind;
      return true;
    }
  }
  return false;
}

// The OPUS kinds are read by path, so the head lines already consumed do not matter to them; the
// datasheet reader continues from the file's current position.
bool CGpsDataSheet::ReadByKind(framework::CFileCE& file) {
  switch (m_Kind) {
    case DataSheetKind::OpusXml:
    case DataSheetKind::OpusRapidStatic:
      return ReadOpusXml(file.GetFilePath());
    case DataSheetKind::NgsDatasheet:
      return ReadNgsDatasheet(file);
    case DataSheetKind::None:
      break;
  }
  return false;
}

std::unique_ptr<CGpsDataSheetPoint> CGpsDataSheet::TakeFirstPoint() {
  if (m_Points.empty()) return nullptr;
  // Extracting the node removes the entry along with its name, so repeated calls empty the sheet
  // in name order.
  return std::move(m_Points.extract(m_Points.begin()).mapped());
}

QStringList CGpsDataSheet::GetPointNames() const {
  QStringList names;
  for (const auto& [name, point] : m_Points) names.append(name);
  return names;
}

const CGpsDataSheetPoint* CGpsDataSheet::FindPoint(const QString& name) const {
  const auto found = m_Points.find(name);
  return found == m_Points.end() ? nullptr : found->second.get();
}

CGpsDataSheetPoint& CGpsDataSheet::Store(std::unique_ptr<CGpsDataSheetPoint> point) {
  // The name is read before the pointer is moved and becomes the key, so a mark must be named
  // before it is stored; renaming it later would not move its entry.
  auto& stored = m_Points[point->GetName()];
  stored = std::move(point);
  return *stored;
}

void CGpsDataSheet::Remove(const CGpsDataSheetPoint& point) {
  const auto found = m_Points.find(point.GetName());
  // The address is compared as well as the name, so a different mark stored under the same name is
  // not erased. Erasing destroys the mark, and the caller's reference ends with it.
  if (found != m_Points.end() && found->second.get() == &point) m_Points.erase(found);
}

}  // namespace corvane
