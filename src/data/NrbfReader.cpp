// A reader for the binary object stream the save file is written in, checking
// every length against what is left. In order: primitive sizes and strings;
// the reader's steps (library, class and array records, member values); Parse
// and the look-ups after it.
#include "data/NrbfReader.h"

#include <algorithm>

namespace gh::nrbf {
namespace {

// Limit on objects written inside one another. Reading recurses for each level, so without it a
// deeply nested stream could exhaust the stack. Top-level records start at depth 1, and an object
// at depth 32 may still hold strings and references but no further class or array inline.
constexpr int kMaxDepth = 32;
// Up to 16 class layouts FindMeta scans the list; the 17th makes ReadClass build metaIndex_.
constexpr size_t kIndexMetasAbove = 16;

// Size of a fixed-size primitive; 0 for Char (UTF-8, 1 to 4 bytes) and
// Decimal (a length-prefixed string); -1 for types no primitive value has.
int FixedSize(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return 8;
    case PrimitiveType::Char:
    case PrimitiveType::Decimal: return 0;
    // Also catches bytes outside the enum, as ReadPrimitiveType casts first and checks afterwards.
    default: return -1;
  }
}

// A length-prefixed string: 7-bit encoded length (at most 5 bytes, at most
// INT32_MAX) followed by that many bytes. Returns false on any fault.
bool ReadLps(const uint8_t*& p, const uint8_t* end, std::string_view* s, const char** why) {
  // Wider than the result, because five groups of seven bits make 35 and would not fit 32 bits
  // before the range check below.
  uint64_t n = 0;
  for (int i = 0;; ++i) {
    if (p == end) {
      *why = "truncated";
      return false;
    }
    const uint8_t b = *p++;
    // The low group comes first and the top bit means that more follow: 0xAC 0x02 is 44 + (2 << 7)
    // = 300.
    n |= static_cast<uint64_t>(b & 0x7f) << (7 * i);
    if (!(b & 0x80)) break;
    if (i == 4) {
      *why = "string length with more than 5 bytes";
      return false;
    }
  }
  if (n > 0x7fffffffu) {
    *why = "string length above 2^31-1";
    return false;
  }
  // Compared as a count of bytes, so no pointer past the end is ever formed.
  if (n > static_cast<uint64_t>(end - p)) {
    *why = "string longer than the bytes left";
    return false;
  }
  *s = std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
  p += n;
  return true;
}

// The names carry their article because Parse puts them straight after "the root object is".
const char* KindName(NrbfReader::ObjectKind k) {
  switch (k) {
    case NrbfReader::ObjectKind::PrimitiveArray: return "a primitive array";
    case NrbfReader::ObjectKind::Class: return "a class instance";
    case NrbfReader::ObjectKind::String: return "a string";
    case NrbfReader::ObjectKind::OtherArray: return "an array";
    case NrbfReader::ObjectKind::Missing: break;
  }
  return "missing";
}

}  // namespace

bool NrbfReader::Fail(const char* what) { return Fail(std::string(what)); }

// Always false, so a caller can report and leave in one return statement. The message is dropped
// when Parse was given no error string.
bool NrbfReader::Fail(const std::string& what) {
  if (error_) *error_ = what;
  return false;
}

bool NrbfReader::Truncated(size_t n) {
  return Fail("truncated at byte " + std::to_string(Offset()) + " (" + std::to_string(n) + " bytes needed, " +
              std::to_string(Left()) + " left)");
}

// A count whose items take at least minBytesEach bytes: refused before anything
// is sized by it unless that many bytes are left.
bool NrbfReader::ReadCount(int32_t* v, size_t minBytesEach, const char* what) {
  // Taken before the read, so that the message names the place of the count itself.
  const size_t at = Offset();
  if (!ReadInt32(v)) return false;
  if (*v < 0)
    return Fail(std::string(what) + " " + std::to_string(*v) + " at byte " + std::to_string(at) + " is negative");
  // Multiplied in 64 bits, so a large count cannot wrap round to a small product and pass.
  if (static_cast<uint64_t>(*v) * minBytesEach > Left())
    return Fail(std::string(what) + " " + std::to_string(*v) + " at byte " + std::to_string(at) + " exceeds the " +
                std::to_string(Left()) + " bytes left");
  return true;
}

// The view points into the parsed buffer and is good only as long as that buffer.
bool NrbfReader::ReadString(std::string_view* s) {
  const size_t at = Offset();
  const char* why = nullptr;
  if (ReadLps(p_, end_, s, &why)) return true;
  return Fail(std::string("bad string at byte ") + std::to_string(at) + ": " + why);
}

bool NrbfReader::ReadPrimitiveType(PrimitiveType* t) {
  const size_t at = Offset();
  uint8_t b;
  if (!ReadByte(&b)) return false;
  *t = static_cast<PrimitiveType>(b);
  // Neither values nor arrays of primitives take the Null or String types.
  if (FixedSize(*t) < 0) return Fail("bad primitive type " + std::to_string(b) + " at byte " + std::to_string(at));
  return true;
}

// Checks one value and moves past it, leaving in `at` where its bytes begin. Nothing is decoded
// here; the caller keeps the pointer and the type.
bool NrbfReader::SkipPrimitive(PrimitiveType t, const uint8_t** at) {
  *at = p_;
  const int size = FixedSize(t);
  if (size > 0) {
    if (!Need(static_cast<size_t>(size))) return false;
    p_ += size;
    return true;
  }
  if (t == PrimitiveType::Decimal) {
    std::string_view s;
    return ReadString(&s);
  }
  // Char: one UTF-8 sequence, its length from the lead byte.
  if (!Need(1)) return false;
  const uint8_t lead = *p_;
  // A lead byte of 0xE2 means three bytes. A stray continuation byte, or 0xF8 and above, counts as
  // a single byte and is not refused.
  const size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
  if (!Need(n)) return false;
  p_ += n;
  return true;
}

// Items of a fixed size are passed in one step after one check, while Char and Decimal have to be
// walked one by one. `count` must not be negative, which the callers make sure of before they
// call.
bool NrbfReader::SkipPrimitives(PrimitiveType t, int64_t count) {
  const int size = FixedSize(t);
  if (size > 0) {
    // For example, 1000 Int32 values need 4000 bytes.
    if (static_cast<uint64_t>(count) * static_cast<uint64_t>(size) > Left())
      return Fail("array of " + std::to_string(count) + " " + ToString(t) + " at byte " + std::to_string(Offset()) +
                  " exceeds the " + std::to_string(Left()) + " bytes left");
    p_ += count * size;
    return true;
  }
  // Each item takes at least one byte, so a count above the bytes left is refused before the loop
  // starts.
  if (static_cast<uint64_t>(count) > Left())
    return Fail("array of " + std::to_string(count) + " " + ToString(t) + " at byte " + std::to_string(Offset()) +
                " exceeds the " + std::to_string(Left()) + " bytes left");
  for (int64_t i = 0; i < count; ++i) {
    const uint8_t* at;
    if (!SkipPrimitive(t, &at)) return false;
  }
  return true;
}

// The stream holds all the type bytes first and then, in the same order, the extra data of those
// types that have any, hence two loops. The types of all classes share one list, in which this
// class owns `count` entries from `first`.
bool NrbfReader::ReadMemberTypes(uint32_t count) {
  if (!Need(count)) return false;
  const size_t first = types_.size();
  types_.reserve(first + count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t b = *p_++;
    if (b > static_cast<uint8_t>(BinaryType::PrimitiveArray))
      return Fail("bad member type " + std::to_string(b) + " at byte " + std::to_string(Offset() - 1));
    types_.push_back({static_cast<BinaryType>(b), PrimitiveType::Null});
  }
  for (uint32_t i = 0; i < count; ++i) {
    // The reference stays good, as ReadAdditionalInfo adds nothing to types_.
    MemberType& m = types_[first + i];
    if (!ReadAdditionalInfo(m.binary, &m.primitive)) return false;
  }
  return true;
}

// What follows a binary type: the primitive type, or a class name (and its
// library); the names are only skipped, as nothing but PlayerData is built.
bool NrbfReader::ReadAdditionalInfo(BinaryType binary, PrimitiveType* primitive) {
  std::string_view name;
  int32_t library;
  switch (binary) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray: return ReadPrimitiveType(primitive);
    case BinaryType::SystemClass: return ReadString(&name);
    case BinaryType::Class: return ReadString(&name) && ReadInt32(&library);
    // The other types are followed by nothing, and `primitive` keeps the Null it was given.
    default: return true;
  }
}

// Read only to get past it: the id and the name are dropped.
bool NrbfReader::ReadLibrary() {
  int32_t id;
  std::string_view name;
  return ReadInt32(&id) && ReadString(&name);
}

// Objects are entered in stream order, and Parse sorts them and looks for repeated ids at the end.
// The limit bounds the memory a stream can claim.
bool NrbfReader::AddObject(int32_t id, ObjectKind kind, PrimitiveType type, int32_t length, uint32_t offset) {
  if (objects_.size() >= kMaxObjects)
    return Fail("more than " + std::to_string(kMaxObjects) + " objects: not a profile");
  objects_.push_back({id, kind, type, length, offset});
  return true;
}

// With a repeated id both ways find the first layout, since emplace does not replace an entry. The
// pointer is into metas_, so it does not survive another layout being added.
const NrbfReader::ClassMeta* NrbfReader::FindMeta(int32_t objectId) const {
  if (!metaIndex_.empty()) {
    auto it = metaIndex_.find(objectId);
    return it == metaIndex_.end() ? nullptr : &metas_[it->second];
  }
  for (const ClassMeta& m : metas_)
    if (m.objectId == objectId) return &m;
  return nullptr;
}

// A layout keeps only the place where its names begin, so they are read a second time here, for
// the root object alone. Each member starts with a default value, which lets ReadClass step over
// nulls without writing them.
void NrbfReader::CaptureRootNames(const ClassMeta& meta) {
  rootClassName_ = meta.name;
  rootMembers_.assign(meta.memberCount, Member{});
  // The names were checked when the class record was read.
  const uint8_t* p = begin_ + meta.namesOffset;
  const char* why = nullptr;
  for (Member& m : rootMembers_) ReadLps(p, end_, &m.name, &why);
}

// Reads a class record from just after its type byte: first the layout, then the member values.
// ClassWithId borrows the layout of an earlier object, and the other kinds bring their own and add
// it to metas_. Objects written inside this one are read through ReadValueRecord, which calls back
// here.
bool NrbfReader::ReadClass(RecordType type, int depth, int32_t* id) {
  int32_t objectId;
  if (!ReadInt32(&objectId)) return false;
  ClassMeta meta{};
  if (type == RecordType::ClassWithId) {
    int32_t metadataId;
    if (!ReadInt32(&metadataId)) return false;
    const ClassMeta* found = FindMeta(metadataId);
    if (!found)
      return Fail("object " + std::to_string(objectId) + " uses class metadata " + std::to_string(metadataId) +
                  ", which no earlier record defines");
    // A copy, because classes nested in the members below can grow metas_ and move its entries.
    meta = *found;
  } else {
    // A layout goes by the id of the object that brought it, and later ClassWithId records name
    // that id.
    meta.objectId = objectId;
    int32_t count;
    // Each member name takes at least its length byte, hence the minimum of 1.
    if (!ReadString(&meta.name) || !ReadCount(&count, 1, "member count")) return false;
    if (static_cast<uint32_t>(count) > kMaxMembers)
      return Fail("a class of " + std::to_string(count) + " members: more than a profile holds");
    meta.memberCount = static_cast<uint32_t>(count);
    meta.namesOffset = static_cast<uint32_t>(Offset());
    for (int32_t i = 0; i < count; ++i) {
      std::string_view name;
      if (!ReadString(&name)) return false;
    }
    meta.typed = type == RecordType::SystemClassWithMembersAndTypes || type == RecordType::ClassWithMembersAndTypes;
    meta.firstType = static_cast<uint32_t>(types_.size());
    if (meta.typed && !ReadMemberTypes(meta.memberCount)) return false;
    // These two kinds end with a library id; the system kinds have none.
    if (type == RecordType::ClassWithMembers || type == RecordType::ClassWithMembersAndTypes) {
      int32_t library;
      if (!ReadInt32(&library)) return false;
    }
    // Added before the values are read, so that an object inside this one can already use the
    // layout.
    metas_.push_back(meta);
    if (!metaIndex_.empty()) {
      metaIndex_.emplace(meta.objectId, static_cast<uint32_t>(metas_.size() - 1));
    } else if (metas_.size() > kIndexMetasAbove) {
      // Built once from all the layouts so far; later ones are added singly above.
      for (uint32_t i = 0; i < metas_.size(); ++i) metaIndex_.emplace(metas_[i].objectId, i);
    }
  }
  if (!AddObject(objectId, ObjectKind::Class)) return false;
  *id = objectId;

  const bool isRoot = !rootFound_ && objectId == rootId_;
  // Only the first object with the root's id is captured. A second one is entered like any other
  // and makes Parse fail on the repeated id.
  if (isRoot) {
    rootFound_ = true;
    CaptureRootNames(meta);
  }
  // The body moves i, because one record can cover several members. With 10 members and i at 4, a
  // run of 3 nulls goes on at 7, and a run of 7 is refused as only 6 are left.
  for (uint32_t i = 0; i < meta.memberCount;) {
    Value v;
    // A typed primitive is bare bytes with no record type before it. Everything else, including
    // all members of an untyped class, starts with a record. The type is looked up by index each
    // time, as nested classes may have grown types_.
    if (meta.typed && types_[meta.firstType + i].binary == BinaryType::Primitive) {
      v.kind = Value::Kind::Primitive;
      v.primitive = types_[meta.firstType + i].primitive;
      if (!SkipPrimitive(v.primitive, &v.data)) return false;
      if (isRoot) rootMembers_[i].value = v;
      ++i;
      continue;
    }
    int64_t nulls = 0;
    if (!ReadValueRecord(depth, &v, &nulls)) return false;
    if (nulls > 0) {
      if (nulls > static_cast<int64_t>(meta.memberCount - i))
        return Fail("a run of " + std::to_string(nulls) + " nulls in object " + std::to_string(objectId) +
                    " is longer than its members left");
      i += static_cast<uint32_t>(nulls);  // members start out null
      continue;
    }
    if (isRoot) rootMembers_[i].value = v;
    ++i;
  }
  return true;
}

// Elements are checked and dropped; what remains of them is the objects they add to objects_.
bool NrbfReader::ReadElements(int64_t count, int depth) {
  while (count > 0) {
    Value v;
    int64_t nulls = 0;
    if (!ReadValueRecord(depth, &v, &nulls)) return false;
    if (nulls > count) return Fail("a run of " + std::to_string(nulls) + " nulls is longer than the array");
    // nulls is 0 for a real value, which fills one element. For 5 elements a value, a run of 3 and
    // a value count down 5, 4, 1, 0.
    count -= nulls > 0 ? nulls : 1;
  }
  return true;
}

// Reads an array record from just after its type byte. The single-dimension kinds give just a
// length, while BinaryArray spells out shape, rank, lengths and element type. Only arrays of
// fixed-size primitives in one dimension keep their place and length for Find; the others are
// entered by id alone.
bool NrbfReader::ReadArray(RecordType type, int depth, int32_t* id) {
  int32_t objectId;
  if (!ReadInt32(&objectId)) return false;
  *id = objectId;
  if (type == RecordType::ArraySinglePrimitive) {
    int32_t length;
    PrimitiveType t;
    if (!ReadInt32(&length)) return false;
    if (length < 0) return Fail("array " + std::to_string(objectId) + " has a negative length");
    if (!ReadPrimitiveType(&t)) return false;
    // Noted before the skip, so it marks the first element.
    const auto offset = static_cast<uint32_t>(Offset());
    if (!SkipPrimitives(t, length)) return false;
    // With Char and Decimal the items differ in length and could not be indexed from the start, so
    // such an array is not offered as raw data.
    if (FixedSize(t) > 0) return AddObject(objectId, ObjectKind::PrimitiveArray, t, length, offset);
    return AddObject(objectId, ObjectKind::OtherArray);
  }
  if (type == RecordType::ArraySingleObject || type == RecordType::ArraySingleString) {
    int32_t length;
    if (!ReadInt32(&length)) return false;
    if (length < 0) return Fail("array " + std::to_string(objectId) + " has a negative length");
    if (!AddObject(objectId, ObjectKind::OtherArray)) return false;
    // The length is not held against the bytes left: nothing is sized by it, and a five-byte run
    // of nulls can stand for a great many elements.
    return ReadElements(length, depth);
  }
  // BinaryArray: any rank, bounds and element type.
  uint8_t shape;
  int32_t rank;
  if (!ReadByte(&shape) || !ReadInt32(&rank)) return false;
  if (shape > static_cast<uint8_t>(BinaryArrayType::RectangularOffset))
    return Fail("array " + std::to_string(objectId) + " has an unknown shape " + std::to_string(shape));
  if (rank < 1 || rank > 32) return Fail("array " + std::to_string(objectId) + " has rank " + std::to_string(rank));
  uint64_t total = 1;
  for (int32_t r = 0; r < rank; ++r) {
    int32_t length;
    if (!ReadInt32(&length)) return false;
    if (length < 0) return Fail("array " + std::to_string(objectId) + " has a negative length");
    // Tested after each factor, so the product cannot overflow 64 bits: 50000 by 50000 makes 2.5
    // billion and is refused.
    total *= static_cast<uint64_t>(length);
    if (total > 0x7fffffffu) return Fail("array " + std::to_string(objectId) + " has more than 2^31-1 elements");
  }
  const auto arrayShape = static_cast<BinaryArrayType>(shape);
  if (arrayShape == BinaryArrayType::SingleOffset || arrayShape == BinaryArrayType::JaggedOffset ||
      arrayShape == BinaryArrayType::RectangularOffset) {
    // The lower bounds are read past and dropped, as elements are never addressed by their indices
    // here.
    for (int32_t r = 0; r < rank; ++r) {
      int32_t lower;
      if (!ReadInt32(&lower)) return false;
    }
  }
  uint8_t b;
  if (!ReadByte(&b)) return false;
  if (b > static_cast<uint8_t>(BinaryType::PrimitiveArray))
    return Fail("bad element type " + std::to_string(b) + " in array " + std::to_string(objectId));
  const auto element = static_cast<BinaryType>(b);
  PrimitiveType t = PrimitiveType::Null;
  if (!ReadAdditionalInfo(element, &t)) return false;
  // Anything but a primitive is written as one record after another, with nulls in runs;
  // primitives follow as bare bytes.
  if (element != BinaryType::Primitive) {
    if (!AddObject(objectId, ObjectKind::OtherArray)) return false;
    return ReadElements(static_cast<int64_t>(total), depth);
  }
  const auto offset = static_cast<uint32_t>(Offset());
  if (!SkipPrimitives(t, static_cast<int64_t>(total))) return false;
  // The same terms as for ArraySinglePrimitive, so Find can treat both alike. The total fits
  // int32_t thanks to the limit in the loop above.
  if (arrayShape == BinaryArrayType::Single && rank == 1 && FixedSize(t) > 0)
    return AddObject(objectId, ObjectKind::PrimitiveArray, t, static_cast<int32_t>(total), offset);
  return AddObject(objectId, ObjectKind::OtherArray);
}

// Reads what fills one member or element. `nulls` comes back as the number of places a null
// covers, or 0 when `v` holds a value. A run of nulls leaves `v` untouched, so callers must look
// at `nulls` first.
bool NrbfReader::ReadValueRecord(int depth, Value* v, int64_t* nulls) {
  *nulls = 0;
  for (;;) {
    const size_t at = Offset();
    uint8_t b;
    if (!ReadByte(&b)) return false;
    const auto type = static_cast<RecordType>(b);
    switch (type) {
      case RecordType::BinaryLibrary:
        if (!ReadLibrary()) return false;
        continue;  // a library record may come before the object that uses it
      case RecordType::MemberPrimitiveTyped:
        v->kind = Value::Kind::Primitive;
        return ReadPrimitiveType(&v->primitive) && SkipPrimitive(v->primitive, &v->data);
      // Not looked up here, as the object may come later in the stream.
      case RecordType::MemberReference: v->kind = Value::Kind::Reference; return ReadInt32(&v->id);
      case RecordType::ObjectNull:
        v->kind = Value::Kind::Null;
        *nulls = 1;
        return true;
      case RecordType::ObjectNullMultiple256: {
        uint8_t n;
        if (!ReadByte(&n)) return false;
        // Refused because the callers would take a count of 0 for a value and use an unset `v`.
        if (n == 0) return Fail("empty run of nulls at byte " + std::to_string(at));
        *nulls = n;
        return true;
      }
      case RecordType::ObjectNullMultiple: {
        int32_t n;
        if (!ReadInt32(&n)) return false;
        if (n <= 0) return Fail("empty run of nulls at byte " + std::to_string(at));
        *nulls = n;
        return true;
      }
      case RecordType::BinaryObjectString: {
        std::string_view s;
        if (!ReadInt32(&v->id) || !ReadString(&s)) return false;
        v->kind = Value::Kind::Reference;
        // Only the id and the kind are kept; the text has been checked and passed over.
        return AddObject(v->id, ObjectKind::String);
      }
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
        // Tested before the call, so depth inside ReadClass and ReadArray stays within the limit.
        if (depth >= kMaxDepth) return Fail("objects nested too deeply at byte " + std::to_string(at));
        v->kind = Value::Kind::Reference;
        return ReadClass(type, depth + 1, &v->id);
      case RecordType::BinaryArray:
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString:
        if (depth >= kMaxDepth) return Fail("objects nested too deeply at byte " + std::to_string(at));
        v->kind = Value::Kind::Reference;
        return ReadArray(type, depth + 1, &v->id);
      default:
        return Fail("record type " + std::to_string(b) + " at byte " + std::to_string(at) +
                    " cannot stand for a value");
    }
  }
}

// Reads the header, then top-level records up to the message end, then sorts and checks the
// objects found. All earlier results are cleared first, so a reader can be used again. Names,
// values and arrays point into `data`, which must outlive their use. After false the tables hold
// whatever was read up to the fault, unsorted if it came before the sort.
bool NrbfReader::Parse(const uint8_t* data, size_t size, std::string* error) {
  begin_ = p_ = data;
  end_ = data + size;
  error_ = error;
  rootFound_ = false;
  rootClassName_ = {};
  rootMembers_.clear();
  objects_.clear();
  metas_.clear();
  types_.clear();
  metaIndex_.clear();

  if (size == 0) return Fail("empty stream");
  // Offsets are kept in 32 bits, in the objects and in the class layouts.
  if (size > 0xffffffffu) return Fail("stream larger than 4 GiB");
  if (data[0] != static_cast<uint8_t>(RecordType::SerializedStreamHeader))
    return Fail("not an MS-NRBF stream (no serialisation header)");
  ++p_;
  int32_t headerId, major, minor;
  if (!ReadInt32(&rootId_) || !ReadInt32(&headerId) || !ReadInt32(&major) || !ReadInt32(&minor)) return false;
  if (major != 1 || minor != 0)
    return Fail("format version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0");

  // Only the message end leaves the loop with success; a stream that stops earlier fails at
  // ReadByte.
  for (bool end = false; !end;) {
    const size_t at = Offset();
    uint8_t b;
    if (!ReadByte(&b)) return false;
    const auto type = static_cast<RecordType>(b);
    int32_t id;
    switch (type) {
      case RecordType::BinaryLibrary:
        if (!ReadLibrary()) return false;
        break;
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
        // The id is not used here, as the record has entered itself in objects_.
        if (!ReadClass(type, 1, &id)) return false;
        break;
      case RecordType::BinaryArray:
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString:
        if (!ReadArray(type, 1, &id)) return false;
        break;
      case RecordType::BinaryObjectString: {
        std::string_view s;
        if (!ReadInt32(&id) || !ReadString(&s)) return false;
        if (!AddObject(id, ObjectKind::String)) return false;
        break;
      }
      case RecordType::MessageEnd: end = true; break;
      default:
        // Nulls, references and bare primitives have meaning only inside an object, so they end up
        // here too.
        return Fail("record type " + std::to_string(b) + " at byte " + std::to_string(at) + " is not allowed here");
    }
  }
  // Bytes after the message end belong to whoever wrote them; a standard reader stops here too.

  std::sort(objects_.begin(), objects_.end(), [](const Object& a, const Object& b) { return a.id < b.id; });
  // Sorting has put equal ids side by side, so comparing neighbours is enough. Find relies on both
  // the order and the ids being unique.
  for (size_t i = 1; i < objects_.size(); ++i)
    if (objects_[i].id == objects_[i - 1].id)
      return Fail("object id " + std::to_string(objects_[i].id) + " is defined twice");
  if (objects_.empty()) return Fail("the stream holds no object");
  // Has to follow the sort, since Find searches by halves.
  const ObjectKind root = Find(rootId_, nullptr);
  if (root == ObjectKind::Missing) return Fail("the root object " + std::to_string(rootId_) + " is missing");
  // A root of this kind has been through ReadClass, so rootMembers_ is filled.
  if (root != ObjectKind::Class) return Fail(std::string("the root object is ") + KindName(root));
  return true;
}

// `array` may be null when only the kind is wanted, and it is written only for a PrimitiveArray.
// Its data points into the buffer given to Parse.
NrbfReader::ObjectKind NrbfReader::Find(int32_t id, PrimitiveArray* array) const {
  auto it =
      std::lower_bound(objects_.begin(), objects_.end(), id, [](const Object& o, int32_t key) { return o.id < key; });
  if (it == objects_.end() || it->id != id) return ObjectKind::Missing;
  if (array && it->kind == ObjectKind::PrimitiveArray) {
    array->type = it->type;
    array->length = it->length;
    array->data = begin_ + it->offset;
  }
  return it->kind;
}

// Gives back the memory of a large parse. A table with room for more than 256 entries is emptied
// along with it, while a smaller one keeps its contents, so the results must be done with before
// this is called.
void NrbfReader::Trim() {
  constexpr size_t kKeep = 256;
  auto trim = [](auto& v) {
    // Clearing would keep the capacity; swapping with a new, empty vector frees it.
    if (v.capacity() > kKeep) std::remove_reference_t<decltype(v)>().swap(v);
  };
  trim(rootMembers_);
  trim(objects_);
  trim(metas_);
  trim(types_);
  if (metaIndex_.bucket_count() > kKeep) decltype(metaIndex_)().swap(metaIndex_);
}

}  // namespace gh::nrbf
