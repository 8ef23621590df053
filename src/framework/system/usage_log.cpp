#include "framework/system/usage_log.h"

#include <algorithm>

#include <QDir>
#include <QLockFile>
#include <QUuid>

#include "framework/system/host_device.h"
#include "framework/system/profile.h"
#include "platform/files/file.h"
#include "platform/system/registry.h"
#include "platform/text/code_pages.h"
#include "platform/text/format.h"

namespace framework {
namespace {

using namespace std::chrono_literals;

constexpr bool kUsageLoggingOffered = false;
constexpr int kFormatVersion = 4;
constexpr int kBatchSize = 100;
constexpr qsizetype kFullFileSize = 65537;
constexpr int kFilesKept = 15;
constexpr int kLockTimeoutMs = 2000;
constexpr QByteArrayView kRootEnd = "</Tumbler>\r\n";

std::mutex g_instanceLock;
std::unique_ptr<CTumblerLog> g_instance;

QString RegistryKey() {
  return GetProfileKey("Tumbler");
}

QString InstallationIdentity() {
  QString identity = Registry::Machine().GetText(RegistryKey(), "GUID").value_or(QString());
  if (!identity.isEmpty()) return identity;
  identity = QUuid::createUuid().toString().toUpper();
  if (!Registry::Machine().Set(RegistryKey(), "GUID", identity))
    qWarning("The installation's identity could not be stored");
  return identity;
}

QString Escaped(const QString& text) {
  return text.toHtmlEscaped().replace('\'', "&apos;");
}

QByteArray Line(const QString& text) {
  return EncodeText(QString(text + '\n').replace('\n', "\r\n"));
}

QString Element(const CTumblerEvent& event) {
  using Kind = CTumblerEvent::Kind;
  const char* const tag = event.kind == Kind::Dialog ? "dialog" : event.kind == Kind::Message ? "message" : "event";
  QString line = Format("\t\t<%s enter=\"%s\" duration=\"%d\"", tag, event.entered.toString("yyyy-MM-dd HH:mm:ss"),
                        (*event.end - event.start + 500ms) / 1s);
  if (event.kind != Kind::Named) line += Format(" id = \"%d\"", event.id);
  if (!event.name.isEmpty()) line += Format(" name = \"%s\"", Escaped(event.name));
  if (event.data.empty()) return line + "/>";
  line += '>';
  for (const auto& [key, value] : event.data)
    line += Format("<data key=\"%s\" value=\"%s\"/>", Escaped(key), Escaped(value));
  return line + Format("</%s>", tag);
}

struct LogFile {
  QString path;
  QByteArray contents;  // Without the root's end tag.
};

/// The first file of our version that has room, or else a new one.
LogFile ChooseFile(const QDir& folder, const QString& installation) {
  const QByteArray version = "version=\"" + QByteArray::number(kFormatVersion) + '"';
  for (int number = 1;; ++number) {
    const QString path = folder.filePath(Format("Log%d.tumb", number));
    const auto contents = ReadWholeFile(path);
    if (!contents) {
      return {path, Line(R"(<?xml version="1.0" encoding="ISO-8859-1" standalone="yes"?>)") +
                        Line(Format(R"(<Tumbler version="%d" GUID="%s">)", kFormatVersion, installation))};
    }
    const bool ours = contents->split('\n').value(1).contains(version) && contents->endsWith(kRootEnd);
    if (ours && contents->size() < kFullFileSize) return {path, contents->chopped(kRootEnd.size())};
  }
}

void RemoveOldFiles(QDir folder) {
  const QStringList newestFirst = folder.entryList({"Log*.tumb"}, QDir::Files, QDir::Time);
  for (const QString& name : newestFirst.mid(kFilesKept)) folder.remove(name);
}

bool IsFinished(const CTumblerEvent& event) {
  return event.end.has_value();
}

}  // namespace

bool IsTumblerLogEnabled() {
  return kUsageLoggingOffered && Registry::Machine().GetNumber(RegistryKey(), "Enabled").value_or(0) != 0;
}

bool CTumblerLog::Initialize(const QString& module, const QString& version, const QString& application,
                             const QString& device, const QString& language) {
  const std::scoped_lock lock(m_lock);
  m_enabled = m_isEnabled();
  if (!m_enabled) return false;
  m_installation = InstallationIdentity();
  const bool complete = !QStringList{module, version, application, device, language}.contains(QString());
  if (!complete || !m_moduleTag.isEmpty() || !m_events.empty()) return false;
  m_moduleTag = Format("\t<Module name=\"%s\" version=\"%s\" app=\"%s\" device=\"%s\" language=\"%s\">", module,
                       version, application, device, language);
  return true;
}

CTumblerEvent* CTumblerLog::BeginDialog(unsigned id, UsageData data) {
  return Begin({.kind = CTumblerEvent::Kind::Dialog, .id = id, .data = std::move(data)});
}

CTumblerEvent* CTumblerLog::BeginEvent(const QString& name, UsageData data) {
  return Begin({.name = name, .data = std::move(data)});
}

void CTumblerLog::LogMessage(unsigned id, UsageData data) {
  EndEvent(Begin({.kind = CTumblerEvent::Kind::Message, .id = id, .data = std::move(data)}));
}

void CTumblerLog::LogEvent(const QString& name, UsageData data) {
  EndEvent(BeginEvent(name, std::move(data)));
}

CTumblerEvent* CTumblerLog::Begin(CTumblerEvent event) {
  const std::scoped_lock lock(m_lock);
  return m_enabled ? &m_events.emplace_back(std::move(event)) : nullptr;
}

void CTumblerLog::EndEvent(CTumblerEvent* event) {
  if (!event) return;
  const std::scoped_lock lock(m_lock);
  event->end = Clock::now();
  if (std::ranges::count_if(m_events, IsFinished) > kBatchSize) WriteFinished();
}

bool CTumblerLog::Flush() {
  const std::scoped_lock lock(m_lock);
  return WriteFinished();
}

bool CTumblerLog::WriteFinished() {
  if (m_events.empty()) return false;
  const QDir folder(GetProgramFolder() + "Logs");
  QLockFile otherWriters(folder.filePath("TumblerFileLock"));
  if (!folder.mkpath(".") || !otherWriters.tryLock(kLockTimeoutMs)) return false;

  LogFile file = ChooseFile(folder, m_installation);
  file.contents += Line(m_moduleTag);
  for (const CTumblerEvent& event : m_events) {
    if (IsFinished(event)) file.contents += Line(Element(event));
  }
  file.contents.append(Line("\t</Module>")).append(kRootEnd);
  if (!ReplaceFile(file.path, file.contents)) return false;
  m_events.remove_if(IsFinished);
  RemoveOldFiles(folder);
  return true;
}

CTumblerLog* GetTumblerLog() {
  const std::scoped_lock lock(g_instanceLock);
  if (!g_instance) g_instance = std::make_unique<CTumblerLog>();
  return g_instance.get();
}

void ShutdownTumblerLog() {
  const std::scoped_lock lock(g_instanceLock);
  if (g_instance) g_instance->Flush();
  g_instance.reset();
}

}  // namespace framework
