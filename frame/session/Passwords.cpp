/*
 * Turns a password into a salted digest text and later tests a typed password against such a text.
 * HashPassword and VerifyPassword both derive their bytes through Pbkdf2HmacSha256, which feeds
 * one Hmac its own output round after round. The stored text carries its round count and salt, so
 * VerifyPassword repeats the derivation from that text alone, and digests made with another
 * kPasswordRounds still verify.
 */
#include "frame/session/Passwords.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

namespace qw {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kBlock = 64;    // SHA-256 block size
constexpr int kDigest = 32;   // SHA-256 output size

// HMAC-SHA256 with the key pads prepared once per password.
class Hmac {
public:
    explicit Hmac(QByteArray key)
    {
        // A long key shrinks to 32 bytes here, so the resize below can only pad with zeros, never
        // cut key bytes off.
        if (key.size() > kBlock)
            key = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
        key.resize(kBlock, '\0');
        m_inner.resize(kBlock);
        m_outer.resize(kBlock);
        for (int i = 0; i < kBlock; ++i) {
            m_inner[i] = char(key[i] ^ 0x36);
            m_outer[i] = char(key[i] ^ 0x5c);
        }
    }
    QByteArray mac(const QByteArray& message)
    {
        m_h.reset();
        m_h.addData(m_inner);
        m_h.addData(message);
        const QByteArray inner = m_h.result();
        m_h.reset();
        m_h.addData(m_outer);
        m_h.addData(inner);
        return m_h.result();
    }

private:
    QByteArray m_inner, m_outer;
    QCryptographicHash m_h{QCryptographicHash::Sha256};
};

bool constantTimeEqual(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    // There is no early exit: diff collects the differing bits of each pair, so the time taken
    // does not tell where the first mismatch lies.
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QByteArray Pbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int rounds, int length)
{
    Hmac hmac(password);
    QByteArray out;
    // Blocks count from 1, and the number goes behind the salt, high byte first. A length of 40
    // takes two 32-byte blocks, which truncate() then cuts from 64 to 40.
    for (quint32 block = 1; out.size() < length; ++block) {
        QByteArray msg = salt;
        msg.append(char(block >> 24)).append(char(block >> 16)).append(char(block >> 8)).append(char(block));
        QByteArray u = hmac.mac(msg);
        QByteArray t = u;
        for (int r = 1; r < rounds; ++r) {
            u = hmac.mac(u);
            for (int i = 0; i < kDigest; ++i)
                t[i] = char(t[i] ^ u[i]);
        }
        out.append(t);
    }
    out.truncate(length);
    return out;
}

QString HashPassword(const QString& text)
{
    QByteArray salt(16, '\0');
    // fillRange() counts 32-bit words, so the 16 salt bytes are 4 of them.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    const QByteArray digest = Pbkdf2HmacSha256(text.toUtf8(), salt, kPasswordRounds, kDigest);
    return QStringLiteral("$%1$%2$%3$%4")
        .arg(kScheme)
        .arg(kPasswordRounds)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(digest.toBase64()));
}

bool IsPasswordDigest(const QString& stored)
{
    const QStringList p = stored.split(QLatin1Char('$'));
    // The leading "$" yields an empty first part, so four fields split into five.
    return p.size() == 5 && p[0].isEmpty() && p[1] == kScheme;
}

bool VerifyPassword(const QString& text, const QString& stored)
{
    if (stored.isEmpty())
        return text.isEmpty();
    if (!IsPasswordDigest(stored))
        return false;   // never compared as a clear text
    const QStringList p = stored.split(QLatin1Char('$'));
    bool ok = false;
    const int rounds = p[2].toInt(&ok);
    // The upper bound limits how long a damaged stored value can keep the derivation busy.
    if (!ok || rounds < 1 || rounds > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(p[3].toLatin1());
    const QByteArray want = QByteArray::fromBase64(p[4].toLatin1());
    if (want.isEmpty())
        return false;
    return constantTimeEqual(Pbkdf2HmacSha256(text.toUtf8(), salt, rounds, int(want.size())), want);
}

} // namespace qw
