#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "data/Nrbf.h"

namespace gh::nrbf {

// Appends MS-NRBF records to a byte buffer: little-endian numbers and
// length-prefixed strings (7-bit encoded length, UTF-8 bytes). The same calls
// always give the same bytes.
class NrbfWriter {
 public:
  explicit NrbfWriter(std::vector<uint8_t>& out) : out_(out) {}

  // One member of a class record with member types.
  struct Member {
    std::string_view name;
    BinaryType type = BinaryType::Primitive;
    PrimitiveType primitive = PrimitiveType::Int32;  // for Primitive and PrimitiveArray
    std::string_view className = {};                 // for SystemClass and Class
    int32_t libraryId = 0;                           // for Class
  };

  void Byte(uint8_t v) { out_.push_back(v); }
  void Record(RecordType t) { Byte(static_cast<uint8_t>(t)); }
  void Int32(int32_t v);
  void Int64(int64_t v);
  void Single(float v);
  void Double(double v);
  void Bytes(const void* data, size_t size);
  void String(std::string_view s);  // length-prefixed

  void Header(int32_t rootId, int32_t headerId = -1);
  void Library(int32_t libraryId, std::string_view name);
  // Record type ClassWithMembersAndTypes (libraryId given) or
  // SystemClassWithMembersAndTypes (libraryId < 0).
  void ClassWithMembersAndTypes(int32_t objectId, std::string_view className, std::span<const Member> members,
                                int32_t libraryId);
  void ClassWithId(int32_t objectId, int32_t metadataId);
  void MemberReference(int32_t id);
  void ObjectNull();
  void ObjectNulls(int32_t count);  // the short form below 256
  void MemberPrimitiveTyped(int32_t v);
  void ObjectString(int32_t objectId, std::string_view value);
  void ArrayOfInt32(int32_t objectId, std::span<const int32_t> values);
  void ArrayOfSingle(int32_t objectId, std::span<const float> values);
  void ArrayOfBoolean(int32_t objectId, const std::vector<bool>& values);
  void MessageEnd();

 private:
  std::vector<uint8_t>& out_;
};

}  // namespace gh::nrbf
