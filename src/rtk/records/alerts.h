#pragma once

#include <QString>

#include "rtk/namespace.h"

// How a receiver sends its alerts, and to whom.
namespace rtk {

enum class ContactType { None = -1, Email = 0, Sms = 1 };

struct CAlertsContact {
  void InitData() { *this = {}; }
  [[nodiscard]] bool IsEmpty() const { return m_type == ContactType::None || m_address.isEmpty(); }
  /// Not yet in the receiver's directory.
  [[nodiscard]] bool IsNew() const { return m_slot < 0; }
  bool operator==(const CAlertsContact&) const = default;

  /// 0 to 4 hold e-mail addresses, 5 to 9 telephone numbers.
  int m_slot = -1;
  ContactType m_type = ContactType::None;
  QString m_address;
  /// Which of the receiver's two notification lists name this contact.
  bool m_onAlertList = false;
  bool m_onSecondList = false;
};

/// The account from which a receiver sends mail.
struct CEmailSettings {
  static constexpr int kSmtpPort = 25;

  void InitData() { *this = {}; }

  [[nodiscard]] bool IsValid() const {
    return m_port >= 0 && !m_smtpServer.isEmpty() && !m_userName.isEmpty() && !m_password.isEmpty() &&
           !m_sender.isEmpty();
  }

  QString m_smtpServer;
  int m_port = kSmtpPort;
  QString m_userName;
  /// Never logged, and stored only through SealSecret.
  QString m_password;
  QString m_sender;
};

}  // namespace rtk
