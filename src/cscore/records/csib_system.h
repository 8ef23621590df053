#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "cscore/base/azi_parameters.h"
#include "cscore/convert/angle_converter.h"
#include "cscore/records/csib_parameters.h"
#include "geodesy/csib.h"

namespace cscore {

/// A coordinate-system block opened in the engine, with what the screens need of it besides: the folder in which its
/// grid and parameter files are looked for, its display settings and the orientation of its zone. It holds one of the
/// engine's five contexts from construction to destruction; a block that does not open leaves it closed, and then it
/// answers every question with no. One thread only.
class tCsibSystem {
 public:
  /// Opens a copy of the block, its files looked for in `searchDirectory` alone; a folder that the file system cannot
  /// name leaves the system closed.
  tCsibSystem(QByteArrayView block, const QString& searchDirectory);
  tCsibSystem(const tCsibSystem&) = delete;
  tCsibSystem& operator=(const tCsibSystem&) = delete;
  ~tCsibSystem();

  [[nodiscard]] bool IsClosed() const { return !m_Handle; }
  [[nodiscard]] std::optional<geodesy::CsibHandle> GetHandle() const { return m_Handle; }
  [[nodiscard]] const QByteArray& GetBytes() const { return m_Bytes; }
  [[nodiscard]] const QString& GetSearchDirectory() const { return m_SearchDirectory; }

  [[nodiscard]] bool HasMapProjection() const;
  [[nodiscard]] bool HasGeoid() const;
  [[nodiscard]] bool HasHorizontalAdjustment() const;
  [[nodiscard]] bool HasVerticalAdjustment() const;
  [[nodiscard]] bool HasLocalHelmert() const;

  /// Takes the display settings and the zone's orientation from the open system again; nothing while closed.
  void RefreshDisplay();
  [[nodiscard]] tAziParameters GetDisplay() const { return m_Display; }
  [[nodiscard]] tZoneOrientation GetOrientation() const { return m_Orientation; }
  /// The parameter set that describes the system; the default set while closed.
  [[nodiscard]] tCsibParameters GetParameters() const;

  /// What the open system was made from; none while closed.
  [[nodiscard]] const geodesy::tCsibDefinition* GetDefinition() const;

 private:
  QByteArray m_Bytes;
  QString m_SearchDirectory;
  std::optional<geodesy::CsibHandle> m_Handle;
  tAziParameters m_Display;
  tZoneOrientation m_Orientation;
};

}  // namespace cscore
