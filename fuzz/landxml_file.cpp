// LandXML files from other programs: their points, alignments, parcels and surfaces.
#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include "corvane/exchange/landxml/landxml_alignments.h"
#include "corvane/exchange/landxml/landxml_document.h"
#include "corvane/exchange/landxml/landxml_parcels.h"
#include "held_progress.h"
#include "platform/unset.h"

namespace {

QString Place(const char* name, QByteArrayView bytes) {
  const QString path = QDir::temp().filePath(QString::fromLatin1(name));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes.data(), bytes.size()) != bytes.size())
    std::abort();
  return path;
}

/// Asks every component for what the import asks of it, which reckons curves and follows references.
void WalkGeometry(const corvane::CLandXMLCoordGeom& geometry) {
  for (const auto& component : geometry.GetComponents()) {
    std::ignore = component->GetStart(0.3048);
    std::ignore = component->GetEnd(0.3048);
    std::ignore = component->CheckPoints();
    if (const auto* curve = dynamic_cast<const corvane::CLandXMLCoordGeomCurve*>(component.get()))
      std::ignore = curve->GetArc();
  }
}

void WalkParcels(const corvane::CLandXMLParcels& parcels) {
  for (const auto& parcel : parcels.GetParcels()) {
    WalkGeometry(parcel->GetCoordGeom());
    WalkParcels(parcel->GetChildParcels());
  }
}

/// The named points as a LandXML file of their own: the name, and northing, easting and elevation in their shortest
/// texts that read back the same. Names that XML cannot hold in an attribute are left out.
QByteArray PointsFile(const corvane::CLandXML& document) {
  QByteArray text = "<?xml version=\"1.0\"?>\n<LandXML><CgPoints>\n";
  const auto number = [](double value) { return QString::number(value, 'g', 17); };
  for (const corvane::CLandXMLCgPoint* point : document.GetNamedPoints()) {
    const QString& name = point->GetName();
    const bool isPlain = std::all_of(name.begin(), name.end(), [](QChar c) { return c >= u' ' && !c.isSurrogate(); });
    const auto location = point->GetCoordinates();
    if (!isPlain || !location) continue;
    QString coordinates = number(location->y) + u' ' + number(location->x);
    if (platform::IsSet(location->z)) coordinates += u' ' + number(location->z);
    text += "<CgPoint name=\"" + name.toHtmlEscaped().toUtf8() + "\">" + coordinates.toUtf8() + "</CgPoint>\n";
  }
  return text + "</CgPoints></LandXML>\n";
}

/// The points that a file gives, written as a file of their own, read back the same, to the last bit.
void CheckRoundTrip(const corvane::CLandXML& document) {
  const QByteArray text = PointsFile(document);
  corvane::CLandXML again;
  QString warnings;
  if (!again.LoadFile(Place("rewritten.xml", text), warnings) || PointsFile(again) != text) std::abort();
}

}  // namespace

// The reading shows its progress, which needs the application. It is kept to the end of the process: destroyed among
// the exit handlers, after Qt's own, it would crash.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QApplication* const application = new QApplication(*argc, *argv);
  std::ignore = application;
  corvane::fuzzing::HoldProgressOpen();
  return 0;
}

// A LandXML file, whatever it holds, is read or refused: never a crash. Its named points, written again, read back
// the same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString path = Place("fuzzed.xml", {reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)});
  corvane::CLandXML document;
  document.m_loadRoadAlignments = true;
  document.m_loadSurfaces = true;
  QString warnings;
  // After the reading, whether it took the file or refused it with an exception: the first run may be the last.
  const auto closeAtExit = qScopeGuard([] { corvane::fuzzing::CloseProgressFirstAtExit(); });
  try {
    if (!document.LoadFile(path, warnings)) return 0;
    for (const corvane::CLandXMLCgPoint* point : document.GetNamedPoints()) std::ignore = point->GetCoordinates();
    CheckRoundTrip(document);
    for (const auto& alignments : document.GetAlignmentSets()) {
      for (const auto& alignment : alignments->GetAlignments()) WalkGeometry(alignment->GetCoordGeom());
    }
    for (const auto& parcels : document.GetParcelSets()) WalkParcels(*parcels);
  } catch (const corvane::CXMLException& error) {
    if (error.GetMessage().isEmpty()) std::abort();
  }
  return 0;
}
