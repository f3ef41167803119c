// libFuzzer target: the profile reader must refuse or accept any bytes without
// crashing, hanging or allocating beyond the input's size, and what it accepts
// must encode and read back to the same bytes. The straight reader of our own
// layout must agree with the general reader on every input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/PlayerData.h"
#include "data/PlayerDataCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gh::PlayerData record, general;
  std::string error, generalError;
  const bool ok = gh::DecodePlayerData(data, size, record, &error);
  if (ok != gh::DecodePlayerDataAnyLayout(data, size, general, &generalError)) __builtin_trap();
  // Compared as bytes: a NaN read from the file is never equal to itself.
  if (ok && gh::EncodePlayerData(record) != gh::EncodePlayerData(general)) __builtin_trap();
  if (error != generalError) __builtin_trap();
  if (!ok) {
    if (error.empty()) __builtin_trap();  // every refusal says why
    return 0;
  }
  const std::vector<uint8_t> once = gh::EncodePlayerData(record);
  gh::PlayerData again;
  if (!gh::DecodePlayerData(once.data(), once.size(), again, &error)) __builtin_trap();
  if (gh::EncodePlayerData(again) != once) __builtin_trap();
  return 0;
}
