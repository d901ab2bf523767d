/** @file Credentials.cpp  The online-store password in the user's Secret Service keyring (libsecret). */
#include <libsecret/secret.h>

#include "platform/desktop/DesktopPlatform.h"

namespace {

/// One password per login ID of the online store.
const SecretSchema* schema() {
  static const SecretSchema s = {"jp.ensen.OnlineStore",
                                 SECRET_SCHEMA_NONE,
                                 {{"login", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &s;
}

}  // namespace

/// Stores the password; false when no Secret Service answers (no session bus, no keyring).
bool DesktopPlatform::storePassword(const std::string& login, const std::string& password) {
  GError* err = nullptr;
  gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, "沿線箱庭物語 online store",
                                           password.c_str(), nullptr, &err, "login", login.c_str(), nullptr);
  if (err) g_error_free(err);
  return ok;
}

/// Looks the password up; false when there is none or no Secret Service answers.
bool DesktopPlatform::lookupPassword(const std::string& login, std::string& password) {
  GError* err = nullptr;
  gchar* p = secret_password_lookup_sync(schema(), nullptr, &err, "login", login.c_str(), nullptr);
  if (err) g_error_free(err);
  if (!p) return false;
  password = p;
  secret_password_free(p);
  return true;
}
