#include "corvane/map/basemaps/ui/job_basemaps.h"

#include <vector>

#include "corvane/core/job_context.h"
#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/map/basemaps/basemap_database.h"
#include "corvane/map/basemaps/basemap_loading.h"
#include "corvane/map/basemaps/basemap_set.h"
#include "corvane/map/basemaps/job_basemap_store.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/message_box.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr TextId kLoadingTitle{2818};
constexpr TextId kPleaseWait{1359};
constexpr TextId kLoadingStatus{4201};
constexpr TextId kLoadTheOthers{4203};

}  // namespace

bool BasemapLoadProgress(int percent, framework::CCancelDialog& dialog) {
  if (dialog.PumpAndCheckClosed()) return false;
  (void)dialog.SetProgress(percent);
  return true;
}

void LoadJobBasemaps(CCorvaneDoc& document) {
  CBasemapDatabase& database = GetBasemapDatabase(document);
  CBasemapSet& set = GetBasemapSet(document);
  set.SetGeodeticConverter(JobGeodeticConverter(document));

  const int total = database.GetCount();
  int number = 1;
  std::vector<CBasemapRecord*> failed;
  std::vector<CBasemapRecord*> waiting;
  for (CBasemapRecord* record : database.Records()) {
    if (record->GetLoadedId() == 0) waiting.push_back(record);
  }

  for (std::size_t i = 0; i < waiting.size(); ++i) {
    CBasemapRecord& record = *waiting[i];
    if (!record.HasUnits()) record.SetUnits(GetJobUnits().distance);
    const double scale = MetresPerUnit(record.GetUnits());

    framework::CCancelDialog progress;
    // Fails only for a window that is open already; the loading goes on without it.
    (void)progress.Create(framework::LoadResourceString(kLoadingTitle), framework::LoadResourceString(kPleaseWait));
    progress.SetStatusText(
        platform::Format(framework::LoadResourceString(kLoadingStatus), number, total, record.GetFileName()));
    (void)progress.SetProgress(0);
    set.SetProgressCallback([&progress](int percent) { return BasemapLoadProgress(percent, progress); });

    BasemapStatus status = BasemapStatus::Failed;
    std::int32_t id = set.LoadBasemap(JobBasemapPath(document, record.GetFileName()), scale, status);
    set.SetProgressCallback({});
    ++number;
    if (id == 0 && status == BasemapStatus::Loaded) {
      // Cancelled: the base map stays in the job, and an empty one keeps its place in the drawing order.
      id = set.AddPlaceholder(JobBasemapPath(document, record.GetFileName()), scale);
    }
    if (id != 0) {
      (void)progress.SetProgress(100);
      record.SetLoadedId(id);
      if (CBasemap* basemap = set.Find(id)) ApplyRecordToBasemap(record, *basemap);
      continue;
    }

    progress.EndDialog(framework::DialogResult::Cancel);
    failed.push_back(&record);
    const QString message = BasemapLoadErrorText(status, record.GetFileName());
    if (i + 1 < waiting.size()) {
      const QString question = message + "\n\n" + framework::LoadResourceString(kLoadTheOthers);
      if (framework::MessageBoxTextType(question, framework::MessageStyle::YesNo | framework::MessageStyle::Warning) !=
          framework::DialogResult::Yes) {
        failed.insert(failed.end(), waiting.begin() + static_cast<std::ptrdiff_t>(i) + 1, waiting.end());
        break;
      }
    } else {
      framework::MessageBoxTextType(message, framework::MessageStyle::Ok | framework::MessageStyle::Error);
    }
  }

  // A record that the job keeps is offered again at its next opening; the surveyor has been told why it failed.
  for (CBasemapRecord* record : failed) (void)GetJobBasemaps(document).Delete(*record);
  // What loading filled in stays marked as changed, and goes in with the next write of the base maps.
  (void)database.SaveChanged();
}

}  // namespace corvane
