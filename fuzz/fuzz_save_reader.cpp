// libFuzzer target: the profile reader must refuse or accept any bytes without
// crashing, hanging or allocating beyond the input's size, and what it accepts
// must encode and read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/PlayerData.h"
#include "data/PlayerDataCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gh::PlayerData record;
  std::string error;
  if (!gh::DecodePlayerData(data, size, record, &error)) {
    if (error.empty()) __builtin_trap();  // every refusal says why
    return 0;
  }
  const std::vector<uint8_t> once = gh::EncodePlayerData(record);
  gh::PlayerData again;
  if (!gh::DecodePlayerData(once.data(), once.size(), again, &error)) __builtin_trap();
  if (gh::EncodePlayerData(again) != once) __builtin_trap();
  return 0;
}
