/*
 * Declares the two directions of JSON field transfer and the interfaces they use for references. A
 * class lists its fields once against Fields, and passing a reader or a writer decides whether the
 * values are loaded or saved. What a reference looks like in the file is left to ReferenceResolver
 * and ReferenceWriter, so neither field class needs to know it. After reading, the caller checks
 * ok() and errors(), because a bad field does not throw or end the pass.
 */
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/Fields.h"

namespace engine {

using Json = nlohmann::ordered_json;

// Turns the values that reference fields hold in a file into live targets.
class ReferenceResolver {
 public:
  virtual ~ReferenceResolver() = default;
  // Null with `error` set when the value names nothing.
  virtual Object* ResolveObject(const Json& value, bool wantsGameObject, std::string& error) = 0;
  // An empty result means failure; an error left blank is replaced by the reader's general
  // message.
  virtual std::shared_ptr<Asset> ResolveAsset(const Json& value, std::string& error) = 0;
};

// And the other way round, for writing.
class ReferenceWriter {
 public:
  virtual ~ReferenceWriter() = default;
  // The reader hands the result back to ResolveObject, so both sides must agree on its form.
  virtual Json WriteObject(Object* target) = 0;
  virtual Json WriteAsset(const std::shared_ptr<Asset>& asset) = 0;
};

// Reads fields from a JSON object; absent members leave the field as it is.
// Every problem is collected with the field's path, so the caller can refuse the whole load.
class JsonFieldReader final : public Fields {
 public:
  // Keeps a pointer to node, which must outlive the reader and stay unchanged meanwhile. A null
  // resolver is allowed as long as no reference field has a value.
  JsonFieldReader(const Json& node, ReferenceResolver* resolver);

  void Value(std::string_view name, bool& v) override;
  void Value(std::string_view name, int& v) override;
  void Value(std::string_view name, int64_t& v) override;
  void Value(std::string_view name, float& v) override;
  void Value(std::string_view name, double& v) override;
  void Value(std::string_view name, std::string& v) override;
  void Value(std::string_view name, Vec2& v) override;
  void Value(std::string_view name, Vec3& v) override;
  void Value(std::string_view name, Vec4& v) override;
  void Value(std::string_view name, Quat& v) override;
  void Value(std::string_view name, Color& v) override;
  void Enum(std::string_view name, int& v, std::span<const std::string_view> names) override;
  void Reference(std::string_view name, RefSlot& slot) override;
  void AssetReference(std::string_view name, AssetSlot& slot) override;
  bool BeginObject(std::string_view name) override;
  void EndObject() override;
  bool BeginList(std::string_view name, size_t& count) override;
  void BeginElement(size_t index) override;
  void EndElement() override;
  void EndList() override;
  bool IsReading() const override { return true; }

  const std::vector<std::string>& errors() const { return _errors; }
  // Covers all fields read so far, so it is meaningful once the whole pass is over.
  bool ok() const { return _errors.empty(); }

 private:
  // The pointer leads into the caller's tree and is not owned.
  const Json* Member(std::string_view name);
  std::string PathOf(std::string_view name) const;
  void Fail(std::string_view name, std::string_view what);
  // Returns false for both an absent and a bad member; only the bad one adds an error.
  template <typename T>
  bool Number(std::string_view name, T& out);
  bool Floats(std::string_view name, float* out, size_t n);

  // Starts with the root node, so it is one entry longer than _path; the two are pushed and popped
  // together.
  std::vector<const Json*> _stack;
  std::vector<std::string> _path;
  ReferenceResolver* _resolver;
  std::vector<std::string> _errors;
};

// Writes fields into a JSON tree owned by the caller, in the order in which they are first named.
class JsonFieldWriter final : public Fields {
 public:
  // A null writer is allowed: object references then become null and assets are written by their
  // path.
  JsonFieldWriter(Json& out, ReferenceWriter* writer);

  void Value(std::string_view name, bool& v) override;
  void Value(std::string_view name, int& v) override;
  void Value(std::string_view name, int64_t& v) override;
  void Value(std::string_view name, float& v) override;
  void Value(std::string_view name, double& v) override;
  void Value(std::string_view name, std::string& v) override;
  void Value(std::string_view name, Vec2& v) override;
  void Value(std::string_view name, Vec3& v) override;
  void Value(std::string_view name, Vec4& v) override;
  void Value(std::string_view name, Quat& v) override;
  void Value(std::string_view name, Color& v) override;
  void Enum(std::string_view name, int& v, std::span<const std::string_view> names) override;
  void Reference(std::string_view name, RefSlot& slot) override;
  void AssetReference(std::string_view name, AssetSlot& slot) override;
  bool BeginObject(std::string_view name) override;
  void EndObject() override;
  bool BeginList(std::string_view name, size_t& count) override;
  void BeginElement(size_t index) override;
  void EndElement() override;
  void EndList() override;
  bool IsReading() const override { return false; }

 private:
  Json& Slot(std::string_view name);
  // Only the top node gains members while it is open. A parent that grew could move its children
  // in memory and leave the pointers above it dangling.
  std::vector<Json*> _stack;
  ReferenceWriter* _writer;
};

}  // namespace engine
