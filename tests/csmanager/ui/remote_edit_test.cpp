#include <optional>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include "cscore/document/app_manager.h"
#include "cscore/document/editor_link.h"
#include "csmanager/manager_kit.h"
#include "csmanager/server_registration.h"
#include "platform/files/home.h"
#include "platform/system/named_mutex.h"

namespace csmanager {
namespace {

constexpr char kMutexName[] = "Local\\CorvaneFieldWaits";
constexpr int kEndMs = 20000;

/// Another program that has the manager edit a database file. The manager is the one of the registry: a copy whose
/// surveyor saves the file and closes the window soon after the edit begins, and notes both in a file.
class RemoteEditTest : public testing::Test {
 protected:
  RemoteEditTest() {
    GetAppManager().SetResourceDirectory(platform::HomePath({}));
    qputenv("REMOTE_EDIT_NOTE", note.toUtf8());
  }

  void RegisterManager() {
    const QString host = QCoreApplication::applicationDirPath() + "/csmanager_remote_edit_host";
    ASSERT_TRUE(RegisterEditorServer(platform::Registry::User(), host));
  }

  /// What the manager noted by the time it ended; none when it did not end in time.
  std::optional<QByteArray> NotedByTheEnd() const {
    const QDeadlineTimer deadline(kEndMs);
    while (!deadline.hasExpired()) {
      QFile noteFile(note);
      if (noteFile.open(QIODevice::ReadOnly)) {
        if (const QByteArray noted = noteFile.readAll(); noted.endsWith("ended\n")) return noted;
      }
      QThread::msleep(50);
    }
    return std::nullopt;
  }

  ManagerDatabase model;
  const QString file = SaveDatabaseFile(model.database, "field.zcf");
  const QString note = platform::HomePath("manager-note.txt");
};

TEST_F(RemoteEditTest, TheManagerServesItsClientUntilTheSurveyorHasSavedAndClosedTheFile) {
  RegisterManager();
  const auto mutex = platform::NamedMutex::Create(kMutexName);
  ASSERT_NE(mutex, nullptr);
  const QDateTime written = QFileInfo(file).lastModified();
  QThread::msleep(20);

  CVARNUDoc client;
  EXPECT_EQ(client.EditFileAndWait(&file, kMutexName, "Field program"), 0);
  // The wait ended only once the file was saved and the window closing.
  EXPECT_GT(QFileInfo(file).lastModified(), written);
  QFile closing(note);
  ASSERT_TRUE(closing.open(QIODevice::ReadOnly));
  EXPECT_TRUE(closing.readAll().startsWith("closing\n"));
  // The manager serves nobody any more, and ends.
  EXPECT_EQ(NotedByTheEnd(), "closing\nended\n");

  // Without the wait the client lets go at once, and the manager lives on until the surveyor closes the file.
  QFile::remove(note);
  EXPECT_EQ(client.EditFile(&file), 0);
  EXPECT_EQ(NotedByTheEnd(), "closing\nended\n");
}

TEST_F(RemoteEditTest, NoEditBeginsWithoutAManagerOrAFreeMutex) {
  using Result = platform::NamedMutex::WaitResult;
  CVARNUDoc client;
  EXPECT_EQ(client.EditFileAndWait(&file, kMutexName, "Field program"), cscore::CEditorConnection::kNoRegisteredEditor);

  RegisterManager();
  constexpr std::int32_t kNoSuchMutex = 0x10000000 | ENOENT;
  EXPECT_EQ(client.EditFileAndWait(&file, kMutexName, "Field program"), kNoSuchMutex);
  // Without an edit the manager ends as soon as the client lets go of it.
  EXPECT_EQ(NotedByTheEnd(), "ended\n");
  QFile::remove(note);

  const auto held = platform::NamedMutex::Create(kMutexName);
  ASSERT_EQ(held->TryLock(), Result::Obtained);
  EXPECT_EQ(client.EditFileAndWait(&file, kMutexName, "Field program"), static_cast<std::int32_t>(Result::Timeout));
  EXPECT_EQ(NotedByTheEnd(), "ended\n");
}

TEST_F(RemoteEditTest, AClientReadsTheDatabaseThroughItsManagerByTheMembersIds) {
  using cscore::tDispatchId;
  using cscore::tDispatchValue;
  RegisterManager();
  // A zone whose block is whole: its heights have a constant separation.
  model.zone->SetGeoidSeparation(5);
  const QString database = SaveDatabaseFile(model.database, "client.zcf");
  std::unique_ptr<cscore::CEditorConnection> manager;
  ASSERT_EQ(cscore::CEditorConnection::Start(manager), 0);
  const auto call = [&](tDispatchId id, std::vector<tDispatchValue> arguments) {
    return manager->Call({.m_Id = id, .m_Arguments = std::move(arguments)});
  };
  CVARNUDoc here;
  ASSERT_EQ(here.LoadFile(database), tAutomationResult::Ok);

  EXPECT_EQ(call(tDispatchId::LoadFile, {database}).m_Reply.m_Result, tDispatchValue(0));
  EXPECT_EQ(call(tDispatchId::GetZoneGroupNames, {}).m_Reply.m_Result, tDispatchValue(*here.GetZoneGroupNames()));
  const QString key = QString::fromLatin1(model.zone->GetKey());
  QByteArray block;
  ASSERT_EQ(here.LoadGeodeticSystem(database, key, 0, block), tAutomationResult::Ok);
  const cscore::tEditorReply loaded = call(tDispatchId::LoadGeodeticSystem, {database, key, 0, {}});
  EXPECT_EQ(loaded.m_Reply.m_Result, tDispatchValue(0));
  ASSERT_EQ(loaded.m_Arguments.size(), 4U);
  EXPECT_EQ(loaded.m_Arguments[3], tDispatchValue(block));
  // The manager checks the call as the document does, and keeps its record objects to itself.
  EXPECT_EQ(call(tDispatchId::LoadFile, {}).m_Reply.m_Status, cscore::tDispatchReply::kBadParameterCount);
  EXPECT_EQ(call(tDispatchId::GetIDispatchForSite, {QStringLiteral("Quarry")}).m_Reply.m_Status,
            cscore::tDispatchReply::kMemberNotFound);

  manager.reset();
  EXPECT_EQ(NotedByTheEnd(), "ended\n");
}

}  // namespace
}  // namespace csmanager
