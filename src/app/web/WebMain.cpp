// The game's entry in the browser: the page's data folder, the lobby first,
// frames on the browser's clock. The page (and its tests) read the game
// through the few calls at the end.
#include <emscripten/emscripten.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/BackButton.h"
#include "app/Tutorial.h"
#include "battle/GameManager.h"
#include "battle/GoldManager.h"
#include "shared/TextPopup.h"
#include "battle/Tower.h"
#include "content/Scenes.h"
#include "data/ModeDetails.h"
#include "data/PlayerData.h"
#include "data/PlayerDataCodec.h"
#include "data/SaveSystem.h"
#include "defenders/BuildSpot.h"
#include "generation/ProceduralGeneration.h"
#include "lobby/CashAndExp.h"
#include "lobby/MainMenu.h"
#include "monsters/MonsterController.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/render/render.h"
#include "platform/ui/widgets.h"
#include "platform/ui/event_system.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_context.h"
#include "platform/web/web_host.h"

namespace gh {
namespace {

// The page mounts its storage here before the program starts.
constexpr const char* kDataFolder = "/data";

Engine* g_engine = nullptr;
web::WebHost* g_host = nullptr;
int g_backgroundSignals = 0;
// A YES to "Quit?" leaves the page by going back past every entry of the
// game's own (one per back press it caught) until the page is hidden; shown
// again from the browser's cache, it catches back presses again.
bool g_leaving = false, g_left = false;

void LeaveOnQuit() {
  if (!g_engine || !g_engine->quitRequested() || g_leaving) return;
  // The quit has been delivered (the lobby saved); a page shown again from
  // the browser's cache carries on in the lobby, asking again next time.
  g_engine->CancelQuit();
  if (MainMenu* menu = MainMenu::instance.get())
    if (GameObject* q = menu->quitQuestion.get()) q->SetActive(false);
  g_leaving = true;
  EM_ASM({ history.back(); });
}

nlohmann::json ScreenPoint(glm::vec2 pixels) {
  double k = g_host ? g_host->devicePixelRatio() : 1.0;
  return {{"x", pixels.x / k}, {"y", pixels.y / k}};
}

nlohmann::json Profile() {
  PlayerData data;
  std::string reason;
  auto result = SaveSystem::ReadRecord(SaveSystem::Path(), data, &reason);
  if (result != SaveSystem::ReadResult::Ok) return nullptr;
  return {{"playerCash", data.playerCash}, {"playerEXP", data.playerEXP}, {"playerLVL", data.playerLVL}};
}

nlohmann::json State() {
  nlohmann::json s = nlohmann::json::object();
  s["ready"] = g_engine != nullptr;
  if (!g_engine) return s;
  s["scene"] = g_engine->activeScene().buildIndex;
  s["timeScale"] = Time::timeScale;
  s["gameTime"] = Time::time;
  s["tutorialOn"] = Tutorial::tutorialOn;
  // The step the scene's guided steps wait for.
  if (auto* t = g_engine->FindObjectOfType<Tutorial>()) s["tutorialStep"] = t->tutorialCount;
  glm::ivec2 size = Camera::screenSize();
  s["screen"] = {{"width", size.x}, {"height", size.y}};
  if (g_host) {
    s["devicePixelRatio"] = g_host->devicePixelRatio();
    const web::FrameTiming& t = g_host->timing();
    s["frames"] = t.frames;
    s["framesPerSecond"] = t.framesPerSecond;
    s["stepMs"] = t.stepMs;
    s["stepMsTotal"] = t.stepMsTotal;
    s["drawMs"] = t.drawMs;
  }
  s["backgroundSignals"] = g_backgroundSignals;
  s["contextLost"] = web::ContextLost();
  s["applicationPaused"] = g_engine->applicationPaused();
  if (Camera* cam = Camera::main()) {
    glm::vec3 p = cam->transform().position();
    s["camera"] = {{"x", p.x}, {"y", p.y}, {"z", p.z}, {"orthographicSize", cam->orthographicSize}};
  }
  if (GoldManager* gold = GoldManager::instance.get()) s["coins"] = gold->GoldCount;
  if (auto* tower = g_engine->FindObjectOfType<Tower>()) s["towerHP"] = tower->currentHP;
  s["turrets"] = g_engine->FindGameObjectsWithTag("Turret").size();
  s["monsters"] = g_engine->FindObjectsOfType<MonsterController>().size();
  s["battleRunning"] = GameManager::instance.get() != nullptr;
  s["pauseMenuOpen"] = GameManager::instance.get() && GameManager::instance->menuOpen;
  s["level"] = {
      {"card", ModeDetails::currentCardOpen}, {"main", ModeDetails::mainLevel}, {"sub", ModeDetails::subLevel}};
  s["equippedTurrets"] = MainMenu::equippedTurrets.size();
  s["profile"] = Profile();
  // What the lobby holds, saved or not.
  if (auto* c = g_engine->FindObjectOfType<CashAndExp>())
    s["lobby"] = {{"playerCash", c->playerCash}, {"playerEXP", c->playerEXP}, {"playerLVL", c->playerLVL}};
  s["popup"] = nullptr;
  if (TextPopup* p = TextPopup::instance.get(); p && p->popup) {
    if (auto* label = p->popup->GetComponentInChildren<ui::Label>(true)) s["popup"] = label->text;
  }
  return s;
}

// Where a visible widget's centre shows on the page, in CSS pixels.
nlohmann::json Widget(const std::string& name) {
  if (!g_engine) return nullptr;
  nlohmann::json out = nullptr;
  g_engine->ForEachObject([&](GameObject& o) {
    if (!out.is_null() || o.name != name || o.destroyed() || !o.activeInHierarchy()) return;
    auto* rt = o.GetComponent<ui::RectTransform>();
    if (!rt) return;
    // Shown means drawn and taking touches: a faded-out or locked group hides it.
    for (const Transform* t = &o.transform; t; t = t->parent())
      if (auto* g = t->gameObject->GetComponent<ui::UIGroup>(); g && (g->alpha <= 0.01f || !g->interactable)) return;
    ui::Rect r = rt->WorldRect();
    glm::vec2 a = ui::EventSystem::CanvasToScreen(r.min), b = ui::EventSystem::CanvasToScreen(r.max);
    glm::vec2 c = (a + b) * 0.5f;
    out = ScreenPoint(c);
    double k = g_host ? g_host->devicePixelRatio() : 1.0;
    out["width"] = std::fabs(b.x - a.x) / k;
    out["height"] = std::fabs(b.y - a.y) / k;
  });
  return out;
}

// The loader lets go of the generator's instance once the field is complete.
ProceduralGeneration* Generator() {
  if (ProceduralGeneration* g = ProceduralGeneration::instance.get()) return g;
  return g_engine ? g_engine->FindObjectOfType<ProceduralGeneration>() : nullptr;
}

// Open ground beside the road, where a turret may stand, as page points.
// The road's cells of the field, 10 units wide, and which cells are open ground.
struct RoadCells {
  static constexpr float kCell = 10.0f;
  const ProceduralGeneration& gen;
  std::set<std::pair<int, int>> road;
  explicit RoadCells(const ProceduralGeneration& g) : gen(g) {
    for (const auto& u : gen.units) road.insert(Of(u.pos));
  }
  static std::pair<int, int> Of(glm::vec3 p) { return {std::lround(p.x / kCell), std::lround(p.z / kCell)}; }
  bool Open(std::pair<int, int> c) const {
    return !road.count(c) && std::abs(c.first) <= gen.width && std::abs(c.second) <= gen.width;
  }
};

nlohmann::json BuildSpots() {
  nlohmann::json list = nlohmann::json::array();
  ProceduralGeneration* gen = Generator();
  Camera* cam = Camera::main();
  if (!gen || !cam) return list;
  const RoadCells cells(*gen);
  constexpr float kCell = RoadCells::kCell;
  std::set<std::pair<int, int>> taken;
  glm::ivec2 size = Camera::screenSize();
  for (const auto& u : gen->units) {
    auto [cx, cz] = RoadCells::Of(u.pos);
    for (auto [dx, dz] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      std::pair<int, int> c{cx + dx, cz + dz};
      if (!cells.Open(c) || taken.count(c)) continue;
      taken.insert(c);
      // Trees and rocks refuse a turret: the open point of the cell nearest the road side.
      const glm::vec3 centre(c.first * kCell, 0, c.second * kCell);
      glm::vec3 world;
      if (!buildspot::FreeSpotInCell(centre, centre - glm::vec3(dx, 0, dz) * 2.5f, nullptr, &world)) continue;
      glm::vec3 s = cam->WorldToScreenPoint(world);
      if (s.x < 0 || s.y < 0 || s.x >= size.x || s.y >= size.y) continue;
      nlohmann::json p = ScreenPoint({s.x, s.y});
      p["world"] = {world.x, world.z};
      p["fromTower"] = glm::length(world);
      list.push_back(p);
    }
  }
  return list;
}

// Straight stretches of road with open ground on both sides, nearest the tower
// first: where a finger drags a rope across, as page points of its two posts.
nlohmann::json RopeSpans() {
  nlohmann::json list = nlohmann::json::array();
  ProceduralGeneration* gen = Generator();
  Camera* cam = Camera::main();
  if (!gen || !cam) return list;
  const RoadCells cells(*gen);
  constexpr float kCell = RoadCells::kCell;
  glm::ivec2 size = Camera::screenSize();
  auto onScreen = [&](glm::vec3 s) { return s.x >= 0 && s.y >= 0 && s.x < size.x && s.y < size.y; };
  std::vector<std::pair<float, nlohmann::json>> found;
  for (const auto& u : gen->units) {
    auto [cx, cz] = RoadCells::Of(u.pos);
    if (cx == 0 && cz == 0) continue;  // the tower's own cell
    for (auto [dx, dz] : {std::pair{1, 0}, {0, 1}}) {
      if (!cells.Open({cx + dx, cz + dz}) || !cells.Open({cx - dx, cz - dz})) continue;
      glm::vec3 mid(cx * kCell, 0, cz * kCell), side(dx * 7.5f, 0, dz * 7.5f);
      glm::vec3 a = cam->WorldToScreenPoint(mid - side), b = cam->WorldToScreenPoint(mid + side);
      if (!onScreen(a) || !onScreen(b)) continue;
      found.push_back({glm::length(mid), {ScreenPoint({a.x, a.y}), ScreenPoint({b.x, b.y})}});
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
  for (auto& f : found) list.push_back(std::move(f.second));
  return list;
}

// The field's size and its road, in world units, for the test's diagnostics.
nlohmann::json Field() {
  ProceduralGeneration* gen = Generator();
  if (!gen) return nullptr;
  nlohmann::json road = nlohmann::json::array();
  for (const auto& u : gen->units) road.push_back({u.pos.x, u.pos.z});
  return {{"width", gen->width}, {"height", gen->height}, {"road", road}};
}

// Where the ground point (x, 0, z) shows on the page, or null off screen.
nlohmann::json GroundPoint(float x, float z) {
  Camera* cam = Camera::main();
  if (!cam) return nullptr;
  glm::vec3 s = cam->WorldToScreenPoint({x, 0, z});
  glm::ivec2 size = Camera::screenSize();
  if (s.x < 0 || s.y < 0 || s.x >= size.x || s.y >= size.y) return nullptr;
  return ScreenPoint({s.x, s.y});
}

// A page may end at any moment without a word (a closed tab, a phone killing
// the browser), so the lobby's profile is written as soon as it changes: a
// purchase, an upgrade, rewards applied. A write that failed is tried again at
// the next change and whenever the lobby is left or the page hidden.
class ProfileWatch {
 public:
  void Check() {
    MainMenu* lobby = MainMenu::instance.get();
    // Before its start the lobby holds no profile yet; after a reset of all
    // progress, or with a profile it could not read, it writes nothing.
    if (!lobby || !lobby->started() || !lobby->isActiveAndEnabled() || !lobby->SAVE_FILE || SaveSystem::SavingBlocked())
      return;
    if (lobby != lobby_) {
      lobby_ = lobby;
      broken_ = false;
    }
    if (broken_) return;
    PlayerData record;
    if (!PlayerData::Build(*lobby, record)) {
      broken_ = true;  // logged once; the lobby's own saves say it again
      return;
    }
    std::vector<uint8_t> bytes = EncodePlayerData(record);
    if (bytes == last_) return;
    bool first = last_.empty();
    last_ = std::move(bytes);
    // The first look only learns what is on disk: a new player's lobby is no
    // profile yet, and one that matches its file needs no write.
    if (first) {
      if (!std::filesystem::exists(SaveSystem::Path())) return;
      PlayerData onDisk;
      std::string why;
      if (SaveSystem::ReadRecord(SaveSystem::Path(), onDisk, &why) == SaveSystem::ReadResult::Ok &&
          EncodePlayerData(onDisk) == last_)
        return;
    }
    lobby->SaveInfo();
  }

 private:
  const MainMenu* lobby_ = nullptr;
  bool broken_ = false;
  std::vector<uint8_t> last_;
};
ProfileWatch g_profileWatch;

// The page hidden in a running battle: on return the pause menu is open, as
// if the player had paused before leaving.
void PauseBattle() {
  GameManager* gm = GameManager::instance.get();
  if (gm && gm->isSetUp() && !gm->levelEnding() && !gm->menuOpen) gm->PauseMenuToggle();
}

const char* Keep(std::string s) {
  static std::string buffer;
  buffer = std::move(s);
  return buffer.c_str();
}

}  // namespace
}  // namespace gh

extern "C" {
EMSCRIPTEN_KEEPALIVE const char* gh_state() { return gh::Keep(gh::State().dump()); }
EMSCRIPTEN_KEEPALIVE const char* gh_widget(const char* name) { return gh::Keep(gh::Widget(name).dump()); }
EMSCRIPTEN_KEEPALIVE const char* gh_ground_point(float x, float z) { return gh::Keep(gh::GroundPoint(x, z).dump()); }
// The name of the control a touch at this page point would reach, or null.
EMSCRIPTEN_KEEPALIVE const char* gh_control_at(float x, float y) {
  double k = gh::g_host ? gh::g_host->devicePixelRatio() : 1.0;
  gh::GameObject* o = gh::ui::EventSystem::ControlAt({static_cast<float>(x * k), static_cast<float>(y * k)});
  return gh::Keep(o ? nlohmann::json(o->name).dump() : "null");
}
EMSCRIPTEN_KEEPALIVE const char* gh_build_spots() { return gh::Keep(gh::BuildSpots().dump()); }
EMSCRIPTEN_KEEPALIVE const char* gh_field() { return gh::Keep(gh::Field().dump()); }
EMSCRIPTEN_KEEPALIVE const char* gh_rope_spans() { return gh::Keep(gh::RopeSpans().dump()); }
// The renderer's frame rate on the current scene at the canvas size, drawn
// offscreen for `seconds` as `gridhold bench` does on the desktop.
EMSCRIPTEN_KEEPALIVE double gh_render_fps(double seconds) {
  glm::ivec2 size = gh::Camera::screenSize();
  return gh::render::MeasureRenderFps(size.x, size.y, seconds);
}
// The engine's mean step in ms over `frames` steps of 1/60 s back to back,
// nothing drawn between them, as `gridhold bench` steps a battle on the
// desktop: the game goes on by that much.
EMSCRIPTEN_KEEPALIVE double gh_step_frames(int frames) {
  if (!gh::Engine::Exists() || frames < 1) return 0;
  const double t0 = emscripten_get_now();
  for (int i = 0; i < frames; ++i) gh::Engine::Get().Step(1.0f / 60.0f);
  return (emscripten_get_now() - t0) / frames;
}
}

int main(int argc, char** argv) {
  using namespace gh;
  // The page passes ?seed=N as --seed N: the same fields and draws for tests.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    char* end = nullptr;
    unsigned long long seed = i + 1 < argc ? std::strtoull(argv[i + 1], &end, 10) : 0;
    if (arg == "--seed" && end && *end == 0 && end != argv[i + 1]) {
      Random::Seed(seed);
      ++i;
    } else {
      std::fprintf(stderr, "gridhold: ignoring the page's argument '%s'\n", argv[i]);
    }
  }
  files::SetPersistentDataPath(kDataFolder);
  static Engine engine;
  g_engine = &engine;
  content::RegisterScenes(engine);
  static web::WebHost host;
  g_host = &host;
  std::string error;
  if (!host.Open("#canvas", &error)) {
    std::fprintf(stderr, "gridhold: %s\n", error.c_str());
    EM_ASM({ if (Module.onNoContext) Module.onNoContext(UTF8ToString($0)); }, error.c_str());
    return 1;
  }
  web::InstallAudio();
  host.SetBackgroundHandler([] {
    ++g_backgroundSignals;
    if (g_leaving) g_left = true;
    PauseBattle();
  });
  // Back is the game's back button: the battle closes what is open or opens
  // its pause menu, the lobby closes its panel or asks "Quit?". Only the
  // press that follows a YES leaves the page.
  host.SetBackHandler([] { return g_leaving ? false : PressBackButton(); });
  engine.LoadScene(kLobbyScene);
  host.Run([] {
    g_profileWatch.Check();
    if (g_left && !g_engine->applicationPaused()) g_leaving = g_left = false;
    LeaveOnQuit();
  });
  return 0;
}
