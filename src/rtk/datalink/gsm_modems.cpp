#include "rtk/datalink/gsm_modems.h"

#include <algorithm>
#include <array>

#include <QDir>

#include "framework/settings/ini_file.h"
#include "framework/text/resource_strings.h"
#include "platform/files/file.h"
#include "platform/files/home.h"
#include "platform/files/paths.h"
#include "platform/system/clock.h"
#include "platform/system/secrets.h"

namespace rtk {
namespace {

constexpr auto kFolder = "Modems";
constexpr auto kExtension = ".mdm";
constexpr auto kSection = "GsmModem";

struct Default {
  const char* valueName;
  const char* text;
  bool secret;
};

constexpr std::array kDefaults{
    Default{CGsmModem::kAutoAnswer, "ATE0S0=1", false},
    Default{CGsmModem::kBasePin, "", true},
    Default{CGsmModem::kDialCommand, "ATE0DT", false},
    Default{CGsmModem::kHangUp, "ATH0", false},
    Default{CGsmModem::kRoverPin, "", true},
};

/// A file that is still in use may be deleted a moment later.
constexpr int kDeleteTries = 5;
constexpr auto kDeleteRetryPause = std::chrono::milliseconds(100);

constexpr TextId kGeneralFailure{6122};
constexpr std::array kErrorTexts{
    std::pair{GsmModemResult::NoSuchModem, TextId{6123}},    std::pair{GsmModemResult::FileNotOpened, TextId{6124}},
    std::pair{GsmModemResult::EmptyName, TextId{6125}},      std::pair{GsmModemResult::NoSuchValue, TextId{6126}},
    std::pair{GsmModemResult::FileNotDeleted, TextId{6129}}, std::pair{GsmModemResult::NameTaken, TextId{5090}},
};

std::unique_ptr<CGsmManager>& Store() {
  static std::unique_ptr<CGsmManager> store;
  return store;
}

QString FolderPath() {
  return platform::HomePath(kFolder);
}

}  // namespace

CGsmModem::CGsmModem() {
  for (const Default& value : kDefaults) m_values[value.valueName] = value.text;
}

GsmModemResult CGsmModem::Get(const QString& valueName, QString& text) const {
  const auto found = m_values.find(valueName);
  if (found == m_values.end()) return GsmModemResult::NoSuchValue;
  text = found->second;
  return GsmModemResult::Ok;
}

GsmModemResult CGsmModem::Set(const QString& valueName, const QString& text) {
  m_values[valueName] = text;
  return GsmModemResult::Ok;
}

QString CGsmModem::FilePath() const {
  QString name;
  if (GetName(name) != GsmModemResult::Ok || name.isEmpty()) return {};
  // The name is the surveyor's, and must not lead the file out of its folder.
  if (platform::PlainFileName(name) != name) return {};
  return platform::JoinPath(FolderPath(), name + kExtension);
}

GsmModemResult CGsmModem::Load() {
  const QString path = FilePath();
  if (path.isEmpty()) return GsmModemResult::NoSuchModem;
  CIniFile file;
  file.SetPath(path);
  if (!file.Open() && !file.OpenEmpty()) return GsmModemResult::FileNotOpened;
  for (const Default& value : kDefaults) {
    const QString stored = file.GetString(kSection, value.valueName, value.text);
    m_values[value.valueName] = value.secret ? platform::OpenSecret(stored).value_or(QString()) : stored;
  }
  file.Close();
  return GsmModemResult::Ok;
}

GsmModemResult CGsmModem::Save() const {
  const QString path = FilePath();
  if (path.isEmpty()) return GsmModemResult::NoSuchModem;
  CIniFile file;
  file.SetPath(path);
  if (!file.Open() && !file.OpenEmpty()) return GsmModemResult::FileNotOpened;
  bool written = true;
  for (const Default& value : kDefaults) {
    QString text = value.text;
    std::ignore = Get(value.valueName, text);
    if (value.secret) {
      const std::optional<QString> sealed = platform::SealSecret(text);
      if (!sealed) return GsmModemResult::Failed;  // A PIN is never written as it was typed.
      text = *sealed;
    }
    written &= file.WriteString(kSection, value.valueName, text);
  }
  written &= file.Save();
  file.Close();
  return written ? GsmModemResult::Ok : GsmModemResult::FileNotOpened;
}

void CGsmManager::LoadAll() {
  m_modems.clear();
  const QDir folder(FolderPath());
  const QFileInfoList entries = folder.entryInfoList({QString("*") + kExtension}, QDir::Files, QDir::Name);
  for (const QFileInfo& entry : entries) {
    auto modem = std::make_unique<CGsmModem>();
    std::ignore = modem->SetName(entry.completeBaseName());
    if (modem->Load() == GsmModemResult::Ok) m_modems.push_back(std::move(modem));
  }
}

QStringList CGsmManager::GetNames() const {
  QStringList names;
  for (const auto& modem : m_modems) {
    if (QString name; modem->GetName(name) == GsmModemResult::Ok) names.append(name);
  }
  return names;
}

GsmModemResult CGsmManager::Find(const QString& name, CGsmModem*& modem) const {
  modem = nullptr;
  for (const auto& candidate : m_modems) {
    if (QString own; candidate->GetName(own) == GsmModemResult::Ok && own == name) {
      modem = candidate.get();
      return GsmModemResult::Ok;
    }
  }
  return GsmModemResult::NoSuchModem;
}

bool CGsmManager::NameExists(const QString& name) const {
  return GetNames().contains(name, Qt::CaseInsensitive);
}

GsmModemResult CGsmManager::Add(const QString& name, const CGsmModem::Values& values) {
  if (name.isEmpty()) return GsmModemResult::EmptyName;
  if (CGsmModem* existing = nullptr; Find(name, existing) == GsmModemResult::Ok) return GsmModemResult::NameTaken;
  auto modem = std::make_unique<CGsmModem>();
  std::ignore = modem->SetName(name);
  for (const Default& value : kDefaults) {
    if (const auto given = values.find(value.valueName); given != values.end()) {
      std::ignore = modem->Set(value.valueName, given->second);
    }
  }
  if (!QDir().mkpath(FolderPath())) return GsmModemResult::FileNotOpened;
  if (const GsmModemResult saved = modem->Save(); saved != GsmModemResult::Ok) return saved;
  m_modems.push_back(std::move(modem));
  return GsmModemResult::Ok;
}

GsmModemResult CGsmManager::Update(const QString& name, const CGsmModem::Values& values) {
  CGsmModem* modem = nullptr;
  if (const GsmModemResult found = Find(name, modem); found != GsmModemResult::Ok) return found;
  std::ignore = modem->SetName(name);
  for (const Default& value : kDefaults) {
    if (const auto given = values.find(value.valueName); given != values.end()) {
      std::ignore = modem->Set(value.valueName, given->second);
    }
  }
  return modem->Save();
}

GsmModemResult CGsmManager::Remove(const QString& name) {
  CGsmModem* modem = nullptr;
  if (Find(name, modem) != GsmModemResult::Ok) return GsmModemResult::NoSuchModem;
  const QString path = modem->FilePath();
  for (int tries = 0; QFileInfo::exists(path) && tries < kDeleteTries; ++tries) {
    if (platform::RemoveFile(path)) break;
    platform::Clock::Sleep(kDeleteRetryPause);
  }
  if (QFileInfo::exists(path)) return GsmModemResult::FileNotDeleted;
  std::erase_if(m_modems, [modem](const auto& candidate) { return candidate.get() == modem; });
  return GsmModemResult::Ok;
}

QString CGsmManager::GetErrorText(GsmModemResult result) {
  if (result == GsmModemResult::Ok) return {};
  const auto* found = std::ranges::find(kErrorTexts, result, &std::pair<GsmModemResult, TextId>::first);
  return LoadResourceString(found == kErrorTexts.end() ? kGeneralFailure : found->second);
}

CGsmManager& GetGsmManager() {
  if (!Store()) Store() = std::make_unique<CGsmManager>();
  return *Store();
}

void ReleaseGsmManager() {
  Store().reset();
}

}  // namespace rtk
