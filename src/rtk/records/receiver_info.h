#pragma once

#include <cstdint>

#include <QString>

#include "devices/inst_header.h"
#include "framework/containers/shared_memory_list.h"
#include "rtk/namespace.h"

// Records that describe a receiver rather than its solution.
namespace rtk {

struct CRtkOptionPair {
  bool operator==(const CRtkOptionPair&) const = default;

  QString m_name;
  QString m_value;
};

using CRtkOptionPairList = CSharedMemoryList<CRtkOptionPair>;

/// What a connected receiver says about itself.
struct CRtkReceiverInfo {
  void InitData() { *this = {}; }
  void AddOption(const QString& name, const QString& value) { m_options.AddTail({name, value}); }

  /// Null when there is none at that index.
  [[nodiscard]] const CRtkOptionPair* GetOption(int index) const {
    const auto position = m_options.FindIndex(index);
    return position ? &m_options.GetAt(position) : nullptr;
  }

  QString m_serialNumber = "xxxxxNOT_INITxxxxxx";
  QString m_firmware;
  int m_capabilities = 0;
  CRtkOptionPairList m_options;
  /// Set by the driver that fills the record.
  bool m_filled = false;
};

/// A receiver as it is registered with the library.
struct CRxSettingsBlock {
  void InitValues() { *this = {}; }
  bool operator==(const CRxSettingsBlock&) const = default;

  QString m_name;
  int m_brand = 0;
  int m_model = 0;
  InstType m_type{};
  int m_capabilities = 0;
  QString m_serialNumber;
  /// A COM number, or kBluetoothPort.
  int m_port = kNoPort;
  int m_baudRate = 0;
  Parity m_parity = Parity::None;
  QString m_bluetoothAddress;
};

/// A file in a receiver's memory.
struct CRxFileInfo {
  void InitData() { *this = {}; }

  /// The driver's own mark.
  bool m_flagged = false;
  QString m_name;
  /// Ready for display.
  QString m_dateText;
  /// The name ends in the letter D.
  bool m_isDFile = false;
  std::uint32_t m_sizeBytes = 0;
  /// Not 0 while the receiver logs to the file.
  int m_state = 0;
  QString m_folder;
  /// Deleted, on a receiver that keeps deleted files.
  bool m_deleted = false;
};

}  // namespace rtk
