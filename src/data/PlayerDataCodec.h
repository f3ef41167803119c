#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/PlayerData.h"

namespace gh {

// The code library the save file names for PlayerData. Standard readers look the
// class up by it, so it must not change between builds.
inline constexpr std::string_view kPlayerDataLibrary =
    "Gridhold, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// One MS-NRBF stream whose root object is `data`: header, library, class record
// with member types, the 27 member values, one primitive array record per
// present array (ids from 3 in member order), message end. Deterministic.
void EncodePlayerData(const PlayerData& data, std::vector<uint8_t>& out);
std::vector<uint8_t> EncodePlayerData(const PlayerData& data);

// Reads a stream as a standard writer of the format lays it out for a
// PlayerData. Members are matched by name: extra ones are skipped, missing ones
// keep their defaults. False with a one-line reason when the bytes are not such
// a stream; `out` is then left at defaults.
// Streams laid out as EncodePlayerData lays them out are read straight off the
// bytes, reusing the arrays `out` already holds; others go to the general reader.
// `missing`, when given, gets bit f set for each field f (file order) that the
// stream does not hold. A record with no members at all, or a list longer than
// kMaxProfileArray, is refused.
bool DecodePlayerData(const uint8_t* bytes, size_t size, PlayerData& out, std::string* error,
                      uint32_t* missing = nullptr);
// The general reader alone. DecodePlayerData must always agree with it.
bool DecodePlayerDataAnyLayout(const uint8_t* bytes, size_t size, PlayerData& out, std::string* error,
                               uint32_t* missing = nullptr);
inline constexpr size_t kMaxProfileArray = 4096;

}  // namespace gh
