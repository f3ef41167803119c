// An independent reader and writer of the profile file, on the runtime's own
// BinaryFormatter. Compiled to Gridhold.exe so that the assembly the game's
// files name resolves to this program.
//   write FILE          a full record;                 prints it as JSON
//   write-nulls FILE    absent and empty arrays;       prints it as JSON
//   write-variant FILE  another shape of the record;   prints the fields it shares
//   read FILE           reads a record;                prints it as JSON
//   bench FILE          times reading FILE's record and writing it back, in
//                       memory; prints {"encode_us", "decode_us"} (medians)
using System;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[assembly: AssemblyVersion("1.0.0.0")]

[Serializable]
public class PlayerData {
  public int playerCash;
  public int playerEXP;
  public int playerLVL;
  public int[] seenMonsters;
  public int[] ownedTurrets;
  public int[] equippedTurrets;
  public int[] gunPartsOwned;
  public bool[] gunsUnlocked;
  public int selectedGunIndex;
  public float[] attackSpeeds;
  public float[] attackRanges;
  public float[] attackDamages;
  public float[] attackSpeedRates;
  public float[] attackRangeRates;
  public float[] attackDamageRates;
  public float[] exps;
  public int[] specialPower;
  public int[] difficultySelected;
  public int[] mainLevel;
  public int[] subLevel;
  public float[] progress;
  public int year;
  public int month;
  public int day;
  public int hour;
  public int minute;
  public int second;
}

namespace Variant {
  [Serializable] public struct Vector3 { public float x, y, z; }
  [Serializable] public class Note { public string text; public int[] values; }

  // Fields reordered, most of the record's missing, and extras of every kind.
  [Serializable]
  public class PlayerData {
    public string nickname;
    public int year;
    public float[] progress;
    public Vector3 lastPosition;
    public int playerCash;
    public object[] history;
    public int[,] grid;
    public int[][] jagged;
    public bool[] gunsUnlocked;
    public long totalPlayTime;
    public Note first;
    public Note second_;
    public int[] seenMonsters;
    public DateTime when;
    public decimal price;
    public char letter;
    public string[] names;
    public object boxed;
    public global::PlayerData[] others;
    public int[] mainLevel;
  }
}

public static class Program {
  static string F(float v) { return v.ToString("R", CultureInfo.InvariantCulture); }

  static void Field(StringBuilder s, string name, string value) {
    if (s.Length > 1) s.Append(',');
    s.Append('"').Append(name).Append("\":").Append(value);
  }
  static string List(int[] a) {
    if (a == null) return "null";
    var s = new StringBuilder("[");
    for (int i = 0; i < a.Length; i++) s.Append(i > 0 ? "," : "").Append(a[i].ToString(CultureInfo.InvariantCulture));
    return s.Append(']').ToString();
  }
  static string List(float[] a) {
    if (a == null) return "null";
    var s = new StringBuilder("[");
    for (int i = 0; i < a.Length; i++) s.Append(i > 0 ? "," : "").Append(F(a[i]));
    return s.Append(']').ToString();
  }
  static string List(bool[] a) {
    if (a == null) return "null";
    var s = new StringBuilder("[");
    for (int i = 0; i < a.Length; i++) s.Append(i > 0 ? "," : "").Append(a[i] ? "true" : "false");
    return s.Append(']').ToString();
  }
  static string I(int v) { return v.ToString(CultureInfo.InvariantCulture); }

  static string Json(PlayerData p) {
    var s = new StringBuilder("{");
    Field(s, "playerCash", I(p.playerCash));
    Field(s, "playerEXP", I(p.playerEXP));
    Field(s, "playerLVL", I(p.playerLVL));
    Field(s, "seenMonsters", List(p.seenMonsters));
    Field(s, "ownedTurrets", List(p.ownedTurrets));
    Field(s, "equippedTurrets", List(p.equippedTurrets));
    Field(s, "gunPartsOwned", List(p.gunPartsOwned));
    Field(s, "gunsUnlocked", List(p.gunsUnlocked));
    Field(s, "selectedGunIndex", I(p.selectedGunIndex));
    Field(s, "attackSpeeds", List(p.attackSpeeds));
    Field(s, "attackRanges", List(p.attackRanges));
    Field(s, "attackDamages", List(p.attackDamages));
    Field(s, "attackSpeedRates", List(p.attackSpeedRates));
    Field(s, "attackRangeRates", List(p.attackRangeRates));
    Field(s, "attackDamageRates", List(p.attackDamageRates));
    Field(s, "exps", List(p.exps));
    Field(s, "specialPower", List(p.specialPower));
    Field(s, "difficultySelected", List(p.difficultySelected));
    Field(s, "mainLevel", List(p.mainLevel));
    Field(s, "subLevel", List(p.subLevel));
    Field(s, "progress", List(p.progress));
    Field(s, "year", I(p.year));
    Field(s, "month", I(p.month));
    Field(s, "day", I(p.day));
    Field(s, "hour", I(p.hour));
    Field(s, "minute", I(p.minute));
    Field(s, "second", I(p.second));
    return s.Append('}').ToString();
  }

  static PlayerData Full() {
    var p = new PlayerData();
    p.playerCash = 98765;
    p.playerEXP = 4321;
    p.playerLVL = 51;
    p.seenMonsters = new int[] { 3, 0, 23, 7, -1 };
    p.ownedTurrets = new int[] { 0, 4, 2 };
    p.equippedTurrets = new int[] { 4, 0 };
    p.gunPartsOwned = new int[] { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 };
    p.gunsUnlocked = new bool[] { false, true, true };
    p.selectedGunIndex = 1;
    p.attackSpeeds = new float[] { 0.8f, 3.25f, 1.5f, 1.2f, 1f, 0.4f };
    p.attackRanges = new float[] { 18.5f, 14f, 24f, 16f, 12f, 32f };
    p.attackDamages = new float[] { 30f, 7.12f, 22f, 15f, 26f, 85f };
    p.attackSpeedRates = new float[] { 0.05f, 0.25f, 0.1f, 0.1f, 0.1f, 0.03f };
    p.attackRangeRates = new float[] { 1f, 1f, 1.5f, 1f, 0.75f, 2f };
    p.attackDamageRates = new float[] { 5f, 1f, 3f, 2.5f, 4f, 12f };
    p.exps = new float[] { 0.333f, 1f, 0f, 0.1f, 0.999f, 0.5f };
    p.specialPower = new int[] { -1, 0, 1, 2, -1, -1 };
    p.difficultySelected = new int[] { 2, 0, 1 };
    p.mainLevel = new int[] { 5, 2, 1 };
    p.subLevel = new int[] { 10, 1, 3 };
    p.progress = new float[] { 98f, 20f, 4f };
    p.year = 2025; p.month = 7; p.day = 14; p.hour = 9; p.minute = 30; p.second = 59;
    return p;
  }

  static PlayerData Nulls() {
    var p = new PlayerData();
    p.playerCash = -7;
    p.playerLVL = 1;
    p.seenMonsters = new int[0];
    p.ownedTurrets = null;
    p.equippedTurrets = new int[0];
    p.gunPartsOwned = null;
    p.gunsUnlocked = null;
    p.attackSpeeds = new float[0];
    p.exps = null;
    p.selectedGunIndex = 3;
    p.year = 1; p.month = 1; p.day = 1;
    return p;
  }

  static Variant.PlayerData VariantRecord() {
    var v = new Variant.PlayerData();
    v.nickname = "Ann";
    v.year = 2031;
    v.progress = new float[] { 2f, 20f, 98f };
    v.lastPosition = new Variant.Vector3 { x = 1, y = 2, z = 3 };
    v.playerCash = 900;
    v.history = new object[300];
    v.history[3] = "three";
    v.history[4] = 4;
    v.history[299] = new int[] { 1 };
    v.grid = new int[2, 3] { { 1, 2, 3 }, { 4, 5, 6 } };
    v.jagged = new int[][] { new int[] { 9 }, null, new int[0] };
    v.gunsUnlocked = new bool[] { true, true, false };
    v.totalPlayTime = long.MaxValue;
    v.first = new Variant.Note { text = "a", values = new int[] { 1, 2 } };
    v.second_ = new Variant.Note { text = "b", values = null };
    v.seenMonsters = new int[] { 4, 1 };
    v.when = new DateTime(2020, 1, 2, 3, 4, 5, DateTimeKind.Utc);
    v.price = 12.5m;
    v.letter = '\u00e9';
    v.names = new string[] { "x", null, "x" };
    v.boxed = 2.5;
    v.others = new global::PlayerData[] { Full(), Nulls() };
    v.mainLevel = null;
    return v;
  }

  static string VariantJson(Variant.PlayerData v) {
    var s = new StringBuilder("{");
    Field(s, "year", I(v.year));
    Field(s, "progress", List(v.progress));
    Field(s, "playerCash", I(v.playerCash));
    Field(s, "gunsUnlocked", List(v.gunsUnlocked));
    Field(s, "seenMonsters", List(v.seenMonsters));
    Field(s, "mainLevel", List(v.mainLevel));
    return s.Append('}').ToString();
  }

  // Median microseconds per call over several batches, after a warm-up batch
  // so that compiling the code is not counted.
  static double Time(Action f) {
    const int batch = 2000, runs = 9;
    for (int i = 0; i < batch; i++) f();
    var times = new double[runs];
    for (int r = 0; r < runs; r++) {
      var watch = Stopwatch.StartNew();
      for (int i = 0; i < batch; i++) f();
      times[r] = watch.Elapsed.TotalMilliseconds * 1000.0 / batch;
    }
    Array.Sort(times);
    return times[runs / 2];
  }

  static int Bench(BinaryFormatter formatter, string file) {
    byte[] bytes = File.ReadAllBytes(file);
    var input = new MemoryStream(bytes, false);
    PlayerData p = null;
    double decode = Time(() => { input.Position = 0; p = (PlayerData)formatter.Deserialize(input); });
    var output = new MemoryStream(bytes.Length * 2);
    double encode = Time(() => { output.SetLength(0); formatter.Serialize(output, p); });
    Console.WriteLine("{\"encode_us\":" + encode.ToString("R", CultureInfo.InvariantCulture) +
                      ",\"decode_us\":" + decode.ToString("R", CultureInfo.InvariantCulture) + "}");
    return 0;
  }

  public static int Main(string[] args) {
    if (args.Length != 2) { Console.Error.WriteLine("usage: write|write-nulls|write-variant|read|bench FILE"); return 2; }
    var formatter = new BinaryFormatter();
    try {
      switch (args[0]) {
        case "write":
        case "write-nulls": {
          var p = args[0] == "write" ? Full() : Nulls();
          using (var f = File.Create(args[1])) formatter.Serialize(f, p);
          Console.WriteLine(Json(p));
          return 0;
        }
        case "write-variant": {
          var v = VariantRecord();
          using (var f = File.Create(args[1])) formatter.Serialize(f, v);
          Console.WriteLine(VariantJson(v));
          return 0;
        }
        case "bench":
          return Bench(formatter, args[1]);
        case "read": {
          using (var f = File.OpenRead(args[1])) {
            var p = (PlayerData)formatter.Deserialize(f);
            Console.WriteLine(Json(p));
          }
          return 0;
        }
      }
    } catch (Exception e) {
      Console.Error.WriteLine(e.GetType().Name + ": " + e.Message);
      return 1;
    }
    Console.Error.WriteLine("unknown mode " + args[0]);
    return 2;
  }
}
