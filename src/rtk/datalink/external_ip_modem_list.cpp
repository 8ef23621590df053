#include "rtk/datalink/external_ip_modem_list.h"

#include <algorithm>

namespace rtk {
namespace {

constexpr auto kTypeKey = "Modem Type";
constexpr int kNoType = -1;

std::unique_ptr<CExternalIpModem> MakeDefinition(int type) {
  if (type == CExternalIpModem::kType) return std::make_unique<CExternalIpModem>();
  if (type == CExternalIpNtripModem::kType) return std::make_unique<CExternalIpNtripModem>();
  return nullptr;
}

}  // namespace

rtkReceiverError CExternalIpModemList::LoadExternalIpModems() {
  if (m_loaded) return rtkReceiverError::Ok;
  m_loaded = true;
  // Found in the home as it is now, as on the library's first start.
  m_file.SetFileNextToProgram(kFileName);
  if (!m_file.Open()) return rtkReceiverError::ModemFileNotOpened;
  for (const QString& section : m_file.GetSectionNames()) {
    auto modem = MakeDefinition(m_file.GetInt(section, kTypeKey, kNoType));
    if (!modem) continue;
    modem->SetName(section);
    std::ignore = modem->LoadFromFile(m_file);
    m_modems.push_back(std::move(modem));
  }
  return rtkReceiverError::Ok;
}

void CExternalIpModemList::UnloadExternalIpModems() {
  while (m_file.IsOpen()) m_file.Close();
  m_modems.clear();
  m_loaded = false;
}

QStringList CExternalIpModemList::ExternalIpModemNames(int type) const {
  QStringList names;
  for (const auto& modem : m_modems) {
    if (modem->GetModemType() == type) names.append(modem->GetName());
  }
  return names;
}

CExternalIpModem* CExternalIpModemList::FindExternalIpModem(const QString& name) const {
  const auto found = std::ranges::find_if(m_modems, [&](const auto& modem) { return modem->GetName() == name; });
  return found == m_modems.end() ? nullptr : found->get();
}

bool CExternalIpModemList::ExternalIpModemExists(const QString& name) const {
  return std::ranges::any_of(
      m_modems, [&](const auto& modem) { return modem->GetName().compare(name, Qt::CaseInsensitive) == 0; });
}

bool CExternalIpModemList::AddExternalIpModem(std::unique_ptr<CExternalIpModem> modem) {
  const CExternalIpModem& added = *modem;
  m_modems.push_back(std::move(modem));
  return SaveExternalIpModem(added);
}

bool CExternalIpModemList::SaveExternalIpModem(const CExternalIpModem& modem) {
  // A file that could not be read is never written over.
  if (!m_file.IsOpen()) return false;
  const bool written = modem.SaveToFile(m_file);
  // The file is written even when the section was not, so that the other definitions' changes are kept.
  const bool saved = m_file.Save();
  return written && saved;
}

bool CExternalIpModemList::DeleteExternalIpModem(const QString& name) {
  const auto found = std::ranges::find_if(m_modems, [&](const auto& modem) { return modem->GetName() == name; });
  if (found == m_modems.end()) return true;
  // A file that could not be read holds no section of it.
  if (!m_file.IsOpen()) {
    m_modems.erase(found);
    return true;
  }
  m_file.DeleteSection(name);
  if (!m_file.Save()) {
    // The file still holds the definition, so it stays listed, as it would be at the next start.
    std::ignore = (*found)->SaveToFile(m_file);
    return false;
  }
  m_modems.erase(found);
  return true;
}

}  // namespace rtk
