/*
 * Keeps the run's list of post-processing sessions in step with what the active receiver reports.
 * A sync first reads the receiver's status, waiting out busy and silent answers, and touches the
 * list only when that read succeeds; then it drops, corrects or rebuilds the session stored under
 * the receiver's serial number. Stopping goes the other way: the receiver is told first, and only
 * its acceptance leads to the job note and the removal.
 */
#include "corvane/gnss/postprocess/gps_post_process_sessions.h"

#include "corvane/document/job_document.h"
#include "corvane/format/progress_scope.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "platform/system/clock.h"
#include "rtk/records/input_data.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr TextId kTitle{2560};
constexpr TextId kReadingTheReceiver{3183};
constexpr TextId kReceiverBusy{1146};
constexpr TextId kNoReply{2290};
constexpr TextId kLoggingEndedNote{7969};

/// About 12 s of a busy receiver, and about 57 s of one that does not answer.
constexpr int kMostBusyReads = 120;
constexpr int kMostFailedReads = 190;
constexpr auto kBusyWait = 100ms;
constexpr auto kFailureWait = 300ms;
constexpr auto kFirstStatusWait = 1000ms;

/// The site name of a receiver that has none.
constexpr QStringView kNoSite = u"????";

/// While the state is read, the library's update thread keeps the post-processing status fresh; afterwards nothing.
class PostProcessUpdates {
 public:
  PostProcessUpdates() : m_receiver(rtkGetInstrument({})) {
    if (!rtkIsAsyncUpdateThreadRunning(m_receiver)) return;
    rtkChangeAsyncUpdateDataToUpdate(m_receiver, static_cast<unsigned>(UpdateMask::PostProcessingStatus));
    Clock::Sleep(kFirstStatusWait);
  }
  // Asks again whether the thread runs, since it may have stopped while the status was read. The
  // mask ends as None whatever it was before, so a caller that needs other updates has to select
  // them again.
  ~PostProcessUpdates() {
    if (rtkIsAsyncUpdateThreadRunning(m_receiver)) {
      rtkChangeAsyncUpdateDataToUpdate(m_receiver, static_cast<unsigned>(UpdateMask::None));
    }
  }
  // A copy's destructor would set the mask to None while the original still relies on it.
  PostProcessUpdates(const PostProcessUpdates&) = delete;
  PostProcessUpdates& operator=(const PostProcessUpdates&) = delete;

 private:
  ReceiverHandle m_receiver;
};

/// The receiver's post-processing status, waited for; nothing after a cancel, a lost receiver or too long a wait.
std::optional<CRtkStatusOutputData> ReadStatusPatiently(ProgressScope& progress) {
  const ReceiverHandle receiver = rtkGetInstrument({});
  // `busy` counts the busy answers since the last other failure, `tries` the other failures of the
  // whole call. As `tries` never goes back, answers that alternate between the two still end the
  // loop.
  int busy = 0;
  int tries = 0;
  while (true) {
    if (progress.IsCancelled()) return std::nullopt;
    // A fresh record each pass, so an error code left by an earlier read cannot steer this one.
    CRtkStatusOutputData status;
    const rtkReceiverError result = ReadPostProcessStatus(receiver, status);
    if (CheckRtkResult(result, true)) return status;
    // A receiver that cannot log for post-processing is not logging; there is nothing to wait for.
    if (result == rtkReceiverError::NotSupported || status.m_error == rtkReceiverError::NotSupported) {
      CRtkStatusOutputData notLogging;
      notLogging.m_error = rtkReceiverError::Ok;
      return notLogging;
    }
    if (status.m_error == rtkReceiverError::Cancelled) return std::nullopt;
    if (status.m_error == rtkReceiverError::Busy) {
      // Tested before counting: 120 busy answers are each followed by a wait, and the 121st in a
      // run gives up.
      if (busy >= kMostBusyReads) {
        MessageBoxById(kReceiverBusy);
        return std::nullopt;
      }
      ++busy;
      Clock::Sleep(kBusyWait);
      continue;
    }
    if (tries >= kMostFailedReads) {
      MessageBoxById(kNoReply);
      return std::nullopt;
    }
    busy = 0;
    ++tries;
    Clock::Sleep(kFailureWait);
  }
}

// Either capability is enough. For such a receiver `m_loggingStatic` can decide between static and
// stop-and-go; for others the sync does not consult that flag.
bool LogsSitesItself(ReceiverHandle receiver) {
  return rtkGetCaps(receiver, rtkReceiverCaps::EpochCounter) != 0 ||
         rtkGetCaps(receiver, rtkReceiverCaps::PostProcessing) != 0;
}

QString SiteNameOf(const CRtkStatusOutputData& status) {
  return status.m_loggingText == kNoSite ? QString() : status.m_loggingText;
}

/// A receiver found logging that the list does not know: static or stop-and-go by what it is and what it reports.
bool IsStaticLogging(const GnssSetup& gnss, const CRtkStatusOutputData& status, bool stopGoSupported) {
  if (!stopGoSupported) return true;
  const ReceiverHandle receiver = rtkGetInstrument({});
  const GnssReceiverRole role = gnss.CompareWithGnssBaseReceiver(rtkGetActiveInstrumentName());
  if (role != GnssReceiverRole::None) return false;
  if (LogsSitesItself(receiver)) return status.m_loggingStatic;
  return status.m_loggingText != kNoSite;
}

}  // namespace

// Returns a pointer into the vector, null when no session has that identity. Appending or erasing
// can leave it dangling, so look it up again after the list changes.
CGpsPostProcessSession* FindPostProcessSession(CGpsPostProcessSessionList& list, const QString& receiverId) {
  const auto found =
      std::ranges::find_if(list, [&](const CGpsPostProcessSession& s) { return s.m_receiverId == receiverId; });
  return found == list.end() ? nullptr : &*found;
}

void AddOrReplacePostProcessSession(CGpsPostProcessSessionList& list, const CGpsPostProcessSession& session) {
  if (CGpsPostProcessSession* existing = FindPostProcessSession(list, session.m_receiverId)) {
    *existing = session;
  } else {
    list.push_back(session);
  }
}

void RemovePostProcessSession(CGpsPostProcessSessionList& list, const QString& receiverId) {
  const auto found =
      std::ranges::find_if(list, [&](const CGpsPostProcessSession& s) { return s.m_receiverId == receiverId; });
  if (found != list.end()) list.erase(found);
}

CGpsPostProcessSessionList& GetPostProcessSessions() {
  static CGpsPostProcessSessionList sessions;
  return sessions;
}

std::optional<PostProcessState> SyncPostProcessSessions(const GnssSetup& gnss) {
  ProgressScope progress;
  progress.SetTitle(LoadResourceString(kTitle));
  progress.ShowById(kReadingTheReceiver);
  // Must be declared before the status read and live until the return: the constructor turns the
  // status updates on, and the destructor ends them on every way out, a cancel included.
  const PostProcessUpdates updates;
  const ReceiverHandle receiver = rtkGetInstrument({});
  const bool stopGoSupported = CheckRtkResult(rtkSupportsStopGo(receiver), true);
  const std::optional<CRtkStatusOutputData> status = ReadStatusPatiently(progress);
  if (!status) return std::nullopt;

  CGpsPostProcessSessionList& sessions = GetPostProcessSessions();
  CRtkReceiverInfo info;
  const bool identified = CheckRtkResult(rtkGetReceiverInfo(receiver, info));
  const QString id = identified ? info.m_serialNumber : QString();
  CGpsPostProcessSession* session = identified ? FindPostProcessSession(sessions, id) : nullptr;

  PostProcessState state{.logging = status->m_logging};
  if (!state.logging) {
    RemovePostProcessSession(sessions, id);
    return state;
  }
  if (session) {
    // The remembered mode wins, except that a receiver with sites of its own can turn static into
    // stop-and-go. The reverse is not taken over: a stop-and-go session stays so even when the
    // status says static.
    state.isStatic = session->m_isStatic;
    if (LogsSitesItself(receiver) && !status->m_loggingStatic) {
      state.isStatic = false;
      // The receiver no longer logs a static site: the session goes on as stop-and-go on the site it reports.
      if (session->m_isStatic) {
        const QString site = status->m_loggingText;
        // Erasing leaves `session` dangling, so its mode is tested before this. The new entry
        // carries over only the identity; antenna and description return to their defaults.
        RemovePostProcessSession(sessions, id);
        AddOrReplacePostProcessSession(sessions,
                                       {.m_receiverId = id, .m_siteName = site, .m_occupying = !site.isEmpty()});
      }
    }
    return state;
  }
  // Logging that the list does not know, as after a restart: mode and site are worked out afresh,
  // while antenna and description stay at their defaults.
  state.isStatic = IsStaticLogging(gnss, *status, stopGoSupported);
  const QString site = SiteNameOf(*status);
  AddOrReplacePostProcessSession(
      sessions, {.m_receiverId = id, .m_isStatic = state.isStatic, .m_siteName = site, .m_occupying = !site.isEmpty()});
  return state;
}

bool StopPostProcessLogging(CCorvaneDoc& job, bool asBase) {
  const ReceiverHandle receiver = rtkGetInstrument({});
  CRtkReceiverInfo info;
  // The serial number is needed for the note and the removal, so it is read before anything
  // changes; if that fails, the receiver is not told to stop.
  if (!CheckRtkResult(rtkGetReceiverInfo(receiver, info))) return false;
  CRtkInputData stop;
  stop.m_collectionMode = asBase ? CollectionMode::Static : CollectionMode::Kinematic;
  if (!CheckRtkResult(rtkConfigurePostProcessReceiver(receiver, stop))) return false;
  // A history note; the logged files have records of their own.
  std::ignore = job.AddNote(NoteType::Program, FormatResourceStringValue(kLoggingEndedNote, info.m_serialNumber));
  RemovePostProcessSession(GetPostProcessSessions(), info.m_serialNumber);
  return true;
}

}  // namespace corvane
