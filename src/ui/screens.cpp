/** @file screens.cpp  The game's windows: creation at boot, layout on size changes, the message line. */
#include <initializer_list>
#include <string_view>

#include "shell/MainCanvas.h"
#include "shell/state_dump.h"
#include "ui/QVWnd.h"

namespace {

// Builds the windows once, in a fixed order, and keeps each returned index in a member through
// which later code reaches the window. Small helpers add a window and its text items; setScreen
// calls them for menus and fills the irregular panels item by item. Items are addressed by the
// order they were added, as putMsg and the state dump do with item 0 of the message window. The
// toolkit's pools are static, so constructToolkit has to run before setScreen, and releaseToolkit
// withdraws the shared drawing pointer. On a size change _wm_size stores the frame size first,
// then wm_size lays the windows out from it.
constexpr int F = QVWnd2::FONT;
// Positions and sizes are passed as y, x, height, width. A C value counts back from the centre, so
// C | 59 with a width of F | 118 is centred: 59 is half of 118. B counts onward from the centre.
constexpr int C = QVWnd2::BEFORE;
constexpr int B = QVWnd2::AFTER;
constexpr int WHITE = 0xFFFFFF;
constexpr int BLACK = 0x000000;
// A flag OR-ed into a background colour, as in SHADOW | 0x006600, so the colour itself must stay
// within its 24 bits.
constexpr int SHADOW = QVW_Text::SHADOW;

/// A title menu: black, entries white on black one font size apart from the top left.
int titleMenu(int y, int x, int h, int w, std::initializer_list<std::string_view> entries) {
  // The index returned by add is the handle for everything that follows: addText, startCmd and the
  // frame colour table all take it.
  int n = QVWnd2::add(y, x, h, w, BLACK);
  int r = 0;
  // Row r starts at 12 * r twelfths, so three entries need a height of F | 36 and six need F | 72.
  // The offset is OR-ed with the flag, not added, so it must stay non-negative and small enough
  // not to touch the flag bits.
  for (std::string_view e : entries) QVWnd2::addText(n, F | (12 * r++), F | 0, WHITE, BLACK, TX(e));
  return n;
}

/// An in-game menu: black with a white frame, entries white on black 13 twelfths apart at column 2.
int gameMenu(int y, int x, int h, int w, std::initializer_list<std::string_view> entries, bool highlighted = false) {
  int n = QVWnd2::add(y, x, h, w, BLACK);
  QVWnd2::m_iaF[n] = WHITE;
  int r = 0;
  // Rows start at 2, 15, 28 and so on. Eight entries put the last at 2 + 13 * 7 = 93; it ends at
  // 105, and a margin of 2 gives the height 107. For n entries that is 13 * n + 3. A half-width
  // column takes 6 twelfths, so the width is 6 * columns + 4: "線路" has 4 columns, hence 28.
  for (std::string_view e : entries) QVWnd2::addText(n, F | (2 + 13 * r++), F | 2, WHITE, BLACK, TX(e));
  // Off by default; menus created without the flag have not been through startCmd when setScreen
  // returns.
  if (highlighted) QVWnd2::startCmd(n);
  return n;
}

/// A timetable command window: black with a white frame, entries white on black 12 twelfths apart,
/// the first highlighted.
int diaMenu(int y, int x, int h, int w, std::initializer_list<std::string_view> entries) {
  int n = QVWnd2::add(y, x, h, w, BLACK);
  QVWnd2::m_iaF[n] = WHITE;
  int r = 0;
  // The closer row step gives a height of 12 * n + 4: 0x28 (40) for three entries, 0x34 (52) for
  // four.
  for (std::string_view e : entries) QVWnd2::addText(n, F | (2 + 12 * r++), F | 2, WHITE, BLACK, TX(e));
  QVWnd2::startCmd(n);
  return n;
}

/// A window of label and value rows: item pairs (label, value) at column 2 and at column vx.
int pairWindow(int y, int x, int h, int w, int c, std::initializer_list<std::string_view> labels, int vx,
               std::string_view value, int fc = WHITE, int bc = -1) {
  int n = QVWnd2::add(y, x, h, w, c);
  int r = 0;
  // Label r becomes item 2 * r and its value item 2 * r + 1; code that fills in the values has to
  // use the odd numbers. The same initial text goes into every value.
  for (std::string_view l : labels) {
    QVWnd2::addText(n, F | (1 + 12 * r), F | 2, fc, bc, TX(l));
    QVWnd2::addText(n, F | (1 + 12 * r), F | vx, fc, bc, TX(value));
    r++;
  }
  return n;
}

/// A plain window holding one text item at its top left.
int lineWindow(int y, int x, int h, int w, int c, std::string_view text, int fc = WHITE, int bc = SHADOW | BLACK) {
  int n = QVWnd2::add(y, x, h, w, c);
  QVWnd2::addText(n, F | 0, F | 0, fc, bc, TX(text));
  return n;
}

/// The driver's view of the screens: the message line while it is shown, the yes/no bar and its row.
const bool kDumpRegistered = StateDump::add("ui", [](const MainCanvas& mc, StateValue& s) {
  // A wait of −1 (shown until dismissed) counts as shown as well, so the test is for non-zero and
  // not for positive. The index check comes before the text lookup, which would otherwise be asked
  // for a window that has not been created.
  bool shown = mc.m_iMsgWait != 0 && mc.m_iWndMsg >= 0;
  s.set("msg", StateValue::str(shown ? QVW_Text::m_sa[QVWnd::getText(mc.m_iWndMsg, 0)].toUtf8() : ""));
  StateValue ui;
  ui.set("yesno", StateValue::num(mc.m_bYesNo));
  ui.set("yesnoRow", StateValue::num(mc.m_iYesNoY));
  ui.set("choice", StateValue::num(mc.m_iWndChoice));
  StateValue entries = StateValue::array();
  // The index is −1 while there is no choice window, as constructToolkit sets it. The list is then
  // still written, but empty, so a reader of the dump finds the same keys in either case.
  if (mc.m_iWndChoice >= 0)
    for (int k = 0; k < QVWnd::getTextCount(mc.m_iWndChoice); k++) {
      const int i = QVWnd::getText(mc.m_iWndChoice, k);
      // A negative item index ends the list before it can be used as a subscript into the text
      // table.
      if (i < 0) break;
      entries.items.push_back(StateValue::str(QVW_Text::m_sa[i].toUtf8()));
    }
  ui.set("choiceTexts", entries);
  s.set("ui", ui);
});

}  // namespace

/// Creates every window of the game in table order: title, in-game menus, information, panels.
void MainCanvas::setScreen() {
  // ---- title windows ----
  m_iWndBG = QVWnd2::add(0, 0, 480, 480, BLACK);
  m_iWndTitleBG = QVWnd2::add(C | 42, C | 54, F | 96, F | 112, BLACK);
  QVWnd2::addText(m_iWndTitleBG, F | 0, F | 18, 0x00FF00, SHADOW | 0x006600, TX("沿線箱庭物語"));
  m_iWndTitleMenu = titleMenu(C | 12, C | 24, F | 36, F | 48, {"始めから", "続きから", "その他  "});
  m_iWndTitleHajime = titleMenu(C | 12, C | 42, F | 36, F | 84, {"シナリオモード", "フリーモード  ", "更地モード    "});
  m_iWndTitleSonotaA = titleMenu(C | 12, C | 30, F | 36, F | 60, {"ログイン  ", "ID新規取得", "サイトへ  "});
  // titleMenu does not call startCmd itself, so the two account menus get it here.
  QVWnd2::startCmd(m_iWndTitleSonotaA);
  m_iWndTitleSonotaB = titleMenu(C | 12, C | 30, F | 36, F | 60, {"データ送信", "データ受信", "サイトへ  "});
  QVWnd2::startCmd(m_iWndTitleSonotaB);
  m_iWndTitleChoMeshSize = titleMenu(C | 12, C | 36, F | 60, F | 108,
                                     {"ﾒｯｼｭｻｲｽﾞ 40m", "ﾒｯｼｭｻｲｽﾞ 20m", "ﾒｯｼｭｻｲｽﾞ 10m", "ﾒｯｼｭｻｲｽﾞ  5m", "ﾒｯｼｭｻｲｽﾞ2.5m"});
  // The longest entry has 18 half-width columns, 18 * 6 = 108, and C | 54 is half of that; six
  // rows of 12 make the height 72.
  m_iWndTitleChoMapSize = titleMenu(C | 12, C | 54, F | 72, F | 108,
                                    {"ﾏｯﾌﾟｻｲｽﾞ  256x 256", "ﾏｯﾌﾟｻｲｽﾞ  512x 512", "ﾏｯﾌﾟｻｲｽﾞ 1024x1024",
                                     "ﾏｯﾌﾟｻｲｽﾞ 2048x2048", "ﾏｯﾌﾟｻｲｽﾞ 4096x4096", "ﾏｯﾌﾟｻｲｽﾞ 8192x8192"});
  m_iWndTitleChoTimeScale = titleMenu(
      C | 12, C | 42, F | 72, F | 84,
      {" ﾀｲﾑｽｹｰﾙ 1/32 ", " ﾀｲﾑｽｹｰﾙ 1/16 ", " ﾀｲﾑｽｹｰﾙ 1/ 8 ", " ﾀｲﾑｽｹｰﾙ 1/ 4 ", " ﾀｲﾑｽｹｰﾙ 1/ 2 ", " ﾀｲﾑｽｹｰﾙ 1/ 1 "});
  // Login window: items 0/1 labels, 2/3 colons, 4 the ID field, 5 the password field.
  m_iWndTitleLogin = QVWnd2::add(192, 0, 96, 480, 0x000099);
  QVWnd2::addText(m_iWndTitleLogin, 0, 48, WHITE, -1, TX("ID  "));
  QVWnd2::addText(m_iWndTitleLogin, 48, 48, WHITE, -1, TX("PASS"));
  QVWnd2::addText(m_iWndTitleLogin, 0, 96, WHITE, -1, TX(":"));
  QVWnd2::addText(m_iWndTitleLogin, 48, 96, WHITE, -1, TX(":"));
  // The 15 blanks set the width of the field. Its background repeats the window colour, where the
  // labels pass −1.
  QVWnd2::addText(m_iWndTitleLogin, 0, 120, WHITE, 0x000099, TX("               "));
  QVWnd2::addText(m_iWndTitleLogin, 48, 120, WHITE, 0x000099, TX("               "));
  // "ランキング送信" fills 14 columns: 14 * 6 + 4 = 88, centred by C | 44.
  m_iWndEntryCmd = gameMenu(B | 12, C | 44, F | 42, F | 88, {"次のステージへ", "このまま続ける", "ランキング送信"});

  // ---- in-game menus ----
  m_iWndCmd =
      gameMenu(F | 13, F | 2, F | 107, F | 28, {"線路", " 駅 ", "車両", "信号", "物件", "道路", "機能", "情報"}, true);
  // The command menu covers x from 2 to 30, so a submenu at 29 overlaps it by one twelfth and the
  // two frames meet. Entries are padded with blanks to the widest one, here 9 columns: 9 * 6 + 4 =
  // 58.
  m_iWndCRail = gameMenu(F | 13, F | 29, F | 55, F | 58, {"接地     ", "高架     ", "盛土/切通", "ﾄﾝﾈﾙ/掘割"});
  m_iWndCRSecchi = gameMenu(F | 13, F | 56, F | 55, F | 52, {"敷設    ", "撤去    ", "範囲撤去", "種別変更"});
  m_iWndCRKouka = gameMenu(F | 26, F | 56, F | 55, F | 52, {"敷設    ", "撤去    ", "範囲撤去", "種別変更"});
  // Nine rows need 13 * 9 + 3 = 120, which is why this menu starts at the very top. The gradients
  // run from steepest climb to steepest descent with level in the middle, at item 4.
  m_iWndCRKFusetsu = gameMenu(F | 0, F | 86, F | 120, F | 34,
                              {" 80‰", " 40‰", " 20‰", " 10‰", " 水平", "-10‰", "-20‰", "-40‰", "-80‰"});
  // The top follows the parent row: "駅" is row 1 of a menu starting at 13, so 13 + 13 * 1 = 26. In
  // the same way signals start at 52, property at 65 and roads at 78. Moving a row of the command
  // menu means moving its submenu.
  m_iWndCStation =
      gameMenu(F | 26, F | 29, F | 94, F | 64,
               {"駅舎建設  ", "駅舎撤去  ", "ホーム建設", "ホーム撤去", "操車場建設", "操車場撤去", "待機数一覧"});
  // Unlike its neighbours this menu is placed from the centre, not beside its row of the command
  // menu.
  m_iWndCTrain = gameMenu(C | 47, B | 32, F | 29, F | 28, {"配置", "売却"});
  m_iWndCSignal = gameMenu(F | 52, F | 29, F | 29, F | 28, {"設置", "撤去"});
  m_iWndCProp = gameMenu(F | 65, F | 29, F | 55, F | 52, {"土地購入", "土地売却", "建物建設", "建物撤去"});
  // Opens beside "建物建設", row 2 of the property menu: y is 65 + 13 * 2 = 91, and x is 29 + 52 − 1 =
  // 80, again with one twelfth of overlap.
  m_iWndCPBuild = gameMenu(F | 91, F | 80, F | 29, F | 28, {"住宅", "商業"});
  m_iWndCRoad = gameMenu(F | 78, F | 29, F | 29, F | 28, {"建設", "撤去"});
  m_iWndCFunc = gameMenu(F | 13, F | 28, F | 107, F | 76,
                         {"データ読込  ", "データ保存  ", "表示/非表示 ", "収支表示単位", "画面操作設定", "ﾀｲﾄﾙ画面へ  ",
                          "その他      ", "自動保存    "});
  m_iWndCInfo = gameMenu(F | 78, F | 29, F | 55, F | 52, {"財務状況", "システム", "グラフ  ", "旅人一覧"});
  m_iWndCFCPut =
      gameMenu(F | 13, F | 67, F | 106, F | 52,
               {"列車番号", "乗車数  ", "駅名    ", "ダイヤ  ", "グリッド", "閉塞    ", "乗客詳細", "線路種別"});
  // Beside row 3 of the function menu: y is 13 + 13 * 3 = 52 and x is 28 + 76 − 1 = 103.
  m_iWndCFCBalance = gameMenu(F | 52, F | 103, F | 42, F | 16, {"日", "月", "期"});
  // Ends at 78 + 42 = 120, level with the bottom of the function menu (13 + 107). Several of the
  // deeper menus below are placed by this bottom edge rather than by their parent's row.
  m_iWndCFCScreen = gameMenu(F | 78, F | 56, F | 42, F | 64, {"ﾌｫﾝﾄｻｲｽﾞ  ", "ｸﾞﾘｯﾄﾞ単位", "ｶｰｿﾙ速度  "});
  m_iWndCFCFont = gameMenu(F | 78, F | 66, F | 42, F | 16, {"大", "中", "小"});
  m_iWndCFCGrid = gameMenu(F | 52, F | 48, F | 68, F | 28, {"5.0m", "2.5m", "1.0m", "0.5m", "0.1m"});
  m_iWndCFCCursor = gameMenu(F | 78, F | 18, F | 42, F | 40, {"標準  ", "高速  ", "超高速"});
  m_iWndCFCEtc = gameMenu(
      F | 13, F | 62, F | 107, F | 58,
      {"車の運転 ", "地形変更 ", "初期化   ", "描画間隔 ", "下絵表示 ", "地形XML  ", "路線DXF  ", "駅CSV    "});
  m_iWndCFCGround = gameMenu(F | 52, F | 41, F | 55, F | 40, {"空き地", "田んぼ", "森林  ", "河川  "});
  m_iWndCFCInit = gameMenu(F | 39, F | 37, F | 29, F | 28, {"旅人", "経路"});
  // The first entry is padded with one full-width blank, so it has the same 6 columns as "滑らか".
  m_iWndCFCRRate = gameMenu(F | 26, F | 24, F | 31, F | 40, {"標準　", "滑らか"});
  m_iWndCFCSketch = gameMenu(F | 65, F | 11, F | 55, F | 58, {"画像BMP  ", "軌道XML  ", "水涯線XML", "全て破棄 "});
  m_iWndCFCXML =
      gameMenu(F | 39, F | 0, F | 81, F | 76,
               {"地形標高読込", "地形標高保存", "標高読込    ", "標高保存    ", "軌道読込    ", "水涯線読込  "});
  m_iWndCFCDXF = gameMenu(F | 91, F | 41, F | 29, F | 28, {"読込", "保存"});
  m_iWndCFCCSV = gameMenu(F | 91, F | 41, F | 29, F | 28, {"読込", "保存"});
  // Built by hand because both answers share one row, which gameMenu cannot do. Each text is 36
  // wide: 12 to 48 and 60 to 96, leaving 12 free at either side of the 108. Item 0 is yes, item 1
  // is no.
  m_iWndYesNo = QVWnd2::add(B | 24, C | 54, F | 16, F | 108, BLACK);
  QVWnd2::m_iaF[m_iWndYesNo] = WHITE;
  QVWnd2::addText(m_iWndYesNo, F | 2, F | 12, WHITE, BLACK, TX(" はい "));
  QVWnd2::addText(m_iWndYesNo, F | 2, F | 60, WHITE, BLACK, TX("いいえ"));

  // ---- information and status windows ----
  m_iWndSystem = QVWnd2::add(F | 13, C | 59, F | 107, F | 118, 0x003366);
  {
    static constexpr std::string_view left[] = {"編成", "車両", "ﾚｰﾙ", "分岐", "閉塞", " 駅 ", "ﾎｰﾑ"};
    static constexpr std::string_view right[] = {"旅人", " 車 ", "目的", "乗換", "経路", "交差", "建物"};
    // The left half is added completely before the right, so left row r has its label at item 2 *
    // r and its value at 2 * r + 1, while the right half starts at item 14. The value of right row
    // 3 is item 14 + 7 = 21.
    for (int r = 0; r < 7; r++) {
      QVWnd2::addText(m_iWndSystem, F | (2 + 13 * r), F | 2, WHITE, TX(left[r]));
      QVWnd2::addText(m_iWndSystem, F | (2 + 13 * r), F | 28, WHITE, TX("99999"));
    }
    for (int r = 0; r < 7; r++) {
      QVWnd2::addText(m_iWndSystem, F | (2 + 13 * r), F | 62, WHITE, TX(right[r]));
      QVWnd2::addText(m_iWndSystem, F | (2 + 13 * r), F | 88, WHITE, TX("99999"));
    }
    // Continues the grid as row 7 (2 + 13 * 7 = 93). Its three texts are items 28 to 30, with the
    // number at 29.
    QVWnd2::addText(m_iWndSystem, F | 93, F | 2, WHITE, TX("ﾃﾞｰﾀｻｲｽﾞ"));
    QVWnd2::addText(m_iWndSystem, F | 93, F | 56, WHITE, TX("      0"));
    QVWnd2::addText(m_iWndSystem, F | 93, F | 98, WHITE, TX("KB"));
  }
  // The 15 blanks of a value take 90 twelfths; from column 28 they end at 118, exactly the
  // window's width.
  m_iWndAssets = pairWindow(F | 14, C | 59, F | 63, F | 118, 0x004422, {"車両", "駅舎･ﾎｰﾑ", "土地", "その他", "合計"},
                            28, "               ");
  m_iWndIncome =
      pairWindow(F | 79, C | 59, F | 40, F | 118, 0x442233, {"益金", "損金 ", "所得"}, 28, "               ");
  m_iWndAccount = QVWnd2::add(F | 20, C | 58, F | 92, F | 116, 0x444444);
  QVWnd2::m_iaF[m_iWndAccount] = 0xFFFF99;
  {
    // Items: label, assets, rate, tax; label, income, rate, tax; label, total.
    int n = m_iWndAccount;
    // Ten items numbered in the order added: assets are 1, their tax 3, income 5, its tax 7 and
    // the total 9. The tax fields (50 + 60) and the total (26 + 84) all end at column 110, so
    // right-aligned figures line up.
    QVWnd2::addText(n, F | 2, F | 2, WHITE, TX("固定資産税"));
    QVWnd2::addText(n, F | 15, F | 2, WHITE, TX("              "));
    QVWnd2::addText(n, F | 28, F | 2, WHITE, TX("×1.4%＝"));
    QVWnd2::addText(n, F | 28, F | 50, WHITE, TX("          "));
    QVWnd2::addText(n, F | 41, F | 2, WHITE, TX("法人税"));
    QVWnd2::addText(n, F | 54, F | 2, WHITE, TX("              "));
    QVWnd2::addText(n, F | 67, F | 2, WHITE, TX("× 40%＝"));
    QVWnd2::addText(n, F | 67, F | 50, WHITE, TX("          "));
    QVWnd2::addText(n, F | 80, F | 2, WHITE, TX("合計"));
    QVWnd2::addText(n, F | 80, F | 26, WHITE, TX("              "));
  }
  m_iWndMsg = QVWnd2::add(C | 10, C | 60, F | 16, F | 120, 0x003300);
  QVWnd2::m_iaF[m_iWndMsg] = 0x006600;
  // Item 0 is the one putMsg overwrites. Its 20 blanks span the full width: 20 * 6 = 120.
  QVWnd2::addText(m_iWndMsg, F | 2, F | 0, WHITE, SHADOW | 0x666666, TX("                    "));
  m_iWndFund = QVWnd2::add(376, 0, F | 78, F | 120);
  {
    static constexpr std::string_view labels[] = {"現金", "資産", "前日利益", "本日利益", "本日収益", "本日費用"};
    // Six rows of 13 give the window height 78. The amount of row r is item 2 * r + 1.
    for (int r = 0; r < 6; r++) {
      QVWnd2::addText(m_iWndFund, F | (13 * r), F | 0, WHITE, SHADOW | BLACK, TX(labels[r]));
      QVWnd2::addText(m_iWndFund, F | (13 * r), F | 31, WHITE, SHADOW | BLACK, TX("             0"));
    }
  }
  m_iWndCost = QVWnd2::add(F | 92, F | 2, F | 12, F | 56);
  QVWnd2::addText(m_iWndCost, F | 0, F | 0, WHITE, SHADOW | BLACK, TX("費用 "));
  QVWnd2::addText(m_iWndCost, F | 0, F | 30, WHITE, SHADOW | BLACK, TX(" *,***,***,***-"));
  m_iWndRailTyp = QVWnd2::add(F | 12, F | 2, F | 12, F | 56);
  // The four items follow each other without a gap: 3 columns end at 18, 3 more at 36, and the 10
  // blanks of the first name at 96. A longer key label would run into the text after it.
  QVWnd2::addText(m_iWndRailTyp, F | 0, F | 0, WHITE, SHADOW | BLACK, TX("[*]"));
  QVWnd2::addText(m_iWndRailTyp, F | 0, F | 18, WHITE, SHADOW | BLACK, TX("[#]"));
  QVWnd2::addText(m_iWndRailTyp, F | 0, F | 36, WHITE, SHADOW | BLACK, TX("          "));
  QVWnd2::addText(m_iWndRailTyp, F | 0, F | 96, WHITE, SHADOW | BLACK, TX("          "));
  m_iWndDate = lineWindow(F | 0, F | 0, F | 12, F | 72, -1, " 1年 4月 1日");
  // The date is 12 columns wide and ends at 72; starting at 84 leaves one font size between the
  // two.
  m_iWndTime = lineWindow(F | 0, F | 84, F | 12, F | 60, -1, "09:00:00.0");
  m_iWndCoordinateM = lineWindow(F | 0, F | 0, F | 12, F | 60, -1, "          ");
  m_iWndCoordinateR = lineWindow(F | 0, F | 0, F | 12, F | 60, -1, "          ");
  m_iWndCoordinateH = lineWindow(F | 0, F | 0, F | 12, F | 60, -1, "          ");

  // ---- panels of the object windows (their contents are written by their owners) ----
  m_iWndTrainCmd = gameMenu(F | 39, F | 1, F | 81, F | 52,
                            {"ロック  ", "前面展望", "後方展望", "方向    ", "撤去    ", "名称変更"}, true);
  m_iWndTrainPrm = QVWnd2::add(F | 39, F | 51, F | 55, F | 68, 0x004422);
  QVWnd2::addText(m_iWndTrainPrm, F | 2, F | 2, 0xFFFFCC, TX("取得年月"));
  QVWnd2::addText(m_iWndTrainPrm, F | 15, F | 2, WHITE, TX("          "));
  QVWnd2::addText(m_iWndTrainPrm, F | 28, F | 2, 0xFFFFCC, TX("資産価値"));
  // The value is money text of width 11: its item is as wide, ending at the window's right edge.
  QVWnd2::addText(m_iWndTrainPrm, F | 41, F | 2, WHITE, TX("           "));
  // Sits directly on top of the command and data panels: 25 + 14 = 39, where both begin.
  m_iWndTrainNameA = QVWnd2::add(F | 25, F | 1, F | 14, F | 118, 0x002244);
  QVWnd2::addText(m_iWndTrainNameA, F | 1, F | 2, 0xCCFFFF, TX("                  "));
  m_iWndTrainState = QVWnd2::add(F | 12, F | 1, F | 12, F | 118, QVWnd::QUARTER | BLACK);
  QVWnd2::addText(m_iWndTrainState, F | 0, F | 1, WHITE, SHADOW | BLACK, TX("000"));
  QVWnd2::addText(m_iWndTrainState, F | 0, F | 25, WHITE, SHADOW | BLACK, TX("10:10発"));
  QVWnd2::addText(m_iWndTrainState, F | 0, F | 61, WHITE, SHADOW | BLACK, TX("9,999,999"));
  QVWnd2::addText(m_iWndTrainState, F | 0, F | 119, 0xCCFFFF, SHADOW | BLACK, TX("                  "));
  // Occupies the same place as the state line above. The items are not in reading order: 0 is the
  // unit, 1 the whole number, 2 the point, 3 the tenths. On screen they join up as 999.9km/h, at
  // 1, 19, 25 and 31.
  m_iWndTrainStateB = QVWnd2::add(F | 12, F | 1, F | 12, F | 118, QVWnd::QUARTER | BLACK);
  QVWnd2::addText(m_iWndTrainStateB, F | 0, F | 31, WHITE, SHADOW | BLACK, TX("km/h"));
  QVWnd2::addText(m_iWndTrainStateB, F | 0, F | 1, WHITE, SHADOW | BLACK, TX("999"));
  QVWnd2::addText(m_iWndTrainStateB, F | 0, F | 19, WHITE, SHADOW | BLACK, TX("."));
  QVWnd2::addText(m_iWndTrainStateB, F | 0, F | 25, WHITE, SHADOW | BLACK, TX("9"));
  m_iWndTrainStateC = lineWindow(F | 12, F | 1, F | 12, F | 118, -1, "                  ");
  m_iWndTrainPassenger = lineWindow(F | 24, F | 1, F | 12, F | 118, -1, "                                        ",
                                    0xFFFF00, SHADOW | BLACK);
  // Starts as an empty square of one font size, without any text item.
  m_iWndTrainList = QVWnd2::add(F | 0, F | 0, F | 12, F | 12, BLACK);
  QVWnd2::m_iaF[m_iWndTrainList] = WHITE;
  m_iWndBuyTrainList = QVWnd2::add(C | 47, C | 59, F | 68, F | 118, 0x000099);
  QVWnd2::m_iaF[m_iWndBuyTrainList] = WHITE;
  for (int r = 0; r < 5; r++)
    QVWnd2::addText(m_iWndBuyTrainList, F | (2 + 13 * r), F | 2, WHITE, 0x000066,
                    TX("                                      "));
  m_iWndBuyTrainPrm = QVWnd2::add(C | 48, C | 53, F | 83, F | 106, 0x000099);
  QVWnd2::m_iaF[m_iWndBuyTrainPrm] = WHITE;
  {
    // Items 0 to 3 are the captions, 4 and 5 the two buttons, 6 the cost caption, 7 to 10 the
    // values beside the captions, and 11 the cost.
    int n = m_iWndBuyTrainPrm;
    QVWnd2::addText(n, F | 2, F | 2, WHITE, BLACK, TX("編成数"));
    QVWnd2::addText(n, F | 15, F | 2, 0xFF6666, BLACK, TX("色・赤"));
    QVWnd2::addText(n, F | 28, F | 2, 0x66FF66, BLACK, TX("色・緑"));
    QVWnd2::addText(n, F | 41, F | 2, 0x6666FF, BLACK, TX("色・青"));
    QVWnd2::addText(n, F | 54, F | 2, WHITE, BLACK, TX(" 決 定 "));
    QVWnd2::addText(n, F | 54, F | 50, WHITE, BLACK, TX(" ｷｬﾝｾﾙ "));
    QVWnd2::addText(n, F | 67, F | 2, WHITE, TX("費用"));
    // Values between the arrows; the arrows sit in character columns 4 and 7 (after a sixth of the font).
    QVWnd2::addText(n, F | 2, F | 64, WHITE, TX("99"));
    QVWnd2::addText(n, F | 15, F | 64, WHITE, TX("FF"));
    QVWnd2::addText(n, F | 28, F | 64, WHITE, TX("FF"));
    QVWnd2::addText(n, F | 41, F | 64, WHITE, TX("FF"));
    QVWnd2::addText(n, F | 67, F | 20, WHITE, TX("              "));
    for (int r = 0; r < 4; r++) {
      // The arrows of row r are items 12 + 2 * r (left) and 13 + 2 * r (right); those for green,
      // row 2, are 16 and 17.
      QVWnd2::addText(n, F | (2 + 13 * r), F | 50, WHITE, TX("←"));
      QVWnd2::addText(n, F | (2 + 13 * r), F | 86, WHITE, TX("→"));
    }
  }
  m_iWndStationName = QVWnd2::add(F | 2, C | 59, F | 14, F | 118, WHITE);
  QVWnd2::m_iaF[m_iWndStationName] = 0xCCCCCC;
  QVWnd2::addText(m_iWndStationName, F | 1, F | 2, BLACK, TX("                  "));
  m_iWndStationCmd = gameMenu(F | 18, C | 59, F | 42, F | 52, {"待機表示", "資産表示", "駅名変更"}, true);
  // Begins where the command menu ends: 59 before the centre plus a width of 52 leaves 7 before
  // it.
  m_iWndStationWait = QVWnd2::add(F | 18, C | 7, F | 101, F | 67, 0x004422);
  for (int r = 0; r < 8; r++) QVWnd2::addText(m_iWndStationWait, F | (2 + 12 * r), F | 2, WHITE, TX("           "));
  m_iWndStationState = QVWnd2::add(F | 18, C | 4, F | 101, F | 62, 0x004422);
  {
    static constexpr std::string_view labels[] = {"先月乗降", "今月乗降", "取得年月", "資産価値"};
    // Label and value alternate on rows of 12, so each pair takes 24: row 3 has its label at 74
    // and its value at 86. The values are items 1, 3, 5 and 7.
    for (int r = 0; r < 4; r++) {
      QVWnd2::addText(m_iWndStationState, F | (2 + 24 * r), F | 2, 0xFFFFCC, TX(labels[r]));
      QVWnd2::addText(m_iWndStationState, F | (14 + 24 * r), F | 2, WHITE, TX("          "));
    }
  }
  m_iWndStationNameS = QVWnd2::add(C | 48, C | 6, F | 14, F | 65, WHITE);
  QVWnd2::m_iaF[m_iWndStationNameS] = 0xCCCCCC;
  QVWnd2::addText(m_iWndStationNameS, F | 1, F | 2, BLACK, TX("          "));
  m_iWndPointCmd = diaMenu(C | 0x30, C | 0x3B, F | 0x28, F | 0x34, {"ﾀﾞｲﾔ設定", "ﾀﾞｲﾔ貼付", "ﾀﾞｲﾔｺﾋﾟｰ"});
  m_iWndFormCmd = diaMenu(C | 0x30, C | 0x3B, F | 0x34, F | 0x34, {"ﾀﾞｲﾔ設定", "ﾀﾞｲﾔ貼付", "ﾀﾞｲﾔｺﾋﾟｰ", "資産表示"});
  // Stacked under the short name window, which starts 48 before the centre and is 14 high: 48 − 14
  // = 34. The assets panel below uses the same corner.
  m_iWndFormState = QVWnd2::add(C | 34, C | 6, F | 29, F | 65, 0x002244);
  QVWnd2::addText(m_iWndFormState, F | 2, F | 2, 0xFFFFCC, TX("99番線"));
  QVWnd2::addText(m_iWndFormState, F | 15, F | 2, WHITE, TX("9999.9m"));
  m_iWndFormAssets = QVWnd2::add(C | 34, C | 6, F | 50, F | 65, 0x004422);
  QVWnd2::addText(m_iWndFormAssets, F | 2, F | 2, 0xFFFFCC, TX("取得年月"));
  QVWnd2::addText(m_iWndFormAssets, F | 14, F | 2, WHITE, TX("          "));
  QVWnd2::addText(m_iWndFormAssets, F | 26, F | 2, 0xFFFFCC, TX("資産価値"));
  QVWnd2::addText(m_iWndFormAssets, F | 38, F | 2, WHITE, TX("          "));
  m_iWndDiaM = QVWnd2::add(B | 0x1E, C | 0x3B, F | 0x27, F | 0x76, BLACK);
  // Hour marks: "0" … "12" above the first chart row, "12" … "24" above the second (placed by the chart).
  for (int k = 0; k < 14; k++) {
    J_String s;
    // Mark 6 closes the first row with 12 and mark 7 opens the second with 12 again; from there k
    // − 1 makes up for the repeat, so mark 13 gives 2 * 12 = 24.
    s += static_cast<int32_t>(2 * (k < 7 ? k : k - 1));
    QVWnd2::addText(m_iWndDiaM, F | 0, F | 0, WHITE, SHADOW | BLACK, s);
  }
  m_iWndDiaTime = QVWnd2::add(B | 0x1F, C | 0x35, F | 0x04, F | 0x2C);
  // Item 0 is the left time, 1 the dash and 2 the right time; the first time ends at 30, the dash
  // stands at 32 and the second time starts at 39.
  QVWnd2::addText(m_iWndDiaTime, F | 0, F | 0, WHITE, SHADOW | BLACK, TX("00:00"));
  QVWnd2::addText(m_iWndDiaTime, F | 0, F | 0x20, WHITE, SHADOW | BLACK, TX("-"));
  QVWnd2::addText(m_iWndDiaTime, F | 0, F | 0x27, WHITE, SHADOW | BLACK, TX("00:00"));
  m_iWndTravelerCmd = gameMenu(F | 39, F | 1, F | 29, F | 52, {"ロック  ", "前面展望"}, true);
  m_iWndCarCmd = gameMenu(F | 39, F | 1, F | 29, F | 52, {"ロック  ", "前面展望"}, true);
  m_iWndTravelerPrm = QVWnd2::add(F | 39, F | 51, F | 94, F | 100, 0x004422);
  for (int r = 0; r < 7; r++) QVWnd2::addText(m_iWndTravelerPrm, F | (2 + 13 * r), F | 2, WHITE, TX("                  "));
  m_iWndCarPrm = QVWnd2::add(F | 39, F | 51, F | 55, F | 68, 0x004422);
  for (int r = 0; r < 4; r++) QVWnd2::addText(m_iWndCarPrm, F | (2 + 13 * r), F | 2, WHITE, TX("          "));
  m_iWndDriveStateA = QVWnd2::add(F | 12, F | 1, F | 12, F | 60);
  // Same item order and columns as the second train state line: unit, whole number, point, tenths.
  QVWnd2::addText(m_iWndDriveStateA, F | 0, F | 31, WHITE, SHADOW | BLACK, TX("km/h"));
  QVWnd2::addText(m_iWndDriveStateA, F | 0, F | 1, WHITE, SHADOW | BLACK, TX("999"));
  QVWnd2::addText(m_iWndDriveStateA, F | 0, F | 19, WHITE, SHADOW | BLACK, TX("."));
  QVWnd2::addText(m_iWndDriveStateA, F | 0, F | 25, WHITE, SHADOW | BLACK, TX("9"));

  // ---- autosave interval and the company graph (after every window above, whose indexes stay) ----
  m_iWndCFCAuto = gameMenu(F | 78, F | 103, F | 55, F | 40, {"毎月  ", "四半期", "毎年  ", "しない"});
  // Centred in the 480 by 480 field: 32 + 416 / 2 and 40 + 400 / 2 are both 240.
  m_iWndGraph = QVWnd2::add(32, 40, 416, 400, 0x001133);
  QVWnd2::m_iaF[m_iWndGraph] = 0x6688AA;
}

/// Puts one line into the message window and sets its display time (−1 until dismissed).
void MainCanvas::putMsg(const J_String& text, int ms) {
  // Needs the window and its item 0, so setScreen must have run before the first message.
  QVWnd::setString(m_iWndMsg, 0, text);
  m_iMsgWait = ms;
  // Cleared with each new text, so that a message replacing one already painted counts as
  // unpainted again.
  m_bMsgPainted = false;
  m_bRepaint = true;
}

/// Initialises the window pools (construction step of the toolkit).
void MainCanvas::constructToolkit() {
  QVWnd2::init();
  // A borrowed pointer to a member of this object, held in a static: it has to be withdrawn
  // through releaseToolkit before the object goes away.
  QVWnd2::m_tug = &m_tug;
  m_iWndChoice = -1;
  m_iaChoiceWnd = JArray<int32_t>();
}

/// Detaches the window pools from this object's drawing helper, so that no drawing reaches a freed object.
void MainCanvas::releaseToolkit() {
  // The comparison matters when another canvas has registered its own helper in the meantime: that
  // pointer then stays in place.
  if (QVWnd2::m_tug == &m_tug) QVWnd2::m_tug = nullptr;
}

/// New client size: the frame keeps it and the drawing objects drop their buffers for it.
void MainCanvas::_wm_size(int height, int width) {
  // Only records the size; the windows keep their old layout until wm_size runs.
  m_iHeight = height;
  m_iWidth = width;
  m_g._wm_size(height, width);
  m_gl._wm_size(height, width);
}

/// Lays every window out again for the frame size and the font chosen for the current state.
void MainCanvas::wm_size() {
  // The font size is asked for anew each time, and offsets in twelfths depend on it, so this is
  // also the call to make when the state changes the font without a new frame size.
  QVWnd2::_wm_size(m_iHeight, m_iWidth, getFontSize());
  m_bRepaint = true;
}
