#include <array>
#include <cstring>
#include <limits>
#include <map>
#include <numbers>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_file_merge.h"
#include "corvane/document/job_layers.h"
#include "corvane/document/job_level_records.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_pictures.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_polylines.h"
#include "corvane/document/job_units_record.h"
#include "corvane/document/selection_export.h"
#include "corvane/exchange/ascii_export.h"
#include "corvane/exchange/drawing_export.h"
#include "corvane/exchange/exchange_xml_export.h"
#include "corvane/exchange/landxml/landxml_import.h"
#include "corvane/exchange/landxml/landxml_writer.h"
#include "corvane/exchange/landxml_options.h"
#include "corvane/exchange/legacy_coordinate_file.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/kdl_attribute_buffer.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/pictures/picture_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/jobdata/selection.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/sample_roads.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/station_setup_parameters.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/line_records.h"
#include "jobfile/records/projection_record.h"
#include "jobfile/records/road_records.h"
#include "jobfile/survey_file.h"
#include "rtk/records/output_data.h"
#include "support/job_file_records.h"
#include "support/program/coordinate_systems.h"
#include "support/program/level_run_records.h"
#include "support/program/running_program.h"
#include "support/program/station_job.h"

// A job that a cut or damage has left with a point in part is still exported whole, as far as it was stored.
namespace corvane {
namespace {

constexpr TextId kJobWasDamaged{7061};
constexpr TextId kUnfinishedChange{9463};
constexpr ControlId kExport{32855};
constexpr DialogId kFormatPage{1970};
constexpr DialogId kFileChooser{15000};
constexpr ControlId kFileName{15003};
constexpr ControlId kFormat{3989};

/// Station 1, and 2 a hundred metres from it to sight as its backsight.
void AddStationAndBacksight(StationJob& job) {
  job.AddPoint("1", {5000, 2000, 100});
  job.AddPoint("2", {5100, 2000, 100});
}

/// From 1, station 3; from a setup on 3, point 4.
void MeasureFourFromAStationOnThree(StationJob& job) {
  AddStationAndBacksight(job);
  job.Occupy("1", "2");
  job.Shoot("3", {5030, 2040, 101});
  job.Occupy("3", "1");
  job.Shoot("4", {5050, 2060, 102});
}

class DamagedJobExport : public testing::Test {
 protected:
  void SetUp() override {
    program.StartWithNewJob("Site");
    path = GetJobDocument()->GetJobFilePath();
    for (const char* name : {"1", "2", "3"}) Store(name);
  }

  static void Store(const QString& name) {
    CNewKeyinPoint point(*GetJobDocument(), name, {}, {1000.0 + name.toDouble(), 2000, 30});
    ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(point));
  }

  /// Closes the job, lets `change` work on the bytes of its file and opens it again.
  void Reopen(auto change) {
    GetJobDocument()->DeleteContents();
    QByteArray bytes = test::ReadFile(path);
    change(bytes);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    ASSERT_TRUE(JobLifeCycle(*GetJobDocument()).OpenOrOfferAnother(path));
  }

  /// Stores point 4 described "kerb", and opens the job again with damage that turned the description into another.
  void StoreKerbAndReopenWithItsDescription(const QString& damaged) {
    CNewKeyinPoint kerb(*GetJobDocument(), "4", "kerb", {1004, 2000, 30});
    ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(kerb));
    const auto utf16 = [](const QString& text) {
      return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    Reopen([&](QByteArray& bytes) {
      ASSERT_EQ(bytes.count(utf16("kerb")), 1);
      bytes.replace(utf16("kerb"), utf16(damaged));
    });
  }

  /// Exports the job, which the converter says lacks the point.
  static QByteArray Exported(const QString& leftOut) {
    const QString exported = QFileInfo(GetJobDocument()->GetJobFilePath()).path() + "/Site.qwf";
    QStringList reasons;
    if (ExportExchangeXml(*GetJobDocument(), exported, &reasons) != ConverterExportResult::Written) {
      ADD_FAILURE() << "Not exported: " << reasons.join(" ").toStdString();
      return {};
    }
    EXPECT_EQ(reasons, QStringList{"Point " + leftOut + " is left out: part of it was lost from the survey file."});
    return test::ReadFile(exported);
  }

  test::RunningProgram program;
  QString path;
};

TEST_F(DamagedJobExport, AJobWhosePointWasCutOffInItsLastRecordTakesMoreAndExports) {
  // The last point's records were written in one go, and its last one did not reach the disk whole.
  program.ExpectMessage(kUnfinishedChange);
  Reopen([](QByteArray& bytes) { bytes.truncate(test::RecordStarts(bytes).back() + RecordHead::kSize + 4); });
  Store("4");
  const QByteArray file = Exported("3");
  for (const char* name : {"1", "2", "4"}) EXPECT_TRUE(file.contains(QByteArray("<Name>") + name + "</Name>"));
}

TEST_F(DamagedJobExport, AJobThatTheProgramRepairedExports) {
  // The type of point 2's first record is no type at all.
  program.ExpectMessage(kJobWasDamaged);
  Reopen([](QByteArray& bytes) {
    const std::vector<qsizetype> starts = test::RecordStarts(bytes);
    bytes[starts[starts.size() - 6]] = char(0xEE);
  });
  const QByteArray file = Exported("2");
  for (const char* name : {"1", "3"}) EXPECT_TRUE(file.contains(QByteArray("<Name>") + name + "</Name>"));
}

// A point whose east damage made 1e69 m, as a flipped byte in a stored number does, opens with the job, which says so:
// the text, drawing, legacy coordinate and LandXML exports leave it out and name it, where each wrote it at 1.0e+69.
TEST_F(DamagedJobExport, ThePointsOfTheJobFilesLeaveOutAPointOffTheEarth) {
  // The opening names it, where the point was listed, shown and staked at 1e69 m without a word.
  program.ExpectMessage(FormatResourceStringValue(TextId{9694}, "2"));
  Reopen([](QByteArray& bytes) {
    const auto doubleBytes = [](double value) { return QByteArray(reinterpret_cast<const char*>(&value), 8); };
    bytes.replace(doubleBytes(1002), doubleBytes(1e69));
  });
  ASSERT_TRUE(GetJobDocument()->GetPointDatabase().FindPointByName("2")->GetGridLocation().IsOffTheEarth());
  const QString folder = QFileInfo(path).path() + "/";
  CSelection selection(&GetJobDocument()->GetRecordDatabase());
  selection.SelectAllOfKind(RecordKind::Point);
  const struct {
    const char* format;
    std::function<bool(const QString&, QStringList&)> write;
  } cases[] = {
      {"text",
       [](const QString& file, QStringList& leftOut) {
         return WriteAsciiFile(*GetJobDocument(), file, {.columns = DefaultAsciiExportColumns(AsciiCoordinates::Grid)},
                               nullptr, nullptr, &leftOut);
       }},
      {"drawing",
       [&selection](const QString& file, QStringList& leftOut) {
         return WriteDrawingFile(*GetJobDocument(), file, selection, {}, nullptr, &leftOut) ==
                DrawingExportResult::Written;
       }},
      {"cr5",
       [](const QString& file, QStringList& leftOut) {
         CCR5File cr5(*GetJobDocument());
         const bool written = cr5.WriteFromJob(file, nullptr) && cr5.Close();
         leftOut = cr5.GetPointsLeftOut();
         return written;
       }},
      {"LandXML",
       [](const QString& file, QStringList& leftOut) {
         CVDataFileSaveXML writer;
         const bool written = writer.Write(file, 0, *GetJobDocument()) == LandXmlFileWrite::Written;
         leftOut = writer.GetPointsWithoutPosition();
         return written;
       }},
  };
  for (const auto& [format, write] : cases) {
    SCOPED_TRACE(format);
    const QString file = folder + "points." + format;
    if (QString(format) == "cr5") {
      QStringList leftOut;
      ASSERT_TRUE(write(file, leftOut));
      EXPECT_EQ(leftOut, QStringList{"2"});
      // A header of 38 bytes, then 45 for each point: 1 and 3.
      EXPECT_EQ(test::ReadFile(file).size(), 38 + 2 * 45);
      continue;
    }
    QStringList leftOut;
    ASSERT_TRUE(write(file, leftOut));
    EXPECT_EQ(leftOut, QStringList{"2"});
    const QByteArray written = test::ReadFile(file);
    EXPECT_TRUE(written.contains("1003")) << written.toStdString();
    EXPECT_FALSE(written.contains("e+69") || written.contains("e+069") || written.contains("0000000000000"));
  }
}

// An alignment whose spiral damage gave a length of -1.6e41 m, or none, or a radius that puts its PI off the earth, or
// whose start station it made -5.5e38 m,
// opens with the job: the LandXML file leaves it out and names it, where it gave the alignment and the spiral that
// length, "---" or a PI of 40 digits.
TEST_F(DamagedJobExport, ALandXmlFileLeavesOutAnAlignmentOffTheEarth) {
  constexpr double kSpiralLength = 60;
  CPolyRecord spiral(PolyKind::Alignment);
  spiral.SetName("Transition");
  spiral.SetLayerId(GetJobDocument()->GetLayerDatabase().GetDefaultLayerId());
  spiral.SetStartLocation({5000, 3000});
  constexpr double kStartStation = 10;
  spiral.SetStartStation(kStartStation);
  spiral.AppendAlignmentSegment(std::make_unique<CCvSpiralSegment>(SpiralKind::Clothoid, CLocation(5000, 3000), 0.0,
                                                                   kSpiralLength, 200, SpiralSense::Entry, Turn::Left));
  ASSERT_TRUE(GetJobDocument()->Polylines().SavePolyline(spiral));
  const QByteArray pristine = test::ReadFile(path);
  const auto doubleBytes = [](double value) { return QByteArray(reinterpret_cast<const char*>(&value), 8); };

  // The length damaged, or taken away; the radius made so small that the tangents meet beyond the earth; the start
  // station far below any.
  for (const auto& [value, damaged] :
       {std::pair{kSpiralLength, -1.6e41}, {kSpiralLength, kUnset}, {200.0, 1e-3}, {kStartStation, -5.5e38}}) {
    SCOPED_TRACE(damaged);
    ASSERT_EQ(pristine.count(doubleBytes(value)), 1);
    Reopen([&](QByteArray& bytes) { bytes = QByteArray(pristine).replace(doubleBytes(value), doubleBytes(damaged)); });
    const QString file = QFileInfo(path).path() + "/site.xml";
    CVDataFileSaveXML writer;
    ASSERT_EQ(writer.Write(file, 0, *GetJobDocument()), LandXmlFileWrite::Written);
    EXPECT_EQ(writer.GetLinesOffTheEarth(), QStringList{"Transition"});
    const QByteArray written = test::ReadFile(file);
    EXPECT_TRUE(written.contains("1003.000000")) << written.toStdString();
    EXPECT_FALSE(written.contains("Transition") || written.contains("---") || written.contains("0000000000000"))
        << written.toStdString();
  }
}

// A layer whose name damage wiped, as a zero in its first character does, opens with the job: the LandXML file's group
// of its points has no name, where it had an empty one.
TEST_F(DamagedJobExport, ALandXmlFileGivesNoNameToTheGroupOfALayerWithoutOne) {
  const QString name = "Kerbs";
  const CDbId kerbs = JobLayers(*GetJobDocument()).AddLayer(name);
  ASSERT_TRUE(JobPointStore(*GetJobDocument())
                  .SetPointLayer(*GetJobDocument()->GetPointDatabase().FindPointByName("3"), kerbs));
  Reopen([&](QByteArray& bytes) {
    const QByteArray text(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
    ASSERT_EQ(bytes.count(text), 1);
    bytes.replace(bytes.indexOf(text), 2, QByteArray(2, '\0'));
  });
  const QString file = QFileInfo(path).path() + "/site.xml";
  CVDataFileSaveXML writer;
  ASSERT_EQ(writer.Write(file, 0, *GetJobDocument()), LandXmlFileWrite::Written);
  const QByteArray written = test::ReadFile(file);
  EXPECT_TRUE(written.contains("<CgPoints\r\n>")) << written.toStdString();
  EXPECT_FALSE(written.contains("name=\"\""));
}

// A point whose description damage gave a control character, as a flipped bit in a letter does, opens with the job:
// the LandXML file writes a blank for it, where the character made the file one that no XML reader opens.
TEST_F(DamagedJobExport, ALandXmlFileOfAPointWhoseDescriptionHoldsAControlCharacterIsXml) {
  StoreKerbAndReopenWithItsDescription("k\x01rb");
  const QString file = QFileInfo(path).path() + "/site.xml";
  CVDataFileSaveXML writer;
  ASSERT_EQ(writer.Write(file, 0, *GetJobDocument()), LandXmlFileWrite::Written);
  const QByteArray written = test::ReadFile(file);
  EXPECT_TRUE(written.contains("desc=\"k rb\"")) << written.toStdString();
  EXPECT_FALSE(written.contains('\x01'));
}

// A road whose only element damage gave a kind of no meaning opens without a centre line: the job file export writes
// the points, and names the road it leaves out, where it failed whole and told the surveyor to check that the disk
// was not full.
TEST_F(DamagedJobExport, AJobFileOfAJobWhoseRoadLostItsElementsLeavesOutTheRoadAndSaysSo) {
  ASSERT_TRUE(GetJobRoads(*GetJobDocument())
                  .Store(std::make_unique<CSurveyFileRecordLnxRoad>(sample::StraightRoad("Main")), true));
  const CSurveyFileRecordLnxRoad stored = *GetJobDocument()->GetRecordIndex().FindAll<CSurveyFileRecordLnxRoad>().at(0);
  Reopen([&](QByteArray& bytes) {
    CSurveyFileRecordLnxRoad damaged = stored;
    ASSERT_EQ(damaged.m_horizontalElements.size(), 1U);
    damaged.m_horizontalElements[0].m_Type = LnxHorizontalType(0xEE0000);
    const QByteArray before = EncodeRecord(stored);
    ASSERT_EQ(bytes.count(before), 1);
    bytes.replace(before, EncodeRecord(damaged));
  });
  ASSERT_EQ(GetJobRoads(*GetJobDocument()).Roads().size(), 1U);
  ASSERT_TRUE(GetJobRoads(*GetJobDocument()).Roads()[0]->GetAlignment().HasNoHorizontalSegments());

  const QString folder = QFileInfo(path).path() + "/";
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "Job file");
    program.Expect(kFileChooser, [&] {
      program.Type(kFileName, "all");
      program.Ok();
    });
    program.ExpectMessage(QString("The chosen points and their lines are exported to all.survey in %1.")
                              .arg(QDir::toNativeSeparators(QDir(folder).absolutePath())));
    program.ExpectMessage(FormatResourceStringValue(TextId{9793}, "Main"));
    program.Finish();
  });
  program.RunCommand(kExport);
  CSurveyFile exported;
  ASSERT_TRUE(exported.Open(folder + "all.survey", JobFileMode::Read));
  QStringList names;
  while (const std::unique_ptr<CSurveyFileRecord> record = exported.ReadRecord()) {
    if (const auto* point = RecordCast<CSurveyFileRecordPointMetaData>(record.get())) names.append(point->m_pointName);
    EXPECT_NE(record->GetTypeId(), RecordType::Alignment);
  }
  EXPECT_EQ(names, (QStringList{"1", "2", "3"}));
}

// A road whose template application damage gave a station below the set values, read as no station, and a side of
// no kind is not read, and the opening names it, where the opening never ended: the key stations looked for the next
// template past no station again and again.
TEST_F(DamagedJobExport, ARoadWithATemplateAppliedAtNoStationIsNamedAsNotRead) {
  ASSERT_TRUE(GetJobRoads(*GetJobDocument())
                  .Store(std::make_unique<CSurveyFileRecordLnxRoad>(sample::StraightRoad("Main")), true));
  const CSurveyFileRecordLnxRoad stored = *GetJobDocument()->GetRecordIndex().FindAll<CSurveyFileRecordLnxRoad>().at(0);
  program.ExpectMessage(FormatResourceStringValue(TextId{9692}, "Main"));
  Reopen([&](QByteArray& bytes) {
    CSurveyFileRecordLnxRoad damaged = stored;
    ASSERT_EQ(damaged.m_templateApplications.size(), 1U);
    // Four bytes of 0xFF across the station's top and the side's kind, as the damage left them.
    damaged.m_templateApplications[0].m_Station = -5.4861240687936887e+303;
    damaged.m_templateApplications[0].m_LeftSideType = LnxSideType(0xFFFFFF);
    const QByteArray before = EncodeRecord(stored);
    ASSERT_EQ(bytes.count(before), 1);
    bytes.replace(before, EncodeRecord(damaged));
  });
  EXPECT_TRUE(GetJobRoads(*GetJobDocument()).Roads().empty());
  for (const char* name : {"1", "2", "3"}) EXPECT_TRUE(GetJobDocument()->GetPointDatabase().FindPointByName(name));
}

// Roads imported from a LandXML file with a vertical curve of each kind, +2 % to a PVI at station 100, elevation
// 102, then -1 %: they open again as they were, and one whose curve's grade out damage turned into another number is
// named as not read, where the curve was built on to that grade, its end hundreds of metres from the profile's.
TEST_F(DamagedJobExport, ARoadWhoseVerticalCurveLostItsGradeOutIsNamedAsNotRead) {
  const std::vector<std::pair<QString, QByteArray>> curves = {
      {"Para", R"(<ParaCurve length="80">100 102</ParaCurve>)"},
      {"Unsym", R"(<UnsymParaCurve lengthIn="40" lengthOut="60">100 102</UnsymParaCurve>)"},
      {"Circ", R"(<CircCurve length="60" radius="2000">100 102</CircCurve>)"},
  };
  const auto section = [](const char* station, const char* points) {
    return QByteArray(R"(<CrossSect sta=")") + station + R"("><CrossSectSurf name="Finished"><PntList2D>)" + points +
           "</PntList2D></CrossSectSurf></CrossSect>";
  };
  QByteArray alignments;
  for (const auto& [name, curve] : curves) {
    alignments += "<Alignment name=\"" + name.toUtf8() + R"(" length="200" staStart="0">)" +
                  R"(<CoordGeom><Line><Start>0 0</Start><End>0 200</End></Line></CoordGeom>)"
                  R"(<Profile><ProfAlign name="P"><PVI>0 100</PVI>)" +
                  curve + R"(<PVI>200 101</PVI></ProfAlign></Profile><CrossSects>)" +
                  section("0", "-3.5 99.93 0 100 3.5 99.93") + section("200", "-3.5 100.93 0 101 3.5 100.93") +
                  "</CrossSects></Alignment>";
  }
  const QByteArray file =
      R"(<?xml version="1.0"?><LandXML version="1.0"><Units><Metric linearUnit="meter" areaUnit="a" )"
      R"(volumeUnit="v" temperatureUnit="t" pressureUnit="p"/></Units><Alignments name="Roads">)" +
      alignments + "</Alignments></LandXML>";
  CVDataFileLoadXML importer(
      *GetJobDocument(),
      [](const CPointRecord&, const ImportedPoint&, bool, const QString&) {
        return ExistingPointReply{ExistingPointAnswer::Cancel};
      },
      [](const QString&, const QString&, const QString&) -> std::optional<ValidPointNameReply> {
        return std::nullopt;
      });
  LandXmlReaderOptions options = MakeLandXmlReaderOptions(*GetJobDocument(), XmlImportChoices{});
  options.skipSections[2] = false;
  importer.SetReaderOptions(options);
  program.Expect(DialogId{20549}, [&] { program.Cancel(); });
  ASSERT_TRUE(importer.Import(test::WriteFile("roads.xml", file), "roads.xml"));

  constexpr std::array kStations{10.0, 65.0, 90.0, 100.0, 115.0, 140.0, 165.0, 190.0};
  const auto profiles = [&] {
    std::map<QString, std::vector<double>> elevations;
    for (const CRoadRecord* road : GetJobRoads(*GetJobDocument()).Roads()) {
      for (const double station : kStations) {
        const std::optional<ProfilePoint> point = road->GetAlignment().ElevationAtStation(station);
        elevations[road->GetName()].push_back(point ? point->elevation : kUnset);
      }
    }
    return elevations;
  };
  const std::map<QString, std::vector<double>> imported = profiles();
  ASSERT_EQ(imported.size(), curves.size());
  // The PVI's elevation lies above a crest curve and on the tangents outside it.
  for (const auto& [name, elevations] : imported) {
    EXPECT_NEAR(elevations.front(), 100.2, 1e-6) << name.toStdString();
    EXPECT_LT(elevations[3], 102) << name.toStdString();
    EXPECT_NEAR(elevations.back(), 101.1, 1e-6) << name.toStdString();
  }
  Reopen([](QByteArray&) {});
  EXPECT_EQ(profiles(), imported);

  for (const auto& [name, curve] : curves) {
    const auto isRoad = [&](const CSurveyFileRecordLnxRoad* road) { return road->m_Name == name; };
    const auto stored = GetJobDocument()->GetRecordIndex().FindAll<CSurveyFileRecordLnxRoad>();
    const auto found = std::ranges::find_if(stored, isRoad);
    ASSERT_NE(found, stored.end());
    const CSurveyFileRecordLnxRoad sound = **found;
    program.ExpectMessage(FormatResourceStringValue(TextId{9692}, name));
    Reopen([&](QByteArray& bytes) {
      CSurveyFileRecordLnxRoad damaged = sound;
      CSurveyFileLnxVertAlignSeg& element = damaged.m_verticalElements.at(1);
      ASSERT_NE(element.m_Type, LnxVerticalType::Point);
      ASSERT_NEAR(element.m_GradeOut, -1, 1e-9);
      element.m_GradeOut = 28180;
      const QByteArray before = EncodeRecord(sound);
      ASSERT_EQ(bytes.count(before), 1);
      bytes.replace(before, EncodeRecord(damaged));
    });
    std::map<QString, std::vector<double>> others = imported;
    others.erase(name);
    EXPECT_EQ(profiles(), others) << name.toStdString();
    Reopen([&](QByteArray& bytes) {
      CSurveyFileRecordLnxRoad damaged = sound;
      damaged.m_verticalElements.at(1).m_GradeOut = 28180;
      bytes.replace(EncodeRecord(damaged), EncodeRecord(sound));
    });
    ASSERT_EQ(profiles(), imported);
  }
}

// A road whose horizontal element's end station damage moved off the station that its start and length give, as a
// flipped byte or sign leaves it, is named as not read as the job opens, where every station of the road ran from
// there to the damaged station without a word (station 100 at 50 m along the road, or nowhere). Within a metre, as
// a file rounds its stations, it reads.
TEST_F(DamagedJobExport, ARoadWhoseElementEndsAtAnotherStationThanItsLengthGivesIsNamedAsNotRead) {
  ASSERT_TRUE(GetJobRoads(*GetJobDocument())
                  .Store(std::make_unique<CSurveyFileRecordLnxRoad>(sample::StraightRoad("Main")), true));
  const CSurveyFileRecordLnxRoad stored = *GetJobDocument()->GetRecordIndex().FindAll<CSurveyFileRecordLnxRoad>().at(0);
  ASSERT_EQ(stored.m_horizontalElements.size(), 1U);
  ASSERT_EQ(stored.m_horizontalElements[0].m_EndStation, 200);
  for (const double damaged : {-200.0, 400.0, 200.9}) {
    SCOPED_TRACE(damaged);
    const bool isRead = damaged == 200.9;
    if (!isRead) program.ExpectMessage(FormatResourceStringValue(TextId{9692}, "Main"));
    Reopen([&](QByteArray& bytes) {
      CSurveyFileRecordLnxRoad changed = stored;
      changed.m_horizontalElements[0].m_EndStation = damaged;
      const QByteArray before = EncodeRecord(stored);
      ASSERT_EQ(bytes.count(before), 1);
      bytes.replace(before, EncodeRecord(changed));
    });
    EXPECT_EQ(GetJobRoads(*GetJobDocument()).Roads().size(), isRead ? 1U : 0U);
    Reopen([&](QByteArray& bytes) {
      CSurveyFileRecordLnxRoad changed = stored;
      changed.m_horizontalElements[0].m_EndStation = damaged;
      bytes.replace(EncodeRecord(changed), EncodeRecord(stored));
    });
    ASSERT_EQ(GetJobRoads(*GetJobDocument()).Roads().size(), 1U);
  }
}

// A point whose description damage gave a NUL and other control characters, as flipped bits in its letters do, opens
// with the job: the text, CSV and RAW files write a blank for each, where they wrote the characters, so that the
// program's own import skipped the point's line and other readers stopped at the NUL.
TEST_F(DamagedJobExport, TheTextFilesOfAPointWhoseDescriptionHoldsControlCharactersHoldBlanks) {
  StoreKerbAndReopenWithItsDescription(QString("k") + QChar(0) + "r\x1b");
  ASSERT_EQ(GetJobDocument()->GetPointDatabase().FindPointByName("4")->GetDescription().size(), 4);
  const QString folder = QFileInfo(path).path() + "/";
  const auto ascii = [](QChar separator) {
    return [separator](const QString& file) {
      AsciiExportOptions options{.separator = separator, .columns = DefaultAsciiExportColumns(AsciiCoordinates::Grid)};
      return WriteAsciiFile(*GetJobDocument(), file, options);
    };
  };
  const struct {
    const char* file;
    std::function<bool(const QString&)> write;
    QByteArray line;
  } cases[] = {
      {"points.csv", ascii(u','), "4,2000.000,1004.000,30.000,k r \r\n"},
      {"points.txt", ascii(u'\t'), "4\t2000.000\t1004.000\t30.000\tk r \r\n"},
      {"Site.raw", [](const QString& file) { return ConvertJobToRawFile(*GetJobDocument(), file, false).converted; },
       ",--k r \r\n"},
  };
  for (const auto& [name, write, line] : cases) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(write(folder + name));
    const QByteArray written = test::ReadFile(folder + name);
    EXPECT_TRUE(written.contains(line)) << written.toStdString();
    EXPECT_FALSE(std::ranges::any_of(written, [](char byte) {
      return (byte >= 0 && byte < ' ' && byte != '\r' && byte != '\n' && byte != '\t') || byte == 0x7f;
    }));
  }
}

/// Closes the job, lets `change` damage the bytes of its file and opens it as the program does.
void DamageAndReopen(CCorvaneDoc& job, const std::function<void(QByteArray&)>& change) {
  const QString path = job.GetJobFilePath();
  job.DeleteContents();
  QByteArray bytes = test::ReadFile(path);
  change(bytes);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
  }
  ASSERT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(path));
}

/// Where the first record of the type that holds these bytes begins, or -1.
qsizetype StartOfRecord(const QByteArray& bytes, RecordType type, const QByteArray& holding) {
  for (const qsizetype start : test::RecordStarts(bytes)) {
    const std::optional<RecordHead> head = DecodeRecordHead(QByteArrayView(bytes).sliced(start));
    if (head && head->type == type && bytes.mid(start, head->GetRecordSize()).contains(holding)) return start;
  }
  return -1;
}

/// Where the newest copy of a record of the type begins, or -1: the copy that a record stored again is read from.
qsizetype StartOfNewestRecord(const QByteArray& bytes, RecordType type) {
  qsizetype newest = -1;
  for (const qsizetype start : test::RecordStarts(bytes)) {
    if (DecodeRecordHead(QByteArrayView(bytes).sliced(start))->type == type) newest = start;
  }
  return newest;
}

// A keyed-in point whose source damage gave a kind of no meaning, as a flipped byte in the code does, or turned into a
// geodetic one, whose north of 2000 m is then a latitude of 2000 rad, is damage that the opening tells of, where the
// point opened without a position and without a word.
TEST(DamagedJobOfKeyins, AKeyinOfNoKnownSourceOrPastAPoleIsDamage) {
  const auto doubleBytes = [](double value) { return QByteArray(reinterpret_cast<const char*>(&value), 8); };
  constexpr qsizetype kSourceField = 4;
  constexpr std::uint32_t kGeodetic = 2;
  for (const std::uint32_t source : {0U, 4U, 0x7FFFFFFFU, 0x101U, kGeodetic}) {
    SCOPED_TRACE(source);
    test::Surveyor surveyor;
    surveyor.ExpectMessage(kJobWasDamaged);
    StationJob job;
    AddStationAndBacksight(job);
    DamageAndReopen(job, [&](QByteArray& bytes) {
      const qsizetype keyin = StartOfRecord(bytes, RecordType::KeyinPoint, doubleBytes(5100));
      ASSERT_GT(keyin, 0);
      for (int i = 0; i < 4; ++i) bytes[keyin + RecordHead::kSize + kSourceField + i] = char(source >> (8 * i));
    });
    EXPECT_EQ(job.Point("1").GetGridLocation().x, 5000);
  }
}

// A class that the table of classes does not name only names the point's method as unknown: a key-in or a keyed
// elevation that holds one keeps its position, where the job was told damaged and the point lost its coordinates.
TEST(DamagedJobOfKeyins, AKeyinOfAClassOutsideTheTableKeepsItsPosition) {
  const auto doubleBytes = [](double value) { return QByteArray(reinterpret_cast<const char*>(&value), 8); };
  constexpr qsizetype kClassField = 12;
  constexpr double kKeyedElevation = 97.5;
  for (const std::uint32_t value : {6U, 121U, 0x80000000U}) {
    SCOPED_TRACE(value);
    test::Surveyor surveyor;
    StationJob job;
    AddStationAndBacksight(job);
    CNewVerticalKeyinPoint benchmark(job, "BM", {}, kKeyedElevation);
    ASSERT_TRUE(JobPointStore(job).StoreVerticalKeyinPoint(benchmark));
    DamageAndReopen(job, [&](QByteArray& bytes) {
      for (const auto& [type, holding] :
           {std::pair{RecordType::KeyinPoint, 5100.0}, std::pair{RecordType::VerticalKeyinPoint, kKeyedElevation}}) {
        const qsizetype keyin = StartOfRecord(bytes, type, doubleBytes(holding));
        ASSERT_GT(keyin, 0);
        for (int i = 0; i < 4; ++i) bytes[keyin + RecordHead::kSize + kClassField + i] = char(value >> (8 * i));
      }
    });
    EXPECT_EQ(job.Point("2").GetGridLocation().x, 5100);
    EXPECT_NEAR(job.Point("BM").GetElevation(), kKeyedElevation, 1e-9);
  }
}

// A point whose record number damage changed into one that no record has, in its name record or its position record,
// or whose key-in's reference to its name record it changed so, or whose shot's reference to its setup or target it
// changed into a record of another kind, or whose setup's station it changed into a number that no point has, or whose
// shot's angle or distance it turned into no number, is parted from its position: the opening names it, where it left
// the job, or stood without a position, without a word, with the points measured from its station.
TEST(DamagedJobOfShots, APointThatDamagePartedFromItsRecordsIsNamedAsTheJobOpens) {
  const auto numberOf = [](RecordType type, const QByteArray& holding, qsizetype field) {
    return [=](QByteArray& bytes) {
      const qsizetype start = StartOfRecord(bytes, type, holding);
      ASSERT_GT(start, 0);
      // The number's top byte, as a flipped byte there gives a number far above any the job has.
      bytes[start + field + 3] = char(bytes[start + field + 3] ^ 0x40);
    };
  };
  // A reference changed into the number of a record of another kind, point 2's key-in.
  const auto intoTheKeyinOf2 = [](RecordType type, qsizetype field) {
    return [=](QByteArray& bytes) {
      const auto doubleBytes = [](double value) { return QByteArray(reinterpret_cast<const char*>(&value), 8); };
      const qsizetype start = StartOfRecord(bytes, type, {});
      const qsizetype keyin = StartOfRecord(bytes, RecordType::KeyinPoint, doubleBytes(5100));
      ASSERT_GT(start, 0);
      ASSERT_GT(keyin, 0);
      std::copy_n(bytes.constData() + keyin + RecordHead::kNumberOffset, 4, bytes.data() + start + field);
    };
  };
  const auto doubleBytes = [](double value) { return QByteArray(reinterpret_cast<const char*>(&value), 8); };
  const QByteArray nameOf1("1\0", 2);
  constexpr qsizetype kMetaDataField = RecordHead::kSize + 8;
  constexpr qsizetype kSetupField = RecordHead::kSize;
  constexpr qsizetype kTargetField = RecordHead::kSize + 4;
  constexpr qsizetype kStationField = RecordHead::kSize;
  // After the station, the instrument, the flags, five reals, a method and the backsight's azimuth.
  constexpr qsizetype kBacksightField = RecordHead::kSize + 54;
  constexpr qsizetype kAngleRightField = RecordHead::kSize + 12;
  constexpr qsizetype kZenithField = RecordHead::kSize + 20;
  constexpr qsizetype kDistanceField = RecordHead::kSize + 28;
  // A measurement of point 3's shot whose bytes damage turned into no number, as a flipped bit of its exponent does.
  const auto measuredAs = [](qsizetype field, double value) {
    return [=](QByteArray& bytes) {
      const qsizetype start = StartOfRecord(bytes, RecordType::ConventionalObservation, {});
      ASSERT_GT(start, 0);
      std::memcpy(bytes.data() + start + field, &value, sizeof value);
    };
  };
  const struct {
    const char* damage;
    std::function<void(QByteArray&)> make;
    const char* named;
  } cases[] = {
      // Point 3, measured from a station that names no point now, went without a word.
      {"point 1's name record numbered anew", numberOf(RecordType::PointMetaData, nameOf1, RecordHead::kNumberOffset),
       "3, 1"},
      {"point 3's position record numbered anew",
       numberOf(RecordType::PointReduction, doubleBytes(5030), RecordHead::kNumberOffset), "3"},
      {"point 2's key-in naming no name record", numberOf(RecordType::KeyinPoint, doubleBytes(5100), kMetaDataField),
       "2"},
      // Where point 3 left the job without a word.
      {"point 3's shot from a record that is no setup",
       intoTheKeyinOf2(RecordType::ConventionalObservation, kSetupField), "3"},
      {"point 3's shot to a record that is no target",
       intoTheKeyinOf2(RecordType::ConventionalObservation, kTargetField), "3"},
      {"point 3's shot to no target",
       [](QByteArray& bytes) {
         const qsizetype start = StartOfRecord(bytes, RecordType::ConventionalObservation, {});
         ASSERT_GT(start, 0);
         std::fill_n(bytes.data() + start + kTargetField, 4, '\0');
       },
       "3"},
      // Where point 3 left the job without a word.
      {"the station of point 3's setup numbered anew", numberOf(RecordType::StationSetup, {}, kStationField), "3"},
      {"the backsight of point 3's setup numbered anew", numberOf(RecordType::StationSetup, {}, kBacksightField), "3"},
      // Where point 3 stood without a position and without a word.
      {"point 3's zenith angle no number", measuredAs(kZenithField, std::numeric_limits<double>::quiet_NaN()), "3"},
      {"point 3's angle right infinite", measuredAs(kAngleRightField, std::numeric_limits<double>::infinity()), "3"},
      {"point 3's distance no number", measuredAs(kDistanceField, -std::numeric_limits<double>::quiet_NaN()), "3"},
  };
  for (const auto& [damage, make, named] : cases) {
    SCOPED_TRACE(damage);
    test::Surveyor surveyor;
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9794}, named));
    StationJob job;
    AddStationAndBacksight(job);
    job.Occupy("1", "2");
    job.Shoot("3", {5030, 2040, 101});
    DamageAndReopen(job, make);
  }
}

// Damage to the shot that places station 3, on which a setup measured 4, is named as the job opens. A shot parted from
// its target leaves 3 out of the job, though the setup on it was taken to place it, and 3 went without a word; a
// zenith angle that is no number leaves 3, and 4 with it, without a position, and 4 went without a word. An angle past
// a circle or a distance behind the instrument, numbers that no instrument gives, or a target height or prism constant
// that is no number, put 3 and 4 at a place that no shot measured, or left them without a position, without a word.
TEST(DamagedJobOfShots, AStationWhoseShotDamageSpoiledIsNamedWithWhatItLeftWithoutAPosition) {
  constexpr qsizetype kTargetField = RecordHead::kSize + 4;
  constexpr qsizetype kAngleRightField = RecordHead::kSize + 12;
  constexpr qsizetype kZenithField = RecordHead::kSize + 20;
  constexpr qsizetype kDistanceField = RecordHead::kSize + 28;
  constexpr qsizetype kTargetHeightField = RecordHead::kSize;
  // After the height and the vertical offset.
  constexpr qsizetype kPrismConstantField = RecordHead::kSize + 16;
  const auto measuredAs = [](qsizetype field, double value) {
    return [=](char* record) { std::memcpy(record + field, &value, sizeof value); };
  };
  const struct {
    const char* damage;
    std::function<void(char* record)> make;
    const char* named;
    RecordType damaged = RecordType::ConventionalObservation;
  } cases[] = {
      {"parted from its target", [](char* shot) { shot[kTargetField + 3] = char(shot[kTargetField + 3] ^ 0x40); }, "3"},
      {"a zenith angle that is no number",
       [](char* shot) {
         const double noNumber = std::numeric_limits<double>::quiet_NaN();
         std::memcpy(shot + kZenithField, &noNumber, sizeof noNumber);
       },
       "3, 4"},
      {"an angle right past a circle", measuredAs(kAngleRightField, 1e300), "3, 4"},
      {"a zenith angle past a circle", measuredAs(kZenithField, -7.0), "3, 4"},
      {"a distance behind the instrument", measuredAs(kDistanceField, -50.03), "3, 4"},
      // Where 3 and 4 were placed with no target height, and went without an elevation with an infinite one.
      {"a target height that is no number", measuredAs(kTargetHeightField, std::numeric_limits<double>::quiet_NaN()),
       "3, 4", RecordType::ConventionalTarget},
      {"an infinite target height", measuredAs(kTargetHeightField, std::numeric_limits<double>::infinity()), "3, 4",
       RecordType::ConventionalTarget},
      {"a prism constant that is no number", measuredAs(kPrismConstantField, std::numeric_limits<double>::quiet_NaN()),
       "3, 4", RecordType::ConventionalTarget},
  };
  for (const auto& [damage, make, named, damaged] : cases) {
    SCOPED_TRACE(damage);
    test::Surveyor surveyor;
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9794}, QString(named)));
    StationJob job;
    MeasureFourFromAStationOnThree(job);
    DamageAndReopen(job, [&](QByteArray& bytes) {
      const qsizetype record = StartOfRecord(bytes, damaged, {});
      ASSERT_GT(record, 0);
      make(bytes.data() + record);
    });
  }
}

// Readings at the ends of the circle, as instruments give them in any unit, are no readings that no instrument gives:
// the job opens without naming the shot's points as unbuilt, and only as moved from where the job stored them.
TEST(DamagedJobOfShots, AShotReadAtTheEndsOfTheCircleIsNoShotThatNoInstrumentGives) {
  constexpr qsizetype kAngleRightField = RecordHead::kSize + 12;
  constexpr qsizetype kZenithField = RecordHead::kSize + 20;
  constexpr double kTurn = 2 * std::numbers::pi;
  const struct {
    const char* reading;
    qsizetype field;
    double value;
  } cases[] = {
      {"an angle right of nought", kAngleRightField, 0.0},
      {"an angle right of a whole turn", kAngleRightField, kTurn},
      {"an angle right of 399.9999 grads", kAngleRightField, kTurn * 399.9999 / 400},
      {"a zenith angle of face two", kZenithField, 1.5 * std::numbers::pi},
      {"a zenith angle of face two near the zenith", kZenithField, kTurn - 0.05},
  };
  for (const auto& [reading, field, value] : cases) {
    SCOPED_TRACE(reading);
    test::Surveyor surveyor;
    StationJob job;
    MeasureFourFromAStationOnThree(job);
    // What the changed reading moved is told of, as for any reading that damage changed into another.
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9927}, "3, 4"));
    DamageAndReopen(job, [&](QByteArray& bytes) {
      const qsizetype shot = StartOfRecord(bytes, RecordType::ConventionalObservation, {});
      ASSERT_GT(shot, 0);
      std::memcpy(bytes.data() + shot + field, &value, sizeof value);
    });
    const CPointRecord* three = job.GetPointDatabase().FindPointByName("3");
    const CPointRecord* four = job.GetPointDatabase().FindPointByName("4");
    ASSERT_TRUE(three && four);
    EXPECT_TRUE(three->HasHorizontal() && four->HasHorizontal());
  }
}

/// From 1, oriented on 2, with the curvature and refraction correction of the job's setting as a setup stores it, and
/// from there 3, 100 m away: there a coefficient moves the elevation by 0.08 mm for each 0.1.
void ShootWithRefraction(StationJob& job, CurvatureRefraction setting, double coefficient) {
  JobUnits units = job.GetUnits();
  units.curvature = setting;
  job.SetUnits(units);
  AddStationAndBacksight(job);
  // The builder's sights are worked out from the station that it occupies, before the setup that corrects them.
  job.Occupy("1", "2");
  StationSetupParameterBlock block;
  block.m_occupiedPointName = "1";
  block.SetBacksightPointName("2");
  block.m_instrumentHeight = HeightOfInstrument(StationJob::kInstrumentHeight);
  block.m_instrumentCircle = StationJob::kBacksightCircle;
  block.m_flags = SetupFlag::EarthCurvature | SetupFlag::Refraction;
  block.m_refractionCoefficient = coefficient;
  ASSERT_TRUE(job.GetCurrentSetup().ApplyStationSetup(block));
  job.Shoot("3", {5060, 2080, 104});
}

// A setup whose refraction coefficient damage turned into no number, an infinity or one beyond any that the air gives
// is named by its station as the job opens, and the job's curvature and refraction setting stays as it was, where the
// shots' elevations moved (by 0.1 mm, unnamed, for no number) and the setting turned to the other coefficient for the
// setups to come, without a word. The two coefficients that setups store open without a word, each with its setting.
TEST(DamagedJobOfShots, ASetupWhoseRefractionIsNoNumberIsNamedByItsStation) {
  using enum CurvatureRefraction;
  constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const QString named = FormatResourceStringValue(TextId{9944}, "1");
  const QString moved = FormatResourceStringValue(TextId{9927}, "3");
  const struct {
    CurvatureRefraction stored;
    double damaged;
    QStringList told;
    CurvatureRefraction setting;
  } cases[] = {
      {Coefficient014, kNoNumber, {named}, Coefficient014},
      {Coefficient02, kNoNumber, {named}, Coefficient02},
      {Coefficient014, kInfinity, {named, moved}, Coefficient014},
      {Coefficient014, 1e300, {named, moved}, Coefficient014},
      {Coefficient014, 1.5, {named, moved}, Coefficient014},
      {Coefficient014, 0.14, {}, Coefficient014},
      {Coefficient02, 0.2, {}, Coefficient02},
  };
  for (const auto& [stored, damaged, told, setting] : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(stored) << " to " << damaged);
    test::Surveyor surveyor;
    StationJob job;
    ShootWithRefraction(job, stored, stored == Coefficient014 ? 0.14 : 0.2);
    if (testing::Test::HasFatalFailure()) return;
    const double elevation = job.Point("3").GetGridLocation().z;
    for (const QString& text : told) surveyor.ExpectMessage(text);
    DamageAndReopen(job, [&](QByteArray& bytes) {
      const qsizetype setup = StartOfNewestRecord(bytes, RecordType::StationSetup);
      ASSERT_GT(setup, 0);
      std::unique_ptr<CSurveyFileRecord> record = DecodeRecord(QByteArrayView(bytes).sliced(setup));
      ASSERT_TRUE(record);
      const qsizetype size = EncodeRecord(*record).size();
      ASSERT_EQ(static_cast<CSurveyFileRecordStationSetup&>(*record).m_earthRefractionCorrectionFactor,
                stored == Coefficient014 ? 0.14 : 0.2);
      static_cast<CSurveyFileRecordStationSetup&>(*record).m_earthRefractionCorrectionFactor = damaged;
      bytes.replace(setup, size, EncodeRecord(*record));
    });
    EXPECT_EQ(job.GetUnits().curvature, setting);
    if (told.size() < 2) EXPECT_NEAR(job.Point("3").GetGridLocation().z, elevation, 0.0005);
  }
}

// A setup on one backsight whose flags damage turned into those of a resection or of a setup on several backsights,
// which every such setup is made with its known points for, is named by its station as the job opens, where the
// opening worked it out as one without a word, a resection's residuals written into the job.
TEST(DamagedJobOfShots, ASetupThatDamageMadeOneOnKnownPointsWithoutAnyIsNamed) {
  for (const SetupFlag flag : {SetupFlag::Resection, SetupFlag::MultipleBacksights}) {
    SCOPED_TRACE(static_cast<int>(flag));
    test::Surveyor surveyor;
    StationJob job;
    AddStationAndBacksight(job);
    job.Occupy("1", "2");
    job.Shoot("3", {5030, 2040, 101});
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9992}, "1"));
    DamageAndReopen(job, [&](QByteArray& bytes) {
      const qsizetype start = StartOfNewestRecord(bytes, RecordType::StationSetup);
      ASSERT_GT(start, 0);
      std::unique_ptr<CSurveyFileRecord> record = DecodeRecord(QByteArrayView(bytes).sliced(start));
      ASSERT_TRUE(record);
      auto& setup = static_cast<CSurveyFileRecordStationSetup&>(*record);
      ASSERT_TRUE(setup.m_resectionPoints.empty());
      const qsizetype size = EncodeRecord(setup).size();
      setup.m_setupFlags |= flag;
      bytes.replace(start, size, EncodeRecord(setup));
    });
    EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt({5030, 2040, 101}, 0.0005));
  }
}

// A station setup whose station or backsight damage turned into the number of a point measured from it, or from a
// setup on that point, stands on its own shots: each point measured from it keeps where it was stored, and the opening
// names them, where the station and every point measured from it moved by the shot at each opening, 58 m after three,
// or turned about the station by the angle between the two points, without a word.
TEST(DamagedJobOfShots, APointMeasuredFromAStationThatItPlacesKeepsItsPositionAndIsNamed) {
  const CLocation kMark3{5030, 2040, 101};
  const CLocation kMark4{5060, 2010, 102};
  const CLocation kMark5{4990, 2050, 99};
  constexpr qsizetype kStationField = RecordHead::kSize;
  // After the station, the instrument, the flags, five reals, a method and the backsight's azimuth.
  constexpr qsizetype kBacksightField = RecordHead::kSize + 54;
  const auto fieldOfTheFirstSetupInto = [](qsizetype field, const char* name) {
    return [field, name](QByteArray& bytes) {
      const qsizetype setup = StartOfRecord(bytes, RecordType::StationSetup, {});
      const qsizetype point = StartOfRecord(bytes, RecordType::PointMetaData, QByteArray(name) + '\0');
      ASSERT_GT(setup, 0);
      ASSERT_GT(point, 0);
      std::copy_n(bytes.constData() + point + RecordHead::kNumberOffset, 4, bytes.data() + setup + field);
    };
  };
  const struct {
    const char* damage;
    qsizetype field;
    const char* point;
    const char* named;
  } cases[] = {
      {"the setup on 1 turned onto 3, which it measured", kStationField, "3", "3, 5"},
      {"the setup on 1 turned onto 4, measured from a setup on 3, which it measured", kStationField, "4", "3, 4, 5"},
      {"the setup on 1 turned to sight 3, which it measured", kBacksightField, "3", "3, 5"},
  };
  for (const auto& [damage, field, point, named] : cases) {
    SCOPED_TRACE(damage);
    test::Surveyor surveyor;
    StationJob job;
    AddStationAndBacksight(job);
    job.Occupy("1", "2");
    job.Shoot("3", kMark3);
    job.Shoot("5", kMark5);
    job.Occupy("3", "1");
    job.Shoot("4", kMark4);
    for (int opening = 0; opening < 3; ++opening) {
      surveyor.ExpectMessage(FormatResourceStringValue(TextId{9796}, named));
      DamageAndReopen(
          job,
          opening == 0 ? std::function<void(QByteArray&)>(fieldOfTheFirstSetupInto(field, point)) : [](QByteArray&) {});
      EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt(kMark3));
      EXPECT_THAT(job.Point("4").GetGridLocation(), IsAt(kMark4));
      EXPECT_THAT(job.Point("5").GetGridLocation(), IsAt(kMark5));
    }
  }
}

// A job on a card whose setup on 1 damage turned onto 3, which it measured, is merged into another job: its points come
// in at the positions stored with them, each as a key-in of its own, so the job that takes them holds no setup that
// stands on its own shots, moves none of them and has nothing to name, then or opened again.
TEST(DamagedJobOfShots, ACardJobWithAStationOnItsOwnShotsMergesItsPointsWhereTheyWereStored) {
  const CLocation kMark3{5030, 2040, 101};
  const CLocation kMark5{4990, 2050, 99};
  test::Surveyor surveyor;
  StationJob job;
  AddStationAndBacksight(job);
  job.Occupy("1", "2");
  job.Shoot("3", kMark3);
  job.Shoot("5", kMark5);
  surveyor.ExpectMessage(FormatResourceStringValue(TextId{9796}, "3, 5"));
  DamageAndReopen(job, [](QByteArray& bytes) {
    const qsizetype setup = StartOfRecord(bytes, RecordType::StationSetup, {});
    const qsizetype point = StartOfRecord(bytes, RecordType::PointMetaData, QByteArray("3") + '\0');
    ASSERT_GT(setup, 0);
    ASSERT_GT(point, 0);
    std::copy_n(bytes.constData() + point + RecordHead::kNumberOffset, 4, bytes.data() + setup + RecordHead::kSize);
  });
  const QString card = job.GetJobFilePath();
  job.StartJob("Office");
  ASSERT_TRUE(JobFileMerge(job, {.mode = ImportMode::Merge}).Merge(card, card));
  for (const bool reopened : {false, true}) {
    if (reopened) job.Reopen();
    SCOPED_TRACE(reopened ? "opened again" : "merged");
    EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt(kMark3));
    EXPECT_THAT(job.Point("5").GetGridLocation(), IsAt(kMark5));
    EXPECT_TRUE(job.Point("3").IsKeyedIn());
  }
}

// A line whose start or vertex damage turned into a number that no point has, or into none, or whose segment damage
// turned into one of a kind that no line has, is named as the job opens, where it left the job without a word; its
// points stay where they were stored. One whose points the surveyor deleted goes with them.
TEST(DamagedJobOfLines, ALineThatDamagePartedFromItsPointsIsNamedAsTheJobOpens) {
  using Change = std::function<void(CSurveyFileRecordPolyline&)>;
  // The number's top byte, as a flipped byte there gives a number far above any the job has.
  const auto flipTopByte = [](CDbId& id) { id = CDbId(id.GetNumber() ^ 0x40000000); };
  const struct {
    const char* damage;
    Change change;
  } cases[] = {
      {"the start point far above any number",
       [&](CSurveyFileRecordPolyline& line) { flipTopByte(line.m_StartPoint); }},
      {"the first vertex far above any number",
       [&](CSurveyFileRecordPolyline& line) { flipTopByte(line.m_segments[0].m_Point); }},
      {"the start point none", [](CSurveyFileRecordPolyline& line) { line.m_StartPoint = CDbId(); }},
      {"the last vertex none", [](CSurveyFileRecordPolyline& line) { line.m_segments.back().m_Point = CDbId(); }},
      {"the first segment a spiral",
       [](CSurveyFileRecordPolyline& line) { line.m_segments[0].m_Flags.SetKind(StoredSegmentKind::ClothoidSpiral); }},
      {"the last segment of no kind",
       [](CSurveyFileRecordPolyline& line) { line.m_segments.back().m_Flags.SetKind(StoredSegmentKind::None); }},
  };
  for (const auto& [damage, change] : cases) {
    SCOPED_TRACE(damage);
    test::Surveyor surveyor;
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9990}, "Fence"));
    StationJob job;
    AddStationAndBacksight(job);
    job.AddPoint("3", {5100, 2100, 100});
    CPolyRecord fence(PolyKind::Polyline);
    fence.SetName("Fence");
    fence.SetLayerId(job.GetLayerDatabase().GetDefaultLayerId());
    for (const char* name : {"1", "2", "3"}) ASSERT_TRUE(fence.AppendPoint(job.Point(name)));
    ASSERT_TRUE(job.Polylines().SavePolyline(fence));
    DamageAndReopen(job, [&](QByteArray& bytes) {
      const qsizetype start = StartOfRecord(bytes, RecordType::Polyline, {});
      ASSERT_GT(start, 0);
      std::unique_ptr<CSurveyFileRecord> record = DecodeRecord(QByteArrayView(bytes).sliced(start));
      ASSERT_TRUE(record);
      auto& line = static_cast<CSurveyFileRecordPolyline&>(*record);
      ASSERT_EQ(line.m_segments.size(), 2U);
      const qsizetype size = EncodeRecord(line).size();
      change(line);
      bytes.replace(start, size, EncodeRecord(line));
    });
    EXPECT_EQ(job.GetRecordDatabase().GetRecordCount(RecordKind::Polyline), 0);
    EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt({5100, 2100, 100}));
  }

  test::Surveyor surveyor;
  StationJob job;
  AddStationAndBacksight(job);
  CPolyRecord wall(PolyKind::Polyline);
  wall.SetName("Wall");
  wall.SetLayerId(job.GetLayerDatabase().GetDefaultLayerId());
  for (const char* name : {"1", "2"}) ASSERT_TRUE(wall.AppendPoint(job.Point(name)));
  ASSERT_TRUE(job.Polylines().SavePolyline(wall));
  for (const char* name : {"1", "2"}) ASSERT_TRUE(job.DeletePoint(&job.Point(name)));
  job.Reopen();
  EXPECT_EQ(job.GetRecordDatabase().GetRecordCount(RecordKind::Polyline), 0);
}

// A point whose name damage turned a letter into one above the code page or a control character, as a flipped bit in
// its upper or lower byte does, opens named as holding a name that no point can have, where it was listed, shown and
// exported as "T耳" without a word.
TEST(DamagedJobOfKeyins, APointWhoseNameDamageMadeOneThatNoPointCanHaveIsNamed) {
  const QByteArray name(reinterpret_cast<const char*>(u"T3"), 4);
  const struct {
    qsizetype byte;  // of the name's second letter
    char flip;
    const char16_t* shown;
  } cases[] = {{1, char(0x80), u"T\u8033"}, {0, 0x20, u"T "}};
  for (const auto& [byte, flip, shown] : cases) {
    SCOPED_TRACE(QString::fromUtf16(shown).toStdString());
    test::Surveyor surveyor;
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9795}, QString::fromUtf16(shown)));
    StationJob job;
    job.AddPoint("1", {5000, 2000, 100});
    job.AddPoint("T3", {5100, 2000, 100});
    DamageAndReopen(job, [&](QByteArray& bytes) {
      ASSERT_EQ(bytes.count(name), 1);
      bytes[bytes.indexOf(name) + 2 + byte] = char(bytes[bytes.indexOf(name) + 2 + byte] ^ flip);
    });
  }
}

// A point whose layer damage turned into a record that is no layer of the job, its number's top byte flipped or the
// units record's, is named as the job opens, where it stood on no layer without a word; it keeps its position. A
// point moved onto another of the job's layers, or onto none, is as a point can be stored, and opens without a word.
TEST(DamagedJobOfKeyins, APointWhoseLayerDamageMadeNoLayerIsNamed) {
  const auto onLayer = [](std::function<CDbId(CDbId)> layerOf) {
    return [=](QByteArray& bytes) {
      // The newest copy of the reduction of T3, the job's last point.
      const qsizetype start = StartOfNewestRecord(bytes, RecordType::PointReduction);
      ASSERT_GT(start, 0);
      std::unique_ptr<CSurveyFileRecord> record = DecodeRecord(QByteArrayView(bytes).sliced(start));
      ASSERT_TRUE(record);
      auto& reduction = static_cast<CSurveyFileRecordPointReduction&>(*record);
      ASSERT_EQ(reduction.m_currentEast, 5100);
      const qsizetype size = EncodeRecord(reduction).size();
      reduction.m_layer = layerOf(reduction.m_layer);
      bytes.replace(start, size, EncodeRecord(reduction));
    };
  };
  const struct {
    const char* damage;
    std::function<void(QByteArray&)> change;
    bool isNamed;
  } cases[] = {
      {"the top byte flipped", onLayer([](CDbId layer) { return CDbId(layer.GetNumber() ^ 0x01000000); }), true},
      {"the units record's", onLayer([](CDbId) { return CDbId(1); }), true},
      {"none", onLayer([](CDbId) { return CDbId(); }), false},
  };
  for (const auto& [damage, change, isNamed] : cases) {
    SCOPED_TRACE(damage);
    test::Surveyor surveyor;
    if (isNamed) surveyor.ExpectMessage(FormatResourceStringValue(TextId{9946}, "T3"));
    StationJob job;
    job.AddPoint("1", {5000, 2000, 100});
    job.AddPoint("T3", {5100, 2000, 100});
    DamageAndReopen(job, change);
    EXPECT_THAT(job.Point("T3").GetGridLocation(), IsAt({5100, 2000, 100}));
  }
  test::Surveyor surveyor;
  StationJob job;
  job.AddPoint("1", {5000, 2000, 100});
  job.AddPoint("T3", {5100, 2000, 100});
  const std::vector<CLayerRecord*> layers = job.GetLayerDatabase().GetLayers();
  const auto other = std::ranges::find_if(
      layers, [&](const CLayerRecord* layer) { return layer->GetRecordId() != job.Point("T3").GetLayerId(); });
  ASSERT_NE(other, layers.end());
  const CDbId otherLayer = (*other)->GetRecordId();
  DamageAndReopen(job, onLayer([otherLayer](CDbId) { return otherLayer; }));
  EXPECT_EQ(job.Point("T3").GetLayerId(), otherLayer);
}

// A job of shots whose point lost its name record or its reduction record, or has its name record damaged into a sound
// one that refers to nothing, or its shot's reference into one that names a record of another kind: once the program
// has repaired it, both exports leave out that point alone and say so.
TEST(DamagedJobOfShots, ExportsAfterTheProgramsRepairWithoutThePointThatLostARecord) {
  const QByteArray name = QByteArray(
      "1\0"
      "1\0"
      "2\0",
      6);
  const auto nameRecord = [name](const QByteArray& bytes) {
    return StartOfRecord(bytes, RecordType::PointMetaData, name);
  };
  // Damage that turns a reference of point 112's shot, the last but one, into the number of a sound record of
  // another kind: a shot's record begins with the numbers of its setup and its target.
  const auto shotReferenceTakenFrom = [](qsizetype field, qsizetype takenFrom) {
    return [=](QByteArray& bytes) {
      std::vector<qsizetype> shots;
      for (const qsizetype start : test::RecordStarts(bytes)) {
        if (DecodeRecordHead(QByteArrayView(bytes).sliced(start))->type == RecordType::ConventionalObservation)
          shots.push_back(start);
      }
      const qsizetype shot = shots.at(shots.size() - 2);
      bytes.replace(shot + RecordHead::kSize + field, 4, bytes.mid(shot + RecordHead::kSize + takenFrom, 4));
    };
  };
  constexpr qsizetype kSetupField = 0;
  constexpr qsizetype kTargetField = 4;
  const QString lost = "Point 112 is left out: part of it was lost from the survey file.";
  const QString nameless = "A measured point is left out: its name was lost from the survey file.";
  // The opening tells of damage, names a shot's point whose references damage turned, or is silent about a name that
  // damage wiped; the exports name what they leave out.
  enum class Opening { ToldDamaged, NamesThePoint, Silent };
  const struct {
    const char* damage;
    std::function<void(QByteArray&)> make;
    Opening opening;
    QString message;
  } cases[] = {
      {"the name record of no known type", [&](QByteArray& bytes) { bytes[nameRecord(bytes)] = char(0xEE); },
       Opening::ToldDamaged, nameless},
      {"the reduction record of no known type",
       [&](QByteArray& bytes) {
         // The point's reduction follows its name record.
         const std::optional<RecordHead> head = DecodeRecordHead(QByteArrayView(bytes).sliced(nameRecord(bytes)));
         bytes[nameRecord(bytes) + head->GetRecordSize()] = char(0xEE);
       },
       Opening::ToldDamaged, lost},
      {"16 zero bytes at the end of the name record",
       [&](QByteArray& bytes) {
         const qsizetype start = nameRecord(bytes);
         const std::optional<RecordHead> head = DecodeRecordHead(QByteArrayView(bytes).sliced(start));
         bytes.replace(start + head->GetRecordSize() - 16, 16, QByteArray(16, '\0'));
       },
       Opening::Silent, nameless},
      // Both failed whole with "Failed to convert record".
      {"the shot's target turned into its setup", shotReferenceTakenFrom(kTargetField, kSetupField),
       Opening::NamesThePoint, lost},
      {"the shot's setup turned into its target", shotReferenceTakenFrom(kSetupField, kTargetField),
       Opening::NamesThePoint, lost},
  };
  for (const auto& [damage, make, opening, message] : cases) {
    SCOPED_TRACE(damage);
    test::Surveyor surveyor;
    if (opening == Opening::ToldDamaged) surveyor.ExpectMessage(kJobWasDamaged);
    if (opening == Opening::NamesThePoint) surveyor.ExpectMessage(FormatResourceStringValue(TextId{9794}, "112"));
    StationJob job;
    AddStationAndBacksight(job);
    job.Occupy("1", "2");
    job.Shoot("111", {5030, 2040, 101});
    job.Shoot("112", {5040, 2050, 102});
    job.Shoot("113", {5050, 2060, 103});
    const QString path = job.GetJobFilePath();
    DamageAndReopen(job, make);

    const QString exported = QFileInfo(path).path() + "/Site.qwf";
    QStringList reasons;
    ASSERT_EQ(ExportExchangeXml(job, exported, &reasons), ConverterExportResult::Written)
        << reasons.join(" ").toStdString();
    EXPECT_EQ(reasons, QStringList{message});
    const QByteArray xml = test::ReadFile(exported);
    for (const char* kept : {"<Name>111</Name>", "<Name>113</Name>"}) EXPECT_TRUE(xml.contains(kept)) << kept;
    EXPECT_FALSE(xml.contains("<Name>112</Name>"));

    const ConverterRun raw = ConvertJobToRawFile(job, QFileInfo(path).path() + "/Site.raw", false);
    ASSERT_TRUE(raw.converted) << raw.messages.join(" ").toStdString();
    EXPECT_EQ(raw.messages, QStringList{message});
    const QByteArray rawText = test::ReadFile(QFileInfo(path).path() + "/Site.raw");
    EXPECT_TRUE(rawText.contains("111") && rawText.contains("113"));
    EXPECT_FALSE(rawText.contains("112"));
  }
}

// Damage to a record's head that gave it flags which nothing writes, as a purge mark without its deletion, or the
// number of a record of another kind, is damage that the opening tells of, where the road was purged, or replaced point
// 1, or point 3 was deleted, without a word.
TEST(DamagedJobOfShots, ARecordHeadThatWouldDropARecordWithoutAWordIsDamage) {
  const auto flagsOf = [](RecordType type, std::uint16_t flags) {
    return [=](QByteArray& bytes) {
      const qsizetype start = StartOfRecord(bytes, type, {});
      bytes[start + RecordHead::kFlagsOffset] = char(flags & 0xFF);
      bytes[start + RecordHead::kFlagsOffset + 1] = char(flags >> 8);
    };
  };
  constexpr std::uint16_t kEveryFlag = 0xFFFF;
  constexpr std::uint16_t kSupersededAlone = 0x4;
  constexpr std::uint16_t kDeletedAndNoFlag = 0x3;
  const QByteArray firstName("1\0", 2);
  const struct {
    const char* damage;
    std::function<void(QByteArray&)> make;
    bool roadStays;
    QStringList points;
  } cases[] = {
      {"the road's flags all set", flagsOf(RecordType::LnxRoad, kEveryFlag), false, {"1", "2", "3"}},
      {"the road purged without being deleted", flagsOf(RecordType::LnxRoad, kSupersededAlone), false, {"1", "2", "3"}},
      {"point 3's position deleted with a flag of no meaning",
       [&](QByteArray& bytes) {
         // Point 3's reduction is the last one, and follows its name record.
         qsizetype reduction = -1;
         for (const qsizetype start : test::RecordStarts(bytes)) {
           if (DecodeRecordHead(QByteArrayView(bytes).sliced(start))->type == RecordType::PointReduction)
             reduction = start;
         }
         bytes[reduction + RecordHead::kFlagsOffset] = char(kDeletedAndNoFlag);
       },
       true,
       {"1", "2"}},
      {"the road numbered as point 1's name",
       [&](QByteArray& bytes) {
         const qsizetype road = StartOfRecord(bytes, RecordType::LnxRoad, {});
         const qsizetype name = StartOfRecord(bytes, RecordType::PointMetaData, firstName);
         bytes.replace(road + RecordHead::kNumberOffset, 4, bytes.mid(name + RecordHead::kNumberOffset, 4));
       },
       false,
       {"1", "2", "3"}},
  };
  for (const auto& [damage, make, roadStays, points] : cases) {
    SCOPED_TRACE(damage);
    test::Surveyor surveyor;
    StationJob job;
    AddStationAndBacksight(job);
    job.Occupy("1", "2");
    job.Shoot("3", {5030, 2040, 101});
    ASSERT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(sample::StraightRoad("Main")), true));
    surveyor.ExpectMessage(kJobWasDamaged);
    DamageAndReopen(job, make);
    EXPECT_EQ(GetJobRoads(job).Roads().size(), roadStays ? 1U : 0U);
    QStringList names;
    for (const char* name : {"1", "2", "3"}) {
      if (job.GetPointDatabase().FindPointByName(name)) names << name;
    }
    EXPECT_EQ(names, points);
  }
}

// A level reading that damage turned into no number, or an infinity, is named by the point of its sight as the job
// opens, where the point levelled from it kept its stored elevation, which no reading gave, and the book showed the
// reading as none, without a word.
TEST(DamagedJobOfLevels, AReadingOfNoNumberIsNamedByThePointOfItsSight) {
  const struct {
    double reading;
    double damaged;
    const char* named;
  } cases[] = {
      {0.987, std::numeric_limits<double>::quiet_NaN(), "LV1"},
      {1.234, std::numeric_limits<double>::quiet_NaN(), "BM2"},
      {0.987, -std::numeric_limits<double>::infinity(), "LV1"},
  };
  for (const auto& [reading, damaged, named] : cases) {
    SCOPED_TRACE(named);
    test::Surveyor surveyor;
    StationJob job;
    job.AddPoint("BM2", {5400, 2000, 130});
    LevelSideshotFromBenchmark(job, "BM2", "LV1", {5410, 2010}, 1.234, 0.987);
    ASSERT_NEAR(job.Point("LV1").GetGridLocation().z, 130.247, 1e-9);
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9947}, named));
    DamageAndReopen(job, [&](QByteArray& bytes) {
      for (const qsizetype start : test::RecordStarts(bytes)) {
        std::unique_ptr<CSurveyFileRecord> record = DecodeRecord(QByteArrayView(bytes).sliced(start));
        auto* staff = record ? RecordCast<CSurveyFileRecordLevelingObservation>(record.get()) : nullptr;
        if (!staff || staff->m_SourceB != reading) continue;
        const qsizetype size = EncodeRecord(*staff).size();
        staff->m_SourceB = damaged;
        bytes.replace(start, size, EncodeRecord(*staff));
        return;
      }
      FAIL() << "no reading of " << reading;
    });
    EXPECT_NEAR(job.Point("LV1").GetGridLocation().z, 130.247, 1e-9);
  }
}

// A level run whose foresight damage gave a sight of no kind, as a flipped top bit of its code does, is exported
// without that sight and its point, named, where the RAW file wrote "BF-2147483648" and the exchange file a foresight.
TEST(DamagedJobOfLevels, ASightOfNoKnownKindIsLeftOutOfBothExportsAndNamed) {
  StationJob job;
  job.AddPoint("BM1", {5000, 2000, 100});
  job.AddPoint("BM2", {5400, 2100, 100});
  JobLevelRecords levels(job);
  const CDbId loop = levels.StoreLevelOpenLoop("Loop1", job.Point("BM1").GetMetaDataId(), "Drainage");
  ASSERT_TRUE(loop);
  const auto sight = [&](LevelSight side, const QString& point, double reading, double elevation) {
    CSurveyFileRecordLevelingObservation staff;
    staff.m_eMethod = LevelMethod::ElectronicLevel;
    staff.SetElectronicReading(reading, 30);
    CSurveyFileRecordLevelingReduced reduced;
    reduced.m_LoopIdObserved = loop;
    reduced.m_eBacksightOrForesight = side;
    reduced.m_PointObserved = job.Point(point).GetMetaDataId();
    reduced.m_eShotType = side == LevelSight::Backsight ? LevelShotType::ControlBenchMark : LevelShotType::SideShot;
    reduced.m_ObservationList = {levels.StoreLevelingObservation(staff, nullptr, false)};
    reduced.m_VD = reading;
    reduced.m_ComputedHeightOfInstrument = 101.234;
    (side == LevelSight::Backsight ? reduced.m_BSEL : reduced.m_FSEL) = elevation;
    (side == LevelSight::Backsight ? reduced.m_HD_BS : reduced.m_HD_FS) = 30;
    ASSERT_TRUE(levels.StoreLevelingReduced(reduced));
  };
  sight(LevelSight::Backsight, "BM1", 1.234, 100);
  job.AddPoint("S1", {5100, 2000, kUnset});
  sight(LevelSight::Foresight, "S1", 2.000, 99.234);
  const QString path = job.GetJobFilePath();
  DamageAndReopen(job, [](QByteArray& bytes) {
    qsizetype foresight = -1;
    for (const qsizetype start : test::RecordStarts(bytes)) {
      if (DecodeRecordHead(QByteArrayView(bytes).sliced(start))->type == RecordType::LevelingReduced) foresight = start;
    }
    // The sight's code follows the number of its loop.
    constexpr qsizetype kSightField = 4;
    bytes[foresight + RecordHead::kSize + kSightField + 3] = char(0x80);
  });

  const QString exported = QFileInfo(path).path() + "/Site.qwf";
  QStringList reasons;
  ASSERT_EQ(ExportExchangeXml(job, exported, &reasons), ConverterExportResult::Written)
      << reasons.join(" ").toStdString();
  const QStringList leftOut{"Point S1 is left out: part of it was lost from the survey file."};
  EXPECT_EQ(reasons, leftOut);
  const ConverterRun raw = ConvertJobToRawFile(job, QFileInfo(path).path() + "/Site.raw", false);
  ASSERT_TRUE(raw.converted) << raw.messages.join(" ").toStdString();
  EXPECT_EQ(raw.messages, leftOut);
  const QByteArray rawText = test::ReadFile(QFileInfo(path).path() + "/Site.raw");
  EXPECT_TRUE(rawText.contains("PNBM1")) << rawText.toStdString();
  EXPECT_FALSE(rawText.contains("BF-")) << rawText.toStdString();
}

// A job whose station setup or target was lost: the shots that refer to it cannot be written, so both exports leave
// out their points, name each, and carry the rest of the job, where they failed whole.
TEST(DamagedJobOfShots, ExportsWithoutTheShotsWhoseSetupOrTargetWasLost) {
  const QString leftOut = "Point %1 is left out: part of it was lost from the survey file.";
  const struct {
    const char* damage;
    RecordType lost;
    QStringList messages;
  } cases[] = {
      {"the station setup of no known type",
       RecordType::StationSetup,
       {leftOut.arg(111), leftOut.arg(112), leftOut.arg(113)}},
      {"the target of no known type",
       RecordType::ConventionalTarget,
       {leftOut.arg(111), leftOut.arg(112), leftOut.arg(113)}},
  };
  for (const auto& [damage, lost, messages] : cases) {
    SCOPED_TRACE(damage);
    test::Surveyor surveyor;
    surveyor.ExpectMessage(kJobWasDamaged);
    StationJob job;
    AddStationAndBacksight(job);
    job.Occupy("1", "2");
    for (const char* name : {"111", "112", "113"}) job.Shoot(name, {5030, 2040 + QString(name).toDouble() / 10, 101});
    const QString path = job.GetJobFilePath();
    DamageAndReopen(job, [lost](QByteArray& bytes) { bytes[StartOfRecord(bytes, lost, {})] = char(0xEE); });

    const QString exported = QFileInfo(path).path() + "/Site.qwf";
    QStringList reasons;
    ASSERT_EQ(ExportExchangeXml(job, exported, &reasons), ConverterExportResult::Written)
        << reasons.join(" ").toStdString();
    EXPECT_EQ(reasons, messages);
    const QByteArray xml = test::ReadFile(exported);
    for (const char* kept : {"<Name>1</Name>", "<Name>2</Name>"}) EXPECT_TRUE(xml.contains(kept)) << kept;
    EXPECT_FALSE(xml.contains("<Name>112</Name>"));

    const ConverterRun raw = ConvertJobToRawFile(job, QFileInfo(path).path() + "/Site.raw", false);
    ASSERT_TRUE(raw.converted) << raw.messages.join(" ").toStdString();
    EXPECT_EQ(raw.messages, messages);
    const QByteArray rawText = test::ReadFile(QFileInfo(path).path() + "/Site.raw");
    EXPECT_TRUE(rawText.contains("SP,PN2,"));
    EXPECT_FALSE(rawText.contains("FP112"));
  }
}

// A job that lost its units record to damage cannot begin a job file: the export of points as a job says so, where it
// told the surveyor to check that the disk was not full. Setting the units again gives the job a new record, and the
// export and the reopened job have them, where the job never had a units record again.
TEST(DamagedJobOfShots, AJobFileExportOfAJobThatLostItsUnitsSaysSoUntilTheUnitsAreSetAgain) {
  test::Surveyor surveyor;
  surveyor.ExpectMessage(kJobWasDamaged);
  StationJob job;
  job.AddPoint("1", {5000, 2000, 100});
  const QString path = job.GetJobFilePath();
  DamageAndReopen(job, [](QByteArray& bytes) { bytes[StartOfRecord(bytes, RecordType::Units, {})] = char(0xEE); });
  surveyor.ExpectMessage(TextId{9599});
  CSelection selection(&job.GetRecordDatabase());
  selection.SelectAllOfKind(RecordKind::Point);
  const QString exported = QFileInfo(path).path() + "/Points.survey";
  EXPECT_FALSE(SelectionExport(job).ToJobFile(exported, selection));
  EXPECT_FALSE(QFile::exists(exported));

  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Gons});
  ASSERT_EQ(job.UnitsRecord().UpdateUnitsRecord(), UnitsUpdate::Written);
  EXPECT_TRUE(SelectionExport(job).ToJobFile(exported, selection));
  EXPECT_TRUE(QFile::exists(exported));
  job.DeleteContents();
  job.SetUnits({});
  ASSERT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(path));
  EXPECT_EQ(job.GetUnits().distance, DistanceUnit::UsSurveyFeet);
  EXPECT_EQ(job.GetUnits().angle, AngleUnit::Gons);
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordUnits>().size(), 1U);
}

/// Stores GNSS observations of the point at latitudes a little apart, averaging each after the first.
void MeasureWithGnss(StationJob& job, const QString& name, int observations, double latitude) {
  constexpr double kApart = 2e-7;
  for (int observation = 0; observation < observations; ++observation) {
    CNewGpsPoint point(job, name, "GNSS");
    auto position = std::make_shared<CRtkPositionOutputData>();
    position->m_position = {latitude + observation * kApart, 0.2, 300.0 + observation};
    position->m_solutionType = SolutionType::Fixed;
    point.m_position = position;
    JobPointStore store(job);
    ASSERT_TRUE(observation == 0 ? store.StoreGnssObservation(point) != nullptr
                                 : store.StoreGnssPointAveragedGeodetic(point));
  }
}

// A GNSS point averaged from three observations, whose list of measurements damage turned from its third observation
// to the number of another record, a layer, the average's own key-in or another point's observation, keeps the mean
// stored with it and is named as the job opens, where it was averaged again from what the list then named and moved
// 0.6 m north, or towards the other point, without a word.
TEST(DamagedJobOfGnss, AnAverageThatListsWhatMeasuresItNotKeepsItsMeanAndIsNamed) {
  constexpr TextId kAveragesOfOtherRecords{9798};
  constexpr qsizetype kThirdMeasurement = 88;  // after the kind, the three spreads, the count and two measurements
  for (const int target : {0, 1, 2}) {
    SCOPED_TRACE(target);
    test::Surveyor surveyor;
    StationJob job;
    MeasureWithGnss(job, "B", 1, 0.9);
    MeasureWithGnss(job, "A", 3, 0.8);
    if (testing::Test::HasFatalFailure()) return;
    const CPointRecord& averaged = job.Point("A");
    const double mean = averaged.GetReductionRecord()->m_currentLatitude;
    ASSERT_DOUBLE_EQ(mean, 0.8 + 2e-7);
    const auto* keyin = RecordCast<CSurveyFileRecordKeyinPoint>(averaged.GetHorizontalSourceRecord());
    ASSERT_TRUE(keyin);
    const std::uint32_t residuals = keyin->m_residuals.GetNumber();
    const std::uint32_t other =
        std::array{averaged.GetLayerId(), keyin->GetId(), job.Point("B").GetHorizontalSourceId()}[target].GetNumber();
    surveyor.ExpectMessage(FormatResourceStringValue(kAveragesOfOtherRecords, "A"));
    DamageAndReopen(job, [&](QByteArray& bytes) {
      qsizetype last = -1;
      for (const qsizetype start : test::RecordStarts(bytes)) {
        const std::optional<RecordHead> head = DecodeRecordHead(QByteArrayView(bytes).sliced(start));
        if (head->type == RecordType::Residual && head->number == residuals) last = start;
      }
      ASSERT_GT(last, 0);
      qToLittleEndian(other, bytes.data() + last + RecordHead::kSize + kThirdMeasurement);
    });
    EXPECT_DOUBLE_EQ(job.Point("A").GetReductionRecord()->m_currentLatitude, mean);
  }
}

// A GNSS base whose point damage turned into the number of the point that a vector from it measured stands on its own
// vector: the point keeps where it was stored, and the opening names it, where it moved by the vector, 50 m higher and
// away, at each opening without a word.
TEST(DamagedJobOfGnss, APointMeasuredFromABaseThatItPlacesKeepsItsPositionAndIsNamed) {
  test::Surveyor surveyor;
  StationJob job;
  job.AddGeodeticPoint("B", {0.8, 0.1, 300});
  const auto& antenna = job.Add(CSurveyFileRecordGpsAntenna{});
  CSurveyFileRecordGpsBase base;
  base.m_BasePoint = job.Point("B").GetMetaDataId();
  base.m_BaseAntenna = antenna.GetId();
  const std::uint32_t baseNumber = job.Add(base).GetId().GetNumber();
  const auto& reduction = job.Add(CSurveyFileRecordPointReduction{});
  CSurveyFileRecordPointMetaData rover;
  rover.m_pointName = "R";
  rover.m_reduction = reduction.GetId();
  const std::uint32_t roverNumber = job.Add(rover).GetId().GetNumber();
  CSurveyFileRecordGpsObservation vector;
  vector.m_GpsBase = CDbId(baseNumber);
  vector.m_RoverAntenna = antenna.GetId();
  vector.m_DeltaX = 30;
  vector.m_DeltaY = 40;
  vector.m_DeltaZ = 5;
  vector.m_Classification = GnssClassification::Normal;
  vector.m_PointMetaData = CDbId(roverNumber);
  job.Add(vector);
  job.Reopen();
  const CLocation measured = job.Point("R").GetGeodeticPosition();
  ASSERT_TRUE(measured.HasPosition());

  for (int opening = 0; opening < 3; ++opening) {
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9796}, "R"));
    DamageAndReopen(job, [&](QByteArray& bytes) {
      if (opening > 0) return;
      for (const qsizetype start : test::RecordStarts(bytes)) {
        const std::optional<RecordHead> head = DecodeRecordHead(QByteArrayView(bytes).sliced(start));
        constexpr qsizetype kBasePointField = RecordHead::kSize;
        if (head->type == RecordType::GpsBase && head->number == baseNumber)
          qToLittleEndian(roverNumber, bytes.data() + start + kBasePointField);
      }
    });
    EXPECT_THAT(job.Point("R").GetGeodeticPosition(), IsAt(measured, 1e-12));
  }
}

// Damage that leaves a number the records can hold still moves the points worked out from it: a keyed north of
// -1e20 or -1e300 reads as no north, a distance of -1e20 as none, a setup's backsight of 0 as none, and a grid flag
// turns the grid to count south and west. The opening names each point that no longer stands where the job stored it,
// with those measured from it, where they stood elsewhere, without a position, or left the job, without a word.
TEST(DamagedJobOfKeyins, APointThatNoLongerStandsWhereItWasStoredIsNamedAsTheJobOpens) {
  const auto doubleBytes = [](double value) { return QByteArray(reinterpret_cast<const char*>(&value), 8); };
  const auto replaceIn = [&](RecordType type, double sound, double damaged) {
    return [=](QByteArray& bytes) {
      const qsizetype start = StartOfRecord(bytes, type, doubleBytes(sound));
      ASSERT_GT(start, 0);
      const qsizetype field = bytes.indexOf(doubleBytes(sound), start);
      bytes.replace(field, sizeof damaged, doubleBytes(damaged));
    };
  };
  const auto distanceOfFirstShot = [](double damaged) {
    return [=](QByteArray& bytes) {
      constexpr qsizetype kSlopeDistanceField = RecordHead::kSize + 28;
      const qsizetype shot = StartOfRecord(bytes, RecordType::ConventionalObservation, {});
      ASSERT_GT(shot, 0);
      std::memcpy(bytes.data() + shot + kSlopeDistanceField, &damaged, sizeof damaged);
    };
  };
  const auto backsightOfFirstSetup = [](QByteArray& bytes) {
    constexpr qsizetype kBacksightField = RecordHead::kSize + 54;
    const qsizetype setup = StartOfRecord(bytes, RecordType::StationSetup, {});
    ASSERT_GT(setup, 0);
    std::memset(bytes.data() + setup + kBacksightField, 0, sizeof(std::uint32_t));
  };
  const struct {
    const char* damage;
    std::function<void(QByteArray&)> change;
    const char* named;
  } cases[] = {
      {"a backsight's keyed north of -1e20", replaceIn(RecordType::KeyinPoint, 5100, -1e20), "2, 3, 4"},
      {"a backsight's keyed north of -1e300", replaceIn(RecordType::KeyinPoint, 5100, -1e300), "2, 3, 4"},
      {"a station's keyed east of -1e20", replaceIn(RecordType::KeyinPoint, 2000, -1e20), "1, 3, 4"},
      {"a shot's distance of -1e20", distanceOfFirstShot(-1e20), "3, 4"},
      // The setup then orients on no point: its shots build no point at all.
      {"a setup's backsight changed into none", backsightOfFirstSetup, "3"},
  };
  for (const auto& [damage, change, named] : cases) {
    SCOPED_TRACE(damage);
    test::Surveyor surveyor;
    StationJob job;
    MeasureFourFromAStationOnThree(job);
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9927}, named));
    DamageAndReopen(job, change);
  }
}

// A point stored without an elevation, a computed one or a station and what was measured from it, whose mark of no
// elevation damage turned into a number, near 0 or of thousands of metres, is named as the job opens, where it was
// shown and staked at that elevation without a word.
TEST(DamagedJobOfKeyins, APointStoredWithoutAnElevationThatDamageGaveOneIsNamed) {
  constexpr qsizetype kElevationField = RecordHead::kSize + 36;
  // The top byte of the mark of no value, whose sign and exponent give what it reads as.
  constexpr qsizetype kTopByte = kElevationField + 7;
  const struct {
    const char* point;
    char top;
    const char* named;
  } cases[] = {
      {"X", '\x00', "X"},
      {"X", '\x40', "X"},
      {"X", '\x3F', "X"},
      {"S", '\x40', "S, 3"},
  };
  for (const auto& [point, top, named] : cases) {
    SCOPED_TRACE(testing::Message() << point << " " << int(top));
    test::Surveyor surveyor;
    StationJob job;
    job.AddPoint("S", {5000, 2000, kUnset});
    job.AddPoint("2", {5100, 2000, 100});
    job.Occupy("S", "2");
    job.Shoot("3", {5030, 2040, 101});
    CNewCogoPoint crossing(job, "X", {}, {5011.5, 2022.25, kUnset});
    ASSERT_TRUE(JobPointStore(job).StorePoint(crossing));
    ASSERT_FALSE(job.Point("3").HasElevation());
    const double north = job.Point(point).GetGridLocation().y;
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9927}, named));
    DamageAndReopen(job, [&](QByteArray& bytes) {
      const auto doubleBytes = [](double value) { return QByteArray(reinterpret_cast<const char*>(&value), 8); };
      const qsizetype keyin = StartOfRecord(bytes, RecordType::KeyinPoint, doubleBytes(north));
      ASSERT_GT(keyin, 0);
      ASSERT_EQ(bytes.mid(keyin + kElevationField, 8), doubleBytes(kUnset));
      bytes[keyin + kTopByte] = top;
    });
  }
}

TEST(DamagedJobOfCoordinateSystem, AGridTurnedByAFlagNamesThePointsItMoves) {
  // South-west counting alone, and every flag of the byte, as a flipped byte gives it, which turns azimuths south too.
  for (const std::uint16_t flags : {0x06, 0xFF}) {
    SCOPED_TRACE(flags);
    test::Surveyor surveyor;
    if (flags & 0x01) surveyor.ExpectMessage(TextId{2301});
    StationJob job;
    job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
        static_cast<int>(HorizontalProjectionMode::MapProjection));
    ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
    job.AddPoint("1", {570000, 5540000, 300});
    job.AddGeodeticPoint("G1", {0.875, 0.178, 350});
    job.AddGeodeticPoint("G2", {0.876, 0.177, 360});
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9927}, "G1, G2"));
    DamageAndReopen(job, [&](QByteArray& bytes) {
      const qsizetype start = StartOfRecord(bytes, RecordType::Projection, QByteArray("Z\0o\0n\0e\0", 8));
      ASSERT_GT(start, 0);
      std::unique_ptr<CSurveyFileRecord> record = DecodeRecord(QByteArrayView(bytes).sliced(start));
      ASSERT_TRUE(record);
      auto& projection = static_cast<CSurveyFileRecordProjection&>(*record);
      projection.m_flags = ProjectionFlags::fromInt(flags);
      const QByteArray damaged = EncodeRecord(projection);
      bytes.replace(start, damaged.size(), damaged);
    });
    EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({570000, 5540000, 300}));
    // Told once: the positions worked out again are stored, and the next opening finds them there.
    job.Reopen();
  }
}

// A job calibrated on two pairs, whose grid point's keyed east damage made no number, opens without its calibration
// and names the point, where the opening aborted on the calibration solved from it, which gave no adjustment at all
// (in a build without assertions, it went on with an adjustment of whatever the memory held).
TEST(DamagedJobOfGnss, ACalibrationPairWhosePointIsNoNumberOpensWithoutTheCalibration) {
  const auto doubleBytes = [](double value) { return QByteArray(reinterpret_cast<const char*>(&value), 8); };
  test::Surveyor surveyor;
  StationJob job;
  job.AddPoint("C1", {2000, 5000, 100});
  job.AddPoint("C2", {2100, 5000, 100});
  job.AddGeodeticPoint("C1G", {0.7, -1.5, 50});
  job.AddGeodeticPoint("C2G", {0.7, -1.5 + 100 / 6378137.0 / std::cos(0.7), 50});
  job.PairForCalibration("C1", "C1G", true, true);
  job.PairForCalibration("C2", "C2G", true, true);
  job.Reopen();
  ASSERT_TRUE(job.Point("C2G").HasHorizontal());
  surveyor.ExpectMessage(FormatResourceStringValue(TextId{9694}, "C2"));
  DamageAndReopen(job, [&](QByteArray& bytes) {
    const qsizetype keyin = StartOfRecord(bytes, RecordType::KeyinPoint, doubleBytes(2100));
    ASSERT_GT(keyin, 0);
    const qsizetype east = bytes.indexOf(doubleBytes(2100), keyin);
    bytes.replace(east, sizeof(double), doubleBytes(std::numeric_limits<double>::quiet_NaN()));
  });
  EXPECT_FALSE(job.Point("C2").HasHorizontal());
  EXPECT_THAT(job.Point("C1").GetGridLocation(), IsAt({2000, 5000, 100}));
}

// A job without a projection places its GNSS points on the grid by the calibration that its pairs make as it opens,
// so a geodetic point whose latitude damage changed sign is named by where it was stored in latitude and longitude,
// where it took the calibration with it and moved the rover 50 m without a word.
TEST(DamagedJobOfGnss, AGeodeticPointThatNoLongerStandsWhereItWasStoredIsNamedInACalibratedJob) {
  const auto doubleBytes = [](double value) { return QByteArray(reinterpret_cast<const char*>(&value), 8); };
  constexpr double kLatitude = 0.7;
  constexpr double kEarthRadius = 6378137;
  test::Surveyor surveyor;
  StationJob job;
  job.AddPoint("C1", {2000, 5000, 100});
  job.AddPoint("C2", {2100, 5000, 100});
  job.AddGeodeticPoint("C1G", {kLatitude, -1.5, 50});
  job.AddGeodeticPoint("C2G", {kLatitude + 1e-9, -1.5 + 100 / kEarthRadius / std::cos(kLatitude), 50});
  job.AddGeodeticPoint("R", {kLatitude + 30 / kEarthRadius, -1.5 + 50 / kEarthRadius / std::cos(kLatitude), 55});
  job.PairForCalibration("C1", "C1G", true, true);
  job.PairForCalibration("C2", "C2G", true, true);
  job.Reopen();
  const CLocation rover = job.Point("R").GetGridLocation();
  ASSERT_TRUE(rover.HasPosition());
  surveyor.ExpectMessage(FormatResourceStringValue(TextId{9927}, "C1G"));
  DamageAndReopen(job, [&](QByteArray& bytes) {
    const qsizetype keyin = StartOfRecord(bytes, RecordType::KeyinPoint, doubleBytes(kLatitude));
    ASSERT_GT(keyin, 0);
    bytes.replace(bytes.indexOf(doubleBytes(kLatitude), keyin), sizeof(double), doubleBytes(-kLatitude));
  });
  EXPECT_GT(job.Point("R").GetGridLocation().HorizontalDistanceTo(rover), 1);
}

// A GNSS point of a job without a coordinate system has no place on the grid, so one whose measurement damage moved
// it in latitude or longitude is named by where it was stored in latitude, longitude and height, where an average of
// three that damage moved about 1,700 km south or 600 km west opened without a word.
TEST(DamagedJobOfGnss, AGnssPointOfAJobWithoutACoordinateSystemThatNoLongerStandsWhereStoredIsNamed) {
  constexpr double kLatitude = 0.8;
  constexpr double kLongitude = 0.2;
  const auto doubleBytes = [](double value) { return QByteArray(reinterpret_cast<const char*>(&value), 8); };
  const struct {
    const char* damage;
    double sound;
    double damaged;
  } cases[] = {
      {"the first measurement's latitude of 0", kLatitude, 0},
      {"the first measurement's longitude west", kLongitude, -kLongitude},
  };
  for (const auto& [damage, sound, damaged] : cases) {
    SCOPED_TRACE(damage);
    test::Surveyor surveyor;
    StationJob job;
    MeasureWithGnss(job, "A", 3, kLatitude);
    job.Reopen();
    ASSERT_FALSE(job.Point("A").GetGridLocation().HasPosition()) << "a job without a coordinate system";
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9927}, "A"));
    DamageAndReopen(job, [&](QByteArray& bytes) {
      const qsizetype measurement = StartOfRecord(bytes, RecordType::GpsObservationCoordinate, doubleBytes(sound));
      ASSERT_GT(measurement, 0);
      bytes.replace(bytes.indexOf(doubleBytes(sound), measurement), sizeof(double), doubleBytes(damaged));
    });
  }
}

/// Stores F1 with a code of every kind of attribute from the job's feature library, as the attribute page enters them.
void StoreFenceOfEveryAttributeKind(StationJob& job) {
  QFile library(QFileInfo(job.GetJobFilePath()).dir().filePath("codes.kdl"));
  ASSERT_TRUE(library.open(QIODevice::WriteOnly));
  library.write(R"(<FeatureLibrary><Features><Feature code="FENCE" type="Line">
      <Attribute name="Posts" kind="Integer"/><Attribute name="Height" kind="Real" decimals="2"/>
      <Attribute name="Note" kind="Text"/><Attribute name="Built" kind="Date"/><Attribute name="At" kind="Time"/>
      <Attribute name="Kind" kind="List"><Item>Wood</Item><Item>Wire</Item></Attribute>
      <Attribute name="Plan" kind="File"/><Attribute name="Picture" kind="Photo"/>
    </Feature></Features></FeatureLibrary>)");
  library.close();
  ASSERT_FALSE(job.FeatureRecords().LoadFeatureLibrary("codes.kdl").IsNone());
  CFeatureCodeInfoItem fence{.definedName = "FENCE", .userCode = "FENCE"};
  fence.attributes.SetCode("FENCE");
  fence.attributes.AddInteger("Posts", 12);
  fence.attributes.AddReal("Height", 1.25, 2);
  fence.attributes.AddText("Note", "Wire and posts");
  fence.attributes.AddDate("Built", "12/28/2026");
  fence.attributes.AddTime("At", "10:15");
  fence.attributes.AddListItem("Kind", "Wire");
  fence.attributes.AddFileName("Plan", "plan.pdf");
  fence.attributes.AddPhoto("Picture", "IMG1.JPG");
  CNewKeyinPoint point(job, "F1", "fence", {7000, 7000, 10});
  point.m_attributes = {fence};
  ASSERT_TRUE(JobPointStore(job).StorePoint(point));
}

/// What the attribute page shows of F1's code as it was stored.
QStringList FenceAttributesShown() {
  return {"Whole number 12", "Number 1.25",    "Text Wire and posts", "Date 12/28/2026",
          "Time 10:15",      "List item Wire", "File plan.pdf",       "Photo IMG1.JPG"};
}

/// What the attribute page shows of F1's code: each value with the label of its kind.
QStringList AttributesShown(const CCorvaneDoc& job) {
  CKdlAttributeBuffer buffer;
  std::vector<std::pair<QString, QString>> texts;
  std::ignore = job.FeatureRecords().LoadFeatureAttributesForDisplay("F1", "FENCE", buffer, &texts);
  QStringList shown;
  for (const auto& [value, label] : texts) shown << label + " " + value;
  return shown;
}

// A code whose damage left an attribute of no known kind, a number attribute holding what is no number, or a point
// reference naming a record that is no point, is named as the job opens, where the attribute page left the value out,
// showed 1 for a stored "1x25" or 1 for "1Z", or the point lost its code, without a word. A sound code opens silently.
TEST(DamagedJobOfCodes, ACodeThatCannotBeShownAsStoredIsNamedAsTheJobOpens) {
  const auto changeFeature = [](const std::function<void(CSurveyFileRecordFeature&)>& change) {
    return [=](QByteArray& bytes) {
      const qsizetype start = StartOfRecord(bytes, RecordType::Feature, {});
      ASSERT_GT(start, 0);
      std::unique_ptr<CSurveyFileRecord> record = DecodeRecord(QByteArrayView(bytes).sliced(start));
      ASSERT_TRUE(record);
      const qsizetype size = EncodeRecord(*record).size();
      change(static_cast<CSurveyFileRecordFeature&>(*record));
      bytes.replace(start, size, EncodeRecord(*record));
    };
  };
  const struct {
    const char* damage;
    std::function<void(QByteArray&)> change;
    const char* named;
  } cases[] = {
      {"the kind of the text attribute out of the table",
       changeFeature([](CSurveyFileRecordFeature& code) { code.m_attributes[2].m_attributeType = AttributeType{-1}; }),
       "F1 FENCE"},
      {"a letter inside the real number",
       changeFeature([](CSurveyFileRecordFeature& code) { code.m_attributes[1].m_attributeValue = "1x25"; }),
       "F1 FENCE"},
      {"a letter inside the whole number",
       changeFeature([](CSurveyFileRecordFeature& code) { code.m_attributes[0].m_attributeValue = "1Z"; }), "F1 FENCE"},
      {"the point reference turned into the units record's number",
       changeFeature([](CSurveyFileRecordFeature& code) { code.m_pointMetadata = CDbId(1); }), "FENCE"},
  };
  for (const auto& [damage, change, named] : cases) {
    SCOPED_TRACE(damage);
    test::Surveyor surveyor;
    StationJob job;
    StoreFenceOfEveryAttributeKind(job);
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordUnits>().front()->GetId(), CDbId(1));
    job.Reopen();
    EXPECT_EQ(AttributesShown(job), FenceAttributesShown());
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9993}, named));
    DamageAndReopen(job, change);
  }
}

/// Damage that `change` does to the first of the job's linked files of that kind.
std::function<void(QByteArray&)> ChangeLinkedFile(ExternalFileType type,
                                                  const std::function<void(CSurveyFileRecordExternalFile&)>& change) {
  return [=](QByteArray& bytes) {
    for (const qsizetype start : test::RecordStarts(bytes)) {
      std::unique_ptr<CSurveyFileRecord> record = DecodeRecord(QByteArrayView(bytes).sliced(start));
      auto* file = record ? RecordCast<CSurveyFileRecordExternalFile>(record.get()) : nullptr;
      if (!file || file->m_type != type) continue;
      const qsizetype size = EncodeRecord(*file).size();
      change(*file);
      bytes.replace(start, size, EncodeRecord(*file));
      return;
    }
    FAIL() << "no such file";
  };
}

// A linked file whose kind damage made one of no known kind, or a point's picture whose point reference names a
// record that is no point, is named as the job opens, where the job lost its feature library, and every code its
// attributes, or the point its picture, without a word.
TEST(DamagedJobOfCodes, ALinkedFileThatDamageUnlinkedIsNamedAsTheJobOpens) {
  const struct {
    const char* damage;
    std::function<void(QByteArray&)> change;
    const char* named;
  } cases[] = {
      {"the feature library's kind out of the table",
       ChangeLinkedFile(ExternalFileType::FeatureLibrary,
                        [](CSurveyFileRecordExternalFile& file) { file.m_type = ExternalFileType{0x7FFFFFFF}; }),
       "codes.kdl"},
      {"the picture's point reference turned into the units record's number",
       ChangeLinkedFile(ExternalFileType::Picture,
                        [](CSurveyFileRecordExternalFile& file) { file.m_linkedRecord = CDbId(1); }),
       "Test_PIC_Hinge.jpg"},
  };
  for (const auto& [damage, change, named] : cases) {
    SCOPED_TRACE(damage);
    test::Surveyor surveyor;
    StationJob job;
    StoreFenceOfEveryAttributeKind(job);
    if (testing::Test::HasFatalFailure()) return;
    const CPicture_Property hinge{PictureNamingKind::JobAndMarker, PictureState::New, "F1", "Hinge", {}};
    ASSERT_TRUE(JobPictures(job).StorePictureProperty(hinge, "F1", job.Point("F1").GetMetaDataId(), false));
    job.Reopen();
    ASSERT_TRUE(job.GetPictureDatabase().Find("Hinge", "F1"));
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9995}, named));
    DamageAndReopen(job, change);
  }
}

// A job whose feature library the folder lacks, as a job copied without it leaves, or whose library's name damage
// changed, names the library as it opens and keeps naming it, where the opening let go of it in the job file without a
// word: every code showed without its attributes, and went on so once the library was back.
TEST(DamagedJobOfCodes, ALibraryThatTheFolderLacksIsNamedAndKeptAsTheJobOpens) {
  const struct {
    const char* damage;
    std::function<void(QByteArray&)> change;
    const char* named;
  } cases[] = {
      {"none, the library taken out of the folder", [](QByteArray&) {}, "codes.kdl"},
      {"a letter of its name, to another library's",
       ChangeLinkedFile(ExternalFileType::FeatureLibrary,
                        [](CSurveyFileRecordExternalFile& file) { file.m_fileName = "codas.kdl"; }),
       "codas.kdl"},
  };
  for (const auto& [damage, change, named] : cases) {
    SCOPED_TRACE(damage);
    test::Surveyor surveyor;
    StationJob job;
    StoreFenceOfEveryAttributeKind(job);
    if (testing::Test::HasFatalFailure()) return;
    const QString path = job.GetJobFilePath();
    const QString library = QFileInfo(path).dir().filePath("codes.kdl");
    const QString aside = library + ".aside";
    ASSERT_TRUE(QFile::rename(library, aside));
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9945}, named));
    QByteArray read;
    DamageAndReopen(job, [&](QByteArray& bytes) {
      change(bytes);
      read = bytes;
    });
    EXPECT_TRUE(AttributesShown(job).isEmpty());
    // Nothing that the job held was written again: the opening added its note alone.
    const qsizetype records = test::RecordStarts(read).front();
    EXPECT_EQ(test::ReadFile(path).sliced(records, read.size() - records), read.sliced(records));
    job.DeleteContents();
    ASSERT_TRUE(QFile::rename(aside, library));
    if (std::string_view(named) != "codes.kdl") continue;
    ASSERT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(path));
    EXPECT_EQ(AttributesShown(job), FenceAttributesShown());
  }
}

// A stake whose design damage turned into a value that is no number, or one beyond any that a stake gives, is named by
// its staked point as the job opens, where the exports left the value out and the opening took the stake for one whose
// coordinates had changed, without a word to the surveyor.
TEST(DamagedJobOfStakes, AStakeOfAValueThatIsNoNumberIsNamedAsTheJobOpens) {
  constexpr CLocation kDesign{6010, 6020, 50};
  const auto doubleBytes = [](double value) { return QByteArray(reinterpret_cast<const char*>(&value), 8); };
  const struct {
    const char* damage;
    double sound;
    double damaged;
  } cases[] = {
      {"the design north no number", kDesign.y, std::numeric_limits<double>::quiet_NaN()},
      {"the design east infinite", kDesign.x, std::numeric_limits<double>::infinity()},
      {"the design elevation of 1e300", kDesign.z, 1e300},
  };
  for (const auto& [damage, sound, damaged] : cases) {
    SCOPED_TRACE(damage);
    test::Surveyor surveyor;
    StationJob job;
    job.AddPoint("S0", {6000, 6100, 50});
    job.AddPoint("S1", kDesign);
    job.Occupy("S0", "S1");
    CNewStakeoutPoint stake(job, "S1S", "staked", job.Sight({6010.01, 6019.98, 50.005}));
    stake.m_target = &job.m_target;
    stake.SetDesignPoint(&job.Point("S1"));
    stake.m_location = {6010.01, 6019.98, 50.005};
    stake.m_designLocation = kDesign;
    ASSERT_TRUE(JobPointStore(job).StorePoint(stake));
    job.GetCurrentSetup().ClearStationSetup();
    job.Reopen();
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9996}, "S1S"));
    DamageAndReopen(job, [&](QByteArray& bytes) {
      // The newest copy of the stake, which its first deltas were stored in.
      const qsizetype record = StartOfNewestRecord(bytes, RecordType::StakeoutPoint);
      ASSERT_GT(record, 0);
      bytes.replace(bytes.indexOf(doubleBytes(sound), record), sizeof(double), doubleBytes(damaged));
    });
  }
}

// A level loop whose opening or closing record damage turned its benchmark, its closing point or the loop it closes
// into the number of a record of another kind is named as the job opens, where a closed loop of sights opened as one
// still open, its close and adjustment gone, without a word.
TEST(DamagedJobOfLevels, ALoopWhoseOpeningOrCloseNamesWhatItCannotBeIsNamedAsTheJobOpens) {
  using LoopOpening = CSurveyFileRecordLeveling_LL_LevelOpenLoop;
  using LoopClosing = CSurveyFileRecordLeveling_LC_LevelCloseLoop;
  const auto change = [](RecordType type, const std::function<void(CSurveyFileRecord&)>& damage) {
    return [=](QByteArray& bytes) {
      const qsizetype start = StartOfNewestRecord(bytes, type);
      ASSERT_GT(start, 0);
      std::unique_ptr<CSurveyFileRecord> record = DecodeRecord(QByteArrayView(bytes).sliced(start));
      ASSERT_TRUE(record);
      const qsizetype size = EncodeRecord(*record).size();
      damage(*record);
      bytes.replace(start, size, EncodeRecord(*record));
    };
  };
  const CDbId units(1);
  const struct {
    const char* damage;
    std::function<void(QByteArray&)> change;
  } cases[] = {
      {"the loop that the close closes",
       change(RecordType::LevelCloseLoop,
              [&](CSurveyFileRecord& record) { static_cast<LoopClosing&>(record).m_LoopIdClosed = units; })},
      {"the point that the loop closes on",
       change(RecordType::LevelCloseLoop,
              [&](CSurveyFileRecord& record) { static_cast<LoopClosing&>(record).m_ClosedOnPoint = units; })},
      {"the benchmark that the loop opens on",
       change(RecordType::LevelOpenLoop,
              [&](CSurveyFileRecord& record) { static_cast<LoopOpening&>(record).m_PN_LoopOpen_CBM_Id = units; })},
  };
  for (const auto& [damage, damageBytes] : cases) {
    SCOPED_TRACE(damage);
    test::Surveyor surveyor;
    StationJob job;
    ASSERT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordUnits>().front()->GetId(), units);
    job.AddPoint("BM1", {5000, 2000, 100});
    JobLevelRecords levels(job);
    const CDbId loop = levels.StoreLevelOpenLoop("Loop1", job.Point("BM1").GetMetaDataId(), {});
    ASSERT_TRUE(loop);
    ASSERT_TRUE(levels.StoreLevelCloseLoop(loop, job.Point("BM1"), {}));
    job.Reopen();
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9998}, "Loop1"));
    DamageAndReopen(job, damageBytes);
  }
}

/// Where the name record of the point of that name begins, the first of them or the last, or -1.
qsizetype StartOfNameRecord(const QByteArray& bytes, const QString& name, bool last = false) {
  const QByteArray named = QByteArray(reinterpret_cast<const char*>(name.utf16()), name.size() * 2) + QByteArray(2, 0);
  qsizetype found = -1;
  for (const qsizetype start : test::RecordStarts(bytes)) {
    const std::optional<RecordHead> head = DecodeRecordHead(QByteArrayView(bytes).sliced(start));
    if (head->type != RecordType::PointMetaData || !bytes.mid(start, head->GetRecordSize()).contains(named)) continue;
    found = start;
    if (!last) break;
  }
  return found;
}

// A point's deleted mark that damage set or cleared, against the job's notes of each deletion and restoring, is named
// as the job opens, where a keyed point, a shot, a point restored after its deletion or the later of two points of one
// name left the job, or a deleted point came back into it, without a word. A job of points deleted, restored and made
// again under their names opens as it was, without a word.
TEST(DamagedJobOfDeletions, APointWhoseDeletedMarkDamageChangedIsNamedAsTheJobOpens) {
  constexpr auto kDeletedMark = static_cast<char>(RecordFlag::Deleted);
  const struct {
    const char* damage;
    const char* point;
    bool last = false;
  } cases[] = {
      {"a keyed point marked deleted", "KERB"},
      {"a shot marked deleted", "TREE"},
      {"a point restored after its deletion marked deleted", "GATE"},
      {"the later of two points of one name marked deleted", "POST", true},
      {"a deleted point's mark cleared", "WALL"},
  };
  const auto build = [](StationJob& job) {
    AddStationAndBacksight(job);
    job.AddPoint("KERB", {5010, 2010, 100});
    job.Occupy("1", "2");
    job.Shoot("TREE", {5030, 2040, 101});
    job.AddPoint("GATE", {5020, 2005, 100});
    ASSERT_TRUE(job.DeletePoint(&job.Point("GATE")));
    ASSERT_TRUE(job.UndeletePoint(job.GetDeletedPoints().front()));
    job.AddPoint("POST", {5040, 2005, 100});
    ASSERT_TRUE(job.DeletePoint(&job.Point("POST")));
    job.AddPoint("POST", {5041, 2006, 100.5});
    job.AddPoint("WALL", {5050, 2005, 100});
    ASSERT_TRUE(job.DeletePoint(&job.Point("WALL")));
  };
  const auto shown = [](const StationJob& job) {
    QStringList points;
    for (const CPointRecord* point : job.GetPointDatabase().Points()) {
      const CLocation at = point->GetGridLocation();
      points.append(QString("%1 %2 %3 %4").arg(point->GetName()).arg(at.x).arg(at.y).arg(at.z));
    }
    return points;
  };
  QStringList sound;
  {
    test::Surveyor surveyor;
    StationJob job;
    build(job);
    if (testing::Test::HasFatalFailure()) return;
    sound = shown(job);
    DamageAndReopen(job, [](QByteArray&) {});
    EXPECT_EQ(shown(job), sound) << "the sound job";
  }
  for (const auto& [damage, point, last] : cases) {
    SCOPED_TRACE(damage);
    test::Surveyor surveyor;
    StationJob job;
    build(job);
    if (testing::Test::HasFatalFailure()) return;
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9991}, point));
    DamageAndReopen(job, [&](QByteArray& bytes) {
      const qsizetype name = StartOfNameRecord(bytes, point, last);
      ASSERT_GT(name, 0);
      bytes[name + RecordHead::kFlagsOffset] = char(bytes[name + RecordHead::kFlagsOffset] ^ kDeletedMark);
    });
  }
}

// A number near the largest that a job counts to, as damage leaves it in a note's link or in a record's own number,
// raises the numbering of the records stored after it past that bound: the job opened again numbers its new records
// past those too, where each session's records took the numbers of the session's before it, so that its points
// replaced theirs, showed without a name, and the next opening called the job damaged and kept only one of six.
TEST(DamagedJobOfNumbers, RecordsStoredAfterADamagedNumberNearTheBoundKeepTheirOwnNumbers) {
  const QByteArray noted = QByteArray("N\0o\0t\0e\0", 8);
  const struct {
    const char* damage;
    qsizetype field;
    std::uint32_t number;
  } cases[] = {
      {"a note's link", RecordHead::kSize + 4, 0x7FFF'FFFE},
      {"a note's own number", RecordHead::kNumberOffset, 0x7FFF'FFFD},
  };
  for (const auto& [damage, field, number] : cases) {
    SCOPED_TRACE(damage);
    test::Surveyor surveyor;
    StationJob job;
    job.AddPoint("1", {5000, 2000, 100});
    ASSERT_TRUE(job.AddNote(NoteType::User, "Note", job.Point("1").GetMetaDataId()));
    std::map<QString, double> stored{{"1", 5000}};
    DamageAndReopen(job, [&](QByteArray& bytes) {
      const qsizetype note = StartOfRecord(bytes, RecordType::Note, noted);
      ASSERT_GT(note, 0);
      qToLittleEndian(number, bytes.data() + note + field);
    });
    for (int session = 0; session < 3; ++session) {
      for (const char* name : {"P", "Q"}) {
        const QString point = name + QString::number(session);
        stored[point] = 5010.0 + stored.size();
        job.AddPoint(point, {stored[point], 2000, 100});
      }
      DamageAndReopen(job, [](QByteArray&) {});
    }
    std::map<QString, double> shown;
    for (const CPointRecord* point : job.GetPointDatabase().Points())
      shown[point->GetName()] = point->GetGridLocation().x;
    EXPECT_EQ(shown, stored);
  }
}

// A units record whose distance or angle unit damage made one of no known kind is named as the job opens, and the job
// keeps the units in force, where it showed every angle in gons, and distances in metres, without a word; every export
// then refused the job as one without units.
TEST(DamagedJobOfUnits, AUnitOfNoKnownKindIsNamedAndNotPutInForce) {
  constexpr qsizetype kDistanceUnit = RecordHead::kSize;
  constexpr qsizetype kAngleUnit = RecordHead::kSize + 4;
  for (const qsizetype field : {kDistanceUnit, kAngleUnit}) {
    SCOPED_TRACE(field);
    test::Surveyor surveyor;
    StationJob job;
    job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
    ASSERT_EQ(job.UnitsRecord().UpdateUnitsRecord(), UnitsUpdate::Written);
    job.AddPoint("1", {5000, 2000, 100});
    surveyor.ExpectMessage(TextId{9994});
    DamageAndReopen(job, [&](QByteArray& bytes) {
      // The newest copy of the record, which the units were set in.
      const qsizetype units = StartOfNewestRecord(bytes, RecordType::Units);
      ASSERT_GT(units, 0);
      qToLittleEndian<std::int32_t>(0xFF, bytes.data() + units + field);
    });
    EXPECT_EQ(job.GetUnits().distance, DistanceUnit::UsSurveyFeet);
    EXPECT_EQ(job.GetUnits().angle, AngleUnit::Degrees);
  }
}

}  // namespace
}  // namespace corvane
