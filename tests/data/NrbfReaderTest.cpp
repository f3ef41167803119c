/*
 * Builds binary streams record by record with NrbfWriter, decodes them and compares the outcome
 * with an expected PlayerData or a piece of the error text. Accepted streams vary the order,
 * record kinds and extra content around the same profile; refused ones mostly differ from a valid
 * stream in a single point, so the error text shows which check stopped them. The refusal tables
 * also require a default record in the result and allocations below kAllocationLimit. The last
 * part runs the same bytes through DecodePlayerData and DecodePlayerDataAnyLayout, which must
 * agree on success, content and error.
 */
#include "data/NrbfReader.h"

#include <gtest/gtest.h>

#include <climits>

#include "AllocationTracker.h"
#include "Streams.h"

namespace gh {
namespace {

using namespace test;

// Everything here is at most a few kilobytes: anything above this was sized by
// a length field, not by the bytes behind it.
constexpr size_t kAllocationLimit = 1 << 20;

// A root PlayerData with the given members and values, then the arrays.
void Root(NrbfWriter& w, const std::vector<Member>& members, const std::function<void(NrbfWriter&)>& values,
          int32_t libraryId = 2) {
  // Object id 1 is the root id that Preamble puts in the header, and the default library id 2 is
  // the one it defines. The values must write exactly one value for each member, in member order,
  // because the values carry no names.
  w.ClassWithMembersAndTypes(1, "PlayerData", members, libraryId);
  values(w);
}

// Header(1) names object 1 as the root, so a test that uses this must define an object with that
// id unless its absence is the point.
void Preamble(NrbfWriter& w, std::string_view library = kPlayerDataLibrary) {
  w.Header(1);
  w.Library(2, library);
}

TEST(NrbfReader, ReadsOwnFullRecord) {
  const PlayerData d = SampleRecord();
  const auto back = Decode(EncodePlayerData(d));
  ASSERT_TRUE(back.ok) << back.error;
  EXPECT_EQ(back.data, d);
}

TEST(NrbfReader, MembersMatchByNameExtrasSkippedMissingDefault) {
  // Reordered, a few of ours missing, and extra members of every shape a
  // standard writer produces: inline string, other primitives, an inline struct
  // from another library, object arrays with null runs, string arrays, a
  // two-dimensional array, a jagged array, a boxed value.
  const std::vector<Member> members = {
      {"nickname", BinaryType::String},
      IntMember("year"),
      {"totalPlayTime", BinaryType::Primitive, PrimitiveType::Int64},
      ArrayMember("progress", PrimitiveType::Single),
      {"lastPosition", BinaryType::Class, {}, "Game.Vector3", 5},
      IntMember("playerCash"),
      {"history", BinaryType::ObjectArray},
      {"boxed", BinaryType::Object},
      ArrayMember("gunsUnlocked", PrimitiveType::Boolean),
      {"names", BinaryType::StringArray},
      {"grid", BinaryType::Object},
      {"jagged", BinaryType::Object},
      {"letter", BinaryType::Primitive, PrimitiveType::Char},
      {"price", BinaryType::Primitive, PrimitiveType::Decimal},
      ArrayMember("seenMonsters", PrimitiveType::Int32),
      {"when", BinaryType::Primitive, PrimitiveType::DateTime},
  };
  const auto bytes = Build([&](NrbfWriter& w) {
    // The library name differs from kPlayerDataLibrary and the stream must still decode, so the
    // match rests on the class name and the member names.
    Preamble(w, "SomeOtherTool, Version=3.1.0.0, Culture=neutral, PublicKeyToken=null");
    Root(w, members, [](NrbfWriter& w) {
      w.ObjectString(20, "Ann");
      w.Int32(2031);
      w.Int64(-5);
      // Array 10 is defined only after the root, so the reader has to keep the reference and
      // resolve it later.
      w.MemberReference(10);
      // A library record may stand in front of a member value without taking that member's place;
      // it has to come before the class that names library 5.
      w.Library(5, "GameMath");
      // The struct is the value of lastPosition itself, so its two floats come right after its
      // metadata and playerCash follows them. A reader that skipped only the class record would
      // take 1.0f for playerCash.
      w.ClassWithMembersAndTypes(21, "Game.Vector3",
                                 std::vector<Member>{{"x", BinaryType::Primitive, PrimitiveType::Single},
                                                     {"y", BinaryType::Primitive, PrimitiveType::Single}},
                                 5);
      w.Single(1.0f);
      w.Single(2.0f);
      w.Int32(900);
      w.MemberReference(12);
      // A boxed value carries its own type byte, because the member is declared only as an object.
      w.Record(RecordType::MemberPrimitiveTyped);
      w.Byte(static_cast<uint8_t>(PrimitiveType::Double));
      w.Double(0.25);
      w.MemberReference(11);
      w.MemberReference(13);
      w.MemberReference(14);
      w.MemberReference(15);
      // A Char has no length prefix and takes as many bytes as its UTF-8 form, here two. Skipping
      // a fixed single byte would shift every value after it.
      w.Bytes("\xc3\xa9", 2);  // 'é' in UTF-8
      // A Decimal is stored as length-prefixed text, so it has no fixed size to skip either.
      w.String("12.50");
      w.MemberReference(16);
      w.Int64(638000000000000000);
    });
    w.ArrayOfSingle(10, std::vector<float>{2.0f, 20.0f, 98.0f});
    w.ArrayOfBoolean(11, std::vector<bool>{false, true, false});
    w.Record(RecordType::ArraySingleObject);  // history: 300 slots
    w.Int32(12);
    w.Int32(300);
    // The slots must add up to the declared 300: 3 nulls, one reference, 295 nulls and one boxed
    // value. The reference points back to the string that was defined inline as the nickname.
    w.ObjectNulls(3);
    w.MemberReference(20);
    w.ObjectNulls(295);
    w.MemberPrimitiveTyped(7);
    w.Record(RecordType::ArraySingleString);  // names
    w.Int32(13);
    w.Int32(2);
    w.ObjectString(22, "a");
    w.ObjectNull();
    w.Record(RecordType::BinaryArray);  // grid: int[2,3]
    w.Int32(14);
    // The shape byte for a rectangular array is followed by the rank and one length for each
    // dimension, so 2 * 3 = 6 raw integers follow the element type.
    w.Byte(2);
    w.Int32(2);
    w.Int32(2);
    w.Int32(3);
    w.Byte(static_cast<uint8_t>(BinaryType::Primitive));
    w.Byte(static_cast<uint8_t>(PrimitiveType::Int32));
    for (int i = 0; i < 6; ++i) w.Int32(i);
    w.Record(RecordType::BinaryArray);  // jagged: int[2][]
    w.Int32(15);
    // A jagged array has rank 1, and its elements are records, not raw integers: one reference to
    // array 17, defined further down, and one null.
    w.Byte(1);
    w.Int32(1);
    w.Int32(2);
    w.Byte(static_cast<uint8_t>(BinaryType::PrimitiveArray));
    w.Byte(static_cast<uint8_t>(PrimitiveType::Int32));
    w.MemberReference(17);
    w.ObjectNull();
    w.ArrayOfInt32(16, std::vector<int32_t>{4, 1});
    w.ArrayOfInt32(17, std::vector<int32_t>{9});
    w.MessageEnd();
  });
  const auto back = Decode(bytes);
  ASSERT_TRUE(back.ok) << back.error;
  // Fields that the stream does not mention keep their defaults: zero for integers and absent for
  // arrays.
  PlayerData want;
  want.year = 2031;
  want.playerCash = 900;
  want.progress = std::vector<float>{2.0f, 20.0f, 98.0f};
  want.gunsUnlocked = std::vector<bool>{false, true, false};
  want.seenMonsters = std::vector<int>{4, 1};
  EXPECT_EQ(back.data, want);
}

// Layouts other standard writers use for the same record.
TEST(NrbfReader, AcceptsOtherLayoutsOfTheRecord) {
  const PlayerData d = SampleRecord();
  const auto members = PlayerDataMembers();
  // Writes the member values in field order. With typed set, the class record has declared the
  // types and integers are raw; otherwise each integer needs a record that names its type. Arrays
  // become references numbered from firstId, so the array writer must be given the same firstId.
  // Every array gets a reference, which requires d to have them all present.
  const auto values = [&](NrbfWriter& w, bool typed, int32_t firstId) {
    int32_t id = firstId;
    PlayerData::ForEachField(d, [&](const char*, const auto& field) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, int>) {
        if (typed) w.Int32(field);
        else w.MemberPrimitiveTyped(field);
      } else {
        w.MemberReference(id++);
      }
    });
  };
  // Walks the fields in the same order as values, so the n-th array gets the id that the n-th
  // reference used. The arrays are dereferenced unchecked, so each must be present in d.
  const auto arrays = [&](NrbfWriter& w, int32_t firstId) {
    int32_t id = firstId;
    PlayerData::ForEachField(d, [&](const char*, const auto& field) {
      using F = std::remove_cvref_t<decltype(field)>;
      if constexpr (std::is_same_v<F, PlayerData::Array<int>>) w.ArrayOfInt32(id++, *field);
      if constexpr (std::is_same_v<F, PlayerData::Array<float>>) w.ArrayOfSingle(id++, *field);
      if constexpr (std::is_same_v<F, PlayerData::Array<bool>>) w.ArrayOfBoolean(id++, *field);
    });
  };
  // The same arrays as general array records of rank 1.
  const auto binaryArrays = [&](NrbfWriter& w, int32_t firstId) {
    int32_t id = firstId;
    // Writes everything in front of the elements: shape 0 for a plain array, rank 1, a single
    // length and the element type. Each call uses up one id, which keeps the numbering in step
    // with the references.
    auto head = [&](int32_t length, PrimitiveType t) {
      w.Record(RecordType::BinaryArray);
      w.Int32(id++);
      w.Byte(0);
      w.Int32(1);
      w.Int32(length);
      w.Byte(static_cast<uint8_t>(BinaryType::Primitive));
      w.Byte(static_cast<uint8_t>(t));
    };
    PlayerData::ForEachField(d, [&](const char*, const auto& field) {
      using F = std::remove_cvref_t<decltype(field)>;
      if constexpr (std::is_same_v<F, PlayerData::Array<int>>) {
        head(static_cast<int32_t>(field->size()), PrimitiveType::Int32);
        for (int v : *field) w.Int32(v);
      }
      if constexpr (std::is_same_v<F, PlayerData::Array<float>>) {
        head(static_cast<int32_t>(field->size()), PrimitiveType::Single);
        for (float v : *field) w.Single(v);
      }
      if constexpr (std::is_same_v<F, PlayerData::Array<bool>>) {
        head(static_cast<int32_t>(field->size()), PrimitiveType::Boolean);
        for (bool v : *field) w.Byte(v);
      }
    });
  };
  // Only the declared type changes here; the streams still hold primitive array records, so the
  // reader has to go by the record it meets and not by the declaration.
  std::vector<Member> objectMembers = members;  // arrays typed as plain objects
  for (auto& m : objectMembers)
    if (m.type == BinaryType::PrimitiveArray) m.type = BinaryType::Object;

  const struct {
    const char* name;
    std::function<void(NrbfWriter&)> body;
  } cases[] = {
      {"arrays before the root object",
       [&](NrbfWriter& w) {
         w.Header(1);
         // The arrays are known before anything refers to them, the reverse of the usual order.
         // Ids start at 40 to show that they need not follow the root's id.
         arrays(w, 40);
         w.Library(2, "L");
         w.ClassWithMembersAndTypes(1, "PlayerData", members, 2);
         values(w, true, 40);
         w.MessageEnd();
       }},
      {"arrays as general array records",
       [&](NrbfWriter& w) {
         Preamble(w);
         Root(w, members, [&](NrbfWriter& w) { values(w, true, 3); });
         binaryArrays(w, 3);
         w.MessageEnd();
       }},
      {"root written with the metadata of an earlier object",
       [&](NrbfWriter& w) {
         w.Header(1);
         w.Library(2, "L");
         // Object 90 is a complete PlayerData too, with zeros and nulls. The reader has to choose
         // the root by the id in the header: taking the first PlayerData would give an empty
         // record and fail the comparison.
         w.ClassWithMembersAndTypes(90, "PlayerData", members, 2);  // another, empty record
         const PlayerData empty;
         PlayerData::ForEachField(empty, [&](const char*, const auto& field) {
           if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, int>) w.Int32(0);
           else w.ObjectNull();
         });
         // Object 1 has no names or types of its own and borrows those of object 90, so its values
         // are laid out as if the full metadata stood here.
         w.ClassWithId(1, 90);
         values(w, true, 3);
         arrays(w, 3);
         w.MessageEnd();
       }},
      {"system class with member types",
       [&](NrbfWriter& w) {
         w.Header(1);
         // No library record is written in this case, and -1 is passed where the others pass a
         // library id.
         w.ClassWithMembersAndTypes(1, "PlayerData", members, -1);
         values(w, true, 3);
         arrays(w, 3);
         w.MessageEnd();
       }},
      {"class without member types",
       [&](NrbfWriter& w) {
         Preamble(w);
         w.Record(RecordType::ClassWithMembers);
         w.Int32(1);
         w.String("PlayerData");
         // The count must equal the number of names written next. A field added to PlayerData
         // changes members but not this number, here or in the system class case below.
         w.Int32(27);
         for (const auto& m : members) w.String(m.name);
         w.Int32(2);
         // Without declared types the reader cannot know the size of a raw integer, so each value
         // has to be a record that describes itself.
         values(w, false, 3);
         arrays(w, 3);
         w.MessageEnd();
       }},
      {"system class without member types",
       [&](NrbfWriter& w) {
         w.Header(1);
         w.Record(RecordType::SystemClassWithMembers);
         w.Int32(1);
         w.String("PlayerData");
         w.Int32(27);
         for (const auto& m : members) w.String(m.name);
         // The values follow the names directly, since a system class record has no library id at
         // its end.
         values(w, false, 3);
         arrays(w, 3);
         w.MessageEnd();
       }},
      {"arrays typed as objects",
       [&](NrbfWriter& w) {
         Preamble(w);
         Root(w, objectMembers, [&](NrbfWriter& w) { values(w, true, 3); });
         arrays(w, 3);
         w.MessageEnd();
       }},
      {"arrays inline in the member values",
       [&](NrbfWriter& w) {
         Preamble(w);
         w.ClassWithMembersAndTypes(1, "PlayerData", members, 2);
         int32_t id = 3;
         // Each array record stands where its reference would be, so there are no references to
         // resolve and nothing follows the root but the message end.
         PlayerData::ForEachField(d, [&](const char*, const auto& field) {
           using F = std::remove_cvref_t<decltype(field)>;
           if constexpr (std::is_same_v<F, int>) w.Int32(field);
           if constexpr (std::is_same_v<F, PlayerData::Array<int>>) w.ArrayOfInt32(id++, *field);
           if constexpr (std::is_same_v<F, PlayerData::Array<float>>) w.ArrayOfSingle(id++, *field);
           if constexpr (std::is_same_v<F, PlayerData::Array<bool>>) w.ArrayOfBoolean(id++, *field);
         });
         w.MessageEnd();
       }},
      {"class name with a namespace, long library name, bytes after the end",
       [&](NrbfWriter& w) {
         w.Header(1);
         // 300 characters need a length prefix of two bytes, which the short names elsewhere do
         // not reach.
         w.Library(2, std::string(300, 'L'));
         w.ClassWithMembersAndTypes(1, "Studio.Game.Save.PlayerData", members, 2);
         values(w, true, 3);
         arrays(w, 3);
         w.MessageEnd();
         // Reading stops at the message end, so whatever follows must not turn a valid profile
         // into an error.
         w.Bytes("trailing", 8);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto back = Decode(Build(c.body));
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.data, d);
  }
}

TEST(NrbfReader, NullRecordsAndRunsOfNulls) {
  const auto members = PlayerDataMembers();
  const auto bytes = Build([&](NrbfWriter& w) {
    Preamble(w);
    // The values cover all 27 members: 3 integers, 3 nulls, a reference, a null, an integer, runs
    // of 7 and 4 nulls, a reference and 6 integers. A run that was counted as one member would
    // push the later values onto the wrong fields.
    Root(w, members, [](NrbfWriter& w) {
      w.Int32(1);
      w.Int32(2);
      w.Int32(3);
      w.ObjectNulls(3);  // seenMonsters .. equippedTurrets
      w.MemberReference(3);
      w.ObjectNull();  // gunsUnlocked
      w.Int32(3);
      // Written by hand to get the record with a 32-bit count even for a small run.
      w.Record(RecordType::ObjectNullMultiple);  // the seven turret stats
      w.Int32(7);
      w.ObjectNulls(4);  // specialPower .. subLevel
      w.MemberReference(4);
      for (int v : {2024, 1, 2, 3, 4, 5}) w.Int32(v);
    });
    w.ArrayOfInt32(3, std::vector<int32_t>(14, 1));
    w.ArrayOfSingle(4, std::vector<float>{});
    w.MessageEnd();
  });
  const auto back = Decode(bytes);
  ASSERT_TRUE(back.ok) << back.error;
  PlayerData want;
  want.playerCash = 1;
  want.playerEXP = 2;
  want.playerLVL = 3;
  want.gunPartsOwned = std::vector<int>(14, 1);
  want.selectedGunIndex = 3;
  // An array of length zero is present and empty, which differs from the absent arrays that the
  // null records leave behind.
  want.progress = std::vector<float>{};
  want.year = 2024;
  want.month = 1;
  want.day = 2;
  want.hour = 3;
  want.minute = 4;
  want.second = 5;
  EXPECT_EQ(back.data, want);
}

// Only gunsUnlocked is present, so its three element bytes are the last thing in front of the
// one-byte message end. The byte changed is its third element, and 2 has to read as true just as 1
// does.
TEST(NrbfReader, NonZeroBooleanByteIsTrue) {
  auto bytes = EncodePlayerData([] {
    PlayerData d;
    d.gunsUnlocked = std::vector<bool>{true, false, true};
    return d;
  }());
  // The last array's elements end just before the message end.
  bytes[bytes.size() - 2] = 0x02;
  const auto back = Decode(bytes);
  ASSERT_TRUE(back.ok) << back.error;
  EXPECT_EQ(back.data.gunsUnlocked, (std::vector<bool>{true, false, true}));
}

// Huge counts in tiny streams: refused or walked over, never allocated.
TEST(NrbfReader, CountsAreBoundedByTheBytesLeft) {
  const auto members = PlayerDataMembers();
  // Declares the first four members only and writes the three integers, leaving the value of
  // seenMonsters for each case to supply.
  const auto root = [&](NrbfWriter& w) {
    Preamble(w);
    w.ClassWithMembersAndTypes(1, "PlayerData", {members.data(), 4}, 2);
    w.Int32(1);
    w.Int32(2);
    w.Int32(3);
  };
  const struct {
    const char* name;
    std::function<void(NrbfWriter&)> body;
    const char* error;  // nullptr: the stream is valid
  } cases[] = {
      {"array length of two billion",
       [&](NrbfWriter& w) {
         root(w);
         w.MemberReference(3);
         w.Record(RecordType::ArraySinglePrimitive);
         w.Int32(3);
         // Claims 2,000,000,000 elements of four bytes while a single element follows, so the
         // length has to be checked against the bytes left before any storage is made.
         w.Int32(2'000'000'000);
         w.Byte(static_cast<uint8_t>(PrimitiveType::Int32));
         w.Int32(7);
         w.MessageEnd();
       },
       "exceeds"},
      {"string length of two billion",
       [&](NrbfWriter& w) {
         w.Header(1);
         w.Record(RecordType::BinaryLibrary);
         w.Int32(2);
         // The length is in groups of seven bits, lowest first: 0 + 40 * 2^7 + 86 * 2^14 + 57 *
         // 2^21 + 7 * 2^28 = 2,000,000,000. No text follows it.
         w.Bytes("\x80\xa8\xd6\xb9\x07", 5);
         w.MessageEnd();
       },
       "string"},
      {"member count of two billion",
       [&](NrbfWriter& w) {
         Preamble(w);
         w.Record(RecordType::ClassWithMembersAndTypes);
         w.Int32(1);
         w.String("PlayerData");
         // The stream ends right after the count, so reserving room for the names before checking
         // it would exceed the limit.
         w.Int32(2'000'000'000);
         w.MessageEnd();
       },
       "member count"},
      {"two-dimensional array of 65536 x 65536",
       [&](NrbfWriter& w) {
         w.Header(1);
         w.Record(RecordType::BinaryArray);
         w.Int32(1);
         w.Byte(2);
         w.Int32(2);
         // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits and would pass for an empty array.
         // The product has to be checked in a wider type.
         w.Int32(65536);
         w.Int32(65536);
         w.Byte(static_cast<uint8_t>(BinaryType::Primitive));
         w.Byte(static_cast<uint8_t>(PrimitiveType::Byte));
         w.MessageEnd();
       },
       "2^31-1"},
      {"object array of two billion slots, all null",
       [&](NrbfWriter& w) {
         root(w);
         w.MemberReference(3);
         w.Record(RecordType::ArraySingleObject);
         w.Int32(3);
         w.Int32(2'000'000'000);
         // One null record fills all the slots, so the array itself is well formed and is walked
         // over without storage. The refusal comes from seenMonsters, which refers to an array of
         // objects.
         w.Record(RecordType::ObjectNullMultiple);
         w.Int32(2'000'000'000);
         w.MessageEnd();
       },
       "not a one-dimensional array"},
      {"run of nulls longer than its array",
       [&](NrbfWriter& w) {
         root(w);
         // seenMonsters is null here, so nothing refers to the array and the error can come only
         // from the run of 6 in 5 slots.
         w.ObjectNull();
         w.Record(RecordType::ArraySingleObject);
         w.Int32(3);
         w.Int32(5);
         w.ObjectNulls(6);
         w.MessageEnd();
       },
       "longer than the array"},
      {"negative array length",
       [&](NrbfWriter& w) {
         root(w);
         w.MemberReference(3);
         w.Record(RecordType::ArraySinglePrimitive);
         w.Int32(3);
         // Turned into an unsigned size, -1 would become a huge length, so the sign has to be
         // checked first.
         w.Int32(-1);
         w.Byte(static_cast<uint8_t>(PrimitiveType::Int32));
         w.MessageEnd();
       },
       "negative"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = Build(c.body);
    // Keeps the table honest: with streams this short, a large allocation can only come from a
    // count inside them.
    ASSERT_LT(bytes.size(), 200u);
    // Reset after the stream is built, so that only the decoding is measured.
    ResetLargestAllocation();
    const auto back = Decode(bytes);
    EXPECT_LT(LargestAllocation(), kAllocationLimit);
    EXPECT_FALSE(back.ok);
    EXPECT_NE(back.error.find(c.error), std::string::npos) << back.error;
    EXPECT_EQ(back.data, PlayerData());
  }
}

TEST(NrbfReader, RefusesWhatIsNotAPlayerDataStream) {
  const auto members = PlayerDataMembers();
  const auto four = std::vector<Member>(members.begin(), members.begin() + 4);
  // Makes a stream that is valid apart from the class name, so a refusal can come only from that
  // name.
  const auto small = [&](std::string_view cls) {
    return [&, cls](NrbfWriter& w) {
      Preamble(w);
      w.ClassWithMembersAndTypes(1, cls, four, 2);
      w.Int32(1);
      w.Int32(2);
      w.Int32(3);
      w.ObjectNull();
      w.MessageEnd();
    };
  };
  const struct {
    const char* name;
    std::function<void(NrbfWriter&)> body;
    const char* error;
  } cases[] = {
      {"empty", [](NrbfWriter&) {}, "empty stream"},
      {"text file", [](NrbfWriter& w) { w.Bytes("{\"playerCash\":1}", 16); }, "not an MS-NRBF"},
      {"format version 2.0",
       [](NrbfWriter& w) {
         // The header is written by hand: root id 1, header id -1, then major version 2 and minor
         // version 0, where a normal header has 1 and 0.
         w.Record(RecordType::SerializedStreamHeader);
         for (int v : {1, -1, 2, 0}) w.Int32(v);
         w.MessageEnd();
       },
       "format version"},
      {"no message end", [&](NrbfWriter& w) { Preamble(w); }, "truncated"},
      {"no object",
       [](NrbfWriter& w) {
         w.Header(1);
         w.MessageEnd();
       },
       "holds no object"},
      {"another class", small("Inventory"), "not a PlayerData"},
      {"class name that only ends in the name", small("NotPlayerData"), "not a PlayerData"},
      {"root object is an array",
       [](NrbfWriter& w) {
         w.Header(1);
         w.ArrayOfInt32(1, std::vector<int32_t>{1});
         w.MessageEnd();
       },
       "root object is a primitive array"},
      {"root object missing",
       [&](NrbfWriter& w) {
         // The header names object 4 as the root while the stream defines only object 1.
         w.Header(4);
         w.ArrayOfInt32(1, std::vector<int32_t>{1});
         w.MessageEnd();
       },
       "is missing"},
      {"reference to nothing",
       [&](NrbfWriter& w) {
         Preamble(w);
         Root(w, four, [](NrbfWriter& w) {
           w.Int32(1);
           w.Int32(2);
           w.Int32(3);
           // Id 8 is not defined anywhere. As references may point forward, this can be decided
           // only once the rest of the stream has been read.
           w.MemberReference(8);
         });
         w.MessageEnd();
       },
       "does not hold"},
      {"float array where ints belong",
       [&](NrbfWriter& w) {
         Preamble(w);
         Root(w, four, [](NrbfWriter& w) {
           w.Int32(1);
           w.Int32(2);
           w.Int32(3);
           w.MemberReference(3);
         });
         // The member was declared as an array of Int32 but the record it refers to holds floats,
         // so the element type has to be checked on the record as well.
         w.ArrayOfSingle(3, std::vector<float>{1});
         w.MessageEnd();
       },
       "not of Int32"},
      {"Int64 where an Int32 belongs",
       [&](NrbfWriter& w) {
         Preamble(w);
         Root(w, {{"playerCash", BinaryType::Primitive, PrimitiveType::Int64}}, [](NrbfWriter& w) { w.Int64(1); });
         w.MessageEnd();
       },
       "not an Int32"},
      {"string where an array belongs",
       [&](NrbfWriter& w) {
         Preamble(w);
         Root(w, {{"progress", BinaryType::String}}, [](NrbfWriter& w) { w.ObjectString(3, "x"); });
         w.MessageEnd();
       },
       "not a one-dimensional array"},
      {"an id defined twice",
       [&](NrbfWriter& w) {
         Preamble(w);
         Root(w, four, [](NrbfWriter& w) {
           w.Int32(1);
           w.Int32(2);
           w.Int32(3);
           w.MemberReference(3);
         });
         w.ArrayOfInt32(3, std::vector<int32_t>{1});
         // Both arrays have the right type, so the repeated id is the only thing wrong. Accepting
         // it would make the profile depend on which one was kept.
         w.ArrayOfInt32(3, std::vector<int32_t>{2});
         w.MessageEnd();
       },
       "defined twice"},
      {"unknown class metadata",
       [&](NrbfWriter& w) {
         w.Header(1);
         w.ClassWithId(1, 77);
         w.MessageEnd();
       },
       "no earlier record"},
      {"unknown record type",
       [&](NrbfWriter& w) {
         Preamble(w);
         w.Byte(0x63);
       },
       "record type 99"},
      {"member reference at the top level",
       [&](NrbfWriter& w) {
         Preamble(w);
         // A reference is a value for a member or an array slot, and at the top level there is
         // nothing to receive it.
         w.MemberReference(1);
       },
       "not allowed here"},
      {"a second header",
       [&](NrbfWriter& w) {
         Preamble(w);
         w.Header(1);
       },
       "not allowed here"},
      {"string length in six bytes",
       [&](NrbfWriter& w) {
         w.Header(1);
         w.Record(RecordType::BinaryLibrary);
         w.Int32(2);
         // Five groups of seven bits already cover a 32-bit length, so a sixth byte is refused
         // even though these bytes would decode to 1. The explicit size is needed because the text
         // contains a zero byte.
         w.Bytes("\x81\x80\x80\x80\x80\x00", 6);
       },
       "more than 5 bytes"},
      {"primitive type String in member types",
       [&](NrbfWriter& w) {
         Preamble(w);
         w.ClassWithMembersAndTypes(1, "PlayerData",
                                    std::vector<Member>{{"year", BinaryType::Primitive, PrimitiveType::String}}, 2);
       },
       "bad primitive type 18"},
      {"member type 9",
       [&](NrbfWriter& w) {
         Preamble(w);
         w.Record(RecordType::ClassWithMembersAndTypes);
         w.Int32(1);
         w.String("PlayerData");
         w.Int32(1);
         w.String("year");
         // The stream stops at the bad type byte, so the reader must reject the value itself
         // before it looks for more input.
         w.Byte(9);
       },
       "bad member type"},
      {"null run longer than the members",
       [&](NrbfWriter& w) {
         Preamble(w);
         Root(w, {{"progress", BinaryType::Object}}, [](NrbfWriter& w) { w.ObjectNulls(2); });
         w.MessageEnd();
       },
       "longer than its members"},
      {"objects nested a thousand deep",
       [&](NrbfWriter& w) {
         Preamble(w);
         // Each Box is the inner value of the one before it, so reading them recursively would go
         // 1000 levels down. The depth limit keeps the stack from growing with the input.
         for (int i = 0; i < 1000; ++i)
           w.ClassWithMembersAndTypes(1 + i, "Box", std::vector<Member>{{"inner", BinaryType::Object}}, 2);
         w.ObjectNull();
         w.MessageEnd();
       },
       "nested too deeply"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Here the reset comes before Build, so the writer's own allocations count too; the limit
    // leaves ample room for them.
    ResetLargestAllocation();
    const auto back = Decode(Build(c.body));
    EXPECT_LT(LargestAllocation(), kAllocationLimit);
    EXPECT_FALSE(back.ok);
    EXPECT_NE(back.error.find(c.error), std::string::npos) << back.error;
    EXPECT_EQ(back.data, PlayerData());
  }
}

// A save cut short anywhere is refused, never half-read.
TEST(NrbfReader, EveryCutShortSaveIsRefused) {
  const auto bytes = EncodePlayerData(SampleRecord());
  // Runs from the empty stream up to the one that lacks only its last byte, the message end, so a
  // profile whose fields are all there is still refused without it.
  for (size_t n = 0; n < bytes.size(); ++n) {
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + n);
    const auto back = Decode(cut);
    ASSERT_FALSE(back.ok) << "accepted the first " << n << " bytes";
    ASSERT_FALSE(back.error.empty());
  }
}

// Null runs skip many members at once; a stream of many objects with classes
// as wide as a profile may have is read in one pass. One member or one object
// past what a profile can hold is refused before anything is sized by it.
TEST(NrbfReader, WideClassesAndLongNullRunsStayCheap) {
  const int members = static_cast<int>(nrbf::NrbfReader::kMaxMembers);
  const int objects = 20000;
  // Object 100 carries the wide metadata and the others borrow it by id. Each costs 14 bytes, 9
  // for the class record and 5 for the null run, whatever the member count, so stepping through
  // members one at a time would cost far more than the stream's size suggests.
  auto stream = [&](int memberCount, int objectCount) {
    std::vector<Member> wide;
    std::vector<std::string> names;
    for (int i = 0; i < memberCount; ++i) names.push_back("m" + std::to_string(i));
    for (const auto& n : names) wide.push_back({n, BinaryType::Object});
    return Build([&](NrbfWriter& w) {
      w.Header(1);
      w.Library(2, "L");
      w.ClassWithMembersAndTypes(100, "Wide", wide, 2);
      w.Record(RecordType::ObjectNullMultiple);
      w.Int32(memberCount);
      for (int i = 0; i < objectCount; ++i) {
        w.ClassWithId(101 + i, 100);
        w.Record(RecordType::ObjectNullMultiple);
        w.Int32(memberCount);
      }
      // The root comes last, so the reader must get through all the wide objects first. Its id 1
      // stays clear of theirs, which start at 100.
      w.ClassWithMembersAndTypes(1, "PlayerData", std::vector<Member>{IntMember("playerLVL")}, 2);
      w.Int32(12);
      w.MessageEnd();
    });
  };
  const auto back = Decode(stream(members, objects));
  ASSERT_TRUE(back.ok) << back.error;
  EXPECT_EQ(back.data.playerLVL, 12);
  // A single member too many must be enough, so the object count is kept at one to leave the other
  // limit untouched.
  const auto tooWide = Decode(stream(members + 1, 1));
  EXPECT_FALSE(tooWide.ok);
  EXPECT_NE(tooWide.error.find("more than a profile holds"), std::string::npos) << tooWide.error;
  // Object 100 and the root come on top of the kMaxObjects borrowed ones, which takes the total
  // past the limit while each class stays one member wide.
  const auto tooMany = Decode(stream(1, static_cast<int>(nrbf::NrbfReader::kMaxObjects)));
  EXPECT_FALSE(tooMany.ok);
  EXPECT_NE(tooMany.error.find("not a profile"), std::string::npos) << tooMany.error;
}

}  // namespace
}  // namespace gh

namespace gh {
namespace {

// The straight reader of our own layout must say exactly what the general reader
// says, for our bytes and for every one-byte damage of them.
TEST(PlayerDataFastRead, AgreesWithTheGeneralReaderOnEveryFlippedByte) {
  // Lacks one array and has another that is empty, so both shapes take part in the comparison
  // along with the full and the default record.
  PlayerData sparse = test::SampleRecord();
  sparse.ownedTurrets.reset();
  sparse.gunsUnlocked = std::vector<bool>{};
  for (const PlayerData& record : {test::SampleRecord(), sparse, PlayerData()}) {
    const auto bytes = EncodePlayerData(record);
    // The extra round, where i equals the size, damages nothing and so compares both readers on
    // the intact bytes.
    for (size_t i = 0; i <= bytes.size(); ++i) {
      // Changes the lowest bit, the highest bit and then all bits, so counts and ids are hit by
      // small steps, sign changes and large jumps.
      for (uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xff}}) {
        std::vector<uint8_t> damaged = bytes;
        if (i < bytes.size()) damaged[i] ^= flip;
        // fast starts out full and general starts out empty. Anything that the fast path fails to
        // clear, after a refusal as well, shows up as a difference in the encoded bytes.
        PlayerData fast = test::SampleRecord(), general;
        std::string fastError, generalError;
        const bool fastOk = DecodePlayerData(damaged.data(), damaged.size(), fast, &fastError);
        const bool generalOk = DecodePlayerDataAnyLayout(damaged.data(), damaged.size(), general, &generalError);
        ASSERT_EQ(fastOk, generalOk) << "byte " << i << " ^ " << int(flip) << ": " << generalError;
        // as bytes: a damaged float may read as a NaN, never equal to itself
        ASSERT_EQ(EncodePlayerData(fast), EncodePlayerData(general)) << "byte " << i << " ^ " << int(flip);
        if (!fastOk) {
          ASSERT_EQ(fastError, generalError);
        }
      }
    }
  }
}

// Reading into a record that held another profile leaves nothing of the old one.
TEST(PlayerDataFastRead, ReusedRecordHoldsOnlyTheNewProfile) {
  PlayerData bare;
  bare.playerLVL = 3;
  bare.seenMonsters = std::vector<int>{};
  const auto bytes = EncodePlayerData(bare);
  // Starts with a full profile, while the new bytes hold an empty array, absent arrays and mostly
  // zeros. Old content could survive in any of these if the reader only filled in what it found.
  PlayerData into = test::SampleRecord();
  ASSERT_TRUE(DecodePlayerData(bytes.data(), bytes.size(), into, nullptr));
  EXPECT_EQ(into, bare);
}

}  // namespace
}  // namespace gh
