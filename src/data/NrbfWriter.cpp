/*
 * Appends typed records to the caller's byte vector. Each record method puts out a one-byte record
 * type and then its fields through the number, string and raw-byte helpers, which all end in that
 * one buffer. Nothing about ids, counts or order is remembered between calls, so the caller must
 * issue records in stream order: the header first, a library ahead of the class that names it,
 * member values straight after their class record, and the message end last.
 */
#include "data/NrbfWriter.h"

#include <bit>
#include <cstring>
#include <type_traits>

namespace gh::nrbf {
namespace {

// Shifts instead of copying memory, so the bytes do not depend on the host: 0x01020304 goes out as
// 04 03 02 01.
template <class T>
void PutLittleEndian(std::vector<uint8_t>& out, T v) {
  static_assert(std::is_integral_v<T>);
  using U = std::make_unsigned_t<T>;
  U u = static_cast<U>(v);
  for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

}  // namespace

const char* ToString(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Boolean: return "Boolean";
    case PrimitiveType::Byte: return "Byte";
    case PrimitiveType::Char: return "Char";
    case PrimitiveType::Decimal: return "Decimal";
    case PrimitiveType::Double: return "Double";
    case PrimitiveType::Int16: return "Int16";
    case PrimitiveType::Int32: return "Int32";
    case PrimitiveType::Int64: return "Int64";
    case PrimitiveType::SByte: return "SByte";
    case PrimitiveType::Single: return "Single";
    case PrimitiveType::TimeSpan: return "TimeSpan";
    case PrimitiveType::DateTime: return "DateTime";
    case PrimitiveType::UInt16: return "UInt16";
    case PrimitiveType::UInt32: return "UInt32";
    case PrimitiveType::UInt64: return "UInt64";
    case PrimitiveType::Null: return "Null";
    case PrimitiveType::String: return "String";
  }
  // Reached only by a value outside the cases above, such as one cast from a byte. With no default
  // case, compilers can warn when a new enumerator lacks a name here.
  return "unknown";
}

void NrbfWriter::Int32(int32_t v) { PutLittleEndian(out_, v); }
void NrbfWriter::Int64(int64_t v) { PutLittleEndian(out_, v); }
void NrbfWriter::Single(float v) {
  uint32_t bits;
  // Copies the bit pattern, because a cast would convert the number: 1.0f becomes 0x3F800000 and
  // goes out as 00 00 80 3F.
  std::memcpy(&bits, &v, sizeof bits);
  PutLittleEndian(out_, bits);
}

void NrbfWriter::Double(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  PutLittleEndian(out_, bits);
}

void NrbfWriter::Bytes(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  out_.insert(out_.end(), p, p + size);
}

void NrbfWriter::String(std::string_view s) {
  // Seven bits per byte, low bits first; the top bit says another byte follows.
  uint32_t n = static_cast<uint32_t>(s.size());
  // A length of 300 (0x12C) gives AC, which is its low seven bits with the top bit set, and then
  // 02. Lengths below 128 skip the loop and take one byte.
  while (n >= 0x80) {
    Byte(static_cast<uint8_t>(n | 0x80));
    n >>= 7;
  }
  Byte(static_cast<uint8_t>(n));
  Bytes(s.data(), s.size());
}

void NrbfWriter::Header(int32_t rootId, int32_t headerId) {
  Record(RecordType::SerializedStreamHeader);
  Int32(rootId);
  Int32(headerId);
  Int32(1);  // major version
  Int32(0);  // minor version
}

void NrbfWriter::Library(int32_t libraryId, std::string_view name) {
  Record(RecordType::BinaryLibrary);
  Int32(libraryId);
  String(name);
}

void NrbfWriter::ClassWithMembersAndTypes(int32_t objectId, std::string_view className, std::span<const Member> members,
                                          int32_t libraryId) {
  Record(libraryId < 0 ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
  Int32(objectId);
  String(className);
  Int32(static_cast<int32_t>(members.size()));
  // The format wants three separate runs, not one entry per member: all names, then all type
  // bytes, then the extra type details. Merging these loops would break the layout.
  for (const Member& m : members) String(m.name);
  for (const Member& m : members) Byte(static_cast<uint8_t>(m.type));
  for (const Member& m : members) {
    switch (m.type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: Byte(static_cast<uint8_t>(m.primitive)); break;
      case BinaryType::SystemClass: String(m.className); break;
      case BinaryType::Class:
        String(m.className);
        Int32(m.libraryId);
        break;
      // The remaining kinds have no extra details, so they take no bytes in this run.
      default: break;
    }
  }
  // Comes last in the record, and only for the record type that has a library; the system form
  // ends with the member details.
  if (libraryId >= 0) Int32(libraryId);
}

// Reuses the member names and types of the earlier class record whose object id is metadataId, so
// only the values need to follow.
void NrbfWriter::ClassWithId(int32_t objectId, int32_t metadataId) {
  Record(RecordType::ClassWithId);
  Int32(objectId);
  Int32(metadataId);
}

void NrbfWriter::MemberReference(int32_t id) {
  Record(RecordType::MemberReference);
  Int32(id);
}

void NrbfWriter::ObjectNull() { Record(RecordType::ObjectNull); }

void NrbfWriter::ObjectNulls(int32_t count) {
  // The short form holds the count in one byte: 255 nulls take two bytes, 256 take five.
  if (count < 256) {
    Record(RecordType::ObjectNullMultiple256);
    Byte(static_cast<uint8_t>(count));
  } else {
    Record(RecordType::ObjectNullMultiple);
    Int32(count);
  }
}

void NrbfWriter::MemberPrimitiveTyped(int32_t v) {
  Record(RecordType::MemberPrimitiveTyped);
  Byte(static_cast<uint8_t>(PrimitiveType::Int32));
  Int32(v);
}

void NrbfWriter::ObjectString(int32_t objectId, std::string_view value) {
  Record(RecordType::BinaryObjectString);
  Int32(objectId);
  String(value);
}

// The elements follow a ten-byte head: record type, id at offset 1, length at 5, element type at
// 9. PlayerDataCodec.cpp reads and writes these same offsets by hand.
void NrbfWriter::ArrayOfInt32(int32_t objectId, std::span<const int32_t> values) {
  Record(RecordType::ArraySinglePrimitive);
  Int32(objectId);
  Int32(static_cast<int32_t>(values.size()));
  Byte(static_cast<uint8_t>(PrimitiveType::Int32));
  if constexpr (std::endian::native == std::endian::little) {
    Bytes(values.data(), values.size() * sizeof(int32_t));
  } else {
    for (int32_t v : values) Int32(v);
  }
}

void NrbfWriter::ArrayOfSingle(int32_t objectId, std::span<const float> values) {
  Record(RecordType::ArraySinglePrimitive);
  Int32(objectId);
  Int32(static_cast<int32_t>(values.size()));
  Byte(static_cast<uint8_t>(PrimitiveType::Single));
  if constexpr (std::endian::native == std::endian::little) {
    Bytes(values.data(), values.size() * sizeof(float));
  } else {
    for (float v : values) Single(v);
  }
}

void NrbfWriter::ArrayOfBoolean(int32_t objectId, const std::vector<bool>& values) {
  Record(RecordType::ArraySinglePrimitive);
  Int32(objectId);
  Int32(static_cast<int32_t>(values.size()));
  Byte(static_cast<uint8_t>(PrimitiveType::Boolean));
  // A vector<bool> has no plain array of bools to copy from, so each element goes out as its own
  // byte.
  for (bool v : values) Byte(v ? 1 : 0);
}

void NrbfWriter::MessageEnd() { Record(RecordType::MessageEnd); }

}  // namespace gh::nrbf
