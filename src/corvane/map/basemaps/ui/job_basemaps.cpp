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

/// Gives a base map of the job that is not loaded now an empty stand-in at its place in the drawing order, so that the
/// record keeps its place, nothing asks to load it again before the job is opened again, and it is drawn as the record
/// says once it is loaded.
void HoldBack(CCorvaneDoc& document, CBasemapRecord& record) {
  CBasemapSet& set = GetBasemapSet(document);
  const double scale = MetresPerUnit(record.HasUnits() ? record.GetUnits() : GetJobUnits().distance);
  const std::int32_t id = set.AddPlaceholder(JobBasemapPath(document, record.GetFileName()), scale);
  record.SetLoadedId(id);
  if (CBasemap* basemap = set.Find(id)) ApplyRecordToBasemap(record, *basemap);
}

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
      HoldBack(document, record);
      continue;
    }
    if (id != 0) {
      (void)progress.SetProgress(100);
      record.SetLoadedId(id);
      if (CBasemap* basemap = set.Find(id)) {
        ApplyRecordToBasemap(record, *basemap);
        if (const QString unplaced = BasemapUnplacedText(*basemap, record.GetFileName()); !unplaced.isEmpty())
          framework::MessageBoxTextType(unplaced, framework::MessageStyle::Warning);
      }
      continue;
    }

    progress.EndDialog(framework::DialogResult::Cancel);
    failed.push_back(&record);
    const QString message = BasemapLoadErrorText(status, record.GetFileName());
    if (i + 1 < waiting.size()) {
      const QString question = message + "\n\n" + framework::LoadResourceString(kLoadTheOthers);
      if (framework::MessageBoxTextType(question, framework::MessageStyle::YesNo | framework::MessageStyle::Warning) !=
          framework::DialogResult::Yes) {
        // "Not now": those not tried stay in the job, with their placement, and load when it is opened again.
        for (std::size_t later = i + 1; later < waiting.size(); ++later) HoldBack(document, *waiting[later]);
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
