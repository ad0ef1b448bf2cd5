#pragma once

#include <thrift/protocol/TBinaryProtocol.h>

#include <cstdint>
#include <string>

namespace kivo {

// Thrift's binary protocol, refusing a type byte that names no Thrift type (or a message type that none
// is) before it becomes one: a damaged answer is a protocol error, never an enum value out of range. Our
// backend always writes the versioned message header, so an unversioned one is refused too.
template <class Transport>
class CheckedBinaryProtocolT final : public apache::thrift::protocol::TBinaryProtocolT<Transport> {
  using Base = apache::thrift::protocol::TBinaryProtocolT<Transport>;
  using TType = apache::thrift::protocol::TType;
  using TMessageType = apache::thrift::protocol::TMessageType;
  using TProtocolException = apache::thrift::protocol::TProtocolException;

 public:
  using Base::Base;

  uint32_t readMessageBegin_virt(std::string& name, TMessageType& messageType, int32_t& seqid) override {
    int32_t header = 0;
    uint32_t result = this->readI32(header);
    if (header >= 0 || (header & Base::VERSION_MASK) != Base::VERSION_1)
      throw TProtocolException(TProtocolException::BAD_VERSION, "Bad version identifier");
    const int32_t type = header & 0xff;
    if (type < apache::thrift::protocol::T_CALL || type > apache::thrift::protocol::T_ONEWAY)
      throw TProtocolException(TProtocolException::INVALID_DATA, "unknown message type " + std::to_string(type));
    messageType = static_cast<TMessageType>(type);
    result += this->readString(name);
    result += this->readI32(seqid);
    return result;
  }

  uint32_t readFieldBegin_virt(std::string&, TType& fieldType, int16_t& fieldId) override {
    int8_t type = 0;
    uint32_t result = this->readByte(type);
    fieldType = Checked(type);
    if (fieldType == apache::thrift::protocol::T_STOP) {
      fieldId = 0;
      return result;
    }
    return result + this->readI16(fieldId);
  }

  uint32_t readMapBegin_virt(TType& keyType, TType& valType, uint32_t& size) override {
    int8_t key = 0, value = 0;
    uint32_t result = this->readByte(key);
    result += this->readByte(value);
    keyType = Checked(key);
    valType = Checked(value);
    result += ReadSize(size);
    apache::thrift::protocol::TMap map(keyType, valType, size);
    this->checkReadBytesAvailable(map);
    return result;
  }

  uint32_t readListBegin_virt(TType& elemType, uint32_t& size) override {
    return ReadElements<apache::thrift::protocol::TList>(elemType, size);
  }
  uint32_t readSetBegin_virt(TType& elemType, uint32_t& size) override {
    return ReadElements<apache::thrift::protocol::TSet>(elemType, size);
  }

  // Thrift's skip reads through the concrete protocol's own readers, past the checks above: skip
  // through the virtual ones, so an unknown field holding a damaged container is refused too.
  uint32_t skip_virt(TType type) override {
    return apache::thrift::protocol::skip(static_cast<apache::thrift::protocol::TProtocol&>(*this), type);
  }

 private:
  static TType Checked(int8_t byte) {
    switch (byte) {
      case apache::thrift::protocol::T_STOP:
      case apache::thrift::protocol::T_BOOL:
      case apache::thrift::protocol::T_BYTE:
      case apache::thrift::protocol::T_DOUBLE:
      case apache::thrift::protocol::T_I16:
      case apache::thrift::protocol::T_I32:
      case apache::thrift::protocol::T_I64:
      case apache::thrift::protocol::T_STRING:
      case apache::thrift::protocol::T_STRUCT:
      case apache::thrift::protocol::T_MAP:
      case apache::thrift::protocol::T_SET:
      case apache::thrift::protocol::T_LIST:
        return static_cast<TType>(byte);
      default:
        throw TProtocolException(TProtocolException::INVALID_DATA, "unknown type byte " + std::to_string(byte));
    }
  }

  // The element type and count of a list or a set.
  template <typename Container>
  uint32_t ReadElements(TType& elemType, uint32_t& size) {
    int8_t element = 0;
    uint32_t result = this->readByte(element);
    elemType = Checked(element);
    result += ReadSize(size);
    Container container(elemType, size);
    this->checkReadBytesAvailable(container);
    return result;
  }

  uint32_t ReadSize(uint32_t& size) {
    int32_t count = 0;
    uint32_t result = this->readI32(count);
    if (count < 0) throw TProtocolException(TProtocolException::NEGATIVE_SIZE);
    if (this->container_limit_ && count > this->container_limit_)
      throw TProtocolException(TProtocolException::SIZE_LIMIT);
    size = static_cast<uint32_t>(count);
    return result;
  }
};

}  // namespace kivo
