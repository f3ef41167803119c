#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/Nrbf.h"

namespace gh::nrbf {

// Reads one MS-NRBF stream, from its header to its message end, as any standard
// writer of the format may lay it out, and keeps what a caller needs to bind
// the root object: the root's class name, its members by name, and the
// primitive arrays of the stream. Nothing in the stream is instantiated; other
// objects are only walked over.
//
// Safety: every count and length is checked against the bytes actually left
// before anything is reserved or looped over, nested records are limited in
// depth, and runs of nulls are skipped in one step, so work and memory stay in
// proportion to the input. String views and pointers point into the input,
// which must outlive the reader's results.
class NrbfReader {
 public:
  // A member value of the root object.
  struct Value {
    enum class Kind : uint8_t { Null, Primitive, Reference };
    Kind kind = Kind::Null;
    PrimitiveType primitive = PrimitiveType::Null;  // Primitive: its type
    const uint8_t* data = nullptr;                  // Primitive: its little-endian bytes
    int32_t id = 0;                                 // Reference: the object it names
  };
  struct Member {
    std::string_view name;
    Value value;
  };
  // A single-dimension, zero-based array of fixed-size primitives.
  struct PrimitiveArray {
    PrimitiveType type = PrimitiveType::Null;
    int32_t length = 0;
    const uint8_t* data = nullptr;  // length elements, little-endian
  };
  enum class ObjectKind : uint8_t { Missing, PrimitiveArray, Class, String, OtherArray };

  // False with a one-line reason when the bytes are not one well-formed stream
  // whose root object is a class.
  bool Parse(const uint8_t* data, size_t size, std::string* error);

  // What a profile can hold, far beyond what it does (one class of 27 members,
  // a score of arrays): past these a stream is refused before memory is sized
  // by what it declares.
  static constexpr uint32_t kMaxMembers = 1024;
  static constexpr size_t kMaxObjects = 65536;

  std::string_view RootClassName() const { return rootClassName_; }
  const std::vector<Member>& RootMembers() const { return rootMembers_; }
  // What object `id` is; fills `array` when it is a primitive array.
  ObjectKind Find(int32_t id, PrimitiveArray* array) const;
  // Gives back the memory a large stream needed; a reader kept for reuse keeps
  // only what small streams need.
  void Trim();

 private:
  struct Object {
    int32_t id;
    ObjectKind kind;
    PrimitiveType type;
    int32_t length;
    uint32_t offset;  // start of a primitive array's elements
  };
  struct MemberType {
    BinaryType binary;
    PrimitiveType primitive;
  };
  struct ClassMeta {
    int32_t objectId;
    std::string_view name;
    uint32_t memberCount;
    uint32_t firstType;    // index into types_ (typed classes)
    uint32_t namesOffset;  // where the member names start in the input
    bool typed;
  };

  bool Fail(const char* what);
  bool Fail(const std::string& what);
  bool Truncated(size_t n);
  bool Need(size_t n) { return n <= Left() || Truncated(n); }
  bool ReadByte(uint8_t* v) {
    if (!Need(1)) return false;
    *v = *p_++;
    return true;
  }
  bool ReadInt32(int32_t* v) {
    if (!Need(4)) return false;
    *v = static_cast<int32_t>(static_cast<uint32_t>(p_[0]) | static_cast<uint32_t>(p_[1]) << 8 |
                              static_cast<uint32_t>(p_[2]) << 16 | static_cast<uint32_t>(p_[3]) << 24);
    p_ += 4;
    return true;
  }
  bool ReadCount(int32_t* v, size_t minBytesEach, const char* what);
  bool ReadString(std::string_view* s);
  bool SkipPrimitive(PrimitiveType t, const uint8_t** at);
  bool SkipPrimitives(PrimitiveType t, int64_t count);
  bool ReadPrimitiveType(PrimitiveType* t);
  bool ReadAdditionalInfo(BinaryType binary, PrimitiveType* primitive);
  bool ReadMemberTypes(uint32_t count);
  bool ReadClass(RecordType type, int depth, int32_t* id);
  bool ReadArray(RecordType type, int depth, int32_t* id);
  bool ReadElements(int64_t count, int depth);
  bool ReadValueRecord(int depth, Value* value, int64_t* nulls);
  bool ReadLibrary();
  bool AddObject(int32_t id, ObjectKind kind, PrimitiveType type = PrimitiveType::Null, int32_t length = 0,
                 uint32_t offset = 0);
  const ClassMeta* FindMeta(int32_t objectId) const;
  void CaptureRootNames(const ClassMeta& meta);
  size_t Left() const { return static_cast<size_t>(end_ - p_); }
  size_t Offset() const { return static_cast<size_t>(p_ - begin_); }

  const uint8_t* begin_ = nullptr;
  const uint8_t* p_ = nullptr;
  const uint8_t* end_ = nullptr;
  std::string* error_ = nullptr;
  int32_t rootId_ = 0;
  bool rootFound_ = false;
  std::string_view rootClassName_;
  std::vector<Member> rootMembers_;
  std::vector<Object> objects_;
  std::vector<ClassMeta> metas_;
  std::vector<MemberType> types_;
  std::unordered_map<int32_t, uint32_t> metaIndex_;  // built once there are many classes
};

}  // namespace gh::nrbf
