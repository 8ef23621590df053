/*
 * Prints Qt strings readably in failures, keeps files under the test's home, and changes
 * process-wide settings for the life of an object. Such an object notes the old setting as it is
 * made and writes it back as it is destroyed, so nested ones must end in reverse order. Relative
 * paths are resolved against the home folder at the time of the call.
 */
#include "support/test_kit.h"

#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <csignal>
#include <utility>

#include <QDir>

#include "platform/files/file.h"
#include "platform/files/home.h"
#include "platform/system/clock.h"

void PrintTo(const QString& text, std::ostream* stream) {
  *stream << '"' << text.toStdString() << '"';
}

void PrintTo(const QByteArray& bytes, std::ostream* stream) {
  *stream << testing::PrintToString(bytes.toStdString());
}

namespace test {
namespace {

QString BuildPath(const QString& name) {
  return platform::LibraryFolder() + "/../" + name;
}

std::uint64_t ExchangeFileSizeLimit(std::uint64_t limit) {
  rlimit limits{};
  getrlimit(RLIMIT_FSIZE, &limits);
  // Only the soft limit changes; the hard one is written back as read, so the soft limit can be
  // raised again later.
  const std::uint64_t old = std::exchange(limits.rlim_cur, limit);
  setrlimit(RLIMIT_FSIZE, &limits);
  return old;
}

}  // namespace

QString FixturePath(const QString& name) {
  // Not compiled in: the compiler cache is shared between checkouts.
  return QString::fromUtf8(ReadFile(BuildPath("tests/source_folder.txt"))) + u'/' + name;
}

QString WriteFile(const QString& name, const QByteArray& contents) {
  QString path = QDir(platform::HomeFolder()).filePath(name);
  QDir().mkpath(QFileInfo(path).path());
  platform::File file;
  EXPECT_TRUE(file.Open(path, platform::OpenMode::Create) && file.Write(contents) && file.Close())
      << path.toStdString();
  return path;
}

QByteArray ReadFile(const QString& path) {
  const auto contents = platform::ReadWholeFile(QDir(platform::HomeFolder()).filePath(path));
  EXPECT_TRUE(contents) << "cannot read " << path.toStdString();
  return contents.value_or(QByteArray());
}

QByteArray WithoutSealedSecrets(QByteArray bytes) {
  static constexpr QByteArrayView kSealed("sealed:");
  // After a cut the search goes on from the same index, because the bytes that followed have moved
  // there.
  for (qsizetype at = bytes.indexOf(kSealed); at >= 0; at = bytes.indexOf(kSealed, at)) {
    qsizetype end = at + kSealed.size();
    while (end < bytes.size() && std::isxdigit(static_cast<unsigned char>(bytes[end])) != 0) ++end;
    bytes.remove(at, end - at);
  }
  return bytes;
}

ClockPace::ClockPace() : m_speed(platform::Clock::Speed()), m_held(platform::Clock::IsHeld()) {}

ClockPace::~ClockPace() {
  platform::Clock::SetSpeed(m_speed);
  if (m_held) platform::Clock::Hold();
}

FastClock::FastClock(double factor) {
  // A sanitizer slows the program several times over, and CORVANE_TEST_SLOWDOWN says by how much: the clock is then
  // sped up less, never below real time.
  const double slowdown = qEnvironmentVariable("CORVANE_TEST_SLOWDOWN", "1").toDouble();
  // With the default of 20, a slowdown of 4 gives 5 and one of 40 gives 1.
  if (factor > 1 && slowdown > 1) factor = std::max(1.0, factor / slowdown);
  platform::Clock::SetSpeed(factor);
}

HeldClock::HeldClock() {
  platform::Clock::Hold();
}

void HeldClock::Advance(std::chrono::milliseconds time) const {
  platform::Clock::Advance(time);
}

// The name is copied into a string because a later setlocale may overwrite the text it returned.
// The default-made m_oldLocale holds Qt's default from before the body changes it.
DecimalCommaLocale::DecimalCommaLocale() : m_oldName(std::setlocale(LC_NUMERIC, nullptr)) {
  qputenv("LOCPATH", BuildPath("tests/locales").toUtf8());
  EXPECT_TRUE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) << "the decimal-comma locale has not been built";
  qunsetenv("LOCPATH");
  QLocale::setDefault(QLocale::German);
}

DecimalCommaLocale::~DecimalCommaLocale() {
  std::setlocale(LC_NUMERIC, m_oldName.c_str());
  QLocale::setDefault(m_oldLocale);
}

FullDisk::FullDisk(std::uint64_t limit) : m_oldLimit(ExchangeFileSizeLimit(limit)) {
  // The default action of SIGXFSZ ends the process; with the signal ignored, the write returns an
  // error instead.
  std::signal(SIGXFSZ, SIG_IGN);
}

FullDisk::~FullDisk() {
  ExchangeFileSizeLimit(m_oldLimit);
}

}  // namespace test
