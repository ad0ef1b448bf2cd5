/*
 * Runs a level in which holding the finger drives a pencil along a list of lines. The first hold
 * while the help text shows sets startNow, and from then on the pencil moves from each line's
 * start point toward its end point. A line is left either by itself at its end or by a release
 * past the cross mark, and StartNextLine then sets up the next one. When the lines run out it
 * calls the level's EndSequence, which leads to the confetti, the continue button and the next
 * level.
 */
#include "levels/skill/ColorWithBaby/GameManager.h"

#include <cmath>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"

namespace ColorWithBaby {

namespace skill = kivo::skill;
using engine::Input;
using engine::Wait;

namespace {
// From this line on the pencil draws with a broader brush.
constexpr int kBroadLinesFrom = 9;
constexpr engine::Vec2 kBroadBrush{18.0f, 18.0f};
// How far above its point the cross mark shows.
constexpr float kCrossMarkLift = 0.05f;
}  // namespace

GameManager::GameManager() {
  Expose("LevelCompleted", &GameManager::LevelCompleted);
  Expose("EndSequence", &GameManager::EndSequence);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("helpText", helpText);
  f("drawOneByOne", drawOneByOne);
}

engine::Routine GameManager::StartSequence() {
  co_await skill::WhileActive(tapToPlay);
  skill::Show(helpText);
}

void GameManager::Update() {
  if (!Input::GetMouseButton(0) || !helpText || !helpText->activeSelf()) return;
  if (drawOneByOne) drawOneByOne->startNow = true;
  skill::Hide(helpText);
}

void GameManager::LevelCompleted() {
  EndSequence();
}

void GameManager::EndSequence() {
  // This can be reached repeatedly: after an automatic last line, each further held frame calls
  // StartNextLine and so EndSequence again. TakeWin decides whether Finish starts.
  if (TakeWin()) StartCoroutine(Finish());
}

engine::Routine GameManager::Finish() {
  co_await engine::NextFrame();
  co_await Confetti(1.5f);
  co_await Wait(1.0f);
  skill::Show(continueButton);
  co_await Wait(1.3f);
  LoadNextLevel(1);
}

void OneByOnePoints::Bind(engine::Fields& f) {
  f("point", point);
  f("proceedAutoMatically", proceedAutoMatically);
  f("crossMarkPoint", crossMarkPoint);
}

DrawOneByOne::DrawOneByOne() {
  Expose("StartNextLine", &DrawOneByOne::StartNextLine);
}

void DrawOneByOne::Bind(engine::Fields& f) {
  f("points", points);
  f("paintableColors", paintableColors);
  f("maxLines", maxLines);
  f("isAutoMatic", isAutoMatic);
  f("crossMark", crossMark);
  f("pencil", pencil);
  f("pencilPaintable", pencilPaintable);
  f("pencilDrawSpeed", pencilDrawSpeed);
}

void DrawOneByOne::Start() {
  StartNextLine();
}

// A colour index outside the list draws in the first colour.
void DrawOneByOne::SetPencilColor() {
  if (!pencilPaintable || paintableColors.empty()) return;
  const engine::Color* color = skill::At(paintableColors, currentLine, "paintableColors");
  pencilPaintable->Brush.Color = color ? *color : paintableColors.front();
}

void DrawOneByOne::StartNextLine() {
  ++currentLine;
  if (currentLine == kBroadLinesFrom && pencilPaintable) pencilPaintable->Brush.Size = kBroadBrush;
  const int lines = static_cast<int>(points.size());
  if (currentLine >= lines || currentLine >= maxLines) {
    skill::Hide(crossMark);
    if (GameManager* gm = GameManager::instance.get()) gm->EndSequence();
    engine::Log::Info("Level Completed");
    return;
  }
  const OneByOnePoints& line = points[static_cast<size_t>(currentLine)];
  const auto* from = skill::At(line.point, 0, "point");
  const auto* to = skill::At(line.point, 1, "point");
  if (!from || !*from || !to || !*to) return;
  currentPoint = *from;
  const engine::Vec3 start = currentPoint->transform().position();
  startPos = {start.x, start.y};
  if (pencil) pencil->transform().SetPosition(start);
  currentPoint = *to;
  // Turning the pencil's forward axis to the end point is what lets Update follow the line by
  // moving along z alone.
  if (pencil) pencil->transform().LookAt(currentPoint->transform());
  SetPencilColor();
  const engine::GameObject& cross = line.crossMarkPoint ? *line.crossMarkPoint : *currentPoint;
  if (crossMark) crossMark->transform().SetPosition(cross.transform().position() + engine::Vec3(0, kCrossMarkLift, 0));
  // Each line that gets this far replaces the flag, so the value bound from the scene does not
  // outlast the first such line.
  isAutoMatic = line.proceedAutoMatically;
}

float DrawOneByOne::FromStart(const engine::GameObject& o) const {
  const engine::Vec3 p = o.transform().position();
  // startPos holds no z, so each distance also contains the object's own z. Objects at equal z
  // therefore compare by their x and y offsets: 3 across and 4 up at z 0 gives 5.
  const engine::Vec3 d = p - engine::Vec3(startPos.x, startPos.y, 0.0f);
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

void DrawOneByOne::Update() {
  if (!startNow || !pencil || !currentPoint) return;
  if (Input::GetMouseButton(0)) {
    // Comparing distances from the start, not testing for an exact meeting, still catches a pencil
    // that steps beyond the end within one frame.
    if (FromStart(*pencil) >= FromStart(*currentPoint)) {
      if (isAutoMatic) StartNextLine();
    } else {
      if (pencilPaintable) pencilPaintable->gameObject().SetActive(true);
      pencil->transform().Translate(engine::Vec3(0, 0, engine::Time::deltaTime() * pencilDrawSpeed));
    }
  } else if (Input::GetMouseButtonUp(0) && crossMark && FromStart(*pencil) >= FromStart(*crossMark)) {
    // Lifting the finger before the cross mark leaves the pencil where it is, and the next hold
    // carries on from there.
    StartNextLine();
  }
}

}  // namespace ColorWithBaby
