#include <map>
#include <random>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_point_store.h"
#include "corvane/exchange/drawing_export.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/job_features.h"
#include "corvane/features/point_code_summaries.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/selection.h"
#include "drawn_lines.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

using testing::ElementsAre;

constexpr char kLibrary[] = R"(<FeatureLibrary>
  <Features>
    <Feature code="FENCE" type="Line"/>
    <Feature code="BLD" type="Polygon"/>
    <Feature code="TREE" type="Point"/>
  </Features>
</FeatureLibrary>)";

/// KERB is not in the library.
constexpr const char* kKeys[] = {"FENCE1", "FENCE2", "BLD", "TREE", "KERB"};
constexpr const char* kCommands[] = {"", "", "", "st", "st", "close", "end", "nj"};

bool JoinsEveryPoint(const std::string& key) {
  return key != "TREE";
}

struct CodedPoint {
  std::string name;
  std::string key;
  std::string command;
};

/// The figures that a surveyor means by a sequence of coded points, worked out from the sequence alone. A line or
/// polygon, and a code the library lacks, joins each point to the one before; a Start begins a new figure, an End ends
/// the figure at its point, and a Close ends it at its point and goes back to the figure's first point. A point
/// feature joins only between a Start and the End or Close that ends it. A close that ends no figure of a line begins
/// one.
class FigureModel {
 public:
  void Add(const CodedPoint& point) {
    Figure& figure = m_figures[point.key];
    const bool joinsEvery = JoinsEveryPoint(point.key);
    const bool inFigure = joinsEvery ? !figure.points.empty() : figure.open;
    if (point.command == "nj") return;
    if (point.command == "st") {
      Finish(point.key);
      figure.points = {point.name};
      figure.open = true;
    } else if (point.command == "end") {
      if (inFigure) figure.points.push_back(point.name);
      Finish(point.key);
    } else if (point.command == "close") {
      if (inFigure) {
        figure.points.push_back(point.name);
        figure.points.push_back(figure.points.front());
        Finish(point.key);
      } else if (joinsEvery) {
        figure.points = {point.name};
      }
    } else if (inFigure || joinsEvery) {
      figure.points.push_back(point.name);
    }
  }

  /// Each figure of two points or more, as the job's polylines are listed.
  std::vector<std::string> Lines() {
    for (const auto& entry : m_figures) Finish(entry.first);
    std::ranges::sort(m_lines);
    return m_lines;
  }

 private:
  struct Figure {
    std::vector<std::string> points;
    bool open = false;
  };

  void Finish(const std::string& key) {
    Figure& figure = m_figures[key];
    if (figure.points.size() >= 2) {
      std::string line = key + ':';
      for (const std::string& name : figure.points) line += ' ' + name;
      m_lines.push_back(line);
    }
    figure = {};
  }

  std::map<std::string, Figure> m_figures;
  std::vector<std::string> m_lines;
};

std::vector<CodedPoint> RandomSequence(std::mt19937& random, int count) {
  std::uniform_int_distribution<std::size_t> key(0, std::size(kKeys) - 1);
  std::uniform_int_distribution<std::size_t> command(0, std::size(kCommands) - 1);
  std::vector<CodedPoint> points;
  for (int number = 1; number <= count; ++number) {
    points.push_back({std::to_string(number), kKeys[key(random)], kCommands[command(random)]});
  }
  return points;
}

/// A job with the library, in which points are stored with their codes as a surveyor stores them.
class LineworkRoundTrip : public testing::Test {
 protected:
  LineworkRoundTrip() { StartJob("Linework"); }

  void StartJob(const QString& name) {
    m_job.StartJob(name);
    QFile file(QFileInfo(m_job.GetJobFilePath()).dir().filePath("codes.kdl"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kLibrary);
    file.close();
    ASSERT_TRUE(m_job.FeatureRecords().LoadFeatureLibrary("codes.kdl"));
  }

  void Store(const std::vector<CodedPoint>& points, std::mt19937& random) {
    std::uniform_real_distribution<double> coordinate(0, 100);
    for (const CodedPoint& point : points) {
      const QString key = QString::fromStdString(point.key);
      ParsedFeatureCode parsed;
      ASSERT_TRUE(m_job.Features().Library()->ParseCode(key, parsed));
      CFeatureCodeInfoItem item{.definedName = parsed.definedName,
                                .userCode = parsed.userCode,
                                .lineworkCommand = QString::fromStdString(point.command)};
      item.attributes.SetCode(key);
      CNewKeyinPoint stored(m_job, QString::fromStdString(point.name), {},
                            {coordinate(random), coordinate(random), 10});
      stored.m_attributes = {item};
      ASSERT_TRUE(JobPointStore(m_job).StorePoint(stored)) << point.name;
    }
  }

  /// The points as the point list shows them: name, position and codes.
  QStringList PointList() const {
    QStringList list;
    for (const CPointRecord* point : m_job.GetPointDatabase().Points()) {
      const CLocation at = point->GetGridLocation();
      list << QStringLiteral("%1 %2 %3 %4 %5")
                  .arg(point->GetName())
                  .arg(at.x, 0, 'f', 4)
                  .arg(at.y, 0, 'f', 4)
                  .arg(at.z, 0, 'f', 4)
                  .arg(FormatPointFeatureCodes(m_job, point->GetName()));
    }
    return list;
  }

  /// The job's points and lines as a drawing file shows them: each entity with its vertices, in any order.
  QStringList Export() {
    const QString path = QFileInfo(m_job.GetJobFilePath()).dir().filePath("linework.dxf");
    CSelection selection(&m_job.GetRecordDatabase());
    selection.SelectAllOfKind(RecordKind::Point | RecordKind::Polyline);
    EXPECT_EQ(WriteDrawingFile(m_job, path, selection, {}), DrawingExportResult::Written);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    QStringList entities;
    bool inEntities = false;
    for (qsizetype pair = 0; pair + 1 < lines.size(); pair += 2) {
      const QString& code = lines[pair];
      const QString& value = lines[pair + 1];
      if (code == u"2" && value == u"ENTITIES") inEntities = true;
      if (!inEntities) continue;
      const bool startsEntity = code == u"0" && (value == u"POINT" || value == u"POLYLINE" || value == u"ENDSEC");
      if (startsEntity) entities << QString();
      if (!entities.isEmpty()) entities.back() += code + u' ' + value + u';';
    }
    entities.sort();
    return entities;
  }

  /// Stores the points and checks that the map, the point list and a drawing show the same after reopening, with the
  /// figures that the sequence itself gives.
  void RoundTrip(const std::vector<CodedPoint>& points, std::mt19937& random) {
    FigureModel model;
    for (const CodedPoint& point : points) model.Add(point);
    const std::vector<std::string> expected = model.Lines();

    Store(points, random);
    ASSERT_EQ(DrawnLines(m_job), expected) << "as stored";
    const QStringList list = PointList();
    const QStringList drawing = Export();
    m_job.Reopen();
    ASSERT_EQ(DrawnLines(m_job), expected) << "reopened";
    EXPECT_EQ(PointList(), list);
    EXPECT_EQ(Export(), drawing);
  }

  JobBuilder m_job;
};

// A close ends the figure that the last start began, not the chain that the start cut.
TEST_F(LineworkRoundTrip, ACloseGoesBackToTheStartOfItsOwnFigure) {
  std::mt19937 random(1);
  const std::vector<CodedPoint> points = {{"1", "FENCE1", "st"}, {"2", "FENCE1", ""}, {"3", "FENCE1", "st"},
                                          {"4", "FENCE1", ""},   {"5", "FENCE1", ""}, {"6", "FENCE1", "close"}};
  FigureModel model;
  for (const CodedPoint& point : points) model.Add(point);
  ASSERT_THAT(model.Lines(), ElementsAre("FENCE1: 1 2", "FENCE1: 3 4 5 6 3"));
  RoundTrip(points, random);
}

// Codes the library lacks draw lines as line codes do, whether stored or drawn again.
TEST_F(LineworkRoundTrip, CodesOutsideTheLibraryJoinAsLinesDo) {
  std::mt19937 random(2);
  RoundTrip({{"1", "KERB", "st"}, {"2", "KERB", ""}, {"3", "KERB", "end"}, {"4", "KERB", ""}, {"5", "KERB", ""}},
            random);
}

TEST_F(LineworkRoundTrip, RandomCodeSequencesDrawTheirFiguresAsStoredAndAfterReopening) {
  constexpr int kSequences = 60;
  constexpr int kPoints = 30;
  std::mt19937 random(66);
  for (int sequence = 0; sequence < kSequences; ++sequence) {
    StartJob(QStringLiteral("Linework%1").arg(sequence));
    const std::vector<CodedPoint> points = RandomSequence(random, kPoints);
    std::string codes;
    for (const CodedPoint& point : points)
      codes += ' ' + point.key + (point.command.empty() ? "" : ' ' + point.command);
    SCOPED_TRACE("codes:" + codes);
    RoundTrip(points, random);
    if (HasFatalFailure()) return;
  }
}

// Arcs are worked out from the points' positions, which the figure model leaves aside: what matters here is that the
// job draws the same geometry after reopening as when the points were stored.
TEST_F(LineworkRoundTrip, RandomSequencesWithArcsDrawTheSameGeometryAfterReopening) {
  constexpr int kSequences = 60;
  constexpr int kPoints = 30;
  constexpr const char* kArcCommands[] = {"", "", "", "st", "close", "end", "sa", "ea", "na", "eoa"};
  std::mt19937 random(67);
  std::uniform_int_distribution<std::size_t> key(0, 2);
  std::uniform_int_distribution<std::size_t> command(0, std::size(kArcCommands) - 1);
  for (int sequence = 0; sequence < kSequences; ++sequence) {
    StartJob(QStringLiteral("Arcs%1").arg(sequence));
    std::vector<CodedPoint> points;
    std::string codes;
    for (int number = 1; number <= kPoints; ++number) {
      points.push_back({std::to_string(number), kKeys[key(random)], kArcCommands[command(random)]});
      codes += ' ' + points.back().key + (points.back().command.empty() ? "" : ' ' + points.back().command);
    }
    SCOPED_TRACE("codes:" + codes);
    Store(points, random);
    const std::vector<std::string> stored = DrawnGeometry(m_job);
    m_job.Reopen();
    ASSERT_EQ(DrawnGeometry(m_job), stored);
  }
}

}  // namespace
}  // namespace corvane
