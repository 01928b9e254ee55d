// Every answer record through the response envelope, as WebManager reads an answer: the first byte
// picks the record, the rest is the body. New records go at the end of the list, so each seed of
// the corpus keeps reading as the record it was taken for.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "achieve/AchievesData.h"
#include "album/AlbumsData.h"
#include "core/SaveData.h"
#include "exchange/ExchangesData.h"
#include "net/PlayerData.h"
#include "records/EarlyClearData.h"
#include "records/ErrandRecords.h"
#include "home/MypageData.h"
#include "lesson/LessonData.h"
#include "net/Envelope.h"
#include "records/ShopProductData.h"
#include "story/FlowchartData.h"
#include "story/ScriptData.h"
#include "title/DataTransferCodeData.h"

namespace {

template <class T>
void Read(const std::string& body) {
  hl::ResponseFacts facts{false, 200, body};
  hl::SystemData<T> envelope;
  hl::ReadEnvelope(facts, true, envelope);
}

const std::vector<std::function<void(const std::string&)>>& Readers() {
  static const std::vector<std::function<void(const std::string&)>> readers = {
      Read<std::vector<hl::URLData>>,
      Read<hl::PlayerCreateData>,
      Read<hl::PlayerData>,
      Read<hl::ResourceDataSet>,
      Read<hl::DataTransferCodeData>,
      Read<hl::MypageData>,
      Read<hl::FlowchartData>,
      Read<hl::ScriptData>,
      Read<hl::ShopsData>,
      Read<std::vector<hl::EarlyClearData>>,
      Read<hl::PaymentBuyData>,
      Read<hl::LessonData>,
      Read<hl::LessonFeverStartData>,
      Read<hl::ErrandPlacesData>,
      Read<hl::ExchangesData>,
      Read<hl::AlbumsData>,
      Read<hl::AchievesData>,
  };
  return readers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto& readers = Readers();
  std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  readers[data[0] % readers.size()](body);
  return 0;
}
