/** @file QVFile.h  The file-store requests (header text, connection helpers), the reply text helper ComLib,
 *  and the reader that takes one saved-game record out of a READ reply as it arrives. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/J_String.h"
#include "online/HttpConnection.h"
#include "persist/MTP.h"

/// Static helpers of the file-store requests.
class QVFile {
 public:
  /// A connection for url.
  static std::unique_ptr<HttpConnection> getHttpConnection(const std::string& url);
  /// Writes body, connects and returns the connection (its reply read).
  static std::unique_ptr<HttpConnection> connectHttp(const std::string& url, const J_String& body);
  static void write(HttpConnection& conn, const ByteArray& bytes);
  /// "id=…&pass=…&apl=…&cmd=…&prm=…", each value as UTF-8 percent-encoded ("&prm=" ends it when prm is empty).
  static J_String getPostHed(const J_String& id, const J_String& pass, const J_String& apl, const J_String& cmd,
                             const J_String& prm);
  /// A text percent-encoded as its UTF-8 bytes.
  static std::string escape(const J_String& s);

  /// A login reply: true when it starts with "0"; nick is the text from its third byte up to the next tab.
  static bool authNick(const std::string& reply, std::string& nick);
  /// A ranking reply of at least 3 bytes, split at its first tab into the rank and the entry (line ends
  /// dropped); false for a shorter one.
  static bool rankReply(const std::string& reply, std::string& rank, std::string& entry);

  /// A WRITE connection to the file store at url whose body holds the header with prm and "&data=".
  static std::unique_ptr<HttpConnection> writeHed(const std::string& url, const J_String& id, const J_String& pass,
                                                  const J_String& prm);
  /// Sends the request and tells whether its reply starts with "0".
  static bool readClose(HttpConnection& conn);
  /// The pieces of one record as ADD requests (SPWrite); false when one failed or was refused.
  static bool addRecord(const std::string& url, const J_String& id, const J_String& pass, const MTP& rec);
  /// One whole upload: CREATE, every record, COMMIT. Throws nothing; false on any failure.
  static bool upload(const std::string& url, const J_String& id, const J_String& pass, const std::vector<MTP>& recs);
  /// Reads `count` records from offset 0, one READ each, every reply read only to its record's end; out gets
  /// their bytes. False on any failure (a refused reply, a record cut short, beyond limit bytes in all).
  static bool download(const std::string& url, const J_String& id, const J_String& pass, int count, int64_t limit,
                       std::vector<int8_t>& out);
};

/// Reply text helper.
class ComLib {
 public:
  /// The first up to maxBytes bytes of the reply to a POST of body, or "" when the request failed.
  static std::string connectHttp(const std::string& url, const J_String& body, size_t maxBytes = 1024);
};

/// Reads a READ reply: "0", one separator byte, then one record (name, zero byte, 32-bit big-endian length,
/// data). feed() takes the bytes as they arrive and returns false once the record is complete or the reply
/// is refused, so that the transfer can end there.
class RecordReader {
 public:
  /// limit: most bytes the record may have (name, zero, length and data).
  explicit RecordReader(int64_t limit) : m_iLimit(limit) {}
  bool feed(const int8_t* p, size_t n);
  bool complete() const { return m_eState == State::Done; }
  /// The record's bytes as a save file holds them.
  const std::vector<int8_t>& bytes() const { return m_aBytes; }
  /// Why the reply was refused ("" while it was not).
  const std::string& error() const { return m_sError; }

 private:
  enum class State { Status, Separator, Name, Length, Data, Done, Failed };
  bool fail(const std::string& why);
  State m_eState = State::Status;
  int64_t m_iLimit;
  int m_iNameBytes = 0, m_iLengthBytes = 0;
  int64_t m_iDataLeft = 0;
  uint32_t m_uLength = 0;
  std::vector<int8_t> m_aBytes;
  std::string m_sError;
};
