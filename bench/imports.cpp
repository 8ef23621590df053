#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pugixml.hpp>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <numeric>
#include <optional>
#include <random>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "branding/branding_info.h"
#include "corvane/document/dc_file_import.h"
#include "corvane/document/exchange_xml_import.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/new_job_options.h"
#include "corvane/exchange/ascii_import.h"
#include "corvane/exchange/exchange_file_readers.h"
#include "corvane/exchange/landxml/landxml_document.h"
#include "corvane/exchange/landxml/landxml_import.h"
#include "corvane/exchange/landxml/landxml_writer.h"
#include "corvane/exchange/legacy_coordinate_file.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/feature_code_info.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/quick_access_map.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "exchange_job.h"
#include "median.h"
#include "platform/files/file.h"
#include "targets.h"

namespace corvane {
namespace {

constexpr int kPoints = 100'000;
constexpr int kPointsPerRow = 250;
constexpr double kSpacingMetres = 10.0;
constexpr unsigned kShuffleSeed = 67;

void StartApplication() {
  static int argumentCount = 0;
  if (!QApplication::instance()) new QApplication(argumentCount, nullptr);
  // The job reads a DC file through the exchange area, as the program registers it when its frame starts.
  RegisterExchangeFileReaders();
}

QByteArray CsvOfPoints(int count) {
  QByteArray text = "Name,North,East,Elevation,Description\r\n";
  for (int number = 1; number <= count; ++number) {
    const auto [row, column] = std::div(number, kPointsPerRow);
    text += QByteArray::number(number) + ',' + QByteArray::number(kSpacingMetres * row, 'f', 3) + ',' +
            QByteArray::number(kSpacingMetres * column, 'f', 3) + ",100.000,Fence\r\n";
  }
  return text;
}

/// A new job of that name in the folder, open in `job`.
bool CreateJob(CCorvaneDoc& job, const QTemporaryDir& folder, const QString& name) {
  NewJobOptions options;
  options.jobPath = folder.filePath(name + '.' + branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension());
  return JobLifeCycle(job).CreateNewJob(options);
}

/// Seconds that ogr2ogr takes to turn the file into a GeoPackage; nothing when it cannot.
std::optional<double> TimeOgr2Ogr(const QString& csv, const QString& package) {
  QProcess ogr;
  QElapsedTimer timer;
  timer.start();
  ogr.start("ogr2ogr", {"-f", "GPKG", package, csv, "-oo", "X_POSSIBLE_NAMES=East", "-oo", "Y_POSSIBLE_NAMES=North",
                        "-oo", "Z_POSSIBLE_NAMES=Elevation"});
  if (!ogr.waitForFinished(-1) || ogr.exitCode() != 0) return std::nullopt;
  return timer.nsecsElapsed() / 1e9;
}

/// Importing 100,000 points from a CSV file into a new job, which stores them durably, against ogr2ogr turning the
/// same file into a GeoPackage. The two are taken by turns, each after the disk has written what the other left, as
/// either waits for its own writes to reach the disk; on a shared machine both run at a speed that moves by half from
/// one moment to the next, so the benchmark is judged by the median of the turns' ratios of the import's time over
/// ogr2ogr's ("ratio").
void ImportVsOgr(benchmark::State& state) {
  StartApplication();
  QTemporaryDir folder(QDir::current().filePath("imports-XXXXXX"));
  const QString csv = folder.filePath("points.csv");
  if (!ReplaceFile(csv, CsvOfPoints(kPoints))) state.SkipWithError("The file could not be written.");

  AsciiImportOptions options;
  options.columnCount = 5;
  for (int kind = 0; kind < 5; ++kind) options.columns[kind] = kind + 1;
  options.skipFirstLine = true;

  std::vector<double> imports;
  std::vector<double> ogrs;
  std::vector<double> ratios;
  int run = 0;
  for ([[maybe_unused]] auto iteration : state) {
    state.PauseTiming();
    CCorvaneDoc job(GetGlobals(), GetSettings());
    if (!CreateJob(job, folder, QString("Import%1").arg(++run))) state.SkipWithError("The job could not be created.");
    ::sync();
    state.ResumeTiming();

    QElapsedTimer timer;
    timer.start();
    ImportCounts counts;
    if (!ImportAsciiPoints(job, csv, options, job.GetLayerDatabase().GetDefaultLayerId(), {}, counts) ||
        counts.stored != kPoints) {
      state.SkipWithError("The points were not all imported.");
    }
    imports.push_back(timer.nsecsElapsed() / 1e9);

    state.PauseTiming();
    ::sync();
    const std::optional<double> ogr = TimeOgr2Ogr(csv, folder.filePath(QString("points%1.gpkg").arg(run)));
    if (!ogr || *ogr <= 0) state.SkipWithError("ogr2ogr could not convert the file.");
    ogrs.push_back(ogr.value_or(0));
    ratios.push_back(ogrs.back() > 0 ? imports.back() / ogrs.back() : 0);
    state.ResumeTiming();
  }
  constexpr double kTargetRatio = 0.30;
  HoldAtMost(state, "ratio", ::bench::Median(ratios), kTargetRatio);
  state.counters["import_s"] = ::bench::Median(imports);
  state.counters["ogr2ogr_s"] = ::bench::Median(ogrs);
}
BENCHMARK(ImportVsOgr)->Iterations(7)->Unit(benchmark::kMillisecond);

/// Importing an exchange-XML job of 100,000 points into an open job, as the import command does it, against pugixml's
/// parse of the same file alone. Each side starts from a heap that has given back what the other freed, as in
/// `ExchangeReadVsParse`, and the job is made before the clock starts; each import is compared with the parse that
/// follows it, and the benchmark is judged by the median of those ratios.
void ExchangeImportVsParse(benchmark::State& state) {
  StartApplication();
  QTemporaryDir folder(QDir::current().filePath("imports-XXXXXX"));
  const QString xml = folder.filePath("points.qwf");
  bool ok = ReplaceFile(xml, ::bench::ExchangeJobOf(kPoints));
  const QByteArray native = QFile::encodeName(xml);
  const auto timed = [](const auto& work) {
    (void)malloc_trim(0);
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
  };

  double importSeconds = 0;
  double parseSeconds = 0;
  std::vector<double> ratios;
  int run = 0;
  for ([[maybe_unused]] auto iteration : state) {
    state.PauseTiming();
    double imported = 0;
    {
      CCorvaneDoc job(GetGlobals(), GetSettings());
      ok = CreateJob(job, folder, QString("Xml%1").arg(++run)) && ok;
      state.ResumeTiming();
      imported = timed([&] { ok = ExchangeXmlImport(job, {.mode = ImportMode::Merge}).Import(xml, xml) && ok; });
      ok = job.GetPointDatabase().GetCount() == kPoints && ok;
      state.PauseTiming();
    }
    const double parsed = timed([&] {
      pugi::xml_document document;
      ok = static_cast<bool>(document.load_file(native.constData())) && ok;
      benchmark::DoNotOptimize(document);
    });
    importSeconds += imported;
    parseSeconds += parsed;
    ratios.push_back(parsed > 0 ? imported / parsed : 0);
    state.ResumeTiming();
  }
  if (!ok) state.SkipWithError("The points were not all imported.");
  constexpr double kTargetRatio = 3.0;
  HoldAtMost(state, "ratio", ::bench::Median(ratios), kTargetRatio);
  state.counters["import_s"] = importSeconds / std::max(run, 1);
  state.counters["parse_s"] = parseSeconds / std::max(run, 1);
}
BENCHMARK(ExchangeImportVsParse)->Iterations(5)->Unit(benchmark::kMillisecond);

/// A DC data file of keyed-in points in metres, whose fields stand at fixed columns; with `oneName`, every point is
/// called "P", as a file of stakes numbered by nobody is.
QByteArray DcFileOf(int count, bool oneName = false) {
  const auto field = [](QByteArray& line, int column, const QByteArray& text) {
    line = line.leftJustified(column - 1, ' ') + text;
  };
  const auto number = [](double value) { return QByteArray::number(value, 'f', 6).rightJustified(16); };
  QByteArray header = "00NM";
  field(header, 25, "V10.70");
  field(header, 41, "11  1 ");
  QByteArray text = header + "\r\n";
  for (int point = 1; point <= count; ++point) {
    const auto [row, column] = std::div(point, kPointsPerRow);
    QByteArray line = "69KI";
    field(line, 5, oneName ? QByteArray("P") : QByteArray::number(point));
    field(line, 21, number(kSpacingMetres * row));
    field(line, 37, number(kSpacingMetres * column));
    field(line, 53, number(100));
    field(line, 69, "Fence");
    text += line + "\r\n";
  }
  return text;
}

/// Importing a DC file of ten times as many points into a new job, as the argument says of 5,000 points with their own
/// names (0) or of 2,000 points all called "P" (1), which the import renames P01, P02 and so on: the counter "ratio"
/// is 10 when the import grows linearly.
void DcImportGrowth(benchmark::State& state) {
  const bool oneName = state.range(0) != 0;
  const int small = oneName ? 2'000 : 5'000;
  const int large = small * 10;
  StartApplication();
  QTemporaryDir folder(QDir::current().filePath("imports-XXXXXX"));
  int run = 0;
  const auto timeImport = [&](int count) {
    const QString path = folder.filePath(QString("points%1.dc").arg(count));
    if (!ReplaceFile(path, DcFileOf(count, oneName))) state.SkipWithError("The file could not be written.");
    CCorvaneDoc job(GetGlobals(), GetSettings());
    NewJobOptions jobOptions;
    jobOptions.jobPath =
        folder.filePath(QString("Dc%1.").arg(++run) + branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension());
    if (!JobLifeCycle(job).CreateNewJob(jobOptions)) state.SkipWithError("The job could not be created.");
    QElapsedTimer timer;
    timer.start();
    if (!DcFileImport(job, {.mode = ImportMode::Merge}).Import(path, job.GetLayerDatabase().GetDefaultLayerId()) ||
        job.GetPointDatabase().GetCount() < count) {
      state.SkipWithError("The points were not all imported.");
    }
    return timer.nsecsElapsed() / 1e9;
  };
  for ([[maybe_unused]] auto iteration : state) {
    const double smallSeconds = timeImport(small);
    const double largeSeconds = timeImport(large);
    state.counters["large_s"] = largeSeconds;
    state.counters["ratio"] = largeSeconds / smallSeconds;
  }
}
BENCHMARK(DcImportGrowth)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

/// Stores points named 1 to `count` on the grid that `CsvOfPoints` lays out, each coded "Fence" 1.25 high as a
/// surveyor codes a shot, so that each has a feature record with its attribute. The disk is waited for once.
bool StoreCodedPoints(CCorvaneDoc& job, int count) {
  CSurveyFileDelayWriteHelper writes(job);
  for (int number = 1; number <= count; ++number) {
    const auto [row, column] = std::div(number, kPointsPerRow);
    CNewKeyinPoint point(job, QString::number(number), "Fence", {kSpacingMetres * row, kSpacingMetres * column, 100});
    CFeatureCodeInfoItem& item = point.m_attributes.emplace_back();
    item.definedName = item.userCode = "Fence";
    item.attributes.SetCode("Fence");
    item.attributes.AddReal("Height", 1.25, 2);
    if (JobPointStore(job).StorePoint(point) == nullptr) return false;
  }
  return writes.Finish();
}

/// Seconds that the LandXML writer takes over a job of `count` points made in `folder`: imported from a CSV file, or
/// stored with the feature code "Fence" each when `coded`; none when the job or the file could not be made.
std::optional<double> TimeLandXmlExport(const QTemporaryDir& folder, int count, bool coded) {
  const QString name = QString(coded ? "coded%1" : "points%1").arg(count);
  const QString csv = folder.filePath(name + ".csv");
  if (!coded && !ReplaceFile(csv, CsvOfPoints(count))) return std::nullopt;
  AsciiImportOptions options;
  options.columnCount = 5;
  for (int kind = 0; kind < 5; ++kind) options.columns[kind] = kind + 1;
  options.skipFirstLine = true;
  CCorvaneDoc job(GetGlobals(), GetSettings());
  NewJobOptions jobOptions;
  jobOptions.jobPath = folder.filePath(name + '.' + branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension());
  constexpr QByteArrayView kLibrary = R"(<FeatureLibrary><Features><Feature code="Fence" type="Point">)"
                                      R"(<Attribute name="Height" kind="Real" decimals="2"/></Feature></Features>)"
                                      R"(</FeatureLibrary>)";
  ImportCounts counts;
  const bool made =
      JobLifeCycle(job).CreateNewJob(jobOptions) &&
      (coded ? ReplaceFile(folder.filePath("codes.kdl"), kLibrary) &&
                   job.FeatureRecords().LoadFeatureLibrary("codes.kdl") && StoreCodedPoints(job, count)
             : ImportAsciiPoints(job, csv, options, job.GetLayerDatabase().GetDefaultLayerId(), {}, counts));
  const CPointRecord* first = made ? job.GetPointDatabase().FindPointByName("1") : nullptr;
  if (!first || job.CollectLinkedRecords(RecordType::Feature).GetLinks(first->GetMetaDataId()).empty() == coded)
    return std::nullopt;
  CVDataFileSaveXML writer;
  writer.SetWriterOptions({});
  QElapsedTimer timer;
  timer.start();
  if (writer.Write(folder.filePath(name + ".xml"), 0, job) != LandXmlFileWrite::Written) return std::nullopt;
  return timer.nsecsElapsed() / 1e9;
}

/// The points of a job written out as LandXML, 20,000 of them against 2,000: the counter "ratio" is 10 when the export
/// grows linearly.
void TimeLandXmlExportGrowth(benchmark::State& state, bool coded) {
  constexpr int kSmall = 2'000;
  constexpr int kLarge = 20'000;
  StartApplication();
  const QTemporaryDir folder(QDir::current().filePath("exports-XXXXXX"));
  for ([[maybe_unused]] auto iteration : state) {
    const std::optional<double> small = TimeLandXmlExport(folder, kSmall, coded);
    const std::optional<double> large = TimeLandXmlExport(folder, kLarge, coded);
    if (!small || !large) {
      state.SkipWithError("The job or its LandXML file could not be made.");
      break;
    }
    state.counters["large_s"] = *large;
    state.counters["ratio"] = *large / *small;
  }
}

void LandXmlExportGrowth(benchmark::State& state) {
  TimeLandXmlExportGrowth(state, /*coded=*/false);
}
BENCHMARK(LandXmlExportGrowth)->Iterations(1)->Unit(benchmark::kSecond);

/// The same for a job whose every point has a feature record, which the writer reads for its code and attributes.
void LandXmlCodedExportGrowth(benchmark::State& state) {
  TimeLandXmlExportGrowth(state, /*coded=*/true);
}
BENCHMARK(LandXmlCodedExportGrowth)->Iterations(1)->Unit(benchmark::kSecond);

/// Times the small and the large input in each run, and reports both and the counter "ratio" of large to small.
template <typename Size, typename Time>
void ReportGrowth(benchmark::State& state, const Time& time, Size small, Size large) {
  for ([[maybe_unused]] auto iteration : state) {
    const double smallSeconds = time(small);
    const double largeSeconds = time(large);
    state.counters["small_s"] = smallSeconds;
    state.counters["large_s"] = largeSeconds;
    state.counters["ratio"] = largeSeconds / smallSeconds;
  }
}

/// A legacy coordinate file of the size given, in the sequential layout: its points numbered on from 1, or the same
/// numbers in an order of their own.
QByteArray Cr5FileOf(qsizetype bytes, int order) {
  QByteArray file("CVCE", 4);
  file.resize(kCr5HeaderSize, '\0');
  const int count = static_cast<int>((bytes - kCr5HeaderSize) / kCr5RecordSize);
  const std::int32_t last = count;
  const std::int32_t sequential = -1;
  std::memcpy(file.data() + 30, &last, sizeof last);
  std::memcpy(file.data() + 34, &sequential, sizeof sequential);
  std::vector<int> numbers(static_cast<std::size_t>(count));
  std::iota(numbers.begin(), numbers.end(), 1);
  if (order == 1) std::shuffle(numbers.begin(), numbers.end(), std::mt19937(kShuffleSeed));
  if (order == 2) std::ranges::transform(numbers, numbers.begin(), [](int number) { return number % 1000 + 1; });
  for (const int point : numbers) {
    const auto [row, column] = std::div(point, kPointsPerRow);
    file += EncodeCr5Point({point, {kSpacingMetres * column, kSpacingMetres * row, 100}, "Fence"}, 0);
  }
  return file;
}

/// Importing a legacy coordinate file of 2 MB into a new job, against one of 0.5 MB: the counter "ratio" is 4 when the
/// import grows linearly. The argument 1 numbers the points in an order of their own.
void LegacyCoordinateFileImportGrowth(benchmark::State& state) {
  const int order = static_cast<int>(state.range(0));
  constexpr qsizetype kSmall = 512 * 1024;
  constexpr qsizetype kLarge = 2 * 1024 * 1024;
  StartApplication();
  QTemporaryDir folder(QDir::current().filePath("imports-XXXXXX"));
  int run = 0;
  const auto timeImport = [&](qsizetype bytes) {
    const QString path = folder.filePath(QString("points%1.cr5").arg(bytes));
    if (!ReplaceFile(path, Cr5FileOf(bytes, order))) state.SkipWithError("The file could not be written.");
    CCorvaneDoc job(GetGlobals(), GetSettings());
    NewJobOptions jobOptions;
    jobOptions.jobPath = folder.filePath(QString("Cr5%1.").arg(++run) +
                                         branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension());
    if (!JobLifeCycle(job).CreateNewJob(jobOptions)) state.SkipWithError("The job could not be created.");
    // As the import command runs it: the points wait for the disk once, and the job is compacted and recalculated.
    QElapsedTimer timer;
    timer.start();
    {
      CSurveyFileDelayWriteHelper writes(job);
      CCR5File file(job, 0);
      if (!file.Open(path, job.GetLayerDatabase().GetDefaultLayerId(), /*import=*/true) ||
          (order != 2 && job.GetPointDatabase().GetCount() < (bytes - kCr5HeaderSize) / kCr5RecordSize) ||
          !writes.Finish()) {
        state.SkipWithError("The points were not all imported.");
      }
    }
    JobLifeCycle(job).CompactAndRecalculate();
    return timer.nsecsElapsed() / 1e9;
  };
  ReportGrowth(state, timeImport, kSmall, kLarge);
}
BENCHMARK(LegacyCoordinateFileImportGrowth)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

/// A LandXML file of points each naming the one before it by "pntRef"; only the first has coordinates.
QByteArray LandXmlChainOf(int count) {
  QByteArray text = R"(<?xml version="1.0"?><LandXML><Units><Metric linearUnit="meter" areaUnit="squareMeter" )"
                    R"(volumeUnit="cubicMeter" temperatureUnit="celsius" pressureUnit="milliBars"/></Units>)"
                    R"(<CgPoints><CgPoint name="1">5000 4000 100</CgPoint>)";
  for (int point = 2; point <= count; ++point) {
    text += "<CgPoint name=\"" + QByteArray::number(point) + "\" pntRef=\"" + QByteArray::number(point - 1) + "\"/>";
  }
  return text + "</CgPoints></LandXML>";
}

/// Reading a LandXML chain of 100,000 points, each naming the one before, against one of 10,000: the counter "ratio" is
/// 10 when the reading grows linearly.
void LandXmlReferenceChainGrowth(benchmark::State& state) {
  constexpr int kSmall = 10'000;
  constexpr int kLarge = 100'000;
  StartApplication();
  QTemporaryDir folder(QDir::current().filePath("imports-XXXXXX"));
  const auto timeLoad = [&](int count) {
    const QString path = folder.filePath(QString("chain%1.xml").arg(count));
    if (!ReplaceFile(path, LandXmlChainOf(count))) state.SkipWithError("The file could not be written.");
    QElapsedTimer timer;
    timer.start();
    CLandXML document;
    QString warnings;
    if (!document.LoadFile(path, warnings) || document.GetCgPointCount() != count) {
      state.SkipWithError("The chain was not read.");
    }
    return timer.nsecsElapsed() / 1e9;
  };
  ReportGrowth(state, timeLoad, kSmall, kLarge);
}
BENCHMARK(LandXmlReferenceChainGrowth)->Iterations(1)->Unit(benchmark::kSecond);

/// A LandXML parcel whose boundary runs east along a row of corners, each line given by its two ends.
QByteArray LandXmlParcelOf(int corners) {
  QByteArray text = R"(<?xml version="1.0"?><LandXML><Units><Metric linearUnit="meter" areaUnit="squareMeter" )"
                    R"(volumeUnit="cubicMeter" temperatureUnit="celsius" pressureUnit="milliBars"/></Units>)"
                    R"(<Parcels><Parcel name="Lot"><CoordGeom>)";
  for (int corner = 0; corner + 1 < corners; ++corner) {
    text += "<Line><Start>5000 " + QByteArray::number(corner) + "</Start><End>5000 " + QByteArray::number(corner + 1) +
            "</End></Line>";
  }
  return text + "</CoordGeom></Parcel></Parcels></LandXML>";
}

/// Importing a parcel of 20,000 corners into a new job, which makes a point at each, against one of 2,000: the counter
/// "ratio" is 10 when the import grows linearly.
void LandXmlParcelImportGrowth(benchmark::State& state) {
  constexpr int kSmall = 2'000;
  constexpr int kLarge = 20'000;
  StartApplication();
  QTemporaryDir folder(QDir::current().filePath("imports-XXXXXX"));
  const auto timeImport = [&](int corners) {
    const QString path = folder.filePath(QString("parcel%1.xml").arg(corners));
    if (!ReplaceFile(path, LandXmlParcelOf(corners))) state.SkipWithError("The file could not be written.");
    CCorvaneDoc job(GetGlobals(), GetSettings());
    NewJobOptions jobOptions;
    jobOptions.jobPath = folder.filePath(QString("Parcel%1.").arg(corners) +
                                         branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension());
    if (!JobLifeCycle(job).CreateNewJob(jobOptions)) state.SkipWithError("The job could not be created.");
    CVDataFileLoadXML importer(
        job, [](const CPointRecord&, const ImportedPoint&, bool, const QString&) { return ExistingPointReply{}; },
        [](const QString&, const QString&, const QString&) { return std::optional<ValidPointNameReply>{}; });
    XmlImportChoices choices;
    importer.SetReaderOptions(MakeLandXmlReaderOptions(job, choices));
    QElapsedTimer timer;
    timer.start();
    if (!importer.Import(path, QFileInfo(path).fileName()) || job.GetPointDatabase().GetCount() != corners) {
      state.SkipWithError("The parcel was not imported whole.");
    }
    return timer.nsecsElapsed() / 1e9;
  };
  ReportGrowth(state, timeImport, kSmall, kLarge);
}
BENCHMARK(LandXmlParcelImportGrowth)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace corvane
