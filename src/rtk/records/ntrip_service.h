#pragma once

#include <QString>

#include "framework/containers/shared_memory_list.h"
#include "rtk/correction_format.h"

namespace rtk {

enum class rtkNTRIPSolutionTypes { Unset = -1, SingleBase = 0, Network = 2 };
enum class rtkNTRIPAuthTypes { Unset = -1, None = 0, Basic = 1, Digest = 2 };

/// One mount point of an NTRIP caster, with the login for it and what the caster's source table says about it.
class CNTRIPServiceData {
 public:
  /// Keeps the network's description, the generator and the network mode.
  void InitData();

  /// A login is not needed for that.
  [[nodiscard]] bool IsValid() const;

  [[nodiscard]] QString GetServiceName() const { return m_serviceName; }
  void SetServiceName(const QString& text) { m_serviceName = text; }
  [[nodiscard]] QString GetUserNameW() const { return m_userName; }
  void SetUserName(const QString& text) { m_userName = text; }
  [[nodiscard]] QString GetPassword() const { return m_password; }
  void SetPassword(const QString& text) { m_password = text; }
  [[nodiscard]] QString GetIPAddress() const { return m_ipAddress; }
  void SetIPAddress(const QString& text) { m_ipAddress = text; }
  [[nodiscard]] int GetPort() const { return m_port; }
  void SetPort(int value) { m_port = value; }
  [[nodiscard]] bool GetPasswordRequired() const { return m_passwordRequired; }
  void SetPasswordRequired(bool value) { m_passwordRequired = value; }
  [[nodiscard]] bool GetSavePassword() const { return m_savePassword; }
  void SetSavePassword(bool value) { m_savePassword = value; }
  [[nodiscard]] bool GetGGARequired() const { return m_ggaRequired; }
  void SetGGARequired(bool value) { m_ggaRequired = value; }
  [[nodiscard]] bool GetPayService() const { return m_payService; }
  void SetPayService(bool value) { m_payService = value; }
  [[nodiscard]] rtkNTRIPSolutionTypes GetSolutionType() const { return m_solutionType; }
  void SetSolutionType(rtkNTRIPSolutionTypes value) { m_solutionType = value; }
  [[nodiscard]] CorrectionFormat GetCorrectionType() const { return m_correctionType; }
  void SetCorrectionType(CorrectionFormat value) { m_correctionType = value; }
  [[nodiscard]] rtkNTRIPAuthTypes GetAuthType() const { return m_authType; }
  void SetAuthType(rtkNTRIPAuthTypes value) { m_authType = value; }
  [[nodiscard]] QString GetSystemType() const { return m_systemType; }
  void SetSystemType(const QString& text) { m_systemType = text; }
  [[nodiscard]] QString GetNetworkDescription() const { return m_networkDescription; }
  void SetNetworkDescription(const QString& text) { m_networkDescription = text; }
  [[nodiscard]] QString GetGenerator() const { return m_generator; }
  void SetGenerator(const QString& text) { m_generator = text; }
  [[nodiscard]] RoverNetworkMode GetNetworkMode() const { return m_networkMode; }
  void SetNetworkMode(RoverNetworkMode value) { m_networkMode = value; }
  [[nodiscard]] bool IsMorwickServer() const { return m_isMorwickServer; }
  void SetIsMorwickServer(bool value) { m_isMorwickServer = value; }

 private:
  /// The mount point.
  QString m_serviceName;
  QString m_userName;
  /// Never logged, and stored only with m_savePassword, through SealSecret.
  QString m_password;
  QString m_ipAddress;
  int m_port = -1;
  bool m_passwordRequired = false;
  bool m_savePassword = false;
  /// The caster expects the rover's position in GGA sentences.
  bool m_ggaRequired = false;
  bool m_payService = false;
  rtkNTRIPSolutionTypes m_solutionType = rtkNTRIPSolutionTypes::Unset;
  CorrectionFormat m_correctionType = CorrectionFormat::Unset;
  rtkNTRIPAuthTypes m_authType = rtkNTRIPAuthTypes::Unset;
  /// The satellite systems of the stream.
  QString m_systemType = "---";
  QString m_networkDescription;
  QString m_generator;
  RoverNetworkMode m_networkMode = RoverNetworkMode::SingleBase;
  bool m_isMorwickServer = false;
};

/// The mount points of a source table, in order. It holds them by value, and can be walked by range-for.
class CNTRIPServiceList : private CSharedMemoryList<CNTRIPServiceData> {
 public:
  using CSharedMemoryList::begin;
  using CSharedMemoryList::end;
  using CSharedMemoryList::IsEmpty;
  using CSharedMemoryList::Position;

  [[nodiscard]] int GetServiceCount() const { return GetCount(); }
  Position AddHeadService(CNTRIPServiceData service) { return AddHead(std::move(service)); }
  Position AddTailService(CNTRIPServiceData service) { return AddTail(std::move(service)); }
  CNTRIPServiceData RemoveHeadService() { return RemoveHead(); }
  void RemoveServiceAt(Position position) { RemoveAt(position); }
  void RemoveAllServices() { RemoveAll(); }

  [[nodiscard]] Position GetHeadServicePosition() const { return GetHeadPosition(); }
  [[nodiscard]] Position GetTailServicePosition() const { return GetTailPosition(); }
  [[nodiscard]] const CNTRIPServiceData& GetServiceAt(Position position) const { return GetAt(position); }
  void SetServiceAt(Position position, CNTRIPServiceData service) { GetAt(position) = std::move(service); }
  const CNTRIPServiceData& GetNextService(Position& position) const { return GetNext(position); }
  const CNTRIPServiceData& GetPrevService(Position& position) const { return GetPrev(position); }
};

}  // namespace rtk
