// Legacy coordinate files of older data collectors, imported into a new job.
#include "corvane/exchange/legacy_coordinate_file.h"

#include "answered_boxes.h"
#include "branding/branding_info.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/new_job_options.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "platform/files/file.h"
#include "platform/files/home.h"

namespace {

constexpr int kUnits = 3;
constexpr int kAnswers = 4;

}  // namespace

// The import shows its progress and its messages, which need the application.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  corvane::fuzzing::AnswerEveryBox<framework::DialogResult::Cancel>(argc, argv);
  return 0;
}

// The first byte chooses the file's unit and what is done with point 1, which the job already holds (overwrite, skip,
// rename or cancel); the rest is the file. Whatever it holds, the import stores at most a point a record or stops with
// a message: never a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  if (size == 0) return 0;
  const int unit = data[0] % kUnits;
  const auto answer = static_cast<ExistingPointAnswer>(data[0] / kUnits % kAnswers);
  const QByteArrayView file(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  const QString path = platform::HomePath("fuzzed.cr5");
  if (!platform::ReplaceFile(path, file)) std::abort();

  CCorvaneDoc job(GetGlobals(), GetSettings());
  NewJobOptions options;
  options.jobPath = platform::HomePath("Fuzzed." + branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension());
  if (!JobLifeCycle(job).CreateNewJob(options)) std::abort();
  CNewKeyinPoint first(job, "1", "Existing", CLocation(1000, 2000, 30), CoordinateKind::Grid);
  first.m_layerId = job.GetLayerDatabase().GetDefaultLayerId();
  if (!JobPointStore(job).StoreKeyinPoint(first)) std::abort();

  const auto ask = [answer](const CPointRecord&, const ImportedPoint&, bool, const QString& proposed) {
    return ExistingPointReply{answer, proposed, false};
  };
  CCR5File reader(job, unit);
  reader.SetExistingPointQuestion(ask);
  std::ignore = reader.Open(path, job.GetLayerDatabase().GetDefaultLayerId(), /*import=*/true);
  const qsizetype records = std::max<qsizetype>(file.size() - kCr5HeaderSize, 0) / kCr5RecordSize;
  if (job.GetPointDatabase().GetCount() > records + 1) std::abort();
  return 0;
}
