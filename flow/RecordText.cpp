/*
 * Turns plain records into XML text and back through the engine's Fields interface, and moves
 * record files to and from disk. To save, a record is bound to the object from NewXmlWriter,
 * FinishXml returns the text and WriteRecordFile stores it; to load, ReadRecordFile, NewXmlReader,
 * the bind and XmlReadOk follow in that order. Writer and reader both keep their place on a stack
 * of elements that Begin calls push and End calls pop, so these calls must pair up. JSON records
 * share only the file handling and have their own parse step.
 */
#include "flow/RecordText.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/storage/FileStorage.h"

namespace kivo {

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

constexpr const char* kItem = "Item";

// Joins n floats with single spaces. The classic locale keeps the decimal point a dot whatever the
// global locale is, so a file written under one locale reads under another.
std::string FloatsText(const float* v, size_t n) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  for (size_t i = 0; i < n; ++i) out << (i ? " " : "") << v[i];
  return out.str();
}

// Fails as soon as one of the n numbers is missing or malformed; earlier elements of out may have
// been written by then, so callers pass a scratch buffer.
bool ParseFloats(const char* text, float* out, size_t n) {
  if (!text) return false;
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  for (size_t i = 0; i < n; ++i)
    if (!(in >> out[i])) return false;
  return true;
}

// Writes a record as nested elements: one element per field, list elements as <Item>.
class XmlFieldWriter final : public engine::Fields {
 public:
  explicit XmlFieldWriter(std::string_view root) {
    _doc.InsertEndChild(_doc.NewDeclaration());
    // The name is copied into a std::string first because a string_view need not end in a null,
    // which tinyxml2 expects.
    _stack.push_back(_doc.NewElement(std::string(root).c_str()));
    _doc.InsertEndChild(_stack.back());
  }
  std::string Text() {
    tinyxml2::XMLPrinter printer;
    _doc.Print(&printer);
    return printer.CStr();
  }

  void Value(std::string_view name, bool& v) override { Put(name, v ? "true" : "false"); }
  void Value(std::string_view name, int& v) override { Put(name, std::to_string(v)); }
  void Value(std::string_view name, int64_t& v) override { Put(name, std::to_string(v)); }
  void Value(std::string_view name, float& v) override { Put(name, FloatsText(&v, 1)); }
  void Value(std::string_view name, double& v) override {
    char buf[64];
    // to_chars ignores the locale and gives the shortest text that reads back as the same double.
    // It adds no terminating null, so the string is built from r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    Put(name, std::string(buf, r.ptr));
  }
  void Value(std::string_view name, std::string& v) override { Put(name, v); }
  // The vector is passed as a pointer to its first member, which relies on its floats lying next
  // to each other in memory.
  void Value(std::string_view name, engine::Vec2& v) override { Put(name, FloatsText(&v.x, 2)); }
  void Value(std::string_view name, engine::Vec3& v) override { Put(name, FloatsText(&v.x, 3)); }
  void Value(std::string_view name, engine::Vec4& v) override { Put(name, FloatsText(&v.x, 4)); }
  void Value(std::string_view name, engine::Quat& v) override {
    // Copied out by name to fix the stored order as x y z w, whatever the member order in memory.
    // The identity rotation is stored as 0 0 0 1.
    float q[4] = {v.x, v.y, v.z, v.w};
    Put(name, FloatsText(q, 4));
  }
  void Value(std::string_view name, engine::Color& v) override { Put(name, FloatsText(&v.r, 4)); }
  // Enums are stored as numbers and the name list is ignored, so changing the enumerators' values
  // changes what existing files mean.
  void Enum(std::string_view name, int& v, std::span<const std::string_view>) override { Put(name, std::to_string(v)); }
  // Plain records hold no scene references.
  void Reference(std::string_view, engine::RefSlot&) override {}
  void AssetReference(std::string_view, engine::AssetSlot&) override {}

  bool BeginObject(std::string_view name) override {
    // For an unnamed object inside a list this pushes the current item a second time, so that
    // EndObject and EndElement each have an entry to pop.
    _stack.push_back(Open(name));
    return true;
  }
  void EndObject() override { _stack.pop_back(); }
  bool BeginList(std::string_view name, size_t&) override {
    _stack.push_back(Open(name));
    return true;
  }
  // Each element adds its own Item child, so a list of two strings becomes the list's element with
  // two Item children, each holding one text.
  void BeginElement(size_t) override { _stack.push_back(_stack.back()->InsertNewChildElement(kItem)); }
  void EndElement() override { _stack.pop_back(); }
  void EndList() override { _stack.pop_back(); }
  bool IsReading() const override { return false; }

 private:
  // An element for `name`, or the current list item when the name is empty.
  XMLElement* Open(std::string_view name) {
    if (name.empty()) return _stack.back();
    return _stack.back()->InsertNewChildElement(std::string(name).c_str());
  }
  void Put(std::string_view name, const std::string& text) { Open(name)->SetText(text.c_str()); }

  // The document owns all the elements; the stack holds plain pointers into it.
  XMLDocument _doc;
  std::vector<XMLElement*> _stack;
};

// Reads what XmlFieldWriter writes; absent elements leave the field as it is.
class XmlFieldReader final : public engine::Fields {
 public:
  // On bad text or a wrong root the stack stays empty, so every later lookup finds nothing and the
  // record's fields keep their values.
  XmlFieldReader(std::string_view text, std::string_view root) {
    if (_doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
      _error = std::string("not XML: ") + _doc.ErrorStr();
      return;
    }
    XMLElement* top = _doc.RootElement();
    if (!top || std::string_view(top->Name()) != root) {
      _error = "the root element is not " + std::string(root);
      return;
    }
    _stack.push_back(top);
  }
  bool usable() const { return _error.empty(); }
  const std::string& error() const { return _error; }

  void Value(std::string_view name, bool& v) override {
    if (const char* t = TextOf(name)) {
      std::string_view s(t);
      // Only these two exact spellings are accepted; True or 1 counts as a bad value and leaves
      // the field alone.
      if (s == "true")
        v = true;
      else if (s == "false")
        v = false;
      else
        Fail(name);
    }
  }
  void Value(std::string_view name, int& v) override { Integer(name, v); }
  void Value(std::string_view name, int64_t& v) override { Integer(name, v); }
  void Value(std::string_view name, float& v) override { FloatsOf(name, &v, 1); }
  void Value(std::string_view name, double& v) override {
    if (const char* t = TextOf(name)) {
      std::string_view s(t);
      if (std::from_chars(s.data(), s.data() + s.size(), v).ec != std::errc()) Fail(name);
    }
  }
  void Value(std::string_view name, std::string& v) override {
    // An element that is present but empty sets the string to empty, while an absent one leaves
    // the default in place.
    if (XMLElement* e = Find(name)) v = e->GetText() ? e->GetText() : "";
  }
  void Value(std::string_view name, engine::Vec2& v) override { FloatsOf(name, &v.x, 2); }
  void Value(std::string_view name, engine::Vec3& v) override { FloatsOf(name, &v.x, 3); }
  void Value(std::string_view name, engine::Vec4& v) override { FloatsOf(name, &v.x, 4); }
  void Value(std::string_view name, engine::Quat& v) override {
    float q[4];
    // The constructor takes w first, whereas the text holds it last: 0 0 0 1 is read into q and
    // passed as 1, 0, 0, 0.
    if (FloatsOf(name, q, 4)) v = engine::Quat(q[3], q[0], q[1], q[2]);
  }
  void Value(std::string_view name, engine::Color& v) override { FloatsOf(name, &v.r, 4); }
  void Enum(std::string_view name, int& v, std::span<const std::string_view>) override { Integer(name, v); }
  void Reference(std::string_view, engine::RefSlot&) override {}
  void AssetReference(std::string_view, engine::AssetSlot&) override {}

  bool BeginObject(std::string_view name) override {
    XMLElement* e = Find(name);
    // Nothing is pushed when the element is absent, so EndObject may follow only a true return.
    // BeginList works the same way and then also leaves count untouched.
    if (!e) return false;
    _stack.push_back(e);
    return true;
  }
  void EndObject() override { _stack.pop_back(); }
  bool BeginList(std::string_view name, size_t& count) override {
    XMLElement* e = Find(name);
    if (!e) return false;
    // Lists can nest, so each open list has its own entry here, and EndList drops it together with
    // the stack entry.
    _items.emplace_back();
    for (XMLElement* i = e->FirstChildElement(kItem); i; i = i->NextSiblingElement(kItem)) _items.back().push_back(i);
    count = _items.back().size();
    _stack.push_back(e);
    return true;
  }
  void BeginElement(size_t index) override {
    auto& items = _items.back();
    // An index past the stored items pushes null: lookups under it find nothing, the element keeps
    // its defaults and EndElement still has an entry to pop.
    _stack.push_back(index < items.size() ? items[index] : nullptr);
  }
  void EndElement() override { _stack.pop_back(); }
  void EndList() override {
    _stack.pop_back();
    _items.pop_back();
  }
  bool IsReading() const override { return true; }

 private:
  // Looks only among the direct children of the current element and takes the first match; an
  // empty name means the current element itself, as for a plain value in a list.
  XMLElement* Find(std::string_view name) {
    XMLElement* top = _stack.empty() ? nullptr : _stack.back();
    if (!top) return nullptr;
    if (name.empty()) return top;
    return top->FirstChildElement(std::string(name).c_str());
  }
  const char* TextOf(std::string_view name) {
    XMLElement* e = Find(name);
    if (!e) return nullptr;
    // GetText is null for an empty element, so it becomes an empty string here; null is left to
    // mean that the element is absent.
    return e->GetText() ? e->GetText() : "";
  }
  template <typename I>
  void Integer(std::string_view name, I& v) {
    if (const char* t = TextOf(name)) {
      std::string_view s(t);
      // from_chars skips no leading spaces and leaves v unchanged when the text is no number or
      // does not fit the type, so a failed read keeps the old value.
      if (std::from_chars(s.data(), s.data() + s.size(), v).ec != std::errc()) Fail(name);
    }
  }
  bool FloatsOf(std::string_view name, float* out, size_t n) {
    const char* t = TextOf(name);
    if (!t) return false;
    // Parsed into a scratch buffer so that a short value changes nothing: 1 2 for a three-part
    // vector fails and the vector keeps all three parts.
    std::vector<float> tmp(n);
    if (!ParseFloats(t, tmp.data(), n)) {
      Fail(name);
      return false;
    }
    for (size_t i = 0; i < n; ++i) out[i] = tmp[i];
    return true;
  }
  void Fail(std::string_view name) {
    // Only the first error is kept. Reading goes on after it, so a record may be partly filled and
    // the caller has to ask XmlReadOk before using it.
    if (_error.empty()) _error = "bad value of " + std::string(name.empty() ? kItem : name);
  }

  XMLDocument _doc;
  std::vector<XMLElement*> _stack;
  std::vector<std::vector<XMLElement*>> _items;
  std::string _error;
};

}  // namespace

// Letters, digits, hyphen and underscore only. Dots and slashes are refused, so a name such as
// ../x cannot lead out of the record folder.
bool RecordText::IsSafeFileName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Each kind has its own folder and extension below the persistent data path: the name progress as
// JSON gives /JSON/progress.json there. A refused name is logged and gives no path.
std::optional<std::string> RecordText::RecordPath(std::string_view name, Kind kind) {
  if (!IsSafeFileName(name)) {
    engine::Log::Error("[StaticData] refused record file name '" + std::string(name) + "'");
    return std::nullopt;
  }
  const char* folder = kind == Kind::Json ? "/JSON/" : "/XML/";
  const char* ext = kind == Kind::Json ? ".json" : ".xml";
  return engine::Application::persistentDataPath() + folder + std::string(name) + ext;
}

std::optional<std::string> RecordText::ReadRecordFile(std::string_view name, Kind kind) {
  auto path = RecordPath(name, kind);
  // A missing file is an ordinary outcome, as before the first save, and is not logged here.
  if (!path || !std::filesystem::exists(*path)) return std::nullopt;
  return engine::FileStorage::Read(*path);
}

bool RecordText::WriteRecordFile(std::string_view name, Kind kind, std::string_view text) {
  auto path = RecordPath(name, kind);
  if (!path) return false;
  std::filesystem::path file(*path);
  // The folder has to exist before the file can be written, and on a first save it may not.
  if (!engine::FileStorage::MakeFolders(file.parent_path())) return false;
  return engine::FileStorage::WriteAtomic(file, text);
}

engine::Json RecordText::ParseJson(std::string_view text) {
  // With exceptions off, bad text gives a discarded value, which is returned as it is; callers
  // must test is_discarded before using it. The log shows at most the first 200 characters.
  engine::Json doc = engine::Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) engine::Log::Error("[StaticData] not JSON: " + std::string(text.substr(0, 200)));
  return doc;
}

void RecordText::ReportReadErrors(const std::string& first) {
  engine::Log::Error("[StaticData] record not read: " + first);
}

std::unique_ptr<engine::Fields> RecordText::NewXmlWriter(std::string_view root) {
  return std::make_unique<XmlFieldWriter>(root);
}

// The cast is unchecked, so writer must be the object that NewXmlWriter returned; XmlReadOk asks
// the same of a reader from NewXmlReader.
std::string RecordText::FinishXml(engine::Fields& writer) {
  return static_cast<XmlFieldWriter&>(writer).Text();
}

// Null means that the text or its root element was unusable. Bad field values show up only during
// the bind, so a reader that was returned still needs XmlReadOk afterwards.
std::unique_ptr<engine::Fields> RecordText::NewXmlReader(std::string_view text, std::string_view root) {
  auto reader = std::make_unique<XmlFieldReader>(text, root);
  if (!reader->usable()) {
    engine::Log::Error("[StaticData] XML record not read: " + reader->error());
    return nullptr;
  }
  return reader;
}

bool RecordText::XmlReadOk(engine::Fields& reader) {
  auto& r = static_cast<XmlFieldReader&>(reader);
  if (!r.usable()) engine::Log::Error("[StaticData] XML record not read: " + r.error());
  return r.usable();
}

}  // namespace kivo
