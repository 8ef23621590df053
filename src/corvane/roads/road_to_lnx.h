#pragma once

// A road read from a legacy road file, turned into the alignment, templates and template applications of a
// road-XML road record. Superelevation and widening become templates generated at sampled stations.

#include <vector>

#include <QString>

#include "corvane/namespace.h"

namespace jobfile {
struct CSurveyFileRecordLnxRoad;
struct CSurveyFileLnxHorzAlignSeg;
struct CSurveyFileLnxVertAlignSeg;
struct CSurveyFileLnxApplyTemplate;
struct CSurveyFileLnxTemplate;
struct LnxCoordinate;
enum class LnxSpiralType : std::int32_t;
enum class LnxStartKeyin : std::int32_t;
}  // namespace jobfile

namespace corvane {

class CPolyRecord;
class CLegacyRoadRecord;

/// The horizontal groups, and where the alignment starts and ends. False only without an alignment.
[[nodiscard]] bool ConvertHorizontalAlignmentToLnx(const CPolyRecord* alignment,
                                                   std::vector<CSurveyFileLnxHorzAlignSeg>& groups,
                                                   LnxSpiralType& spiralType, double& startStation, double& endStation,
                                                   LnxStartKeyin& startKeyin, LnxCoordinate& startPoint);
/// The vertical groups: points at the grade breaks, parabolas between them, grades in per cent. Both stations are
/// unset for an alignment without a profile. False only without an alignment.
[[nodiscard]] bool ConvertVerticalAlignmentToLnx(const CPolyRecord* alignment,
                                                 std::vector<CSurveyFileLnxVertAlignSeg>& groups, double& startStation,
                                                 double& endStation);
/// The grade (a ratio) from one profile point to another: unset when either is unset or they are the same point,
/// 99999999.99 when one lies straight above the other.
[[nodiscard]] double GradeBetweenProfilePoints(double station1, double elevation1, double station2, double elevation2);
[[nodiscard]] bool IsSingleCharacter(const QString& text, QChar character);

/// A template name in use, and the station where it was first used.
struct TemplteName {
  QString name;
  double station = 0.0;
};

/// The template names that template applications use and that have not been written yet. Names are upper case.
class CTemplteNameList {
 public:
  [[nodiscard]] int Find(const QString& name) const;
  void Add(const QString& name, double station);
  void RemoveAt(int position);
  [[nodiscard]] bool IsEmpty() const { return m_names.empty(); }
  [[nodiscard]] const std::vector<TemplteName>& Names() const { return m_names; }

 private:
  std::vector<TemplteName> m_names;
};

/// A station at which superelevation or widening is sampled, and what applies there on each side.
struct CStationTo_Left_Right_SE_Widen {
  double station = -9.99e27;
  bool leftSampled = false;
  bool leftSuperelevation = false;
  bool leftWidening = false;
  bool rightSampled = false;
  bool rightSuperelevation = false;
  bool rightWidening = false;
};
using SampleStationList = std::vector<CStationTo_Left_Right_SE_Widen>;

/// The template applications from the start station on, with those at the sampled superelevation and widening
/// stations. False without a road or when a side has no template at the start station.
[[nodiscard]] bool ConvertApplyTemplatesToLnx(CLegacyRoadRecord* road, double startStation, CTemplteNameList& names,
                                              SampleStationList& samples,
                                              std::vector<CSurveyFileLnxApplyTemplate>& applications);
/// The templates that the applications name, each once, and those generated at the sampled stations.
[[nodiscard]] bool ConvertTemplatesToLnx(CLegacyRoadRecord* road, CTemplteNameList& names,
                                         const SampleStationList& samples,
                                         std::vector<CSurveyFileLnxTemplate>& templates);

/// The name of a template generated for a station and side, such as 15+34.5000LS.
[[nodiscard]] QString GeneratedTemplateName(double station, QChar side, bool superelevation, bool widening);

}  // namespace corvane
