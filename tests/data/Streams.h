/*
 * Lets a reader test write a stream by hand and decode it in two calls. Build passes a writer over
 * a fresh vector to the test's callback and returns the bytes; Decode runs the codec over such
 * bytes and returns its verdict, record and error text as one value. The member list and the
 * sample record supply the two halves of a full stream, the class description and the values to
 * expect back. Nothing is kept between calls.
 */
#pragma once
// Hand-built MS-NRBF streams for reader tests.
#include <functional>
#include <string>
#include <vector>

#include "data/NrbfWriter.h"
#include "data/PlayerData.h"
#include "data/PlayerDataCodec.h"

namespace gh::test {

using nrbf::BinaryType;
using nrbf::NrbfWriter;
using nrbf::PrimitiveType;
using nrbf::RecordType;
using Member = NrbfWriter::Member;

inline Member IntMember(std::string_view name) { return {name, BinaryType::Primitive, PrimitiveType::Int32}; }
// Here t is the type of the elements, while the member itself is an array. In MS-NRBF both member
// kinds carry a primitive type as extra information.
inline Member ArrayMember(std::string_view name, PrimitiveType t) { return {name, BinaryType::PrimitiveArray, t}; }

// The 27 members as a standard writer types them, in declaration order.
inline std::vector<Member> PlayerDataMembers() {
  const auto I = PrimitiveType::Int32;
  const auto F = PrimitiveType::Single;
  // Ten plain ints and seventeen arrays. A class record stores its values in this order with no
  // names beside them, so code that writes the values has to follow the same order.
  return {IntMember("playerCash"),
          IntMember("playerEXP"),
          IntMember("playerLVL"),
          ArrayMember("seenMonsters", I),
          ArrayMember("ownedTurrets", I),
          ArrayMember("equippedTurrets", I),
          ArrayMember("gunPartsOwned", I),
          ArrayMember("gunsUnlocked", PrimitiveType::Boolean),
          IntMember("selectedGunIndex"),
          ArrayMember("attackSpeeds", F),
          ArrayMember("attackRanges", F),
          ArrayMember("attackDamages", F),
          ArrayMember("attackSpeedRates", F),
          ArrayMember("attackRangeRates", F),
          ArrayMember("attackDamageRates", F),
          ArrayMember("exps", F),
          ArrayMember("specialPower", I),
          ArrayMember("difficultySelected", I),
          ArrayMember("mainLevel", I),
          ArrayMember("subLevel", I),
          ArrayMember("progress", F),
          IntMember("year"),
          IntMember("month"),
          IntMember("day"),
          IntMember("hour"),
          IntMember("minute"),
          IntMember("second")};
}

// The callback must write all it needs before it returns and must not keep the writer, which is a
// local here.
inline std::vector<uint8_t> Build(const std::function<void(NrbfWriter&)>& body) {
  std::vector<uint8_t> out;
  NrbfWriter w(out);
  body(w);
  return out;
}

struct Decoded {
  bool ok = false;
  PlayerData data;
  std::string error;
};

inline Decoded Decode(const std::vector<uint8_t>& bytes) {
  Decoded d;
  // An empty vector arrives as size 0, where data() may be null.
  d.ok = DecodePlayerData(bytes.data(), bytes.size(), d.data, &d.error);
  return d;
}

// A record with every field set to something recognisable.
inline PlayerData SampleRecord() {
  PlayerData d;
  d.playerCash = 123456;
  // Four different bytes, so a swapped byte order shows: reversed, the value would read
  // 0x04030201.
  d.playerEXP = 0x01020304;
  d.playerLVL = 57;
  d.seenMonsters = std::vector<int>{5, 0, 23, -1};
  d.ownedTurrets = std::vector<int>{0, 2, 1};
  d.equippedTurrets = std::vector<int>{2, 0};
  d.gunPartsOwned = std::vector<int>{1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 8};
  d.gunsUnlocked = std::vector<bool>{true, false, true};
  d.selectedGunIndex = 2;
  d.attackSpeeds = std::vector<float>{0.8f, 3.0f, 1.5f};
  d.attackRanges = std::vector<float>{18.5f, 14.0f, 24.25f};
  d.attackDamages = std::vector<float>{30.0f, 7.12f, 22.0f};
  d.attackSpeedRates = std::vector<float>{0.05f, 0.25f, 0.1f};
  d.attackRangeRates = std::vector<float>{1.0f, 1.0f, 1.5f};
  d.attackDamageRates = std::vector<float>{5.0f, 1.0f, 3.0f};
  d.exps = std::vector<float>{0.333f, 1.0f, 0.0f};
  d.specialPower = std::vector<int>{-1, 0, 2};
  d.difficultySelected = std::vector<int>{0, 1, 2};
  d.mainLevel = std::vector<int>{5, 2, 1};
  d.subLevel = std::vector<int>{10, 3, 1};
  d.progress = std::vector<float>{98.0f, 24.0f, 0.0f};
  d.year = 2024;
  d.month = 2;
  // Valid in month 2 because 2024 is a leap year.
  d.day = 29;
  d.hour = 23;
  d.minute = 59;
  d.second = 58;
  return d;
}

}  // namespace gh::test
