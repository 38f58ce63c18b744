#pragma once

#include <QByteArray>
#include <optional>

// Protection of secrets for the current user: what protect() returns can be turned back only by
// the same user on the same machine (it is sealed with a key that only this user can read).
namespace DataProtection {
// Sealed bytes, or nothing when no key can be had (the caller must then not store the secret).
std::optional<QByteArray> protect(const QByteArray& plain);
// The original bytes, or nothing when the input was not sealed with this user's key.
std::optional<QByteArray> unprotect(const QByteArray& sealed);
} // namespace DataProtection
