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

void CExternalIpModemList::AddExternalIpModem(std::unique_ptr<CExternalIpModem> modem) {
  const CExternalIpModem& added = *modem;
  m_modems.push_back(std::move(modem));
  std::ignore = SaveExternalIpModem(added);
}

bool CExternalIpModemList::SaveExternalIpModem(const CExternalIpModem& modem) {
  // A file that could not be read is never written over.
  if (!m_file.IsOpen()) return false;
  const bool written = modem.SaveToFile(m_file);
  std::ignore = m_file.Save();
  return written;
}

void CExternalIpModemList::DeleteExternalIpModem(const QString& name) {
  const auto found = std::ranges::find_if(m_modems, [&](const auto& modem) { return modem->GetName() == name; });
  if (found == m_modems.end()) return;
  m_modems.erase(found);
  if (!m_file.IsOpen()) return;
  m_file.DeleteSection(name);
  std::ignore = m_file.Save();
}

}  // namespace rtk
