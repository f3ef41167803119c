/*
 * Checks the encoder against bytes worked out independently and then against the decoder. Raw
 * assembles the expected stream without using NrbfWriter, so an error shared by writer and reader
 * cannot hide in a round trip. The remaining tests require equal bytes for equal records and bring
 * random records and special float values back through test::Decode.
 */
#include "data/NrbfWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "Streams.h"
#include "data/PlayerDataCodec.h"

namespace gh {
namespace {

using test::Build;
using test::SampleRecord;

// Bytes laid out by hand, apart from any writer code.
struct Raw {
  std::vector<uint8_t> b;
  Raw& u8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  // Lowest byte first, as the format requires; the unsigned cast makes the shifts well defined for
  // negative values such as -1.
  Raw& i32(int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  // Copies the bit pattern, since converting the value would turn 0.5f into 0.
  Raw& f32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return i32(static_cast<int32_t>(u));
  }
  Raw& str(std::string_view s) {  // shorter than 128 bytes: one length byte
    EXPECT_LT(s.size(), 128u);
    u8(static_cast<uint8_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
};

// Each byte holds seven bits, lowest group first, with the top bit set when more follow. 300 is 2
// * 128 + 44, giving 0x2c | 0x80 = 0xac and then 0x02. The other lengths sit on both sides of the
// points where the prefix grows.
TEST(NrbfWriter, StringLengthIsSevenBitEncoded) {
  const struct {
    size_t length;
    std::vector<uint8_t> prefix;
  } cases[] = {
      {0, {0x00}},         {127, {0x7f}},         {128, {0x80, 0x01}},
      {300, {0xac, 0x02}}, {16383, {0xff, 0x7f}}, {16384, {0x80, 0x80, 0x01}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string s(c.length, 'x');
    const auto bytes = Build([&](nrbf::NrbfWriter& w) { w.String(s); });
    ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix);
  }
}

// The exact record sequence: header, library, class record with member types,
// member values, one array record per present array in member order with ids
// from 3, null records for absent arrays, message end.
TEST(PlayerDataCodec, WritesTheExactRecordSequence) {
  PlayerData d;
  d.playerCash = 500;
  d.playerEXP = 0x01020304;
  d.playerLVL = -2;
  // Empty but present, so it must get an id and an array record of length 0, whereas ownedTurrets
  // is left absent and uses up no id.
  d.seenMonsters = std::vector<int>{};
  d.equippedTurrets = std::vector<int>{5, -1};
  d.gunsUnlocked = std::vector<bool>{true, false, true};
  d.selectedGunIndex = 3;
  d.attackSpeeds = std::vector<float>{0.5f};
  d.progress = std::vector<float>{2.0f, 98.0f};
  d.year = 1;
  d.month = 12;
  d.second = 59;

  Raw r;
  r.u8(0).i32(1).i32(-1).i32(1).i32(0);
  r.u8(12).i32(2).str(kPlayerDataLibrary);
  const std::vector<test::Member> members = test::PlayerDataMembers();
  r.u8(5).i32(1).str("PlayerData").i32(27);
  // Names, member types and primitive types are three separate runs. The last has one byte for
  // every member because each is an Int32 or an array of primitives.
  for (const auto& m : members) r.str(m.name);
  for (const auto& m : members) r.u8(static_cast<uint8_t>(m.type));
  for (const auto& m : members) r.u8(static_cast<uint8_t>(m.primitive));
  r.i32(2);
  r.i32(500).i32(0x01020304).i32(-2);
  r.u8(9).i32(3);  // seenMonsters
  r.u8(10);        // ownedTurrets
  r.u8(9).i32(4);  // equippedTurrets
  r.u8(10);        // gunPartsOwned
  r.u8(9).i32(5);  // gunsUnlocked
  r.i32(3);        // selectedGunIndex
  r.u8(9).i32(6);  // attackSpeeds
  // The six turret stats after attackSpeeds and the four fields from specialPower to subLevel.
  // Each absent array gets a null record of its own, not a shared run.
  for (int i = 0; i < 10; ++i) r.u8(10);
  r.u8(9).i32(7);  // progress
  r.i32(1).i32(12).i32(0).i32(0).i32(0).i32(59);
  r.u8(15).i32(3).i32(0).u8(8);
  r.u8(15).i32(4).i32(2).u8(8).i32(5).i32(-1);
  r.u8(15).i32(5).i32(3).u8(1).u8(1).u8(0).u8(1);
  r.u8(15).i32(6).i32(1).u8(11).f32(0.5f);
  r.u8(15).i32(7).i32(2).u8(11).f32(2.0f).f32(98.0f);
  r.u8(11);

  EXPECT_EQ(EncodePlayerData(d), r.b);
}

TEST(PlayerDataCodec, SameRecordSameBytes) {
  const PlayerData d = SampleRecord();
  const auto first = EncodePlayerData(d);
  // Encoding into a used buffer has to replace its content; appending would leave the three old
  // bytes in front.
  std::vector<uint8_t> reused(3, 0xee);  // an output buffer with old content
  EncodePlayerData(d, reused);
  EXPECT_EQ(first, reused);
  EXPECT_EQ(first, EncodePlayerData(PlayerData(d)));
}

TEST(PlayerDataCodec, RoundTripsEveryField) {
  // The fixed seed makes each run produce the same records, so a failing round can be repeated.
  std::mt19937 rng(20240229);
  auto value = [&] { return static_cast<int>(rng()); };
  auto length = [&] { return static_cast<size_t>(rng() % 40); };
  for (int round = 0; round < 300; ++round) {
    PlayerData d;
    PlayerData::ForEachField(d, [&](const char*, auto& field) {
      using F = std::remove_cvref_t<decltype(field)>;
      if constexpr (std::is_same_v<F, int>) {
        field = value();
      } else if (rng() % 4 != 0) {  // a quarter of the arrays absent
        using T = typename F::value_type::value_type;
        // The length runs from 0 to 39, so present but empty arrays occur as well as absent ones.
        auto& list = field.emplace(length());
        for (size_t i = 0; i < list.size(); ++i) {
          if constexpr (std::is_same_v<T, float>) {
            // Random bits reach infinities, denormals and negative zero, which a range of ordinary
            // numbers would miss.
            const uint32_t bits = rng();
            float f;
            std::memcpy(&f, &bits, 4);
            list[i] = f != f ? 1.5f : f;  // NaN never equals itself
          } else if constexpr (std::is_same_v<T, bool>) {
            list[i] = rng() % 2 == 1;
          } else {
            list[i] = value();
          }
        }
      }
    });
    const auto bytes = EncodePlayerData(d);
    const auto back = test::Decode(bytes);
    ASSERT_TRUE(back.ok) << back.error;
    ASSERT_EQ(back.data, d) << "round " << round;
  }
}

TEST(PlayerDataCodec, NaNStatsSurviveBitForBit) {
  PlayerData d;
  uint32_t bits = 0x7fc12345;
  float nan;
  std::memcpy(&nan, &bits, 4);
  d.exps = std::vector<float>{nan, -0.0f};
  const auto bytes = EncodePlayerData(d);
  const auto back = test::Decode(bytes);
  ASSERT_TRUE(back.ok) << back.error;
  // Compares encoded bytes because a NaN is unequal to itself and -0.0f equals 0.0f, so comparing
  // records would fail on the first and miss a lost sign on the second.
  EXPECT_EQ(EncodePlayerData(back.data), bytes);
}

}  // namespace
}  // namespace gh
