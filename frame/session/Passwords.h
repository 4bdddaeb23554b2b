#pragma once
// Passwords and the administrator key are stored only as salted, slow digests
// (PBKDF2-HMAC-SHA256), never as their text: "$pbkdf2-sha256$<rounds>$<salt>$<digest>"
// with salt and digest in base64. An empty stored value stands for the empty
// password (the template rows come that way).
#include <QByteArray>
#include <QString>

namespace qw {

constexpr int kPasswordRounds = 120000;

// A fresh digest of the text with a random salt.
QString HashPassword(const QString& text);
// True when the text is the password the stored digest was made from.
bool VerifyPassword(const QString& text, const QString& stored);
// True when the stored value is a digest of this kind (not a clear text).
bool IsPasswordDigest(const QString& stored);

// PBKDF2 with HMAC-SHA256 (RFC 8018), for `length` bytes of key.
QByteArray Pbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int rounds, int length);

} // namespace qw
