#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QString>

#include "instruments/brands.h"
#include "instruments/instruments.h"
#include "support/fake_device.h"
#include "support/window_pauses.h"

namespace test {

/// Keeps the instrument library running for as long as it lives, unless somebody else has started it.
class InstrumentLibrary {
 public:
  InstrumentLibrary();
  ~InstrumentLibrary();

  /// As a new start of the program: the instruments are read from their file again, and none is active.
  void Restart();

 private:
  bool m_startedHere;
};

/// Puts a driver into the catalogue for as long as it lives.
class TestDriver {
 public:
  TestDriver(int brand, instruments::DriverFactory factory);
  ~TestDriver();

 private:
  int m_brand;
  instruments::DriverFactory m_replaced;
};

/// For a driver's tests: the active instrument, of that brand and model, wired on COM1 to a device that the test plays.
class WiredInstrument : public FakeDevice {
 public:
  static constexpr auto kName = "Wired";

  /// `settings` are lines of its section in the instrument file, such as "DistAverage=1".
  explicit WiredInstrument(int brand, int model = 0, const QStringList& settings = {});

  operator instruments::InstrumentHandle() const { return instruments::iGetInstrument(kName); }

 private:
  InstrumentLibrary m_library;
};

/// How often `sending` went out to a robotic instrument at each occasion of a day: the first shot, a change of target
/// (which sends the settings on their own), a shot, the settings screen closed with OK, and a shot.
[[nodiscard]] std::vector<qsizetype> SendingsOverADay(WiredInstrument& wire, const QByteArray& sending);

/// Waits for the end of the instrument's long operation; fails the test after ten real seconds.
void FinishAsyncOperation(instruments::InstrumentHandle instrument);
/// Whether the instrument's long operation ends within ten real seconds. One that does not is cancelled and waited
/// for, so that the test goes on with the instrument free.
[[nodiscard]] bool AsyncOperationEnds(instruments::InstrumentHandle instrument);

/// Pulls the instrument's cable, tries `shots` shots, each of which must fail, while it is out, and plugs it back in.
void PullTheCableForShots(WiredInstrument& wire, int shots);

/// Sends a line in two parts with `pause` between them on the program's clock, as an instrument whose line is held up
/// sends it, and answers whether the pause kept its margin from the driver's byte time-out. A stall of the whole
/// process in the pause, as a loaded machine gives it, as long as that margin runs both out together, and which of them
/// ends first is then the machine's choice: a pause during which `process` stood still at once for half its margin
/// says nothing of what the driver made of the line, and the case is to be sent again.
[[nodiscard]] bool SendPausedLine(FakeDevice& wire, const ProcessClock& process, const QByteArray& first,
                                  std::chrono::milliseconds pause, const QByteArray& second,
                                  std::chrono::milliseconds byteTimeOut);

/// How an instrument goes and comes back, perhaps switched off and on meanwhile: connected again as a routine connects
/// it, put away and taken up again, or its cable pulled, a shot tried while it is out, and plugged back in.
enum class ComeBack { ConnectedAgain, PutAway, CablePulled };
/// Lets the instrument go and come back as `how` says.
void GoAndComeBack(WiredInstrument& wire, ComeBack how);
/// The occasion's name, for the names of the tests that it runs.
[[nodiscard]] std::string ComeBackName(ComeBack how);

/// Takes a shot through the instrument's worker, as the screens do, over a port whose cable is out, and answers how
/// long it went on, by the program's clock, once the port had closed: the port's own tries at the write that found the
/// cable out are mostly left out, and so is any time that the process stood still, so that what is counted is the
/// driver's waiting. The shot must fail.
[[nodiscard]] std::chrono::milliseconds TimeFailingShot(instruments::InstrumentHandle instrument, std::uint32_t flags);
/// The same for any long operation of the worker, which `start` begins (a turn, a search) and which must fail.
[[nodiscard]] std::chrono::milliseconds TimeFailingOperation(instruments::InstrumentHandle instrument,
                                                             const std::function<bool()>& start);

/// Waits for the radio link through the instrument's worker, as the screens do, over a port whose cable is out: whether
/// the wait ended by itself, within ten real seconds, and failed. One that does not is cancelled.
[[nodiscard]] bool RadioWaitEndsByItself(instruments::InstrumentHandle instrument);

/// Shots of `flags` taken one after another on a thread of their own, as a scan takes them, while the test does what
/// the surveyor does beside them. A plain thread, not the instrument's worker: the thread sanitizer's report of what
/// the two threads share unguarded then names both.
class ShotsOnAnotherThread {
 public:
  explicit ShotsOnAnotherThread(instruments::InstrumentHandle instrument,
                                std::uint32_t flags = instruments::kShotEverything);
  ~ShotsOnAnotherThread() { Stop(); }
  ShotsOnAnotherThread(const ShotsOnAnotherThread&) = delete;
  ShotsOnAnotherThread& operator=(const ShotsOnAnotherThread&) = delete;

  /// Waits, for ten real seconds at most and without asking anything of the instrument, until `count` more shots
  /// were taken; false also as soon as one fails.
  [[nodiscard]] bool Go(int count);
  void Stop();
  [[nodiscard]] int Failed() const { return m_failed; }

 private:
  std::atomic<int> m_taken = 0;
  std::atomic<int> m_failed = 0;
  std::jthread m_thread;
};

/// Runs `work`, as a key or a screen's timer does on the window's thread, and tells whether the instrument's operation
/// had to be cancelled, and the instrument let go by `release`, five seconds of the program's clock after it began.
/// Work that waits for the operation would otherwise hold the window, and the test, for as long as the operation lasts:
/// a shot that waits for its link does until it is cancelled. Work that still holds the window five seconds of the
/// program's clock after that, as one that goes on to connect the instrument and waits for the link itself, ends the
/// test program with a failure.
[[nodiscard]] bool HeldUntilLetGo(instruments::InstrumentHandle instrument, const std::function<void()>& work,
                                  const std::function<void()>& release = {});

/// Polls, serving workers' calls, until the condition holds; false after ten real seconds.
[[nodiscard]] bool Eventually(const std::function<bool()>& condition);

/// What the instrument library writes to its communications log while it lives.
class CommLogWatch {
 public:
  CommLogWatch();
  [[nodiscard]] QString Written() const;

 private:
  qint64 m_start = 0;
};

/// Takes a shot, with the communications log on, that the instrument's reply must refuse: no value is delivered, the
/// error says the values cannot be used, and the log names the reply, whose printable part is `reply`. Gives the log's
/// lines.
QString ExpectRefusedShot(instruments::InstrumentHandle instrument, const QString& reply,
                          std::uint32_t flags = instruments::kShotEverything);

}  // namespace test
