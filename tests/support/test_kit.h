#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

#include <QByteArray>
#include <QLocale>
#include <QString>

// What every test includes: GoogleTest, readable failures for Qt's strings, files, and ways to make the world awkward.

void PrintTo(const QString& text, std::ostream* stream);
void PrintTo(const QByteArray& bytes, std::ostream* stream);

namespace test {

/// A file in the tests/ folder of the source tree.
QString FixturePath(const QString& name);

/// Writes a file into the test's home, making its folders, and gives its path.
QString WriteFile(const QString& name, const QByteArray& contents);

/// The contents of a file; a relative path is taken from the test's home. Fails the test if there is none.
QByteArray ReadFile(const QString& path);

/// The bytes with every sealed secret cut out, so that a secret looked for in the clear is never found by chance among
/// the random digits of a sealed one.
QByteArray WithoutSealedSecrets(QByteArray bytes);

/// The pace of the platform's clock when it was made, to which it sets the clock back when it ends: clocks of the kit
/// nest, so that a stretch of a test run at another pace leaves the rest of it at its own.
class ClockPace {
 public:
  ClockPace();
  ~ClockPace();
  ClockPace(const ClockPace&) = delete;
  ClockPace& operator=(const ClockPace&) = delete;

 private:
  double m_speed;
  bool m_held;
};

/// While it lives, the platform's clock runs faster, so that time-outs take a moment; a factor of 1 runs it in real
/// time, for a stretch whose waits the machine's load must not shorten.
class FastClock {
 public:
  explicit FastClock(double factor = 20.0);

 private:
  ClockPace m_before;
};

/// While it lives, the platform's clock stands still but for `Advance`, so that a test decides what time it is.
class HeldClock {
 public:
  HeldClock();

  void Advance(std::chrono::milliseconds time) const;

 private:
  ClockPace m_before;
};

/// While it lives, the C library and Qt write one and a half as "1,5".
class DecimalCommaLocale {
 public:
  DecimalCommaLocale();
  ~DecimalCommaLocale();

 private:
  std::string m_oldName;
  QLocale m_oldLocale;
};

/// While it lives, no file can grow beyond `limit` bytes: a write past that is cut short and then fails.
class FullDisk {
 public:
  explicit FullDisk(std::uint64_t limit);
  ~FullDisk();

 private:
  std::uint64_t m_oldLimit;
};

}  // namespace test
