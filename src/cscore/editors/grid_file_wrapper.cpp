#include "cscore/editors/grid_file_wrapper.h"

#include <optional>

#include <QFile>

#include "geodesy/grid_header.h"
#include "platform/system/components.h"
#include "platform/text/code_pages.h"

namespace cscore {
namespace {

using components::ResultCode;

class tGridFileWrapper : public IGridFileWrapper {
 public:
  ResultCode Open(const QString& path) override {
    m_Name.reset();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return ResultCode::FileUnreadable;
    const QByteArray bytes = file.read(geodesy::GridHeader::kSize);
    const auto header = geodesy::GridHeader::Read(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
    if (!header) return ResultCode::FileDamaged;
    const auto& name = header->name;
    const auto end = std::find(name.begin(), name.end(), std::uint8_t{0});
    m_Name = platform::DecodeText(QByteArray(reinterpret_cast<const char*>(name.data()), end - name.begin())).trimmed();
    return ResultCode::Ok;
  }

  ResultCode GetText(QString& text) const override {
    if (!m_Name) return ResultCode::Fail;
    text = *m_Name;
    return ResultCode::Ok;
  }

 private:
  std::optional<QString> m_Name;
};

[[maybe_unused]] const bool kRegistered = [] {
  platform::RegisterComponent<IGridFileWrapper>(kGridFileWrapperId,
                                                [] { return std::make_shared<tGridFileWrapper>(); });
  return true;
}();

}  // namespace
}  // namespace cscore
