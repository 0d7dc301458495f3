// Any bytes as JSON through every record reader: readers must never crash,
// throw or leak, and whatever a reader accepts its writer must write in a
// form the reader accepts again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "orvex/records/records.hpp"

namespace {

using nlohmann::json;

template <typename T>
void readOnly(const json& value) {
  (void)T::fromJson(value);
  (void)orvex::readList<T>(value);
}

template <typename T>
void readWriteRead(const json& value) {
  auto record = T::fromJson(value);
  if (record) {
    auto again = T::fromJson(json::parse(record->toJson().dump()));
    if (!again) __builtin_trap();
  }
  if (auto list = orvex::readList<T>(value)) {
    auto listAgain = orvex::readList<T>(json::parse(orvex::writeList(*list).dump()));
    if (!listAgain || listAgain->size() != list->size()) __builtin_trap();
  }
}

void everyReader(const json& value) {
  readWriteRead<orvex::LoginModel>(value);
  readWriteRead<orvex::LoginInfoModel>(value);
  readWriteRead<orvex::LineModel>(value);
  readWriteRead<orvex::TodayListModel>(value);
  readWriteRead<orvex::FavoriteListModel>(value);
  readWriteRead<orvex::UsedListModel>(value);
  readWriteRead<orvex::PortForwardModel>(value);
  readWriteRead<orvex::AutoRefreshModel>(value);
  readWriteRead<orvex::SettingLanguageModel>(value);
  readOnly<orvex::CountryModel>(value);
  readOnly<orvex::StateModel>(value);
  readOnly<orvex::CityModel>(value);
  readOnly<orvex::IspModel>(value);
  readOnly<orvex::PostalModel>(value);
  readOnly<orvex::ConfigModel>(value);
  readOnly<orvex::UpdateModel>(value);
  readOnly<orvex::PopupModel>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto value = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return 0;
  everyReader(value);
  // Answers arrive wrapped in an envelope; walk one level down as well.
  if (value.is_structured()) {
    for (const auto& member : value) everyReader(member);
  }
  return 0;
}
