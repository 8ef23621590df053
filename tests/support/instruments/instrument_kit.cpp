/*
 * Starts the instrument library for a test, wires an instrument to a device that the test plays,
 * and takes it through shots, long operations and lost cables. The helpers for long operations
 * start work in the library and then poll it through Eventually, which serves workers' calls
 * meanwhile, so that an operation needing the calling thread can finish. Classes that change
 * shared state, such as the running library or the driver catalogue, put it back in their
 * destructors. HeldUntilLetGo instead guards work that blocks the calling thread, with a watchdog
 * on a second thread.
 */
#include "support/instruments/instrument_kit.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <stop_token>

#include <QDir>
#include <QFileInfo>

#include "instruments/library.h"
#include "platform/files/file.h"
#include "platform/files/home.h"
#include "platform/system/clock.h"
#include "platform/system/ui_thread.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace test {

using namespace instruments;

// No registered instruments is taken to mean that nobody has started the library. With one or
// more, this object neither starts it nor shuts it down.
InstrumentLibrary::InstrumentLibrary() : m_startedHere(iGetNumberOfRegisteredInstruments() == 0) {
  if (m_startedHere) EXPECT_TRUE(iInitializeDLL());
}

InstrumentLibrary::~InstrumentLibrary() {
  if (m_startedHere) iShutdownInstDll();
}

// Shuts the library down whoever started it. m_startedHere stays as the constructor set it, so the
// destructor still acts on the first finding.
void InstrumentLibrary::Restart() {
  iShutdownInstDll();
  EXPECT_TRUE(iInitializeDLL());
}

// SetDriver hands back the factory that it displaces, and the destructor puts that one back. Two
// drivers for one brand must therefore go in the reverse order of their making, or the wrong
// factory stays behind.
TestDriver::TestDriver(int brand, DriverFactory factory)
    : m_brand(brand), m_replaced(Library().Catalogue().SetDriver(brand, std::move(factory))) {}

TestDriver::~TestDriver() {
  Library().Catalogue().SetDriver(m_brand, std::move(m_replaced));
}

// The member m_library has seen to a running library before this body begins. The settings are
// written and loaded between registration and activation, so the instrument is already set up when
// it becomes active.
WiredInstrument::WiredInstrument(int brand, int model, const QStringList& settings) {
  const Connection cable{.m_port = 1,
                         .m_baudRate = static_cast<int>(iGetCaps(InstCaps::DefaultBaudRate, brand, model)),
                         .m_parity = static_cast<Parity>(iGetCaps(InstCaps::DefaultParity, brand, model))};
  EXPECT_TRUE(iRegisterInstrument(kName, brand, model, cable));
  if (CInstrument* instrument = *this) {
    // A line is split at its first '=': "DistAverage=1" writes the value "1" under "DistAverage",
    // and a value may itself hold further '=' signs.
    for (const QString& line : settings)
      instrument->Section().WriteString(line.section('=', 0, 0), line.section('=', 1));
    instrument->LoadSettings();
  }
  EXPECT_TRUE(iSetActiveInstrument(kName, false));
}

std::vector<qsizetype> SendingsOverADay(WiredInstrument& wire, const QByteArray& sending) {
  constexpr instruments::DialogId kSettingsScreen{148};
  // What was received is cleared before each occasion, so a count covers that occasion alone.
  const auto sendings = [&](const std::function<void()>& occasion) {
    wire.ClearReceived();
    occasion();
    return wire.Received().count(sending);
  };
  const auto shot = [&] {
    CShotData taken;
    EXPECT_TRUE(iTakeShot(wire, taken));
  };
  Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] { surveyor.Ok(); });
  // The elements of a braced list are evaluated from left to right, so the occasions happen in the
  // order written. As arguments of an ordinary function call they could run in another.
  return {sendings(shot), sendings([&] { iSendSettingsToInstrument(wire); }), sendings(shot),
          sendings([&] { EXPECT_TRUE(iShowUserSettings(wire, true, true)); }), sendings(shot)};
}

void FinishAsyncOperation(InstrumentHandle instrument) {
  EXPECT_TRUE(Eventually([&] { return !iWaitingForAsyncOp(instrument); })) << "the instrument is still busy";
}

// The counters are declared before m_thread, so they are ready when the thread starts. The stop
// request is looked at between shots, so stopping waits for the shot in progress.
ShotsOnAnotherThread::ShotsOnAnotherThread(InstrumentHandle instrument, std::uint32_t flags)
    : m_thread([this, instrument, flags](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
          CShotData shot(flags);
          iTakeShot(instrument, shot) ? ++m_taken : ++m_failed;
        }
      }) {}

bool ShotsOnAnotherThread::Go(int count) {
  // The count runs from the shots taken so far: with 7 taken and a count of 3, the wait ends at
  // 10. Failures are never reset, so after one failed shot every later call gives false at once.
  const int until = m_taken + count;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (m_taken < until && m_failed == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return m_taken >= until && m_failed == 0;
}

void ShotsOnAnotherThread::Stop() {
  m_thread.request_stop();
  // The check lets a test call Stop itself before the destructor calls it again.
  if (m_thread.joinable()) m_thread.join();
}

void PullTheCableForShots(WiredInstrument& wire, int shots) {
  wire.Unplug();
  for (int shot = 0; shot < shots; ++shot) {
    CShotData lost;
    EXPECT_FALSE(iTakeShot(wire, lost)) << "the cable is out";
  }
  wire.PlugBackIn();
}

bool SendPausedLine(FakeDevice& wire, const ProcessClock& process, const QByteArray& first,
                    std::chrono::milliseconds pause, const QByteArray& second, std::chrono::milliseconds byteTimeOut) {
  const auto sent = ProcessClock::RealClock::now();
  wire.Send(first);
  platform::Clock::Sleep(pause);
  wire.Send(second);
  const auto ended = ProcessClock::RealClock::now();
  // The margin is the distance between the two times, whichever is longer. A pause of 700 ms
  // against a time-out of 1000 ms leaves 300 ms, so a stall of 150 ms or more gives false. Equal
  // times leave no margin, and the answer is then false without any stall.
  const auto margin = pause > byteTimeOut ? pause - byteTimeOut : byteTimeOut - pause;
  return process.LongestStall(sent, ended) < margin / 2;
}

// A failed ASSERT_TRUE leaves this function only; the caller goes on and has to check for the
// failure itself if it must stop.
void GoAndComeBack(WiredInstrument& wire, ComeBack how) {
  switch (how) {
    case ComeBack::ConnectedAgain:
      ASSERT_TRUE(instruments::iSmartConnect(wire, true));
      break;
    case ComeBack::PutAway:
      ASSERT_TRUE(instruments::iDeactivateInstrument(WiredInstrument::kName));
      ASSERT_TRUE(instruments::iSetActiveInstrument(WiredInstrument::kName, false));
      break;
    case ComeBack::CablePulled:
      PullTheCableForShots(wire, 1);
      break;
  }
}

std::string ComeBackName(ComeBack how) {
  switch (how) {
    case ComeBack::ConnectedAgain:
      return "ConnectedAgain";
    case ComeBack::PutAway:
      return "PutAway";
    case ComeBack::CablePulled:
      return "CablePulled";
  }
  return {};
}

std::chrono::milliseconds TimeFailingShot(InstrumentHandle instrument, std::uint32_t flags) {
  return TimeFailingOperation(instrument, [&] { return iShotAsync(instrument, flags); });
}

// Counts from the first look that finds the port closed to the first that finds the operation
// over. The stopwatch is set once, so a port that opens and closes again does not restart it. If
// the port was never seen closed, the time stays zero and the test fails.
std::chrono::milliseconds TimeFailingOperation(InstrumentHandle instrument, const std::function<bool()>& start) {
  using platform::Clock;
  EXPECT_TRUE(start());
  std::optional<ProgramStopwatch> sinceClosed;
  Clock::duration waited{};
  EXPECT_TRUE(Eventually([&] {
    // The port is looked at after the operation is: an operation that closed it and ended between the two looks, this
    // thread held up by a loaded machine, would otherwise be seen to end on a port that never closed.
    const bool waiting = iWaitingForAsyncOp(instrument);
    if (!sinceClosed && !instrument->IsPortOpen()) sinceClosed.emplace();
    // A stall of the process only ends the driver's waits sooner.
    if (!waiting && sinceClosed) waited = sinceClosed->ElapsedRunning();
    return !waiting;
  })) << "the instrument is still busy";
  EXPECT_TRUE(sinceClosed) << "the port never closed";
  CShotData shot;
  EXPECT_FALSE(iGetShotData(instrument, shot));
  return std::chrono::duration_cast<std::chrono::milliseconds>(waited);
}

bool AsyncOperationEnds(InstrumentHandle instrument) {
  // The result is kept before the cancelling, so an operation that ends only because it was
  // cancelled still counts as not ended.
  const bool ended = Eventually([&] { return !iWaitingForAsyncOp(instrument); });
  if (!ended) {
    iCancelWait(instrument);
    FinishAsyncOperation(instrument);
  }
  return ended;
}

bool RadioWaitEndsByItself(InstrumentHandle instrument) {
  EXPECT_TRUE(iRadioWait(instrument));
  const bool ended = AsyncOperationEnds(instrument);
  CShotData outcome;
  EXPECT_FALSE(iGetShotData(instrument, outcome)) << "the radio wait failed";
  return ended;
}

bool HeldUntilLetGo(instruments::InstrumentHandle instrument, const std::function<void()>& work,
                    const std::function<void()>& release) {
  // Far longer than any work on the window's thread takes with an instrument that answers, in the program's time: a
  // program slowed by a sanitizer is given as much longer.
  const auto kPatience = platform::Clock::RealTime(std::chrono::seconds(5));
  std::atomic<bool> cancelled = false;
  {
    // Leaving the inner block destroys the jthread, which requests its stop and joins it. The
    // watchdog thus wakes at once when the work returns, and `cancelled` is read only after it has
    // finished.
    const std::jthread watchdog([&](const std::stop_token& returned) {
      std::mutex mutex;
      // Nobody notifies this condition and its predicate is false, so a wait ends only when the
      // patience runs out or the stop is requested.
      std::condition_variable_any never;
      std::unique_lock lock(mutex);
      const auto waitedOut = [&] {
        std::ignore = never.wait_for(lock, returned, kPatience, [] { return false; });
        return !returned.stop_requested();
      };
      if (!waitedOut()) return;
      cancelled = true;
      if (release) release();
      std::ignore = instruments::iCancelWait(instrument);
      if (!waitedOut()) return;
      std::fprintf(stderr, "FAILED: the window is held even after the instrument was let go\n");
      // Ends the process without running destructors: the calling thread is still inside `work`,
      // so an orderly end would wait for it.
      std::_Exit(EXIT_FAILURE);
    });
    work();
  }
  return cancelled;
}

namespace {
/// How long a condition is waited for, in real time without a sanitizer.
constexpr double kEventualSeconds = 10;

/// How many times over a sanitizer slows the program, as CORVANE_TEST_SLOWDOWN says (FastClock runs slower by it).
double SanitizerSlowdown() {
  // Text that is no number reads as 0, and max raises that to 1, so the variable can lengthen the
  // wait but never shorten it. A value of 3 makes the limit 30 seconds.
  return std::max(1.0, qEnvironmentVariable("CORVANE_TEST_SLOWDOWN", "1").toDouble());
}
}  // namespace

bool Eventually(const std::function<bool()>& condition) {
  using RealClock = std::chrono::steady_clock;
  // The clock runs slower under a sanitizer (FastClock), so that the instrument's own time-outs take longer too.
  const auto limit = RealClock::now() + std::chrono::duration_cast<RealClock::duration>(
                                            std::chrono::duration<double>(kEventualSeconds * SanitizerSlowdown()));
  bool holds = false;
  WaitServingWorkers([&] {
    // The condition is asked before the clock, so one that comes true on the last look, even past
    // the limit, still counts.
    holds = condition();
    return holds || RealClock::now() > limit;
  });
  return holds;
}

namespace {

QString CommLogPath() {
  return QDir(platform::HomeFolder()).filePath("Logs/HVN-log.txt");
}

}  // namespace

// A log that does not exist yet has size 0, so everything written to it later is then counted.
CommLogWatch::CommLogWatch() : m_start(QFileInfo(CommLogPath()).size()) {}

QString CommLogWatch::Written() const {
  return QString::fromLatin1(platform::ReadWholeFile(CommLogPath()).value_or(QByteArray()).mid(m_start));
}

QString ExpectRefusedShot(instruments::InstrumentHandle instrument, const QString& reply, std::uint32_t flags) {
  // The watch is made before logging starts, so whatever the start itself writes is in the text
  // given back.
  const CommLogWatch log;
  instruments::iStartCommLogging(instrument);
  instruments::CShotData shot(flags);
  EXPECT_FALSE(instruments::iTakeShot(instrument, shot));
  instruments::iEndCommLogging(instrument);
  EXPECT_FALSE(IsSet(shot.m_slopeDistance));
  EXPECT_FALSE(IsSet(shot.m_horizontalAngle));
  EXPECT_FALSE(IsSet(shot.m_zenithAngle));
  EXPECT_EQ(instruments::iGetLastError(instrument), instruments::InstError::NoUsableValue);
  const QString written = log.Written();
  EXPECT_TRUE(written.contains("Reply refused, it holds a value that no instrument measures: "))
      << written.toStdString();
  EXPECT_TRUE(written.contains(reply)) << written.toStdString();
  return written;
}

}  // namespace test
