#pragma once
#include <string>
#include <vector>

namespace gh {

class MainMenu;
class Turret;

// The career's player between battles: spends cash as a decent player would
// (the turrets it lacks first, a sky gun first once the monster book holds a
// flyer, then the upgrades that add the most firepower per cash), equips the
// best five, picks the strongest open special power, assembles the guns whose
// parts it has and carries the best of them. It acts through the lobby's own
// operations, the ones its buttons call, and knows of the levels ahead only
// what the lobby shows: the book of monsters met, not the waves to come.
class LobbyPlayer {
 public:
  // One visit of the lobby. Returns what it bought, in order ("buy Mortar",
  // "upgrade Mortar speed", ...).
  std::vector<std::string> Shop(MainMenu& lobby);
  // Cash spent in the lobby so far.
  long spent() const { return spent_; }

 private:
  void Buy(MainMenu& lobby, bool flyersMet, std::vector<std::string>& bought);
  void Equip(MainMenu& lobby, std::vector<std::string>& bought);
  void Upgrade(MainMenu& lobby, int reserve, std::vector<std::string>& bought);
  void Powers(MainMenu& lobby, std::vector<std::string>& bought);
  void Guns(MainMenu& lobby, std::vector<std::string>& bought);
  int Cash(const MainMenu& lobby) const;
  bool Select(MainMenu& lobby, const Turret* t);
  long spent_ = 0;
};

}  // namespace gh
