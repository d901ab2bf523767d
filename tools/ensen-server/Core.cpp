/** @file Core.cpp  The file-store commands, the ranking submission and the HTML pages. */
#include "Core.h"

#include <charconv>
#include <memory>

namespace ensen_server {

namespace {

// Returns -1 for a character that is no hex digit, so decode() tells a broken escape by the sign;
// 'C' and 'c' both give 12.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Works on bytes and does not check that the result is UTF-8. On false, out holds the part decoded
// so far, which parseForm drops.
bool decode(std::string_view in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); i++) {
    char c = in[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      // Both digits must lie inside the input: for "%4" the size is 2 and 0 + 2 >= 2 fails it,
      // while "%3F" passes and yields 3 * 16 + 15 = 63, a question mark.
      if (i + 2 >= in.size()) return false;
      int h = hexValue(in[i + 1]), l = hexValue(in[i + 2]);
      if (h < 0 || l < 0) return false;
      out.push_back(static_cast<char>(h * 16 + l));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return true;
}

/// A decimal number of at most `digits` digits, nothing else.
bool decimal(const std::string& s, size_t digits, int64_t& v) {
  // An empty string fails, so a caller can treat an absent field and a malformed one alike. The
  // digit limit also keeps the number in range, as 18 digits fit an int64_t. These early returns
  // leave v untouched.
  if (s.empty() || s.size() > digits) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc();
}

Reply text(std::string body, std::string cmd = {}, std::string prm = {}) {
  Reply r;
  r.body = std::move(body);
  r.cmd = std::move(cmd);
  r.prm = std::move(prm);
  return r;
}

// An absent field reads as empty; where the difference matters, callers ask f.count() instead.
std::string field(const std::map<std::string, std::string>& f, const char* name) {
  auto it = f.find(name);
  return it == f.end() ? std::string() : it->second;
}

/// "Y年M月D日 HH:MM" of a score.
std::string dateText(const std::string& sc) {
  // Text of another length is shown as it stands, so it needs escaping here; rankTable inserts the
  // result without doing so.
  if (sc.size() != 12) return escapeHtml(sc);
  int64_t y = 0, m = 0, d = 0;
  // Going through a number drops the leading zeros of the date, while the time keeps its two
  // digits: "000104011230" becomes 1年4月1日 12:30.
  decimal(sc.substr(0, 4), 4, y);
  decimal(sc.substr(4, 2), 2, m);
  decimal(sc.substr(6, 2), 2, d);
  return std::to_string(y) + "年" + std::to_string(m) + "月" + std::to_string(d) + "日 " + sc.substr(8, 2) + ":" +
         sc.substr(10, 2);
}

}  // namespace

bool parseForm(std::string_view text, std::map<std::string, std::string>& out) {
  size_t pos = 0;
  // The bound includes text.size() so that empty text and a trailing '&' run one more round with
  // an empty pair and end there: "a=1&" gives one field, not an error.
  while (pos <= text.size()) {
    size_t amp = text.find('&', pos);
    std::string_view pair = text.substr(pos, amp == std::string_view::npos ? std::string_view::npos : amp - pos);
    if (!pair.empty()) {
      // Splitting comes before decoding, so an escaped '&' or '=' stays part of its value. Only
      // the first '=' divides: "a=b=c" gives a the value "b=c".
      size_t eq = pair.find('=');
      if (eq == std::string_view::npos) return false;
      std::string k, v;
      if (!decode(pair.substr(0, eq), k) || !decode(pair.substr(eq + 1), v)) return false;
      // emplace leaves an existing key alone, which is what makes the first of a repeated name
      // count.
      out.emplace(std::move(k), std::move(v));
    }
    if (amp == std::string_view::npos) break;
    pos = amp + 1;
  }
  return true;
}

// One pass over the input, so the '&' of an entity just written is not escaped again. Both quote
// characters are covered because entryPage puts the result into attribute values.
std::string escapeHtml(std::string_view s) {
  std::string o;
  for (char c : s) {
    switch (c) {
      case '&': o += "&amp;"; break;
      case '<': o += "&lt;"; break;
      case '>': o += "&gt;"; break;
      case '"': o += "&quot;"; break;
      case '\'': o += "&#39;"; break;
      default: o.push_back(c);
    }
  }
  return o;
}

bool validScore(const std::string& sc) {
  int64_t all = 0;
  // Once all twelve characters are known to be digits, the partial conversions below cannot fail,
  // and their results need no check.
  if (sc.size() != 12 || !decimal(sc, 12, all)) return false;
  int64_t y = 0, m = 0, d = 0, h = 0, mi = 0;
  decimal(sc.substr(0, 4), 4, y);
  decimal(sc.substr(4, 2), 2, m);
  decimal(sc.substr(6, 2), 2, d);
  decimal(sc.substr(8, 2), 2, h);
  decimal(sc.substr(10, 2), 2, mi);
  // The month must be checked before it indexes kDays. The upper limit of the day has to wait for
  // the month and the leap year.
  if (y < 1 || m < 1 || m > 12 || d < 1 || h > 23 || mi > 59) return false;
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Game year 1 maps to 1970, so year 3 is 1972 and has a February 29, while year 131 is 2100 and
  // has none.
  int64_t yr = y + 1969;
  bool leap = (yr % 4 == 0 && yr % 100 != 0) || yr % 400 == 0;
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

// The same clock goes to m_now, which stamps accounts and rankings, and to m_auth, so a test clock
// drives both.
Core::Core(Store& store, Options opt, Clock now)
    : m_store(store), m_opt(opt), m_now(now), m_auth(store, opt.threads, now) {}

// The outcome is in the body, not the HTTP status: "0" is success, "1" a refused login, "2" a
// malformed request or a failed step, "3" over quota and "4" nothing to read at that offset. The
// form of the command is checked before the login, so a malformed request costs no password hash
// and counts as no failed login.
Reply Core::qvfile(std::string_view body, const std::string& addr) {
  static constexpr std::string_view kData = "&data=";
  // The split comes before any decoding, since the raw bytes may themselves contain '&', '=' or
  // '%'. With "cmd=WRITE&data=x&y" the data is "x&y".
  size_t at = body.find(kData);
  std::string_view head = at == std::string_view::npos ? body : body.substr(0, at);
  std::string_view data = at == std::string_view::npos ? std::string_view() : body.substr(at + kData.size());
  std::map<std::string, std::string> f;
  if (!parseForm(head, f)) return text("2");
  std::string cmd = field(f, "cmd"), prm = field(f, "prm"), apl = field(f, "apl");
  // The log shows only what the commands can hold.
  std::string logCmd = cmd.size() <= 8 ? cmd : cmd.substr(0, 8), logPrm = prm.size() <= 20 ? prm : prm.substr(0, 20);
  for (auto* s : {&logCmd, &logPrm})
    for (char& c : *s)
      if (c < 0x21 || c > 0x7E) c = '?';
  auto answer = [&](std::string b) { return text(std::move(b), logCmd, logPrm); };
  // Only presence is tested; an empty ID or password goes on to the login check.
  if (!f.count("id") || !f.count("pass") || !f.count("cmd")) return answer("2");
  if (cmd == "AUTH") {
    if (apl != "pwm4n4") return answer("2");
  } else if (cmd == "WRITE") {
    if (apl != "vsh3" || (prm != "CREATE" && prm != "ADD" && prm != "COMMIT")) return answer("2");
    // CREATE and ADD need the data field even when it is empty, and for CREATE it must be empty.
    // COMMIT may leave it out.
    if (prm != "COMMIT" && at == std::string_view::npos) return answer("2");
    if (prm == "CREATE" && !data.empty()) return answer("2");
  } else if (cmd == "READ") {
    int64_t n = 0;
    // Fifteen digits at most keep the later std::stoll in range; "P0" is the shortest valid form.
    if (apl != "vsh3" || prm.size() < 2 || prm[0] != 'P' || !decimal(prm.substr(1), 15, n)) return answer("2");
  } else {
    return answer("2");
  }
  Account acc;
  if (!m_auth.check(f["id"], f["pass"], addr, &acc)) return answer("1");
  const std::string& id = acc.id;
  if (cmd == "AUTH") {
    int64_t size = 0, gen = 0;
    // An account with nothing stored still logs in and is told size 0.
    if (!m_store.stored(id, size, gen)) size = 0;
    return answer("0\t" + acc.nick + "\t" + std::to_string(size));
  }
  if (cmd == "WRITE") {
    if (prm == "CREATE") {
      m_store.create(id);
      return answer("0");
    }
    if (prm == "ADD") {
      Store::Add r = m_store.add(id, data, m_opt.quotaBytes);
      return answer(r == Store::Add::OK ? "0" : r == Store::Add::OVER_QUOTA ? "3" : "2");
    }
    return answer(m_store.commit(id) ? "0" : "2");
  }
  // READ Pn: "0\t" and the stored bytes from n, fetched piece by piece as the reply goes out.
  int64_t n = std::stoll(prm.substr(1)), size = 0, gen = 0;
  // An offset equal to the size is already past the end: with 100 bytes stored, P99 gives one byte
  // and P100 answers "4".
  if (!m_store.stored(id, size, gen) || n >= size) return answer("4");
  Reply r = answer("");
  // The announced length must equal what the stream hands out: the two bytes of "0\t" plus the
  // rest, so 62 for 100 stored bytes read from 40.
  r.streamSize = 2 + size - n;
  Store* store = &m_store;
  // This runs after qvfile has returned, so it captures copies, among them the string behind the
  // reference id, and the Store by pointer. Asking by generation ties the pieces to the copy whose
  // size was announced.
  r.stream = [store, id, gen, n, size](const std::function<bool(std::string_view)>& sink) {
    if (!sink("0\t")) return false;
    int64_t at = n;
    while (at < size) {
      int64_t off = 0;
      std::string piece;
      if (!store->pieceAt(id, gen, at, off, piece)) return false;
      std::string_view v(piece);
      // A piece may begin before the wanted offset: if it starts at 100 and reading is at 130, its
      // first 30 bytes are dropped.
      v = v.substr(static_cast<size_t>(at - off));
      if (!sink(v)) return false;
      at += static_cast<int64_t>(v.size());
    }
    return true;
  };
  return r;
}

Reply Core::rankSend(std::string_view body, const std::string& addr) {
  std::map<std::string, std::string> f;
  if (!parseForm(body, f)) return text("2");
  int64_t st = 0;
  std::string sc = field(f, "sc");
  // As in qvfile, the fields are checked before the login, so a bad stage or date costs no hash.
  if (field(f, "ap") != "vsh3" || !decimal(field(f, "st"), 3, st) || st < 1 || st > 127 || !validScore(sc) ||
      !f.count("id") || !f.count("pa"))
    return text("2");
  Account acc;
  if (!m_auth.check(f["id"], f["pa"], addr, &acc)) return text("1");
  int rank = 0;
  // addRank also fills rank. The entry number in the reply is the value that rankEntry takes as dt
  // to find and mark this row.
  int64_t entry = m_store.addRank(static_cast<int>(st), sc, acc.id, m_now(), rank);
  return text(std::to_string(rank) + "\t" + std::to_string(entry));
}

// The title is escaped here, but bodyHtml goes in as it is: each caller must escape the outside
// text it puts there.
Reply Core::page(const std::string& title, const std::string& bodyHtml, int status) {
  Reply r;
  r.status = status;
  r.html = true;
  r.type = "text/html; charset=UTF-8";
  r.body = "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"UTF-8\"><title>" + escapeHtml(title) +
           "</title><style>body{font-family:sans-serif;margin:2em;background:#f4f6fa;color:#123}"
           "h1{color:#003380}table{border-collapse:collapse}td,th{border:1px solid #99a;padding:4px 10px}"
           "tr.me{background:#ffe680;font-weight:bold}.err{color:#b00}label{display:inline-block;width:9em}"
           "</style></head><body>\n" +
           bodyHtml + "\n</body></html>\n";
  return r;
}

Reply Core::index() {
  std::string b = "<h1>沿線箱庭物語</h1>\n<p><a href=\"entry.php\">ID新規取得</a></p>\n<h2>ランキング</h2>\n<ul>\n";
  std::vector<int> st = m_store.stages();
  for (int s : st)
    b += "<li><a href=\"rank5_entry.php?ap=vsh3&amp;st=" + std::to_string(s) + "\">STAGE " + std::to_string(s) +
         "</a></li>\n";
  if (st.empty()) b += "<li>まだ記録がありません</li>\n";
  b += "</ul>";
  return page("沿線箱庭物語", b);
}

// Shows the form again with the ID and nickname filled in from f; the password inputs get no
// value.
Reply Core::entryPage(const std::string& reason, const std::map<std::string, std::string>& f) {
  std::string b = "<h1>ID新規取得</h1>\n";
  if (!reason.empty()) b += "<p class=\"err\" id=\"reason\">" + escapeHtml(reason) + "</p>\n";
  b += "<form method=\"post\" action=\"entry.php\">\n"
       "<p><label for=\"id\">ID</label><input id=\"id\" name=\"id\" maxlength=\"15\" value=\"" +
       escapeHtml(field(f, "id")) +
       "\"> 3～15文字の半角英数記号</p>\n"
       "<p><label for=\"nick\">ニックネーム</label><input id=\"nick\" name=\"nick\" maxlength=\"20\" value=\"" +
       escapeHtml(field(f, "nick")) +
       "\"> 1～20文字</p>\n"
       "<p><label for=\"pass\">パスワード</label><input id=\"pass\" name=\"pass\" type=\"password\" "
       "maxlength=\"15\"> 6～15文字の半角英数記号</p>\n"
       "<p><label for=\"pass2\">パスワード(確認)</label><input id=\"pass2\" name=\"pass2\" type=\"password\" "
       "maxlength=\"15\"></p>\n"
       "<p><input id=\"submit\" type=\"submit\" value=\"登録\"></p>\n</form>\n<p><a href=\"./\">トップへ</a></p>";
  return page("ID新規取得", b);
}

Reply Core::entryForm() { return entryPage("", {}); }

Reply Core::entryPost(std::string_view body, const std::string& addr) {
  std::map<std::string, std::string> f;
  if (!parseForm(body, f)) return entryPage("入力が正しくありません", {});
  std::string id = field(f, "id"), nick = field(f, "nick"), pass = field(f, "pass");
  std::string reason;
  // The first failing test gives the reason. The tests that need the limits or the store come
  // last, and the costly hash is made only when all have passed.
  if (!Auth::validId(id))
    reason = "IDは3～15文字の半角英数記号で入力してください";
  else if (!Auth::validNick(nick))
    reason = "ニックネームは1～20文字で入力してください";
  else if (!Auth::validPassword(pass))
    reason = "パスワードは6～15文字の半角英数記号で入力してください";
  else if (pass != field(f, "pass2"))
    reason = "パスワードが一致しません";
  else if (!m_auth.mayRegister(addr))
    reason = "登録が多すぎます。しばらくしてからお試しください";
  else if (m_store.account(id))
    reason = "このIDは使われています";
  if (reason.empty()) {
    std::string h = m_auth.hash(pass);
    if (h.empty())
      reason = "登録できませんでした";
    else if (!m_store.createAccount(id, nick, h, m_now()))
      reason = "このIDは使われています";
  }
  if (!reason.empty()) {
    f.erase("pass");
    f.erase("pass2");
    return entryPage(reason, f);
  }
  // Only a registration that succeeded counts towards the limit of the address, so typing errors
  // use none of it.
  m_auth.noteRegistration(addr);
  return page("登録しました", "<h1 id=\"done\">登録しました</h1>\n<p>ID: " + escapeHtml(id) + "</p>\n<p>" +
                                  escapeHtml(nick) + "さん、ようこそ。</p>\n<p><a href=\"./\">トップへ</a></p>");
}

// head is inserted as HTML. highlight is the entry whose row is marked, -1 when there is none; an
// entry below the 100 rows fetched gets no mark.
Reply Core::rankTable(int stage, int64_t highlight, const std::string& head) {
  std::vector<RankRow> rows = m_store.ranking(stage, 100);
  std::string b = head + "<h2>STAGE " + std::to_string(stage) + "</h2>\n<table id=\"ranking\">\n";
  for (const RankRow& r : rows)
    b += std::string("<tr") + (r.entry == highlight ? " class=\"me\"" : "") + "><td>" + std::to_string(r.rank) +
         "位</td><td>" + escapeHtml(r.nick) + "</td><td>" + dateText(r.score) + "</td></tr>\n";
  if (rows.empty()) b += "<tr><td>まだ記録がありません</td></tr>\n";
  b += "</table>\n<p><a href=\"./\">トップへ</a></p>";
  return page("ランキング STAGE " + std::to_string(stage), b);
}

Reply Core::rankEntry(const std::map<std::string, std::string>& q) {
  int64_t st = 0, dt = 0, ra = 0;
  if (field(q, "ap") != "vsh3") return page("ランキング", "<p class=\"err\">ページがありません</p>", 404);
  // dt goes before st: the stage then comes from the entry itself. An absent dt is empty, fails
  // decimal() and leads on to the stage.
  if (decimal(field(q, "dt"), 18, dt)) {
    int stage = 0, rank = 0;
    if (!m_store.rankOf(dt, stage, rank)) return page("ランキング", "<p class=\"err\">記録がありません</p>", 404);
    // A positive ra replaces the rank in the heading only; the table keeps the ranks the store
    // gives.
    if (decimal(field(q, "ra"), 9, ra) && ra > 0) rank = static_cast<int>(ra);
    return rankTable(stage, dt, "<h1 id=\"rank\">" + std::to_string(rank) + "位</h1>\n");
  }
  if (decimal(field(q, "st"), 3, st) && st >= 1 && st <= 127)
    return rankTable(static_cast<int>(st), -1, "<h1>ランキング</h1>\n");
  return page("ランキング", "<p class=\"err\">ページがありません</p>", 404);
}

}  // namespace ensen_server
