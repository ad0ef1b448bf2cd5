#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "flow/RecordText.h"

namespace kivo {

// The game's saved progress over the preference store, plus the few values that live only for the
// process (the resume flag, the last self-care scene and the A/B values read at start-up).
// Every member is static; main thread only.
class StaticData {
 public:
  // --- Run-time values (never saved) ---
  static inline bool isStarted = false;
  static inline std::string lastScene;
  static inline int noThanksDelay = 3;
  static inline bool babyBoyFirst = true;
  static inline bool showTellMomTooButton = true;
  // Back to the values of a fresh process (tests).
  static void ResetRunTimeValues();

  // --- Saved values ---
  static int GetLevel();
  static void SetLevel(int level);
  static std::string GetLastScene();
  static void SetLastScene(std::string_view scene);
  // The level and the scene to resume in one commit of the store: no crash can leave one without the other.
  static void SetProgress(int level, std::string_view scene);
  // The level end last reported, in one commit: a start that finds the progress still at that level and
  // scene knows the run stopped on its ending before moving on.
  static void SetReportedLevelEnd(int level, std::string_view scene);
  static bool IsReportedLevelEnd(int level, std::string_view scene);
  static int GetCoins();
  static void SetCoins(int coins);
  static int GetPaintedColor();
  static void SetPaintedColor(int color);
  static bool IsOnOff(std::string_view key, std::string_view defaultValue);
  static void SetOnOff(std::string_view key, std::string_view value);
  static void UpdateBabyBoyFirstPref();
  static int PuppySceneLoadCount();
  static void SetPuppySceneLoadCount(int count);
  static bool IsPuppyRewarded(int id);
  static void SetIsPuppyRewarded(std::string_view value, int id);
  static int UniqueIdSceneCounter(std::string_view scene);
  static void SetUniqueIdSceneCounter(std::string_view scene, int value);
  static void SetDynamicScene(std::string_view scene);
  static void SetSelfCareDynamicScene(std::string_view scene);
  static std::string GetSelfCareDyanimicScene();

  // --- Plain records as JSON or XML text and files ---
  template <typename T>
  static std::string LoadFromObjToString(const T& object) {
    return RecordText::ToJson(object);
  }
  // False (object unchanged, a line logged) when the text is not a record.
  template <typename T>
  static bool LoadFromString(T& object, std::string_view json) {
    std::optional<T> parsed = RecordText::FromJson<T>(json);
    if (!parsed) return false;
    object = std::move(*parsed);
    return true;
  }
  template <typename T>
  static bool LoadJsonValue(T& object, std::string_view json) {
    if (json.empty()) return false;
    return LoadFromString(object, json);
  }
  template <typename T>
  static bool LoadFromJson(T& object, std::string_view fileName) {
    auto text = RecordText::ReadRecordFile(fileName, RecordText::Kind::Json);
    return text && LoadFromString(object, *text);
  }
  template <typename T>
  static bool SetToJson(const T& object, std::string_view fileName) {
    return RecordText::WriteRecordFile(fileName, RecordText::Kind::Json, RecordText::ToJson(object));
  }
  template <typename T>
  static bool LoadFromXml(T& object, std::string_view fileName) {
    auto text = RecordText::ReadRecordFile(fileName, RecordText::Kind::Xml);
    if (!text) return false;
    std::optional<T> parsed = RecordText::FromXml<T>(*text);
    if (!parsed) return false;
    object = std::move(*parsed);
    return true;
  }
  template <typename T>
  static bool SetToXml(const T& object, std::string_view fileName) {
    return RecordText::WriteRecordFile(fileName, RecordText::Kind::Xml, RecordText::ToXml(object));
  }
};

}  // namespace kivo
