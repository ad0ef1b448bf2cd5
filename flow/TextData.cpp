/*
 * Collects texts without duplicates, either grouped by scene name or in one flat list, in the
 * order they first arrive.
 */
#include "flow/TextData.h"

#include <algorithm>

namespace kivo {

bool TextData::Add(std::string_view text, std::string_view sceneName) {
  auto entry =
      std::find_if(data.begin(), data.end(), [&](const LanguageTextData& d) { return d.sceneName == sceneName; });
  if (entry == data.end()) {
    data.push_back(LanguageTextData{std::string(sceneName), {}});
    // push_back may reallocate the vector and invalidate entry, so it is taken again from the new
    // last element.
    entry = data.end() - 1;
  }
  auto& texts = entry->textData;
  if (std::find(texts.begin(), texts.end(), text) != texts.end()) return false;
  texts.emplace_back(text);
  return true;
}

bool TextDataOther::Add(std::string_view text) {
  if (std::find(data.begin(), data.end(), text) != data.end()) return false;
  data.emplace_back(text);
  return true;
}

}  // namespace kivo
