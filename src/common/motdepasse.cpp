/*
 * Hashes passwords with libsodium and checks a typed one against what is stored. A hash is
 * recognised by its prefix, and both hashing and hash checking start the library first.
 */
#include "motdepasse.h"

#include "logeraerror.h"

#include <sodium.h>

namespace MotDePasse {

namespace {

// sodium_init may be called repeatedly, so each function that needs the library can simply call
// this.
void initialiser() {
    if (sodium_init() < 0)
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("La bibliothèque de chiffrement n'a pas pu démarrer."));
}

} // namespace

QString hacher(const QString& motDePasse) {
    initialiser();
    const QByteArray clair = motDePasse.toUtf8();
    char hache[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hache, clair.constData(), static_cast<unsigned long long>(clair.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("Mémoire insuffisante pour protéger le mot de passe."));
    // The text ends with a zero byte inside the buffer and carries its own random salt and cost
    // settings. Hashing the same password twice gives different texts, so compare through
    // verifier.
    return QString::fromLatin1(hache);
}

bool estHache(const QString& stocke) {
    return stocke.startsWith(QLatin1String("$argon2id$")) ||
           stocke.startsWith(QLatin1String("$argon2i$"));
}

bool verifier(const QString& saisi, const QString& stocke) {
    // An empty stored value matches nothing, not even an empty entry.
    if (stocke.isEmpty())
        return false;
    if (!estHache(stocke))
        return saisi == stocke;
    initialiser();
    const QByteArray clair = saisi.toUtf8();
    // Salt and cost are read from the stored text, so hashes made with other limits can still be
    // checked.
    return crypto_pwhash_str_verify(stocke.toLatin1().constData(), clair.constData(),
                                    static_cast<unsigned long long>(clair.size())) == 0;
}

} // namespace MotDePasse
