#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QHash>

#include "corvane/exchange/landxml/landxml_element.h"
#include "corvane/exchange/landxml/landxml_points.h"

// The document of a LandXML file: the element tree that a load builds, with the file's units and its points by name.

namespace corvane {

class CLandXMLAlignment;
class CLandXMLAlignments;
class CLandXMLParcels;
class CLandXMLSurfaces;
class ProgressScope;

/// The "Units" element. Its "Metric" child, or else its "Imperial" one, names the units of the whole file.
class CLandXMLUnits final : public CLandXMLElement {
 public:
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override { return Load(node, document); }
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  // The unit names as the file gives them. Those the element must have raise a message when they are missing.
  [[nodiscard]] QString GetLinearUnit() const;
  [[nodiscard]] QString GetAreaUnit() const;
  [[nodiscard]] QString GetVolumeUnit() const;
  [[nodiscard]] QString GetAngularUnit() const;
  [[nodiscard]] QString GetDirectionUnit() const;
  [[nodiscard]] QString GetTemperatureUnit() const;
  [[nodiscard]] QString GetPressureUnit() const;

 private:
  [[nodiscard]] CXMLElement GetSystem() const;
  [[nodiscard]] QString GetUnit(const char* name, TextId missing) const;
};

/// The root "LandXML" element and the tree below it. Made for one file: set the load options, LoadFile() once, walk
/// the tree, destroy. LoadFile() raises CXMLException for a file that it refuses with a message.
class CLandXML final : public CLandXMLElement {
 public:
  CLandXML();
  CLandXML(const CLandXML&) = delete;
  CLandXML& operator=(const CLandXML&) = delete;
  ~CLandXML() override;

  /// Marks a CgPoint as being read, so that a "pntRef" that leads back to it finds no point instead of reading it
  /// again.
  class PointBeingRead {
   public:
    PointBeingRead(CLandXML* document, const CXMLElement& node);
    PointBeingRead(const PointBeingRead&) = delete;
    PointBeingRead& operator=(const PointBeingRead&) = delete;
    ~PointBeingRead();

   private:
    CLandXML* m_document;
  };

  void Clear() override;
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  /// Opens and reads the file. False when a reader refused the content without a message; `warnings` then is
  /// unchanged, and otherwise names what the file holds that is not read, or is empty.
  [[nodiscard]] bool LoadFile(const QString& path, QString& warnings);
  /// The reader used when only surfaces are wanted: a surface collection that fails is dropped.
  [[nodiscard]] bool ReadSurfacesOnly(const CXMLElement& node);

  /// The point of that name, compared without regard to case. With `loadOnDemand`, one that has not been read yet is
  /// looked for below the "CgPoints" of the file and read.
  [[nodiscard]] CLandXMLCgPoint* FindCgPoint(const QString& name, bool loadOnDemand);
  /// Whether a "CgPoint" of exactly that name lies below the "CgPoints" of the file, read or not.
  [[nodiscard]] bool HoldsCgPoint(const QString& name) const;
  /// Whether the "CgPoint" of exactly that name is being read, waiting for a point that it names.
  [[nodiscard]] bool IsCgPointBeingRead(const QString& name) const;
  /// How many points a "pntRef" may lead through, each naming the next, before the file is refused: a survey names a
  /// point through one or two others, and each step is a read that waits for the next.
  static constexpr int kMostChainedPoints = 1000;
  /// Adds a line to the warnings that LoadFile() gives: something was read, but not all of it.
  void AddWarning(const QString& warning) { m_warnings.append(warning); }
  /// Takes over a point that has been read, under its name or among the unnamed points.
  CLandXMLCgPoint* AddCgPoint(std::unique_ptr<CLandXMLCgPoint> point);
  [[nodiscard]] CLandXMLAlignment* FindAlignment(const QString& name) const;
  /// False when an alignment of that name is known.
  bool AddAlignment(const QString& name, CLandXMLAlignment& alignment);

  /// In the order of their names.
  [[nodiscard]] std::vector<const CLandXMLCgPoint*> GetNamedPoints() const;
  [[nodiscard]] std::vector<const CLandXMLCgPoint*> GetUnnamedPoints() const;
  [[nodiscard]] int GetCgPointCount() const { return static_cast<int>(m_namedPoints.size()); }
  [[nodiscard]] int GetUnnamedCgPointCount() const { return static_cast<int>(m_unnamedPoints.size()); }

  [[nodiscard]] const CLandXMLUnits& GetUnits() const { return m_units; }
  [[nodiscard]] const auto& GetCgPointGroups() const { return m_cgPointGroups; }
  [[nodiscard]] const auto& GetAlignmentSets() const { return m_alignmentSets; }
  [[nodiscard]] const auto& GetParcelSets() const { return m_parcelSets; }
  [[nodiscard]] const auto& GetSurfaceSets() const { return m_surfaceSets; }
  [[nodiscard]] const QString& GetPath() const { return m_path; }

  // What a load reads, set before LoadFile().
  bool m_loadPoints = true;
  /// Alignments alone, for roads.
  bool m_loadRoadAlignments = false;
  /// Alignments and parcels.
  bool m_loadAlignments = true;
  bool m_loadSurfaces = false;
  /// Only takes part in the choice of the surfaces-only reader.
  bool m_loadOtherData = false;

 private:
  struct NoCase {
    bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
  };

  [[nodiscard]] bool ReadFirstPass(ProgressScope& progress);
  [[nodiscard]] bool ReadSecondPass(ProgressScope& progress);
  [[nodiscard]] bool ReadSurvey(const CXMLElement& survey);
  [[nodiscard]] bool IsBeingRead(const CXMLElement& node) const;
  /// The first "CgPoint" element of each name below the "CgPoints" of the file, gathered in one walk when a point is
  /// first looked for, so that each "pntRef" costs a look-up and not a search of the file.
  const QHash<QString, CXMLElement>& CgPointElements() const;
  void StopIfCancelled(ProgressScope& progress) const;

  CLandXMLUnits m_units;
  std::vector<std::unique_ptr<CLandXMLCgPoints>> m_cgPointGroups;
  std::vector<std::unique_ptr<CLandXMLAlignments>> m_alignmentSets;
  std::vector<std::unique_ptr<CLandXMLParcels>> m_parcelSets;
  std::vector<std::unique_ptr<CLandXMLSurfaces>> m_surfaceSets;
  QString m_path;
  std::vector<std::unique_ptr<CLandXMLCgPoint>> m_unnamedPoints;
  std::map<QString, std::unique_ptr<CLandXMLCgPoint>, NoCase> m_namedPoints;
  std::map<QString, CLandXMLAlignment*, NoCase> m_alignmentIndex;
  std::vector<CXMLElement> m_pointsBeingRead;
  QStringList m_warnings;
  mutable std::optional<QHash<QString, CXMLElement>> m_cgPointElements;
};

/// Checks, before anything is read, that the "LandXML" element has one "Units" and nothing that cannot be read. The
/// message says why when it has not, and otherwise names the content that is passed over, or is empty. With roadsRead
/// the station equations of the alignments that become roads are read, and are not named.
[[nodiscard]] bool CheckLandXMLContent(const CXMLElement& root, QString& message, bool roadsRead = false);

}  // namespace corvane
