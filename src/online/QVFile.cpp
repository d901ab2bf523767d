/** @file QVFile.cpp  Request header text, the request helpers and the READ record reader. */
#include "online/QVFile.h"

#include <curl/curl.h>

#include <cstdio>

#include "persist/IOException.h"
#include "persist/SaveImage.h"

namespace {

/// Why a request failed, on standard error (the player sees the game's message).
void note(const IOException& e) { std::fprintf(stderr, "online: %s\n", e.what()); }

}  // namespace

// curl allocates the escaped text, so it is copied and then released with curl_free. A failed
// allocation yields "" here, the same result as an empty text.
std::string QVFile::escape(const J_String& s) {
  std::string u = s.toUtf8();
  char* e = curl_easy_escape(nullptr, u.data(), static_cast<int>(u.size()));
  std::string r = e ? e : "";
  curl_free(e);
  return r;
}

// Escaping each value keeps a "&" or "=" inside it from splitting the form: the password "a&b"
// travels as "a%26b". prm stays last because writeHed appends "&data=" straight after it.
J_String QVFile::getPostHed(const J_String& id, const J_String& pass, const J_String& apl, const J_String& cmd,
                            const J_String& prm) {
  std::string h = "id=" + escape(id) + "&pass=" + escape(pass) + "&apl=" + escape(apl) + "&cmd=" + escape(cmd) +
                  "&prm=" + escape(prm);
  return J_String(h.c_str());
}

std::unique_ptr<HttpConnection> QVFile::getHttpConnection(const std::string& url) {
  return std::make_unique<HttpConnection>(url);
}

void QVFile::write(HttpConnection& conn, const ByteArray& bytes) { conn.openOutputStream().write(bytes); }

std::unique_ptr<HttpConnection> QVFile::connectHttp(const std::string& url, const J_String& body) {
  auto c = getHttpConnection(url);
  write(*c, body.getBytes());
  c->connect();
  return c;
}

std::string ComLib::connectHttp(const std::string& url, const J_String& body, size_t maxBytes) {
  try {
    auto c = QVFile::getHttpConnection(url);
    // The cap has to be in place before connect, which fills the reply buffer.
    c->m_iMaxReply = maxBytes;
    QVFile::write(*c, body.getBytes());
    c->connect();
    // Built with an explicit length, so zero bytes in the reply are kept. An empty reply and a
    // failed request both come back as "", and callers cannot tell them apart.
    std::string r(reinterpret_cast<const char*>(c->m_reply.data()), static_cast<size_t>(c->m_reply.length()));
    c->close();
    return r;
  } catch (const IOException& e) {
    note(e);
    return {};
  }
}

// The second byte is skipped without a check. "0\tBob\t5" gives "Bob"; a bare "0" still succeeds,
// with an empty nick. On false, nick keeps its old value.
bool QVFile::authNick(const std::string& reply, std::string& nick) {
  if (reply.empty() || reply[0] != '0') return false;
  nick = reply.size() > 2 ? reply.substr(2) : std::string();
  nick = nick.substr(0, nick.find('\t'));
  return true;
}

// "12\tabc\r\n" gives rank "12" and entry "abc". Without a tab the whole reply becomes the rank
// and the entry is empty.
bool QVFile::rankReply(const std::string& reply, std::string& rank, std::string& entry) {
  if (reply.size() < 3) return false;
  size_t tab = reply.find('\t');
  rank = reply.substr(0, tab);
  entry = tab == std::string::npos ? std::string() : reply.substr(tab + 1);
  for (std::string* s : {&rank, &entry})
    while (!s->empty() && (s->back() == '\n' || s->back() == '\r')) s->pop_back();
  return true;
}

std::unique_ptr<HttpConnection> QVFile::writeHed(const std::string& url, const J_String& id, const J_String& pass,
                                                 const J_String& prm) {
  auto c = getHttpConnection(url);
  J_String h = getPostHed(id, pass, J_String("vsh3"), J_String("WRITE"), prm);
  h += "&data=";
  write(*c, h.getBytes());
  return c;
}

// Only the first reply byte decides. An IOException from connect passes through to the caller.
bool QVFile::readClose(HttpConnection& conn) {
  conn.m_iMaxReply = 1024;
  conn.connect();
  bool ok = conn.m_reply.length() > 0 && conn.m_reply[0] == '0';
  conn.close();
  return ok;
}

// start carries the position from one SPWrite call to the next, and 0 ends the loop. Each piece
// needs its own connection and header, since a connection serves one request.
bool QVFile::addRecord(const std::string& url, const J_String& id, const J_String& pass, const MTP& rec) {
  int start = 0;
  do {
    auto c = writeHed(url, id, pass, J_String("ADD"));
    start = SaveImage::SPWrite(c->openDataOutputStream(), rec, start);
    if (!readClose(*c)) return false;
  } while (start != 0);
  return true;
}

// COMMIT is sent only after every ADD was accepted; any refusal or exception returns first. CREATE
// and COMMIT carry an empty data field.
bool QVFile::upload(const std::string& url, const J_String& id, const J_String& pass, const std::vector<MTP>& recs) {
  try {
    if (!readClose(*writeHed(url, id, pass, J_String("CREATE")))) return false;
    for (const MTP& rec : recs)
      if (!addRecord(url, id, pass, rec)) return false;
    return readClose(*writeHed(url, id, pass, J_String("COMMIT")));
  } catch (const IOException& e) {
    note(e);
    return false;
  }
}

bool QVFile::download(const std::string& url, const J_String& id, const J_String& pass, int count, int64_t limit,
                      std::vector<int8_t>& out) {
  out.clear();
  try {
    for (int k = 0; k < count; k++) {
      auto c = getHttpConnection(url);
      J_String prm("P");
      // The bytes gathered so far are the next offset: after records of 100 and 50 bytes the third
      // request asks for "P150". The same sum reduces what the next record may take of limit.
      prm += static_cast<int64_t>(out.size());
      write(*c, getPostHed(id, pass, J_String("vsh3"), J_String("READ"), prm).getBytes());
      RecordReader rr(limit - static_cast<int64_t>(out.size()));
      c->m_sink = [&rr](const int8_t* p, size_t n) { return rr.feed(p, n); };
      c->connect();
      c->close();
      // Ending the transfer from the sink is no failure, and neither is a short reply with status
      // 200, so only the reader knows whether the record is whole. On false, out still holds the
      // earlier records.
      if (!rr.complete()) {
        std::fprintf(stderr, "online: record %d: %s\n", k, rr.error().empty() ? "cut short" : rr.error().c_str());
        return false;
      }
      out.insert(out.end(), rr.bytes().begin(), rr.bytes().end());
    }
  } catch (const IOException& e) {
    note(e);
    return false;
  }
  return true;
}

bool RecordReader::fail(const std::string& why) {
  m_eState = State::Failed;
  m_sError = why;
  return false;
}

// All progress lives in members, so a chunk may end anywhere, even inside the length field. The
// status and separator bytes are not stored.
bool RecordReader::feed(const int8_t* p, size_t n) {
  for (size_t i = 0; i < n; i++) {
    const int8_t b = p[i];
    switch (m_eState) {
      case State::Status:
        if (b != '0') return fail("the server refused the request");
        m_eState = State::Separator;
        break;
      case State::Separator:
        m_eState = State::Name;
        break;
      case State::Name:
        m_aBytes.push_back(b);
        if (b == 0) {
          if (m_iNameBytes == 0) return fail("a record without a name");
          m_eState = State::Length;
        } else if (++m_iNameBytes >= 4096) {
          return fail("a record name longer than 4096 bytes");
        }
        break;
      case State::Length:
        m_aBytes.push_back(b);
        // The cast to uint8_t stops a negative byte from spreading sign bits over the higher ones.
        // Bytes 00 00 01 2C give 300.
        m_uLength = (m_uLength << 8) | static_cast<uint8_t>(b);
        if (++m_iLengthBytes == 4) {
          int64_t len = static_cast<int32_t>(m_uLength);
          // m_aBytes already holds the name, its zero and the four length bytes: name "ab" with
          // length 300 needs a limit of at least 307. A length with the top bit set turns negative
          // and is refused.
          if (len < 0 || static_cast<int64_t>(m_aBytes.size()) + len > m_iLimit)
            return fail("a record length beyond what a saved game can hold");
          m_iDataLeft = len;
          m_eState = len == 0 ? State::Done : State::Data;
          // An empty record ends here, as no data byte may follow to finish it.
          if (len == 0) return false;
        }
        break;
      case State::Data: {
        size_t take = static_cast<size_t>(std::min<int64_t>(m_iDataLeft, static_cast<int64_t>(n - i)));
        m_aBytes.insert(m_aBytes.end(), p + i, p + i + take);
        m_iDataLeft -= static_cast<int64_t>(take);
        // The loop's own i++ steps over the last byte taken; take is at least 1 here.
        i += take - 1;
        if (m_iDataLeft == 0) {
          m_eState = State::Done;
          return false;
        }
        break;
      }
      case State::Done:
      case State::Failed:
        return false;
    }
  }
  // True asks for more bytes. The test matters for an empty chunk, which skips the loop.
  return m_eState != State::Done && m_eState != State::Failed;
}
