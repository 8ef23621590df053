#pragma once

#include <initializer_list>

#include <QByteArray>
#include <QList>

#include "instruments/drivers/packetlink/snp_message.h"

// What the packet-link tests play the instrument's side with.
namespace instruments::packetlink_fakes {

inline QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray bytes;
  for (const int value : values) bytes += static_cast<char>(value);
  return bytes;
}

inline SNPMsg Message(std::uint8_t flags, QByteArrayView data) {
  SNPMsg message;
  message.SetFlags(flags);
  message.SetAddressee(2);
  message.SetSender(1);
  message.SetData(data);
  return message;
}

/// What an instrument's link layer answers to one of the link commands, as the data of its replies.
inline QList<QByteArray> LinkReplies(QByteArrayView request, int registration, int linkState,
                                     const QList<QByteArray>& eventsForEnumeration) {
  const auto driver = request.size() > 1 ? static_cast<std::uint8_t>(request[1]) : 0;
  switch (request[0]) {
    case 1:
      return {Bytes({2, registration})};
    case 3:
      return {Bytes({4, driver})};
    case 7:
      return eventsForEnumeration;
    case 9:
      return {Bytes({10, linkState})};
    case 11:
      return {Bytes({12, 1})};
    default:
      return {};
  }
}

}  // namespace instruments::packetlink_fakes
