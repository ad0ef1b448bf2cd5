#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Fields.h"

namespace kivo {

struct LanguageTextData {
  std::string sceneName;
  std::vector<std::string> textData;
  void Bind(engine::Fields& f) {
    f("sceneName", sceneName);
    f("textData", textData);
  }
};

struct TextData {
  std::vector<LanguageTextData> data;
  void Bind(engine::Fields& f) { f("data", data); }
  // Adds the text under the scene once; true when it was new.
  bool Add(std::string_view text, std::string_view sceneName);
};

struct TextDataOther {
  std::vector<std::string> data;
  void Bind(engine::Fields& f) { f("data", data); }
  bool Add(std::string_view text);
};

// The text harvest: every text the game shows, collected while GameSettings::pushDataToTalkingBubble is
// on. The assets only grow for the life of the process; `changed` marks that they gained something.
class TextDataTalkingBubbleScriptable : public engine::Asset {
 public:
  void Bind(engine::Fields& f) override { f("languageTextData", languageTextData); }
  void SetData(std::string_view text, std::string_view sceneName) {
    if (languageTextData.Add(text, sceneName)) changed = true;
  }
  TextData languageTextData;
  bool changed = false;
};

class TextDataUIButtonsScriptable : public engine::Asset {
 public:
  void Bind(engine::Fields& f) override { f("languageTextData", languageTextData); }
  void SetData(std::string_view text, std::string_view sceneName) {
    if (languageTextData.Add(text, sceneName)) changed = true;
  }
  TextData languageTextData;
  bool changed = false;
};

class TextDataOtherTextScriptable : public engine::Asset {
 public:
  void Bind(engine::Fields& f) override { f("languageTextData", languageTextData); }
  void SetData(std::string_view text) {
    if (languageTextData.Add(text)) changed = true;
  }
  TextDataOther languageTextData;
  bool changed = false;
};

// Authoring holder with no run-time behaviour.
class JsonFileCreator : public engine::Asset {
 public:
  void Bind(engine::Fields& f) override {
    f("talkingBubbleData", talkingBubbleData);
    f("UIButtonData", UIButtonData);
    f("otherTextData", otherTextData);
  }
  std::shared_ptr<TextDataTalkingBubbleScriptable> talkingBubbleData;
  std::shared_ptr<TextDataUIButtonsScriptable> UIButtonData;
  std::shared_ptr<TextDataOtherTextScriptable> otherTextData;
};

}  // namespace kivo
