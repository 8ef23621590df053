/*
 * Checks the list of post-processing sessions and how it is brought into line with what a receiver
 * reports about its logging. A fake receiver answers from static fields: the tests write the
 * status it reports and read back the orders it was given. The fixture resets these fields and the
 * shared session list, opens the port, and learns the serial number under which sessions are
 * stored. The sync tests then set a session, a status or both, and compare the list after the
 * call. The last test goes through the menu command and its screens instead.
 */
#include "corvane/gnss/postprocess/gps_post_process_sessions.h"

#include <mutex>

#include "corvane/frame/command_table.h"
#include "corvane/gnss/ui/gnss_commands.h"
#include "corvane/gnss/ui/postprocess/end_gps_survey.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "rtk/records/input_data.h"
#include "support/program/job_builder.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

// A is added, then B, then A again. The list still holds two entries with A in front, so a
// repeated identity overwrites its entry in place. The second A leaves out m_isStatic, and the
// flag drops to false instead of being merged from the first. Removing an identity that is not in
// the list changes nothing.
TEST(PostProcessSessions, AReceiverHasOneSessionThatKeepsItsPlace) {
  CGpsPostProcessSessionList list;
  AddOrReplacePostProcessSession(list, {.m_receiverId = "A", .m_isStatic = true});
  AddOrReplacePostProcessSession(list, {.m_receiverId = "B"});
  AddOrReplacePostProcessSession(list, {.m_receiverId = "A", .m_siteName = "P1", .m_occupying = true});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.front().m_siteName, "P1");
  EXPECT_FALSE(list.front().m_isStatic) << "every field is replaced";
  EXPECT_EQ(FindPostProcessSession(list, "a"), nullptr) << "identities compare exactly";
  RemovePostProcessSession(list, "A");
  RemovePostProcessSession(list, "missing");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.front().m_receiverId, "B");
}

/// A receiver whose post-processing status a test sets.
class LoggingReceiver : public rtk::test::TestReceiver {
 public:
  static constexpr int kBrand = 55;
  using TestReceiver::TestReceiver;

  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    return query == rtkReceiverCaps::PostProcessing && s_logsSites ? 1 : 0;
  }
  // The lock pairs with the one in SetStatus, so a read from another thread gets a whole record.
  rtkReceiverError ReturnPostProcessStatus(CRtkStatusOutputData& status) override {
    const std::scoped_lock lock(s_lock);
    status = s_status;
    return rtkReceiverError::Ok;
  }

  // Clears m_logging as well as noting the mode, so status reads that follow a configuration
  // report a receiver that has stopped logging.
  rtkReceiverError ConfigurePostProcessReceiver(CRtkInputData& input) override {
    s_configured.push_back(input.m_collectionMode);
    const std::scoped_lock lock(s_lock);
    s_status.m_logging = false;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError StopPostProcessDataCollection(CRtkInputData input) override {
    s_stoppedSite = input.m_siteName;
    return rtkReceiverError::Ok;
  }

  // Static, so the tests reach them without holding the driver object. They outlive each test,
  // which is why the fixture has to reset them.
  static inline std::vector<CollectionMode> s_configured;
  static inline QString s_stoppedSite;
  static inline std::mutex s_lock;
  static inline CRtkStatusOutputData s_status;
  static inline bool s_logsSites = false;
};

class PostProcessSync : public rtk::test::ActiveReceiverTest<LoggingReceiver> {
 protected:
  // The static state is reset before the port is opened, so nothing read on opening can come from
  // an earlier test.
  PostProcessSync() {
    GetPostProcessSessions().clear();
    LoggingReceiver::s_logsSites = false;
    LoggingReceiver::s_configured.clear();
    LoggingReceiver::s_stoppedSite.clear();
    SetStatus(false, "????", false);
    EXPECT_EQ(rtkOpenCom(m_handle), rtkReceiverError::Ok);
    CRtkReceiverInfo info;
    EXPECT_EQ(rtkGetReceiverInfo(m_handle, info), rtkReceiverError::Ok);
    m_id = info.m_serialNumber;
    Clock::SetSpeed(50);
  }
  // The clock speed and the session list are shared, so both are put back for the tests that
  // follow.
  ~PostProcessSync() override {
    Clock::SetSpeed(1);
    GetPostProcessSessions().clear();
  }

  static void SetStatus(bool logging, const QString& site, bool isStatic) {
    const std::scoped_lock lock(LoggingReceiver::s_lock);
    LoggingReceiver::s_status = {};
    LoggingReceiver::s_status.m_error = rtkReceiverError::Ok;
    LoggingReceiver::s_status.m_logging = logging;
    LoggingReceiver::s_status.m_loggingText = site;
    LoggingReceiver::s_status.m_loggingStatic = isStatic;
  }

  JobBuilder job;
  ::test::Surveyor surveyor;
  QString m_id;
};

TEST_F(PostProcessSync, AReceiverThatNoLongerLogsLosesItsSession) {
  // The fixture's status says that nothing is logged, which contradicts this session. The sync
  // still returns a state, with logging false, and drops the session.
  AddOrReplacePostProcessSession(GetPostProcessSessions(), {.m_receiverId = m_id, .m_isStatic = true});
  const std::optional<PostProcessState> state = SyncPostProcessSessions(job.GetCurrentSetup().GetGnssSetup());
  ASSERT_TRUE(state);
  EXPECT_FALSE(state->logging);
  EXPECT_EQ(FindPostProcessSession(GetPostProcessSessions(), m_id), nullptr);
}

TEST_F(PostProcessSync, AReceiverFoundLoggingWithoutASiteIsTakenAsStopAndGo) {
  SetStatus(true, "????", false);
  const std::optional<PostProcessState> state = SyncPostProcessSessions(job.GetCurrentSetup().GetGnssSetup());
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->logging);
  EXPECT_FALSE(state->isStatic);
  const CGpsPostProcessSession* session = FindPostProcessSession(GetPostProcessSessions(), m_id);
  ASSERT_TRUE(session);
  EXPECT_TRUE(session->m_siteName.isEmpty());
  EXPECT_FALSE(session->m_occupying);
}

TEST_F(PostProcessSync, AStaticSessionFollowsAReceiverThatNowLogsStopAndGo) {
  LoggingReceiver::s_logsSites = true;
  AddOrReplacePostProcessSession(GetPostProcessSessions(), {.m_receiverId = m_id, .m_isStatic = true});
  // The report contradicts the stored session on the static flag and brings a site. The report
  // wins: the flag turns false, and the site P7 marks the session as occupying.
  SetStatus(true, "P7", false);
  const std::optional<PostProcessState> state = SyncPostProcessSessions(job.GetCurrentSetup().GetGnssSetup());
  ASSERT_TRUE(state);
  EXPECT_FALSE(state->isStatic);
  const CGpsPostProcessSession* session = FindPostProcessSession(GetPostProcessSessions(), m_id);
  ASSERT_TRUE(session);
  EXPECT_FALSE(session->m_isStatic);
  EXPECT_EQ(session->m_siteName, "P7");
  EXPECT_TRUE(session->m_occupying);
}

constexpr ControlId kEndPostProcessing{33270};
constexpr DialogId kConnectionPrompt{20975};
constexpr ControlId kConnect{3583};
constexpr DialogId kEndLayout{20846};
/// The bit of a receiver's registered capabilities that lets it log for post-processing.
constexpr int kLogsForPostProcessing = 0x04;

TEST_F(PostProcessSync, EndingPostProcessingEndsTheOccupationStopsTheLoggingAndNotesIt) {
  // A receiver that logs for post-processing, which the connection prompt offers for it.
  m_handle = AddRegisteredCapabilities("Rover", kLogsForPostProcessing);
  GetSettings().m_general.operatingMode = OperatingMode::Gnss;
  SetStatus(true, "P7", true);
  // m_id was read through the handle that the fixture opened, and it remains the key of the
  // session after m_handle has been replaced.
  AddOrReplacePostProcessSession(GetPostProcessSessions(),
                                 {.m_receiverId = m_id, .m_isStatic = true, .m_siteName = "P7", .m_occupying = true});
  // Both scripts are registered before the command runs, because the screens they answer open
  // while it is running.
  surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
  surveyor.Expect(kEndLayout, [&] {
    // The cast to a reference throws if another screen is in front, so the script cannot go on
    // with the wrong one.
    auto& end = dynamic_cast<CEndGpsSurvey&>(surveyor.Front());
    EXPECT_TRUE(end.GetSummary().contains("stop the receiver's logging"));
    EXPECT_FALSE(end.GetSummary().contains("survey off")) << "the RTK survey is left alone";
    surveyor.Picture("gnss_end_post_processing");
    surveyor.Click(ControlId{15013});
  });
  CommandTable commands;
  RegisterGnssCommands(commands);
  EXPECT_TRUE(commands.Run(kEndPostProcessing));
  EXPECT_EQ(LoggingReceiver::s_stoppedSite, "P7");
  // Comparing with a vector of one element also proves that the receiver was configured exactly
  // once.
  EXPECT_EQ(LoggingReceiver::s_configured, std::vector{CollectionMode::Static});
  EXPECT_EQ(FindPostProcessSession(GetPostProcessSessions(), m_id), nullptr);
  EXPECT_TRUE(job.Notes().contains(QString("Post-processing session %1 ended in the receiver.").arg(m_id)));
}

}  // namespace
}  // namespace corvane
