#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Fields.h"
#include "platform/engine/JsonFields.h"

namespace kivo {

// Plain records (anything with `Bind(engine::Fields&)`) as JSON or XML text, and record files under the
// data folder. Parsing never throws; a text that is not the record is logged and answers nullopt.
class RecordText {
 public:
  enum class Kind { Json, Xml };

  template <typename T>
  static std::string ToJson(const T& object) {
    engine::Json out = engine::Json::object();
    engine::JsonFieldWriter writer(out, nullptr);
    T copy = object;  // Bind is the one field list for reading and writing, so it is not const
    copy.Bind(writer);
    return out.dump();
  }

  template <typename T>
  static std::optional<T> FromJson(std::string_view text) {
    engine::Json doc = ParseJson(text);
    if (!doc.is_object()) return std::nullopt;
    T record{};
    engine::JsonFieldReader reader(doc, nullptr);
    record.Bind(reader);
    if (!reader.ok()) {
      ReportReadErrors(reader.errors().front());
      return std::nullopt;
    }
    return record;
  }

  // The root element is named after the record (`T::kRecordName`, else "Record").
  template <typename T>
  static std::string ToXml(const T& object) {
    auto writer = NewXmlWriter(RootName<T>());
    T copy = object;
    copy.Bind(*writer);
    return FinishXml(*writer);
  }

  template <typename T>
  static std::optional<T> FromXml(std::string_view text) {
    auto reader = NewXmlReader(text, RootName<T>());
    if (!reader) return std::nullopt;
    T record{};
    record.Bind(*reader);
    if (!XmlReadOk(*reader)) return std::nullopt;
    return record;
  }

  // Record file names are letters, digits, '-' and '_' only, so a name can never leave its folder.
  static bool IsSafeFileName(std::string_view name);
  // <data path>/JSON/<name>.json or <data path>/XML/<name>.xml; nullopt when the name is refused.
  static std::optional<std::string> RecordPath(std::string_view name, Kind kind);
  // Missing file: nullopt, nothing logged.
  static std::optional<std::string> ReadRecordFile(std::string_view name, Kind kind);
  static bool WriteRecordFile(std::string_view name, Kind kind, std::string_view text);

  static engine::Json ParseJson(std::string_view text);

 private:
  template <typename T>
  static std::string_view RootName() {
    if constexpr (requires { T::kRecordName; }) {
      return T::kRecordName;
    } else {
      return "Record";
    }
  }
  static void ReportReadErrors(const std::string& first);
  static std::unique_ptr<engine::Fields> NewXmlWriter(std::string_view root);
  static std::string FinishXml(engine::Fields& writer);
  static std::unique_ptr<engine::Fields> NewXmlReader(std::string_view text, std::string_view root);
  static bool XmlReadOk(engine::Fields& reader);
};

}  // namespace kivo
