/*
 * Turns a PlayerData into a byte stream and back. Encoding computes the exact size, then writes a
 * cached prefix, the member values, the array records and the end mark. Decoding first tries that
 * same layout directly on the bytes and, if it does not match, parses the stream with NrbfReader
 * and binds root members to fields by name. Both directions walk PlayerData::ForEachField, whose
 * order therefore fixes the member order, the array ids and the bits of the missing mask. A decode
 * that fails leaves the record at its defaults.
 */
#include "data/PlayerDataCodec.h"

#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#include "data/NrbfReader.h"
#include "data/NrbfWriter.h"
#include "platform/log.h"

namespace gh {
namespace {

using nrbf::BinaryType;
using nrbf::NrbfReader;
using nrbf::NrbfWriter;
using nrbf::PrimitiveType;

constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;
// Arrays that are present count up from here in field order; an absent one uses no id. If
// seenMonsters is null, ownedTurrets gets id 3.
constexpr int32_t kFirstArrayId = 3;

template <class F>
using Plain = std::remove_cvref_t<F>;

// How the file types a field: int as a primitive, arrays as primitive arrays.
template <class F>
struct FieldTraits {
  using Element = typename F::value_type::value_type;
  static constexpr BinaryType binary = BinaryType::PrimitiveArray;
  // Boolean is the fallback for an element type that is neither int nor float, so an array field
  // of a new element type needs its own branch here.
  static constexpr PrimitiveType primitive = std::is_same_v<Element, int>     ? PrimitiveType::Int32
                                             : std::is_same_v<Element, float> ? PrimitiveType::Single
                                                                              : PrimitiveType::Boolean;
};
template <>
struct FieldTraits<int> {
  static constexpr BinaryType binary = BinaryType::Primitive;
  static constexpr PrimitiveType primitive = PrimitiveType::Int32;
};

std::array<std::string_view, PlayerData::kFieldCount> FieldNames() {
  std::array<std::string_view, PlayerData::kFieldCount> names{};
  int i = 0;
  PlayerData none;
  // The names are string literals in ForEachField, so the views stay valid after the temporary
  // record is gone.
  PlayerData::ForEachField(none, [&](const char* name, auto&) { names[i++] = name; });
  return names;
}

const std::array<std::string_view, PlayerData::kFieldCount>& Names() {
  static const auto names = FieldNames();
  return names;
}

// Header, library and class record never change: built once.
const std::vector<uint8_t>& Prefix() {
  static const std::vector<uint8_t> prefix = [] {
    std::vector<NrbfWriter::Member> members;
    PlayerData none;
    // Only the field types and names matter here; the values of the empty record are never
    // written.
    PlayerData::ForEachField(none, [&](const char* name, auto& field) {
      using Traits = FieldTraits<Plain<decltype(field)>>;
      members.push_back({name, Traits::binary, Traits::primitive});
    });
    std::vector<uint8_t> out;
    NrbfWriter w(out);
    w.Header(kRootId);
    w.Library(kLibraryId, kPlayerDataLibrary);
    w.ClassWithMembersAndTypes(kRootId, "PlayerData", members, kLibraryId);
    return out;
  }();
  return prefix;
}

// Tries the member's own position first, so a file in field order needs one comparison per name;
// otherwise it searches the whole list. Gives -1 for a name that no field has.
int FieldIndex(std::string_view name, size_t hint) {
  const auto& names = Names();
  if (hint < names.size() && names[hint] == name) return static_cast<int>(hint);
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

const char* ValueName(const NrbfReader::Value& v) {
  switch (v.kind) {
    case NrbfReader::Value::Kind::Null: return "null";
    case NrbfReader::Value::Kind::Primitive: return nrbf::ToString(v.primitive);
    case NrbfReader::Value::Kind::Reference: return "an object";
  }
  return "?";
}

int32_t LoadInt32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

template <class T>
void CopyElements(const NrbfReader::PrimitiveArray& a, std::vector<T>& out) {
  // The caller must have checked the element type and that the length is not negative; resize also
  // drops old elements when the vector is reused.
  out.resize(static_cast<size_t>(a.length));
  if constexpr (std::is_same_v<T, bool>) {
    // Any nonzero byte counts as true, and vector<bool> offers no memory to copy into.
    for (int32_t i = 0; i < a.length; ++i) out[i] = a.data[i] != 0;
  } else if constexpr (std::endian::native == std::endian::little) {
    if (a.length > 0) std::memcpy(out.data(), a.data, static_cast<size_t>(a.length) * sizeof(T));
  } else {
    for (int32_t i = 0; i < a.length; ++i) {
      // Int and float elements are both four bytes wide, so one load serves both and memcpy keeps
      // a float's bit pattern.
      const int32_t bits = LoadInt32(a.data + 4 * i);
      std::memcpy(&out[i], &bits, sizeof bits);
    }
  }
}

// The reader is not needed for a plain number; it is taken so that both overloads can be called
// alike from the field loop.
bool Bind(const NrbfReader& reader, const NrbfReader::Value& v, const char* name, int& field, std::string* error) {
  if (v.kind == NrbfReader::Value::Kind::Null) return true;  // an object-typed member left null
  if (v.kind == NrbfReader::Value::Kind::Primitive && v.primitive == PrimitiveType::Int32) {
    field = LoadInt32(v.data);
    return true;
  }
  if (error) *error = std::string("member ") + name + " holds " + ValueName(v) + ", not an Int32";
  return false;
}

template <class T>
bool Bind(const NrbfReader& reader, const NrbfReader::Value& v, const char* name, PlayerData::Array<T>& field,
          std::string* error) {
  constexpr PrimitiveType want = FieldTraits<PlayerData::Array<T>>::primitive;
  // The field stays absent, which is distinct from an array of length zero: that one arrives as a
  // reference and becomes an empty list.
  if (v.kind == NrbfReader::Value::Kind::Null) return true;
  if (v.kind == NrbfReader::Value::Kind::Reference) {
    NrbfReader::PrimitiveArray a;
    const auto kind = reader.Find(v.id, &a);
    if (kind == NrbfReader::ObjectKind::PrimitiveArray && a.type == want) {
      // The elements are copied out, so the record does not depend on the input bytes afterwards.
      CopyElements(a, field.emplace());
      return true;
    }
    if (error) {
      if (kind == NrbfReader::ObjectKind::Missing)
        *error = std::string("member ") + name + " refers to object " + std::to_string(v.id) +
                 ", which the stream does not hold";
      else if (kind == NrbfReader::ObjectKind::PrimitiveArray)
        *error = std::string("member ") + name + " is an array of " + nrbf::ToString(a.type) + ", not of " +
                 nrbf::ToString(want);
      else *error = std::string("member ") + name + " is not a one-dimensional array of " + nrbf::ToString(want);
    }
    return false;
  }
  if (error) *error = std::string("member ") + name + " holds " + ValueName(v) + ", not an array";
  return false;
}

// The layout every writer we know lays a PlayerData out in (ours, and the
// runtime's own formatter): our prefix byte for byte, the members in file order,
// the arrays in member order with ids from 3, then the message end. Reading it
// straight off the bytes is several times faster than the general reader, and
// reuses the vectors `out` already holds. Anything else, or anything short,
// says no and the general reader decides.
bool DecodeCanonical(const uint8_t* bytes, size_t size, PlayerData& out) {
  const auto& prefix = Prefix();
  // The size test comes first so that memcmp never reads past the input. A match also settles the
  // root id, class name, member names and member types, so none of them is checked again below.
  if (size < prefix.size() || std::memcmp(bytes, prefix.data(), prefix.size()) != 0) return false;
  const uint8_t* p = bytes + prefix.size();
  const uint8_t* const end = bytes + size;
  const auto left = [&] { return static_cast<size_t>(end - p); };

  // Member values: which arrays are present, in member order.
  bool present[PlayerData::kFieldCount] = {};
  bool ok = true;
  int f = 0;
  int32_t nextId = kFirstArrayId;
  PlayerData::ForEachField(out, [&](const char*, auto& field) {
    const int index = f++;
    // The lambda cannot stop ForEachField, so after a failure the remaining fields are passed over
    // without touching p.
    if (!ok) return;
    if constexpr (std::is_same_v<Plain<decltype(field)>, int>) {
      if (left() < 4) return void(ok = false);
      field = LoadInt32(p);
      p += 4;
    } else {
      if (left() < 1) return void(ok = false);
      // Only a single null record is accepted; a stream that packs several nulls into one record
      // goes to the general reader.
      if (*p == static_cast<uint8_t>(nrbf::RecordType::ObjectNull)) {
        ++p;
      } else if (*p == static_cast<uint8_t>(nrbf::RecordType::MemberReference) && left() >= 5 &&
                 LoadInt32(p + 1) == nextId) {
        p += 5;
        ++nextId;
        present[index] = true;
      } else {
        ok = false;
      }
    }
  });
  // The array records, in the same order.
  f = 0;
  // Restarts the count, so each record must carry the id its reference had in the first pass.
  nextId = kFirstArrayId;
  PlayerData::ForEachField(out, [&](const char*, auto& field) {
    using F = Plain<decltype(field)>;
    const int index = f++;
    if constexpr (!std::is_same_v<F, int>) {
      if (!ok) return;
      // Clears a list left in `out` by earlier use, which would otherwise survive as if the file
      // held it.
      if (!present[index]) return field.reset();
      using T = typename F::value_type::value_type;
      constexpr size_t width = std::is_same_v<T, bool> ? 1 : 4;
      // Needs the ten-byte head before looking at it. The tests run left to right, so nextId
      // advances only once the record type has matched.
      if (left() < 10 || p[0] != static_cast<uint8_t>(nrbf::RecordType::ArraySinglePrimitive) ||
          LoadInt32(p + 1) != nextId++ || p[9] != static_cast<uint8_t>(FieldTraits<F>::primitive))
        return void(ok = false);
      const int32_t length = LoadInt32(p + 5);
      p += 10;
      // Dividing the bytes left avoids an overflowing product: with 3999 bytes left, an int array
      // may claim at most 999 elements. This must precede the resize in CopyElements.
      if (length < 0 || static_cast<size_t>(length) > left() / width) return void(ok = false);
      NrbfReader::PrimitiveArray a;
      a.type = FieldTraits<F>::primitive;
      a.length = length;
      a.data = p;
      CopyElements(a, field ? *field : field.emplace());
      p += static_cast<size_t>(length) * width;
    }
  });
  // Exactly one byte may remain, so trailing data is refused as well as a missing end mark. On
  // false, `out` may be partly filled, and the fallback resets it.
  return ok && left() == 1 && *p == static_cast<uint8_t>(nrbf::RecordType::MessageEnd);
}

}  // namespace

void EncodePlayerData(const PlayerData& data, std::vector<uint8_t>& out) {
  const auto& prefix = Prefix();
  // The extra byte is the end mark. An int takes 4 bytes, an absent array 1, and an int array of
  // three elements 5 + 10 + 12 = 27. These sums must match the writes below, which have no bounds
  // checks.
  size_t size = prefix.size() + 1;
  PlayerData::ForEachField(data, [&](const char*, const auto& field) {
    using F = Plain<decltype(field)>;
    if constexpr (std::is_same_v<F, int>) {
      size += 4;
    } else {
      using T = typename F::value_type::value_type;
      // a member reference, then the array record's 10 bytes and its elements
      size += field ? 5 + 10 + field->size() * (std::is_same_v<T, bool> ? 1 : 4) : 1;
    }
  });
  // Written straight into the sized buffer: the same bytes NrbfWriter's records
  // give, without a capacity check per byte (saving is on the lobby's exit path).
  out.resize(size);
  uint8_t* p = out.data();
  const auto put32 = [&p](uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
    p += 4;
  };
  std::memcpy(p, prefix.data(), prefix.size());
  p += prefix.size();
  // References come first and the arrays they name later, so both passes must number the present
  // arrays identically.
  int32_t nextId = kFirstArrayId;
  PlayerData::ForEachField(data, [&](const char*, const auto& field) {
    if constexpr (std::is_same_v<Plain<decltype(field)>, int>) {
      put32(static_cast<uint32_t>(field));
    } else if (field) {
      *p++ = static_cast<uint8_t>(nrbf::RecordType::MemberReference);
      put32(static_cast<uint32_t>(nextId++));
    } else {
      *p++ = static_cast<uint8_t>(nrbf::RecordType::ObjectNull);
    }
  });
  nextId = kFirstArrayId;
  PlayerData::ForEachField(data, [&](const char*, const auto& field) {
    using F = Plain<decltype(field)>;
    if constexpr (!std::is_same_v<F, int>) {
      if (!field) return;
      *p++ = static_cast<uint8_t>(nrbf::RecordType::ArraySinglePrimitive);
      put32(static_cast<uint32_t>(nextId++));
      put32(static_cast<uint32_t>(field->size()));
      *p++ = static_cast<uint8_t>(FieldTraits<F>::primitive);
      if constexpr (std::is_same_v<F, PlayerData::Array<bool>>) {
        for (bool v : *field) *p++ = v ? 1 : 0;
      } else if constexpr (std::endian::native == std::endian::little) {
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!field->empty()) std::memcpy(p, field->data(), field->size() * 4);
        p += field->size() * 4;
      } else {
        for (auto v : *field) {
          uint32_t bits;
          std::memcpy(&bits, &v, sizeof bits);
          put32(bits);
        }
      }
    }
  });
  *p++ = static_cast<uint8_t>(nrbf::RecordType::MessageEnd);
}

std::vector<uint8_t> EncodePlayerData(const PlayerData& data) {
  std::vector<uint8_t> out;
  EncodePlayerData(data, out);
  return out;
}

namespace {
// Every list of a profile holds a few dozen entries at most.
bool ArraysFit(PlayerData& out, std::string* error) {
  bool ok = true;
  PlayerData::ForEachField(out, [&](const char* name, auto& field) {
    if constexpr (!std::is_same_v<std::decay_t<decltype(field)>, int>) {
      // The first list that is too long sets the error; later ones are passed over.
      if (ok && field && field->size() > kMaxProfileArray) {
        ok = false;
        if (error)
          *error = std::string("member ") + name + " holds " + std::to_string(field->size()) +
                   " entries, more than a profile holds";
      }
    }
  });
  // Waits until the walk is over, since the fields are still being visited inside the loop.
  if (!ok) out = PlayerData();
  return ok;
}
}  // namespace

bool DecodePlayerData(const uint8_t* bytes, size_t size, PlayerData& out, std::string* error, uint32_t* missing) {
  if (missing) *missing = 0;
  // An oversized list is a final refusal here: the general reader is not tried, as it would end at
  // the same limit.
  if (DecodeCanonical(bytes, size, out)) return ArraysFit(out, error);
  return DecodePlayerDataAnyLayout(bytes, size, out, error, missing);
}

namespace {
bool DecodeAnyLayout(const uint8_t* bytes, size_t size, PlayerData& out, std::string* error, uint32_t* missing) {
  // Clears what the direct attempt may have left, so a field without a member ends at its default.
  out = PlayerData();
  if (missing) *missing = 0;
  // Kept between calls so that reading a profile allocates little.
  thread_local NrbfReader reader;
  struct Trim {
    NrbfReader& r;
    // Runs on every way out, including the early returns, so one large stream does not keep its
    // memory in the thread's reader.
    ~Trim() { r.Trim(); }
  } trim{reader};
  if (!reader.Parse(bytes, size, error)) return false;

  // The class may sit in a namespace or be nested: compare its simple name.
  const std::string_view cls = reader.RootClassName();
  // Both "Game.PlayerData" and "Outer+PlayerData" come down to "PlayerData"; a name without either
  // mark is compared whole.
  const size_t cut = cls.find_last_of(".+");
  const std::string_view simple = cut == std::string_view::npos ? cls : cls.substr(cut + 1);
  if (simple != "PlayerData") {
    if (error) *error = "the root object is a " + std::string(cls) + ", not a PlayerData";
    return false;
  }

  // Which root member holds each field; the first of two with one name wins.
  std::array<int, PlayerData::kFieldCount> memberOf;
  memberOf.fill(-1);
  const auto& members = reader.RootMembers();
  if (members.empty()) {
    if (error) *error = "the record has no members";
    return false;
  }
  for (size_t i = 0; i < members.size(); ++i) {
    // Members that match no field are ignored, so a record with extra members still loads.
    const int f = FieldIndex(members[i].name, i);
    if (f >= 0 && memberOf[f] < 0) memberOf[f] = static_cast<int>(i);
  }
  bool ok = true;
  int f = 0;
  PlayerData::ForEachField(out, [&](const char* name, auto& field) {
    const int m = memberOf[f];
    // Bit f stands for the field at position f: a file without `second`, the last of the 27, sets
    // 1 << 26. A missing field is reported this way and does not fail the decode.
    if (m < 0 && missing) *missing |= 1u << f;
    ++f;
    // After the first failure no more fields are bound, which keeps the first error, while the
    // mask is still completed for the rest.
    if (ok && m >= 0) ok = Bind(reader, members[m].value, name, field, error);
  });
  if (!ok) out = PlayerData();
  return ok && ArraysFit(out, error);
}

}  // namespace

bool DecodePlayerDataAnyLayout(const uint8_t* bytes, size_t size, PlayerData& out, std::string* error,
                               uint32_t* missing) {
  const bool ok = DecodeAnyLayout(bytes, size, out, error, missing);
  // Reasons quote names from the file: never raw bytes on a terminal.
  if (!ok && error) *error = Printable(*error);
  return ok;
}

}  // namespace gh
