/*
 * Checks a typed login against Utilisateur, and loads, deletes and saves the accounts together
 * with the Login switch of Systeme. Accounts read by charger carry their stored password and no
 * new one; the caller edits the list and hands it to enregistrer, which checks it whole before its
 * transaction begins. Refusals leave as LogeraError exceptions thrown by refuser, so the writes
 * placed after a check are not reached when it fails.
 */
#include "comptesutilisateurs.h"

#include "common/logeraerror.h"
#include "common/motdepasse.h"
#include "db/dbvalues.h"
#include "db/sql.h"
#include "db/transaction.h"

#include <QSet>

namespace ComptesUtilisateurs {

namespace {

[[noreturn]] void refuser(const QString& texte) {
    throw LogeraError(NumeroErreur::SaisieInvalide, texte);
}

// Gives a null value for an empty text, so an account without a password gets NULL in the column
// instead of an empty string.
QVariant texteOuNull(const QString& texte) {
    return texte.isEmpty() ? QVariant() : QVariant(texte);
}

// What is stored for an account: its new password hashed, else the stored
// one, hashed when an older database still holds it as typed.
QString motDePasseAStocker(const Compte& c) {
    // A new password that is set but empty clears the stored one; an unset optional keeps it.
    if (c.nouveauMotDePasse)
        return c.nouveauMotDePasse->isEmpty() ? QString()
                                              : MotDePasse::hacher(*c.nouveauMotDePasse);
    // A value already hashed must pass unchanged: hashed a second time, it would no longer match
    // the password the user types.
    if (c.motDePasseStocke.isEmpty() || MotDePasse::estHache(c.motDePasseStocke))
        return c.motDePasseStocke;
    return MotDePasse::hacher(c.motDePasseStocke);
}

} // namespace

bool Compte::aUnMotDePasse() const {
    // The typed password wins even when empty, so clearing it makes this false before anything is
    // saved.
    return nouveauMotDePasse ? !nouveauMotDePasse->isEmpty() : !motDePasseStocke.isEmpty();
}

ResultatConnexion verifierConnexion(const QSqlDatabase& db, const QString& nom,
                                    const QString& motDePasse) {
    // Names are told apart by case and accents, as the accounts window warns,
    // whatever comparison the text column uses elsewhere.
    const QString requete = QStringLiteral(
        "SELECT Code, Password FROM Utilisateur WHERE Nom = ? COLLATE BINARY ORDER BY Code");
    QSqlQuery q = Sql::executer(db, requete, {nom});
    if (!Sql::suivant(q))
        return ResultatConnexion::UtilisateurInconnu;
    // Both columns are copied out before finish() releases the statement, since the query can't be
    // read afterwards and an UPDATE may follow on the same connection.
    const QVariant code = q.value(0);
    const QString stocke = q.value(1).toString();
    q.finish();
    if (!MotDePasse::verifier(motDePasse, stocke))
        return ResultatConnexion::MotDePasseIncorrect;
    if (!MotDePasse::estHache(stocke))
        Sql::executer(db, QStringLiteral("UPDATE Utilisateur SET Password = ? WHERE Code = ?"),
                      {MotDePasse::hacher(motDePasse), code});
    return ResultatConnexion::Acceptee;
}

bool connexionDemandee(const QSqlDatabase& db) {
    return ValeursBase::booleen(Sql::valeur(db, QStringLiteral("Select Login from systeme")));
}

QList<Compte> charger(const QSqlDatabase& db) {
    QList<Compte> comptes;
    QSqlQuery q = Sql::executer(
        db, QStringLiteral("SELECT Code, Nom, Password FROM Utilisateur ORDER BY Code"));
    while (Sql::suivant(q))
        comptes.append({q.value(0), q.value(1).toString(), q.value(2).toString(), std::nullopt});
    return comptes;
}

void supprimer(const QSqlDatabase& db, const QVariant& code, bool connexionActive) {
    if (connexionActive) {
        // Counts the accounts with a password that would remain. If accounts 1 and 2 exist and
        // only 1 has a password, deleting 1 counts 0 and is refused, while deleting 2 counts 1 and
        // goes through.
        const int autres =
            Sql::valeur(db,
                        QStringLiteral("Select count(*) as Total from Utilisateur where Code <> ? "
                                       "and Password IS NOT NULL and Password <> ''"),
                        {code})
                .toInt();
        if (autres == 0)
            refuser(QStringLiteral("Ce compte est le dernier qui permet d'ouvrir une session alors "
                                   "que le nom et le mot de passe sont demandés au démarrage : il "
                                   "ne peut pas être supprimé."));
    }
    Sql::executer(db, QStringLiteral("DELETE FROM Utilisateur WHERE Code = ?"), {code});
}

void enregistrer(const QSqlDatabase& db, const QList<Compte>& comptes, bool connexionDemandee) {
    QSet<QString> noms;
    bool unCompteValable = false;
    for (const Compte& c : comptes) {
        if (c.nom.trimmed().isEmpty())
            refuser(QStringLiteral("Chaque compte doit avoir un nom."));
        // QString compares case-sensitively, so "Admin" and "admin" are two different names here,
        // as they are in verifierConnexion.
        if (noms.contains(c.nom))
            refuser(QStringLiteral("Le nom « %1 » est donné à plusieurs comptes.").arg(c.nom));
        noms.insert(c.nom);
        unCompteValable = unCompteValable || c.aUnMotDePasse();
    }
    if (connexionDemandee && !unCompteValable)
        refuser(QStringLiteral("Aucun compte avec un mot de passe ne permettrait d'ouvrir une "
                               "session au prochain démarrage : ajoutez-en un ou ne demandez pas "
                               "le nom et le mot de passe."));
    // Opened only after the whole list has passed its checks; valider() comes last, once the
    // accounts and the switch have both been written.
    Transaction transaction(db);
    for (const Compte& c : comptes) {
        const QVariant motDePasse = texteOuNull(motDePasseAStocker(c));
        // An account without a code is new: it is inserted without one, which leaves Code to the
        // database. Stored accounts absent from the list are not removed here; that is the work of
        // supprimer.
        if (c.code.isValid() && !c.code.isNull())
            Sql::executer(
                db, QStringLiteral("UPDATE Utilisateur SET Nom = ?, Password = ? WHERE Code = ?"),
                {c.nom, motDePasse, c.code});
        else
            Sql::executer(db,
                          QStringLiteral("INSERT INTO Utilisateur (Nom, Password) VALUES (?, ?)"),
                          {c.nom, motDePasse});
    }
    Sql::executer(db, QStringLiteral("UPDATE Systeme SET Login = ?"), {connexionDemandee});
    transaction.valider();
}

} // namespace ComptesUtilisateurs
