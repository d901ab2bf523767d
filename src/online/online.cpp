/** @file online.cpp  Login, upload and download of the saved game, the ranking submission and the browser. */
#include <cstring>

#include "online/QVFile.h"
#include "persist/Connector.h"
#include "persist/IOException.h"
#include "persist/SaveImage.h"
#include "platform/Platform.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"

namespace {

const char kGameSlot[] = "scratchpad:///0;pos=256";
/// Most bytes a downloaded game may have.
constexpr int64_t kMaxDownload = 512LL << 20;

/// The text of a 15-byte login field up to its first zero byte.
J_String fieldText(const ByteArray& a) { return J_String(a, 0, J_String(a).byteCount()); }

std::string storeUrl() { return HttpConnection::baseUrl() + "personal/qvfile.php"; }

/// The bytes of the local save slot ("" when it cannot be read).
bool readSlot(ByteArray& data) {
  try {
    DataInputStream in = Connector::openDataInputStream(J_String(kGameSlot));
    data = in._getPtr();
    in.close();
    return true;
  } catch (const IOException&) {
    return false;
  }
}

/// Replaces the local save slot with data (temporary file, then rename); false when that failed. After a
/// success the temporaries that interrupted writes left beside the slots go, as after a local save.
bool writeSlot(const ByteArray& data) {
  DataOutputStream out = Connector::openDataOutputStream(J_String(kGameSlot));
  out.write(data);
  if (!out.close()) return false;
  Connector::removeStaleTemporaries(Connector::slotFileName(J_String(kGameSlot)));
  return true;
}

}  // namespace

J_String MainCanvas::getPostHed(const J_String& apl, const J_String& cmd, const J_String& prm) {
  return QVFile::getPostHed(fieldText(LoginID), fieldText(LoginPass), apl, cmd, prm);
}

bool MainCanvas::auth() {
  std::string r = ComLib::connectHttp(storeUrl(), getPostHed(J_String("pwm4n4"), J_String("AUTH"), J_String()));
  std::string nick;
  if (!QVFile::authNick(r, nick)) return false;
  m_sNickName = J_String::fromUtf8(nick);
  m_bLogin = true;
  return true;
}

std::unique_ptr<HttpConnection> MainCanvas::saveGameNet_writeHed(const J_String& prm) {
  return QVFile::writeHed(storeUrl(), fieldText(LoginID), fieldText(LoginPass), prm);
}

bool MainCanvas::saveGameNet_read_close(HttpConnection& conn) { return QVFile::readClose(conn); }

bool MainCanvas::saveGameNet(const MTP& record) {
  try {
    return QVFile::addRecord(storeUrl(), fieldText(LoginID), fieldText(LoginPass), record);
  } catch (const IOException&) {
    return false;
  }
}

J_String MainCanvas::uploadSave() {
  ByteArray data;
  SaveImage img;
  if (!readSlot(data) || !img.parse(data)) {
    return img.isEmpty() || data.length() <= 1 ? TX("データがありません") : TX("データを読み込めませんでした");
  }
  // The records exactly as the file holds them: what arrives is byte for byte the local save.
  if (!QVFile::upload(storeUrl(), fieldText(LoginID), fieldText(LoginPass), img.m_aSec)) return TX("送信できませんでした");
  return TX("送信しました");
}

bool MainCanvas::downloadSave() {
  int stage = 0;
  loadStat(&stage);
  std::vector<int8_t> all;
  if (!QVFile::download(storeUrl(), fieldText(LoginID), fieldText(LoginPass), SaveImage::SECTIONS, kMaxDownload, all))
    return false;
  ByteArray data(all.data(), static_cast<int>(all.size()));
  SaveImage img;
  if (!img.parse(data)) return false;
  // The checked bytes become the local save; the game follows. Should the game refuse them after all, the
  // previous save comes back.
  ByteArray before;
  bool hadBefore = readSlot(before);
  if (!writeSlot(data)) return false;
  if (loadGameFrom(data, stage) != LOAD_OK) {
    if (hadBefore) writeSlot(before);
    return false;
  }
  saveStat();
  // The store keeps no history: the received game's starts now, beside the new local save.
  resetHistory();
  noteGameWritten(0);
  return true;
}

void MainCanvas::sendRank() {
  J_String sc = getYMDHM();
  std::string body = "ap=vsh3&st=" + std::to_string(m_sba[6]) + "&sc=" + QVFile::escape(sc) +
                     "&id=" + QVFile::escape(fieldText(LoginID)) + "&pa=" + QVFile::escape(fieldText(LoginPass));
  std::string r = ComLib::connectHttp(HttpConnection::baseUrl() + "personal/rank5_send.php?", J_String(body.c_str()), 256);
  std::string rank, entry;
  if (!QVFile::rankReply(r, rank, entry)) return;
  if (m_bLoad) {
    // A saved stage result counts once: the save becomes a free game.
    m_bLoad = false;
    m_sba[6] = 0;
    saveGame(false);
  }
  openUrl(HttpConnection::baseUrl() + "personal/rank5_entry.php?ap=vsh3&ra=" +
          QVFile::escape(J_String::fromUtf8(rank)) + "&dt=" + QVFile::escape(J_String::fromUtf8(entry)));
}

void MainCanvas::openOnlinePage(const std::string& path) { openUrl(HttpConnection::baseUrl() + path); }

void MainCanvas::openUrl(const std::string& url) {
  if (platform().openUrl(url)) {
    m_aOpenedUrls.push_back(url);
  } else {
    putMsg(TX("ブラウザを開けませんでした"), -1);
  }
}

namespace {

/// Driver state `online`: the base address, the login, the nickname, the pages opened and the requests sent.
void writeOnline(const MainCanvas& mc, StateValue& s) {
  StateValue o = StateValue::object();
  o.set("url", StateValue::str(HttpConnection::baseUrl()));
  o.set("login", StateValue::num(mc.m_bLogin ? 1 : 0));
  o.set("nick", StateValue::str(mc.m_sNickName.toUtf8()));
  StateValue opened = StateValue::array();
  for (const std::string& u : mc.m_aOpenedUrls) opened.items.push_back(StateValue::str(u));
  o.set("opened", opened);
  o.set("requests", StateValue::num(HttpConnection::requests()));
  s.set("online", o);
}

const bool g_onlineRegistered = StateDump::add("online", writeOnline);

}  // namespace
