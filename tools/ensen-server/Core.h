/** @file Core.h  What the server answers: the file-store script, the ranking scripts and the pages, without
 *  any socket (the HTTP front end and the tests call it alike). */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "Auth.h"
#include "Store.h"

namespace ensen_server {

/// One answer. A streamed answer has streamSize ≥ 0 and hands its bytes to a sink in order; the producer
/// returns false when it broke off (the sink refused, or the stored copy went away meanwhile).
struct Reply {
  int status = 200;
  std::string type = "text/plain; charset=UTF-8";
  std::string body;
  int64_t streamSize = -1;
  std::function<bool(const std::function<bool(std::string_view)>& sink)> stream;
  bool html = false;
  /// The file command and its parameter, for the request log ("" for other requests).
  std::string cmd, prm;
};

struct Options {
  int64_t quotaBytes = 64LL << 20;
  int threads = 8;
};

/// Form fields: name=value pairs separated by '&', percent-decoded ('+' is a space); the first of a name
/// counts. False for a malformed pair or escape.
bool parseForm(std::string_view text, std::map<std::string, std::string>& out);
/// Text with &, <, >, " and ' as entities.
std::string escapeHtml(std::string_view s);

class Core {
 public:
  static constexpr size_t kMaxBody = 256 * 1024;

  Core(Store& store, Options opt, Clock now = steadyMs);

  /// personal/qvfile.php: body up to the first "&data=" is form fields, the bytes after it raw data.
  Reply qvfile(std::string_view body, const std::string& addr);
  /// personal/rank5_send.php
  Reply rankSend(std::string_view body, const std::string& addr);
  /// personal/ : the top page.
  Reply index();
  /// personal/entry.php: the form (GET) or a registration (POST with the form's fields).
  Reply entryForm();
  Reply entryPost(std::string_view body, const std::string& addr);
  /// personal/rank5_entry.php with its query fields.
  Reply rankEntry(const std::map<std::string, std::string>& query);

  Auth& auth() { return m_auth; }
  Store& store() { return m_store; }

 private:
  Reply page(const std::string& title, const std::string& bodyHtml, int status = 200);
  Reply entryPage(const std::string& reason, const std::map<std::string, std::string>& f);
  Reply rankTable(int stage, int64_t highlight, const std::string& head);

  Store& m_store;
  Options m_opt;
  Clock m_now;
  Auth m_auth;
};

/// Whether the twelve digits YYYYMMDDHHMM are a date of the game calendar (year ≥ 1, game year 1 being 1970
/// for the leap years).
bool validScore(const std::string& sc);

}  // namespace ensen_server
