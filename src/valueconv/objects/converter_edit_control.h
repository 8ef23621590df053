#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QSize>

#include "valueconv/objects/converters.h"
#include "valueconv/objects/edit_interfaces.h"
#include "valueconv/objects/time_converters.h"

class QKeyEvent;
class QWidget;

namespace valueconv {

class ConverterEditBox;
class ConverterEditWindow;

/// What the control tells its container besides property changes.
class EditControlSite {
 public:
  virtual ~EditControlSite() = default;
  /// The keyboard focus came into the control, or left it and its children.
  virtual void OnFocus(bool gained) = 0;
  /// A key that the control does not keep for its edit box. `shift` is 1 for Shift, plus 2 for Ctrl, plus 4 for
  /// Alt. True when the container used the key.
  virtual bool TranslateAccelerator(const QKeyEvent& key, int shift) = 0;
};

/// The standard property pages that the controls list.
enum class EditPropertyPage { Color, Font };

/// The colours of an edit box: the text colour and the background, each the system's window text or window colour
/// when the OLE colour cannot be translated.
struct EditBoxColors {
  QColor text;
  QColor background;
};
[[nodiscard]] EditBoxColors EditColors(platform::OleColor foreColor, platform::OleColor backColor);

/// What the eleven edit controls share: the properties, their notifications and persistence, and the window with
/// its edit box, which exists while the container has the control active in place. The text is read when the edit
/// box loses the focus: text that the converter reads is replaced by the converter's formatting, and Valid says
/// whether it was read. Used only by the thread that made it.
class EditControlBase : public virtual IConverterEdit {
 public:
  EditControlBase(const EditControlBase&) = delete;
  EditControlBase& operator=(const EditControlBase&) = delete;

  // IConverterEdit
  Result SetBackColor(platform::OleColor color) override;
  [[nodiscard]] platform::OleColor BackColor() const override { return m_backColor; }
  Result SetFontByReference(std::shared_ptr<QFont> font) override;
  Result SetFont(const std::shared_ptr<QFont>& font) override;
  [[nodiscard]] std::shared_ptr<QFont> Font() const override { return m_font; }
  Result SetForeColor(platform::OleColor color) override;
  [[nodiscard]] platform::OleColor ForeColor() const override { return m_foreColor; }
  Result SetEnabled(VariantBool enabled) override;
  [[nodiscard]] VariantBool Enabled() const override { return ToVariantBool(m_enabled != 0); }
  Result SetCaption(const QString& caption) override;
  [[nodiscard]] QString Caption() const override { return m_caption; }
  Result SetBorderVisible(VariantBool visible) override;
  [[nodiscard]] VariantBool BorderVisible() const override { return ToVariantBool(m_borderVisible != 0); }
  Result SetValid(VariantBool valid) override;
  [[nodiscard]] VariantBool Valid() const override { return ToVariantBool(m_valid != 0); }

  // The container.
  void AdvisePropertyNotify(std::shared_ptr<PropertyNotifySink> sink) { m_sinks.push_back(std::move(sink)); }
  void SetSite(std::shared_ptr<EditControlSite> site) { m_site = std::move(site); }
  [[nodiscard]] static std::vector<EditPropertyPage> PropertyPages();
  /// The extent in HIMETRIC (hundredths of a millimetre); two inches square until set.
  void SetExtent(std::uint32_t width, std::uint32_t height);
  [[nodiscard]] QSize Extent() const;

  // Persistence: the format version, the extent and the seven properties. A stream Load sets each property as a
  // host would, so the container's sinks hear of each.
  Result InitNew() { return Result::Ok; }
  Result Load(const QByteArray& stream);
  Result Save(QByteArray& stream, bool clearDirty = true);
  Result LoadFromStorage(const QMap<QString, QByteArray>& storage);
  Result SaveToStorage(QMap<QString, QByteArray>& storage);
  [[nodiscard]] bool IsDirty() const { return m_dirty; }

  // In place.
  /// Makes the control's window inside the container at the position, with the edit box filling it; null, with no
  /// window, when the converter cannot load the user's regional settings.
  QWidget* InPlaceActivate(QWidget* container, const QRect& position);
  /// Destroys the window and its edit box; the properties stay.
  void Deactivate();
  /// The control's window, null while it has none.
  [[nodiscard]] QWidget* Window() const;
  /// Moves the window, clipped to `clip`, and gives the edit box the position's size.
  Result SetObjectRects(const QRect& position, const QRect& clip);
  /// The arrow keys stay with the edit box (False); other keys are offered to the container's site.
  Result TranslateAccelerator(const QKeyEvent& key);

 protected:
  /// `fontLast`: the longitude control saves its font after the other properties.
  explicit EditControlBase(bool fontLast);
  ~EditControlBase() override;

  // The control's own converter.
  virtual Result LoadUserRegionalSettings() = 0;
  virtual Result ParseText(const QString& text, double& value, VariantBool& success) = 0;
  virtual Result FormatValue(double value, QString& text) = 0;

 private:
  friend class ConverterEditBox;
  friend class ConverterEditWindow;

  template <typename Field, typename Value>
  Result Put(EditProperty property, Field& field, Value value);
  void ApplyColors();
  /// The caption as the converter reads and writes it, or null when it cannot.
  [[nodiscard]] QString NormalizedCaption();
  /// The edit box lost the focus: its text is read, and the converter's formatting of it given back when read.
  std::optional<QString> OnEditBoxFocusLost(const QString& text);
  void TellSiteOfFocus(bool gained);

  platform::OleColor m_backColor;
  platform::OleColor m_foreColor;
  std::int16_t m_enabled;
  std::int16_t m_borderVisible;
  std::int16_t m_valid;
  QString m_caption;
  std::shared_ptr<QFont> m_font;
  std::uint32_t m_extentWidth;
  std::uint32_t m_extentHeight;
  const bool m_fontLast;
  bool m_dirty = false;
  QPointer<ConverterEditWindow> m_window;
  std::vector<std::shared_ptr<PropertyNotifySink>> m_sinks;
  std::shared_ptr<EditControlSite> m_site;
  LiveObject m_live;
};

/// An edit control of one kind: the shared control together with the converter of its kind, made with the
/// converter's own interface alone so that the control hands out no other.
template <typename EditInterface, typename Converter, bool kFontLast = false>
class ConverterEditControl final : public EditInterface, public EditControlBase, public Converter {
 public:
  ConverterEditControl() : EditControlBase(kFontLast) {}

 protected:
  Result LoadUserRegionalSettings() override { return Converter::LoadRegionalSettings(kUserDefaultLocale); }
  Result ParseText(const QString& text, double& value, VariantBool& success) override {
    return Converter::Parse(text, value, success);
  }
  Result FormatValue(double value, QString& text) override { return Converter::Format(value, text); }
};

using LatitudeEdit = ConverterEditControl<ILatitudeEdit, BasicLatitudeConverter<ILatitudeConverter>>;
using AngleEdit = ConverterEditControl<IAngleEdit, BasicAngleConverter<IAngleConverter>>;
using AreaEdit = ConverterEditControl<IAreaEdit, BasicAreaConverter<IAreaConverter>>;
using AzimuthEdit = ConverterEditControl<IAzimuthEdit, BasicAzimuthConverter<IAzimuthConverter>>;
using DateTimeEdit = ConverterEditControl<IDateTimeEdit, BasicDateTimeConverter<IDateTimeConverter>>;
using DurationEdit = ConverterEditControl<IDurationEdit, BasicDurationConverter<IDurationConverter>>;
using LengthEdit = ConverterEditControl<ILengthEdit, BasicLengthConverter<ILengthConverter>>;
using RealEdit = ConverterEditControl<IRealEdit, BasicRealConverter<IRealConverter>>;
using SpeedEdit = ConverterEditControl<ISpeedEdit, BasicSpeedConverter<ISpeedConverter>>;
using StationingEdit = ConverterEditControl<IStationingEdit, BasicStationingConverter<IStationingConverter>>;

/// The longitude control keeps its font last in its saved state.
using LongitudeEdit = ConverterEditControl<ILongitudeEdit, BasicLongitudeConverter<ILongitudeConverter>, true>;

}  // namespace valueconv
