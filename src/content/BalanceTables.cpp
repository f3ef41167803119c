/*
 * Reads four JSON files into one BalanceTables and refuses the whole set at the first bad field.
 * LoadBalanceTables runs the Read functions in turn on a scratch copy; each opens its file through
 * a Reader, checks keys, types and ranges, and leaves a message on failure. LoadBalance keeps the
 * result for the process, reading from ContentDir(), and Balance() hands it out or ends the
 * program. SetContentDir drops the kept tables, so it belongs before anything holds a reference
 * from Balance().
 */
#include "content/BalanceTables.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace gh::content {

const char* const kMonsterNames[24] = {
    "Mudling",      "Thornback",    "Ash Hound",     "Bog Croaker",       "Dusk Bat",      "Stone Grub",
    "Marsh Lurker", "Cinder Imp",   "Warchief",      "Bone Crawler",      "Iron Boar",     "Storm Wasp",
    "Cave Troll",   "Frost Wraith", "Dune Scorpion", "Ember Drake",       "Rock Golem",    "Shade Stalker",
    "Thunder Roc",  "Magma Brute",  "Void Moth",     "Obsidian Colossus", "Sky Leviathan", "Elder Behemoth"};
const char* const kTurretNames[6] = {"Mortar", "Repeater", "Skypiercer", "Warden", "Obelisk", "Catapult"};

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One file's reader: every failure names the file and the field.
class Reader {
 public:
  // The error pointer is written without a null check and must outlive the reader.
  Reader(std::string file, std::string* error) : file_(std::move(file)), error_(error) {}

  std::optional<json> Open() {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return Fail("", "cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    // Exceptions are off here: bad text comes back as a discarded value, which the next line turns
    // into a message.
    json doc = json::parse(ss.str(), nullptr, false);
    if (doc.is_discarded()) return Fail("", "is not valid JSON");
    if (!doc.is_object()) return Fail("", "must hold one JSON object");
    return doc;
  }

  // A number within [lo, hi].
  bool Number(const json& obj, const std::string& path, const char* key, double lo, double hi, float* out) {
    double v;
    if (!Get(obj, path, key, lo, hi, false, &v)) return false;
    *out = static_cast<float>(v);
    return true;
  }
  // Value checks the range before the cast, so hi must fit an int; the largest passed is 1e8.
  bool Whole(const json& obj, const std::string& path, const char* key, double lo, double hi, int* out) {
    double v;
    if (!Get(obj, path, key, lo, hi, true, &v)) return false;
    *out = static_cast<int>(v);
    return true;
  }
  // Both bounds are allowed. For a whole number the text itself must be an integer: 5 passes,
  // while 5.0 is refused because the parser stores it as a floating-point number.
  bool Value(const json& v, const std::string& path, double lo, double hi, bool whole, double* out) {
    if (!v.is_number() || (whole && !v.is_number_integer())) {
      Fail(path, whole ? "must be a whole number" : "must be a number");
      return false;
    }
    double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) {
      std::ostringstream m;
      m << "must be from " << lo << " to " << hi << " (got " << v.dump() << ")";
      Fail(path, m.str());
      return false;
    }
    *out = d;
    return true;
  }
  // Only the keys it knows, so a misspelt one is not silently ignored.
  bool Keys(const json& obj, const std::string& path, std::initializer_list<const char*> keys) {
    std::set<std::string> known(keys.begin(), keys.end());
    // Any object checked here may carry an "_about" entry, which is accepted and not read.
    known.insert("_about");
    for (auto it = obj.begin(); it != obj.end(); ++it)
      if (!known.count(it.key())) {
        Fail(path.empty() ? it.key() : path + "." + it.key(), "is not a field of this file");
        return false;
      }
    return true;
  }
  // Returns nullopt so that functions giving an optional can fail in one statement; those giving
  // bool drop it and return false. A missing cost in the third turret reads as the file's path,
  // then ": turrets[2].cost: is missing".
  std::nullopt_t Fail(const std::string& field, const std::string& what) {
    *error_ = file_ + (field.empty() ? "" : ": " + field) + ": " + what;
    return std::nullopt;
  }

 private:
  bool Get(const json& obj, const std::string& path, const char* key, double lo, double hi, bool whole, double* out) {
    std::string field = path.empty() ? key : path + "." + key;
    // Must come before obj[key]: on a const json object, operator[] with an absent key is
    // undefined behaviour.
    if (!obj.contains(key)) {
      Fail(field, "is missing");
      return false;
    }
    return Value(obj[key], field, lo, hi, whole, out);
  }
  std::string file_;
  std::string* error_;
};

std::string At(const char* list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

// A list of rows, one per kind, named in the fixed order.
template <size_t N>
std::optional<json> Rows(Reader& r, const json& doc, const char* key, const char* const (&names)[N]) {
  if (!doc.contains(key) || !doc[key].is_array()) return r.Fail(key, "must be a list");
  const json& rows = doc[key];
  if (rows.size() != N)
    return r.Fail(key, "must list " + std::to_string(N) + " entries (got " + std::to_string(rows.size()) + ")");
  // Position and name must agree, so the readers can use the index as the kind and take the name
  // from the table. The type is tested before the comparison because reading a string from another
  // type would throw.
  for (size_t i = 0; i < N; ++i) {
    const json& row = rows[i];
    if (!row.is_object()) return r.Fail(At(key, i), "must be an object");
    if (!row.contains("name") || !row["name"].is_string() || row["name"].get<std::string>() != names[i])
      return r.Fail(At(key, i) + ".name", std::string("must be \"") + names[i] + "\" (the order is fixed)");
  }
  return rows;
}

bool ReadMonsters(const std::string& file, BalanceTables* t, std::string* error) {
  Reader r(file, error);
  auto doc = r.Open();
  if (!doc || !r.Keys(*doc, "", {"monsters"})) return false;
  auto rows = Rows(r, *doc, "monsters", kMonsterNames);
  if (!rows) return false;
  // Rows are appended one by one, so a failure halfway leaves t partly filled; a caller must drop
  // it on false, as LoadBalanceTables does.
  t->monsters.clear();
  for (size_t i = 0; i < rows->size(); ++i) {
    const json& row = (*rows)[i];
    std::string p = At("monsters", i);
    MonsterRow m;
    m.name = kMonsterNames[i];
    // The chain stops at the first failure, so the message is not overwritten by a later one. Rows
    // has already checked the name, but Keys must still list it.
    if (!r.Keys(row, p, {"name", "hitPoints", "attackDamage", "attackSpeed", "attackRange", "speed", "goldDrop"}) ||
        !r.Number(row, p, "hitPoints", 1, 1e6, &m.hitPoints) ||
        !r.Number(row, p, "attackDamage", 0, 1e5, &m.attackDamage) ||
        !r.Number(row, p, "attackSpeed", 0.01, 20, &m.attackSpeed) ||
        !r.Number(row, p, "attackRange", 0.5, 30, &m.attackRange) || !r.Number(row, p, "speed", 0.1, 30, &m.speed) ||
        !r.Whole(row, p, "goldDrop", 0, 10000, &m.goldDrop))
      return false;
    t->monsters.push_back(m);
  }
  return true;
}

bool ReadTurrets(const std::string& file, BalanceTables* t, std::string* error) {
  Reader r(file, error);
  auto doc = r.Open();
  if (!doc || !r.Keys(*doc, "", {"turrets"})) return false;
  auto rows = Rows(r, *doc, "turrets", kTurretNames);
  if (!rows) return false;
  t->turrets.clear();
  for (size_t i = 0; i < rows->size(); ++i) {
    const json& row = (*rows)[i];
    std::string p = At("turrets", i);
    TurretRow u;
    u.name = kTurretNames[i];
    // A new field needs an entry in this list as well as a read below, otherwise files that carry
    // it are refused.
    if (!r.Keys(row, p,
                {"name", "attackSpeed", "attackRange", "attackDamage", "atkSpeedRate", "atkRangeRate", "atkDamageRate",
                 "cost", "unlockableLevel", "purchasePrice"}) ||
        !r.Number(row, p, "attackSpeed", 0.01, 20, &u.attackSpeed) ||
        !r.Number(row, p, "attackRange", 1, 100, &u.attackRange) ||
        !r.Number(row, p, "attackDamage", 0.01, 1e6, &u.attackDamage) ||
        !r.Number(row, p, "atkSpeedRate", 0, 20, &u.atkSpeedRate) ||
        !r.Number(row, p, "atkRangeRate", 0, 100, &u.atkRangeRate) ||
        !r.Number(row, p, "atkDamageRate", 0, 1e6, &u.atkDamageRate) || !r.Whole(row, p, "cost", 1, 1e6, &u.cost) ||
        !r.Whole(row, p, "unlockableLevel", 1, 10000, &u.unlockableLevel) ||
        !r.Whole(row, p, "purchasePrice", 0, 1e8, &u.purchasePrice))
      return false;
    t->turrets.push_back(u);
  }
  return true;
}

// Three rows, one per difficulty, of `columns` numbers within [lo, hi].
bool ReadGrid(Reader& r, const json& doc, const char* key, size_t columns, const char* column, double lo, double hi,
              bool whole, double* out) {
  // An absent key becomes a null value, which fails the array test below and gets the same message
  // as a wrong shape.
  const json& rows = doc.contains(key) ? doc[key] : json();
  if (!rows.is_array() || rows.size() != 3) {
    r.Fail(key, "must be 3 rows, one per difficulty");
    return false;
  }
  for (size_t d = 0; d < 3; ++d) {
    if (!rows[d].is_array() || rows[d].size() != columns) {
      r.Fail(At(key, d), "must be " + std::to_string(columns) + " numbers, one per " + column);
      return false;
    }
    // The grid is written flat, row after row: with 5 columns, row 2 and column 3 land at out[13].
    // The caller's array must hold 3 * columns numbers.
    for (size_t c = 0; c < columns; ++c)
      if (!r.Value(rows[d][c], At(key, d) + "[" + std::to_string(c) + "]", lo, hi, whole, &out[d * columns + c]))
        return false;
  }
  return true;
}

bool ReadCurve(Reader& r, const json& doc, const char* key, BalanceTables::Curve* out) {
  // Fifteen numbers for 3 rows of 5, copied into the curve only after all have passed. A factor
  // below 0.05, and so 0, is refused.
  double v[15];
  if (!ReadGrid(r, doc, key, 5, "main level", 0.05, 20, false, v)) return false;
  for (size_t d = 0; d < 3; ++d)
    for (size_t m = 0; m < 5; ++m) (*out)[d][m] = static_cast<float>(v[d * 5 + m]);
  return true;
}

bool ReadBattle(const std::string& file, BalanceTables* t, std::string* error) {
  Reader r(file, error);
  auto doc = r.Open();
  if (!doc ||
      !r.Keys(*doc, "",
              {"startingCoins", "startingCoinsCurve", "monsterHealth", "monsterDamage", "rewardCash", "cardHealth",
               "cardDamage", "lastWaveHealth", "cardCash", "killCoins", "cardKillCoins"}))
    return false;
  // Starting coins are whole and may be 0, unlike the factors below, which run from 0.05 to 20.
  double coins[9];
  if (!ReadGrid(r, *doc, "startingCoins", 3, "card", 0, 1e6, true, coins)) return false;
  for (size_t d = 0; d < 3; ++d)
    for (size_t c = 0; c < 3; ++c) t->startingCoins[d][c] = static_cast<int>(coins[d * 3 + c]);
  // The four tables have the same type, as the braced list needs in order to deduce one pair type
  // for the loop.
  for (auto [key, out] : {std::pair{"cardHealth", &t->cardHealth}, std::pair{"cardDamage", &t->cardDamage},
                           std::pair{"cardCash", &t->cardCash}, std::pair{"cardKillCoins", &t->cardKillCoins}}) {
    double v[9];
    if (!ReadGrid(r, *doc, key, 3, "card", 0.05, 20, false, v)) return false;
    for (size_t d = 0; d < 3; ++d)
      for (size_t c = 0; c < 3; ++c) (*out)[d][c] = static_cast<float>(v[d * 3 + c]);
  }
  return ReadCurve(r, *doc, "startingCoinsCurve", &t->startingCoinsCurve) &&
         ReadCurve(r, *doc, "monsterHealth", &t->monsterHealth) &&
         ReadCurve(r, *doc, "monsterDamage", &t->monsterDamage) && ReadCurve(r, *doc, "rewardCash", &t->rewardCash) &&
         ReadCurve(r, *doc, "lastWaveHealth", &t->lastWaveHealth) && ReadCurve(r, *doc, "killCoins", &t->killCoins);
}

bool ReadSix(Reader& r, const json& doc, const char* key, double lo, double hi, std::array<float, 6>* out) {
  const json& row = doc.contains(key) ? doc[key] : json();
  if (!row.is_array() || row.size() != 6) {
    r.Fail(key, "must be 6 numbers, one per stat");
    return false;
  }
  for (size_t i = 0; i < 6; ++i) {
    double v;
    if (!r.Value(row[i], At(key, i), lo, hi, false, &v)) return false;
    (*out)[i] = static_cast<float>(v);
  }
  return true;
}

bool ReadLobby(const std::string& file, BalanceTables* t, std::string* error) {
  Reader r(file, error);
  auto doc = r.Open();
  if (!doc || !r.Keys(*doc, "", {"upgradeValue", "upgradeShare"})) return false;
  // Steps below a hundredth would round away in the turret's two decimals.
  return ReadSix(r, *doc, "upgradeValue", 0.01, 1e5, &t->upgradeValue) &&
         ReadSix(r, *doc, "upgradeShare", 0, 10, &t->upgradeShare);
}

// A static inside a function is built at first use, so the setting is ready even if another source
// file asks for it during its own start-up.
std::string& ContentDirSetting() {
  static std::string dir;
  return dir;
}

std::optional<BalanceTables>& Loaded() {
  static std::optional<BalanceTables> tables;
  return tables;
}

}  // namespace

bool LoadBalanceTables(const std::string& dir, BalanceTables* out, std::string* error) {
  fs::path base = fs::path(dir) / "balance";
  // Everything is read into t and moved to *out only when all four files pass, so on failure the
  // caller's tables stay as they were.
  BalanceTables t;
  if (!ReadMonsters((base / "monsters.json").string(), &t, error) ||
      !ReadTurrets((base / "turrets.json").string(), &t, error) ||
      !ReadBattle((base / "battle.json").string(), &t, error) || !ReadLobby((base / "lobby.json").string(), &t, error))
    return false;
  *out = std::move(t);
  return true;
}

void SetContentDir(const std::string& dir) {
  ContentDirSetting() = dir;
  // The next load then reads the new folder. This destroys the tables, so a reference obtained
  // from Balance() earlier is no longer valid.
  Loaded().reset();
}

std::string ContentDir() {
  if (!ContentDirSetting().empty()) return ContentDirSetting();
#ifdef __EMSCRIPTEN__
  return "/content";  // packed into the page
#else
  std::error_code ec;
  // For a program at /x/build/game, /x/content is tried first and then /x/build/content; a folder
  // counts only if it has a balance folder inside. With the error code passed in, a failed lookup
  // falls through to the defaults below instead of throwing.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec)
    for (const fs::path& p : {exe.parent_path().parent_path() / "content", exe.parent_path() / "content"})
      if (fs::is_directory(p / "balance", ec)) return p.string();
#ifdef GRIDHOLD_CONTENT_DIR
  return GRIDHOLD_CONTENT_DIR;
#else
  return "content";
#endif
#endif
}

bool LoadBalance(std::string* error) {
  // Only a success is kept: after a failure the next call reads the files again.
  if (Loaded()) return true;
  BalanceTables t;
  if (!LoadBalanceTables(ContentDir(), &t, error)) return false;
  Loaded() = std::move(t);
  return true;
}

const BalanceTables& Balance() {
  std::string error;
  if (!LoadBalance(&error)) {
    std::fprintf(stderr, "gridhold: %s\n", error.c_str());
    std::exit(1);
  }
  return *Loaded();
}

}  // namespace gh::content
