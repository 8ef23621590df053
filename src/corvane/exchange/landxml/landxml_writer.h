#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <QSet>
#include <QString>
#include <QStringList>

#include "corvane/core/location.h"
#include "corvane/exchange/landxml_options.h"
#include "corvane/namespace.h"
#include "framework/files/buffered_file.h"
#include "framework/text/locale_settings.h"

// The LandXML 1.0 data file of a job: its points grouped by layer, its polylines and alignments with their geometry
// and profiles, on request the lines of one layer as parcels, and the feature attributes of all of them. The text is
// streamed to the file; no document tree is built.

namespace corvane {

class CCorvaneDoc;
class CKdlAttributeBuffer;
class CKdlData;
class CLayerRecord;
class CPolyRecord;
class ProgressScope;

/// One attribute of an element, its value already escaped.
struct CXmlAttribute {
  QString name;
  QString value;
};
using XmlAttributes = std::vector<CXmlAttribute>;

/// The element writers: the stack of open elements, the text of the file, and the geometry and feature elements.
class CVSaveXML {
 public:
  enum class DescriptionMode { Code = 0, Desc = 1 };

  CVSaveXML() = default;
  CVSaveXML(const CVSaveXML&) = delete;
  CVSaveXML& operator=(const CVSaveXML&) = delete;
  virtual ~CVSaveXML() = default;

  /// Whether the plain polylines of the layer are written as parcels.
  void SetOptions(bool parcelsFromLayer, QString layerName);
  /// The 8-bit code page of the file, which its declaration names; the user interface's until set.
  void SetCodePage(int codePage) { m_codePage = codePage; }

  DescriptionMode m_descriptionMode = DescriptionMode::Desc;

 protected:
  /// The value with &, <, >, ' and " escaped.
  [[nodiscard]] static CXmlAttribute MakeAttribute(const QString& name, const QString& value);
  [[nodiscard]] static CXmlAttribute MakeNumberAttribute(const QString& name, double value);

  void BeginElement(const QString& name, const XmlAttributes& attributes = {});
  void EndElement();
  /// Each line of the text, also the last, is written with a carriage return and line feed after it.
  void WriteText(const QString& text);

  /// File units per metre.
  [[nodiscard]] virtual double ConvertLength(double metres) const = 0;
  [[nodiscard]] virtual int GetPolylineNumber(const CPolyRecord& polyline) const = 0;

  void WritePointElement(const QString& name, const QString& pntRef, CLocation location);
  void WritePolylineAlignment(const CPolyRecord& polyline);
  void WriteAlignmentRecord(const CPolyRecord& alignment);
  void WriteCoordGeom(const CPolyRecord& polyline, bool withoutPointNames);
  void WriteProfile(const CPolyRecord& alignment);
  /// The point once, in a group of its own with a feature for each buffer that holds attributes, when there is one.
  void WriteCgPoint(const QString& name, const QString& description, CLocation location,
                    std::span<const CKdlAttributeBuffer> buffers = {});
  void WriteFeatureAttributes(const CKdlAttributeBuffer& buffer);
  void WriteParcel(const CPolyRecord& polyline);

  int m_codePage = framework::GetCodePage();
  bool m_parcelsFromLayer = false;
  QString m_parcelLayer;
  /// Written beside the chosen path, and renamed over it once whole.
  framework::CFileCE m_file;
  /// Set once a write fails; nothing more is written then.
  bool m_failed = false;
  /// The job's feature library, which says which attributes may be left empty; without one, any may.
  const CKdlData* m_library = nullptr;

 private:
  void WriteFeatureEntries(const CPolyRecord& polyline);
  void WriteAlignmentStart(const CPolyRecord& polyline);
  void WritePvi(const QString& element, const XmlAttributes& attributes, double station, double elevation);
  [[nodiscard]] CLocation Scaled(const CLocation& location) const;

  /// The name a point element refers to the point by: none for a point that the file does not hold.
  [[nodiscard]] QString ReferenceTo(const QString& pointName) const;

  QStringList m_elements;
  /// The names of the points written, which lines and alignments may refer to.
  QSet<QString> m_writtenPoints;

  friend class CVDataFileSaveXML;
};

enum class LandXmlFileWrite {
  Written,     ///< To its end, also after a cancel.
  NotCreated,  ///< No file could be made there.
  NotWritten,  ///< Not whole, as on a full card: whatever stood at the path is left as it was.
};

/// The writer of the open job's data file.
class CVDataFileSaveXML final : public CVSaveXML {
 public:
  /// The options of the export page.
  void SetWriterOptions(const LandXmlWriterOptions& options);
  [[nodiscard]] LandXmlFileWrite Write(const QString& path, int unit, CCorvaneDoc& document);
  /// The points of the last write that had no north and east, as a benchmark of an elevation alone, which a point of
  /// LandXML cannot be: they are left out.
  [[nodiscard]] const QStringList& GetPointsWithoutPosition() const { return m_pointsWithoutPosition; }
  /// The lines and alignments of the last write whose stations, lengths or places damage to the job put off the
  /// earth: they are left out.
  [[nodiscard]] const QStringList& GetLinesOffTheEarth() const { return m_linesOffTheEarth; }

 protected:
  [[nodiscard]] double ConvertLength(double metres) const override;
  [[nodiscard]] int GetPolylineNumber(const CPolyRecord& polyline) const override;

 private:
  void WriteHeader();
  [[nodiscard]] static XmlAttributes LayerNameAttributes(const CLayerRecord& layer);
  void WritePoints(ProgressScope& progress);
  void WriteAlignments(ProgressScope& progress);
  void WriteParcels(ProgressScope& progress);
  [[nodiscard]] std::vector<const CPolyRecord*> WrittenPolylines() const;
  [[nodiscard]] bool Cancelled(ProgressScope& progress);

  CCorvaneDoc* m_document = nullptr;
  int m_unit = 0;
  bool m_cancelled = false;
  int m_reservedCount = 0;
  QStringList m_pointsWithoutPosition;
  QStringList m_linesOffTheEarth;
};

}  // namespace corvane
