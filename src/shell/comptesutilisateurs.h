#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

// The user accounts of the login dialog and the switch that asks for one at
// start-up.
namespace ComptesUtilisateurs {

enum class ResultatConnexion { UtilisateurInconnu, MotDePasseIncorrect, Acceptee };

// Looks the typed name up exactly (case included) and checks the password.
// A password still held as typed by an older database is replaced by its
// hash once it has been accepted.
ResultatConnexion verifierConnexion(const QSqlDatabase& db, const QString& nom,
                                    const QString& motDePasse);

bool connexionDemandee(const QSqlDatabase& db);

struct Compte {
    QVariant code; // invalid until the account is stored
    QString nom;
    QString motDePasseStocke;                 // hash (or older clear text)
    std::optional<QString> nouveauMotDePasse; // typed, not yet stored

    bool aUnMotDePasse() const;
};

QList<Compte> charger(const QSqlDatabase& db);

// Deletes a stored account at once. Refused when it is the last account that
// can log in while the login switch is on (stored or about to be).
void supprimer(const QSqlDatabase& db, const QVariant& code, bool connexionActive);

// Stores the accounts (new ones added, the others updated, every password
// as a hash) and the login switch, in one transaction. Refused, with nothing
// written, for an empty or repeated name, or when the switch is on and no
// account could log in.
void enregistrer(const QSqlDatabase& db, const QList<Compte>& comptes, bool connexionDemandee);

} // namespace ComptesUtilisateurs
