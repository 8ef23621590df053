#pragma once

namespace instruments {

/// Where the Marlin driver's connection stands. The numbers go into the trace log.
enum class MarlinConnectionState {
  CVM_CON_UNKNOWN = 0,  ///< At the start, and after a disconnect or a shutdown.
  CVM_CON_FAILED_TO_CONNECT = 1,
  CVM_CON_WAITING = 2,  ///< Watching the link layers of the configured link type.
  CVM_CON_SUSPENDED = 3,
  CVM_CON_USB_CONNECTING = 4,
  CVM_CON_USB_CONNECTED = 5,
  CVM_CON_SERIAL_CONNECTING = 6,
  CVM_CON_SERIAL_CONNECTED = 7,
  CVM_CON_RADIO_CONNECTING = 8,
  CVM_CON_RADIO_RECONNECTING = 9,
  CVM_CON_RADIO_CONNECTED = 10,     ///< Also after any temporary loss of the link ends.
  CVM_CON_RADIO_DISCONNECTED = 11,  ///< The link is lost for the time being, over radio or Bluetooth.
  CVM_CON_BLUETOOTH_CONNECTING = 12,
  CVM_CON_BLUETOOTH_RECONNECTING = 13,
  CVM_CON_BLUETOOTH_CONNECTED = 14,
  CVM_CON_BLUETOOTH_DISCONNECTED = 15,
  CVM_CON_INSTR_NOT_SUPPORTED = 16,  ///< The instrument answered, but this driver cannot work it.
};

[[nodiscard]] constexpr bool IsConnectedState(MarlinConnectionState state) {
  using enum MarlinConnectionState;
  return state == CVM_CON_USB_CONNECTED || state == CVM_CON_SERIAL_CONNECTED || state == CVM_CON_RADIO_CONNECTED ||
         state == CVM_CON_BLUETOOTH_CONNECTED;
}

[[nodiscard]] constexpr bool IsCableConnectedState(MarlinConnectionState state) {
  using enum MarlinConnectionState;
  return state == CVM_CON_USB_CONNECTED || state == CVM_CON_SERIAL_CONNECTED;
}

[[nodiscard]] constexpr bool IsConnectingState(MarlinConnectionState state) {
  using enum MarlinConnectionState;
  return state == CVM_CON_USB_CONNECTING || state == CVM_CON_SERIAL_CONNECTING || state == CVM_CON_RADIO_CONNECTING ||
         state == CVM_CON_RADIO_RECONNECTING || state == CVM_CON_BLUETOOTH_CONNECTING ||
         state == CVM_CON_BLUETOOTH_RECONNECTING;
}

[[nodiscard]] constexpr bool IsReConnectingState(MarlinConnectionState state) {
  using enum MarlinConnectionState;
  return state == CVM_CON_RADIO_RECONNECTING || state == CVM_CON_BLUETOOTH_RECONNECTING;
}

[[nodiscard]] constexpr bool IsWaitingState(MarlinConnectionState state) {
  using enum MarlinConnectionState;
  return state == CVM_CON_WAITING || state == CVM_CON_SUSPENDED;
}

[[nodiscard]] constexpr bool IsTemporarilyDisconnectedState(MarlinConnectionState state) {
  using enum MarlinConnectionState;
  return state == CVM_CON_RADIO_DISCONNECTED || state == CVM_CON_BLUETOOTH_DISCONNECTED;
}

}  // namespace instruments
