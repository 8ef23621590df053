/*
 * Checks the platform layer against real files, processes and threads. The registry tests write
 * through Registry::User() and then call Reload, so that what they read back comes from the
 * settings file and not from memory. The secrets tests seal a text, change where its key is kept,
 * in the file Secrets.key or in the store given to UseSecretKeyStore, and try to open it again.
 * The clock tests change the clock through scoped objects, so the order in which these are made
 * and destroyed matters.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <thread>

#include <QFileInfo>

#include "platform/files/home.h"
#include "platform/resources.h"
#include "platform/system/clock.h"
#include "platform/system/components.h"
#include "platform/system/named_mutex.h"
#include "platform/system/registry.h"
#include "platform/system/secrets.h"
#include "platform/system/thread_priority.h"
#include "support/test_kit.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(NamedMutex, IsHeldByOneOwnerAtATimeAndTellsTheNextWhenItsOwnerEndedWithoutReleasingIt) {
  using Result = platform::NamedMutex::WaitResult;
  int error = 0;
  // Has to come before Create: opening finds only a mutex that exists, and tells a missing one by
  // null and ENOENT.
  EXPECT_EQ(platform::NamedMutex::Open("Local\\Waits", error), nullptr);
  EXPECT_EQ(error, ENOENT);

  const auto created = platform::NamedMutex::Create("Local\\Waits");
  ASSERT_NE(created, nullptr);
  // The name without its Local prefix reaches the same mutex: a lock taken through one object is
  // refused to the other.
  const auto opened = platform::NamedMutex::Open("Waits", error);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->TryLock(), Result::Obtained);
  // Both objects are used by one thread here, so ownership goes with the object and not with the
  // process or thread.
  EXPECT_EQ(created->TryLock(), Result::Timeout);
  opened->Release();
  EXPECT_EQ(created->TryLock(), Result::Obtained);
  created->Release();

  // A process that takes the mutex and ends without a release.
  const pid_t child = fork();
  if (child == 0) {
    int childError = 0;
    const auto held = platform::NamedMutex::Open("Waits", childError);
    // _exit runs no destructors, so the lock is still held when the process ends. The result
    // travels in the exit status, as a failed expectation in the child would not reach the
    // parent's test.
    _exit(held && held->TryLock() == Result::Obtained ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // Whoever is told that the mutex was abandoned owns it, and has to release it as usual. The news
  // is given once: the next Wait is a plain Obtained.
  EXPECT_EQ(created->Wait(), Result::Abandoned);
  created->Release();
  EXPECT_EQ(opened->Wait(), Result::Obtained);
}

TEST(NamedMutex, HasNoFolderWhereOtherUsersCouldReachIt) {
  const QString folder = platform::UserRuntimeFolder();
  ASSERT_FALSE(folder.isEmpty());
  EXPECT_EQ(
      QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
      QFile::Permissions());
  // Mode 0755 lets group and others read the folder. It is then refused rather than corrected, and
  // without a folder no mutex is created.
  ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0755), 0);
  EXPECT_TRUE(platform::UserRuntimeFolder().isEmpty());
  EXPECT_EQ(platform::NamedMutex::Create("Waits"), nullptr);
}

TEST(Registry, KeepsEveryKindOfValueAcrossARestartAndIgnoresCase) {
  Registry& registry = Registry::User();
  ASSERT_TRUE(registry.Set("Software\\Maker\\Units", "Name", QString("Fuß")));
  // Case and a trailing backslash make no other key. INT64_MAX is a number that a double cannot
  // hold: it would be rounded up to 2^63.
  ASSERT_TRUE(registry.Set("software\\maker\\units\\", "Big", INT64_MAX));
  ASSERT_TRUE(registry.Set("Software\\Maker", "Raw", QByteArray("\0\xFF", 2)));
  registry.Reload();

  EXPECT_EQ(registry.GetText("SOFTWARE\\MAKER\\UNITS", "name"), "Fuß");
  EXPECT_EQ(registry.GetNumber("Software\\Maker\\Units", "Big"), INT64_MAX);
  EXPECT_EQ(registry.GetBinary("Software\\Maker", "Raw"), QByteArray("\0\xFF", 2));
  // Text asked for as a number gives nothing, not 0.
  EXPECT_FALSE(registry.GetNumber("Software\\Maker\\Units", "Name"));
  EXPECT_FALSE(Registry::Machine().HasKey("Software"));
}

// A settings file cut short, as on a card pulled while it was copied, gives no value at all and is set aside whole,
// which the registry says once; one that holds a key twice, in any case, gives one of the values it holds there and no
// other.
TEST(Registry, AFileCutAtAnyLengthOrHoldingAKeyTwiceGivesOnlyWhatItHolds) {
  Registry& registry = Registry::User();
  // The last of the twelve is Value 11: 11 % 3 puts it in Group 2 and it holds 11 + 100 = 111,
  // which the loop below looks for.
  for (int index = 0; index < 12; ++index) {
    ASSERT_TRUE(registry.Set(QString("Software\\Maker\\Group %1").arg(index % 3), QString("Value %1").arg(index),
                             std::int64_t{index + 100}));
  }
  ASSERT_TRUE(registry.Set("Software\\Maker", "Name", QString("Fuß")));
  const QByteArray whole = test::ReadFile(HomePath("UserRegistry.json"));
  for (qsizetype length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    const QByteArray cut = whole.left(length);
    test::WriteFile("UserRegistry.json", cut);
    registry.Reload();
    // Only a cut in the blanks after the last brace leaves all of it.
    const bool isWhole = whole.left(length).trimmed() == whole.trimmed();
    EXPECT_EQ(registry.GetText("Software\\Maker", "Name"), isWhole ? std::optional<QString>("Fuß") : std::nullopt);
    EXPECT_EQ(registry.GetNumber("Software\\Maker\\Group 2", "Value 11"),
              isWhole ? std::optional<std::int64_t>(111) : std::nullopt);
    if (!isWhole && length > 0) EXPECT_EQ(test::ReadFile(HomePath("UserRegistry.json.damaged")), cut);
    // Said once, for the program to tell the surveyor why every setting stands at its default.
    EXPECT_EQ(registry.TakeSetAsideFile(),
              isWhole ? std::nullopt : std::optional<QString>(HomePath("UserRegistry.json.damaged")));
    EXPECT_FALSE(registry.TakeSetAsideFile());
  }

  test::WriteFile("UserRegistry.json", R"({"Software\\Maker": {"Rows": 1, "rows": 2, "Rows": 3},
      "SOFTWARE\\MAKER": {"Rows": 4}, "Software\\Maker": {"Columns": 5}})");
  registry.Reload();
  // 0 is not among the values allowed, so Rows has to be found. Columns may be missing, where
  // another of the repeated keys wins, and then reads as 0.
  EXPECT_THAT(registry.GetNumber("Software\\Maker", "Rows").value_or(0), testing::AnyOf(1, 2, 3, 4));
  EXPECT_THAT(registry.GetNumber("Software\\Maker", "Columns").value_or(0), testing::AnyOf(0, 5));
}

TEST(Registry, DeletesATreeButNotItsNamesakes) {
  Registry& registry = Registry::User();
  ASSERT_TRUE(registry.CreateKey("A\\Job\\Deep") && registry.CreateKey("A\\Jobs"));
  // A\Jobs begins with the letters of A\Job, so a deletion by bare prefix would take it too. Only
  // the key and what lies below it may go.
  ASSERT_TRUE(registry.DeleteKey("a\\job"));
  EXPECT_EQ(registry.SubKeys("A"), QStringList{"Jobs"});
  EXPECT_FALSE(registry.HasKey("A\\Job\\Deep"));
}

TEST(Registry, BatchReportsAFailedSaveAndLeavesTheOldFile) {
  Registry& registry = Registry::User();
  ASSERT_TRUE(registry.Set("Key", "Value", 1));
  {
    // Made before the batch and so destroyed after it: the disk stays full until the batch is
    // gone.
    const test::FullDisk disk(4);
    Registry::Batch batch(registry);
    // Within a batch Set does not wait for the file, so it succeeds; the failed save shows in
    // Commit.
    EXPECT_TRUE(registry.Set("Key", "Value", 2));
    EXPECT_FALSE(batch.Commit());
  }
  registry.Reload();
  EXPECT_EQ(registry.GetNumber("Key", "Value"), 1);
}

TEST(Secrets, AreUnreadableWithoutTheOwnersKey) {
  const QString sealed = SealSecret("pässword").value();
  // A sealed text is a prefix, a colon and hex digits. The search leaves out the ä, whose bytes
  // depend on the encoding.
  EXPECT_FALSE(QByteArray::fromHex(sealed.section(u':', 1).toLatin1()).contains("ssword"));
  EXPECT_EQ(OpenSecret(sealed), "pässword");
  EXPECT_EQ(OpenSecret("1234"), "1234");
  EXPECT_FALSE(QFileInfo(HomePath("Secrets.key")).permissions().testAnyFlags(QFile::ReadGroup | QFile::ReadOther));

  // This is another key of the right length, so opening has to notice that it does not fit and
  // give nothing instead of garbled text.
  test::WriteFile("Secrets.key", QByteArray(32, 'x'));
  EXPECT_FALSE(OpenSecret(sealed));
}

// A key file cut short or grown kept every secret from then on from being sealed: no password that the surveyor saved
// was kept. It is set aside and a new key made; what it sealed stays unreadable.
TEST(Secrets, AKeyFileThatHoldsNoKeyIsSetAsideAndANewOneMade) {
  // A key is 32 bytes: one file is too short, one a byte too long and one empty.
  for (const QByteArray& damaged : {QByteArray(10, 'k'), QByteArray(33, 'k'), QByteArray()}) {
    SCOPED_TRACE(damaged.size());
    test::WriteFile("Secrets.key", damaged);
    const std::optional<QString> sealed = SealSecret("4711");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(OpenSecret(*sealed), "4711");
    EXPECT_EQ(test::ReadFile(HomePath("Secrets.key.damaged")), damaged);
    EXPECT_EQ(QFileInfo(HomePath("Secrets.key")).size(), 32);
  }
}

/// A desktop's secret service, which holds what it is given until the test ends.
class FakeSecretService : public SecretKeyStore {
 public:
  bool IsAvailable() override { return m_answers; }
  std::optional<QByteArray> Find(const QString& homeId) override {
    const auto key = m_keys.find(homeId);
    return key == m_keys.end() ? std::nullopt : std::optional(key->second);
  }
  bool Keep(const QString& homeId, const QByteArray& key) override {
    if (!m_keeps) return false;
    m_keys[homeId] = key;
    return true;
  }

  // False stands for a desktop with no secret service; m_keeps set to false, for a service that
  // answers but stores nothing.
  bool m_answers = true;
  bool m_keeps = true;
  std::map<QString, QByteArray> m_keys;
};

TEST(Secrets, WithASecretServiceACopyOfTheHomeOpensNone) {
  const auto service = std::make_shared<FakeSecretService>();
  UseSecretKeyStore(service);
  const QString sealed = SealSecret("4711").value();
  EXPECT_EQ(OpenSecret(sealed), "4711");
  EXPECT_FALSE(QFileInfo::exists(HomePath("Secrets.key")));
  EXPECT_EQ(service->m_keys.size(), 1u);

  // The same home on another desktop, with a secret service of its own or with none.
  UseSecretKeyStore(std::make_shared<FakeSecretService>());
  EXPECT_FALSE(OpenSecret(sealed));
  const auto none = std::make_shared<FakeSecretService>();
  none->m_answers = false;
  UseSecretKeyStore(none);
  EXPECT_FALSE(OpenSecret(sealed));

  // The failed attempts above must not have changed or removed the key in the first service.
  UseSecretKeyStore(service);
  EXPECT_EQ(OpenSecret(sealed), "4711");
}

TEST(Secrets, AKeyInTheHomeMovesIntoTheSecretServiceOnceItKeepsIt) {
  const QString sealed = SealSecret("pin 0000").value();
  ASSERT_TRUE(QFileInfo::exists(HomePath("Secrets.key")));

  const auto service = std::make_shared<FakeSecretService>();
  service->m_keeps = false;
  UseSecretKeyStore(service);
  EXPECT_EQ(OpenSecret(sealed), "pin 0000");
  // The service refused the key, so the file is the only copy, and deleting it would lose what was
  // sealed with it.
  EXPECT_TRUE(QFileInfo::exists(HomePath("Secrets.key")));

  service->m_keeps = true;
  UseSecretKeyStore(service);
  EXPECT_EQ(OpenSecret(sealed), "pin 0000");
  EXPECT_FALSE(QFileInfo::exists(HomePath("Secrets.key")));
  UseSecretKeyStore(std::make_shared<FakeSecretService>());
  EXPECT_FALSE(OpenSecret(sealed));
}

TEST(Secrets, TheDesktopsServiceIsNotLookedForWithoutASessionBus) {
  const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_FALSE(MakeDesktopKeyStore()->IsAvailable());
  if (!bus.isEmpty()) qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
}

TEST(Clock, RunsFastForATestAndNeverBackwards) {
  const Deadline deadline(10min);
  {
    // At 60,000 times the real pace, 600 seconds pass in about 10 milliseconds.
    const test::FastClock fast(60'000);
    Clock::Sleep(10min + 1ms);
  }
  // The fast pace has ended here; had the clock also gone back in time with it, the deadline would
  // lie ahead again.
  EXPECT_TRUE(deadline.HasPassed());
}

TEST(Clock, StandsStillWhileHeldAndMovesOnlyAsFarAsItIsAdvanced) {
  const test::HeldClock clock;
  const Clock::time_point start = Clock::now();
  std::this_thread::sleep_for(5ms);
  EXPECT_EQ(Clock::now(), start);
  clock.Advance(400ms);
  EXPECT_EQ(Clock::now() - start, 400ms);
}

// A stretch of a test run at another pace hands the clock back as it found it, where it was left in real time.
TEST(Clock, TheTestKitsClocksNest) {
  const test::FastClock fast(50);
  const double speed = Clock::Speed();  // less under a sanitizer
  {
    const test::FastClock realTime(1);
    EXPECT_EQ(Clock::Speed(), 1);
    {
      const test::HeldClock held;
      EXPECT_TRUE(Clock::IsHeld());
    }
    EXPECT_FALSE(Clock::IsHeld());
    EXPECT_EQ(Clock::Speed(), 1);
  }
  EXPECT_EQ(Clock::Speed(), speed);
  // The other way round: a running clock inside a held one lets time pass for its scope, and its
  // end holds the clock again.
  const test::HeldClock held;
  {
    const test::FastClock inner(20);
    EXPECT_FALSE(Clock::IsHeld());
  }
  EXPECT_TRUE(Clock::IsHeld());
  const Clock::time_point start = Clock::now();
  std::this_thread::sleep_for(5ms);
  EXPECT_EQ(Clock::now(), start) << "held again";
}

TEST(ThreadPriority, IsLoweredForTheCallingThreadAlone) {
  // On Linux niceness belongs to a thread, so the thread id is asked for inside the lambda, by
  // whichever thread calls it.
  const auto niceness = [] { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); };
  const int before = niceness();
  int lowered = before;
  std::thread([&] {
    LowerCurrentThreadPriority();
    lowered = niceness();
  }).join();
  EXPECT_EQ(lowered, 19);
  EXPECT_EQ(niceness(), before);
}

TEST(Components, AreCreatedOnlyUnderTheirOwnInterface) {
  // A component is found by its name, in any case, together with its type: the same name asked for
  // as double gives null.
  RegisterComponent<int>("Test.Answer", [] { return std::make_shared<int>(42); });
  EXPECT_THAT(CreateComponent<int>("test.answer"), testing::Pointee(42));
  EXPECT_FALSE(CreateComponent<double>("Test.Answer"));
  EXPECT_FALSE(CreateComponent<int>("Test.Other"));
}

TEST(Resources, AnIdBelongsToItsModule) {
  constexpr ModuleResourceId<ResourceKind::Text, ResourceModule::Transfer> kInTransfer{999'999};
  ASSERT_TRUE(LoadResourceModule(ResourceModule::Transfer));
  DefineResource(kInTransfer, "Sending");

  EXPECT_EQ(LoadResource(kInTransfer), "Sending");
  // The same number without the Transfer module is another id.
  EXPECT_FALSE(FindResource(TextId{kInTransfer.number}));
}

}  // namespace
}  // namespace platform
