/*
 * Copies the first row of systeme and of Constantes into a Session, and derives the currency word
 * and the main window's title from that Session. The readers touch just their own fields, so
 * lireConstantes has to run before the title is built.
 */
#include "chargementsession.h"

#include "db/dbvalues.h"
#include "db/sql.h"
#include "invoicing/nb2mot.h"

#include <QSqlRecord>

namespace ChargementSession {

void lireSysteme(const QSqlDatabase& db, Session& session) {
    QSqlQuery q = Sql::executer(db, QStringLiteral("Select * from systeme"));
    // With an empty table the session keeps the values it already had; lireConstantes and
    // lireAffichageEuro behave the same way.
    if (!q.next())
        return;
    session.utilisateur = q.value(QStringLiteral("utilisateur")).toString();
    session.Societe = q.value(QStringLiteral("Societe")).toString();
}

void lireConstantes(const QSqlDatabase& db, Session& session) {
    QSqlQuery q = Sql::executer(db, QStringLiteral("Select * from Constantes"));
    if (!q.next())
        return;
    session.annee_en_cours = q.value(QStringLiteral("Annee_en_cours")).toInt();
    session.nrj_commune = ValeursBase::booleen(q.value(QStringLiteral("nrj_commune")));
}

void lireAffichageEuro(const QSqlDatabase& db, Session& session) {
    QSqlQuery q = Sql::executer(db, QStringLiteral("Select * from systeme"));
    if (q.next())
        session.Affichage_euro = ValeursBase::booleen(q.value(QStringLiteral("Euro")));
}

QString nomMonnaie(const Session& session) {
    return Declarations::motMonnaie(session.Symbole_monnaie);
}

QString titreFenetrePrincipale(const Session& session, bool archive) {
    // For 2024 this gives "Logera - Année en cours : 2024", with " (archive)" added on request.
    return QStringLiteral("Logera - Année en cours : ") + QString::number(session.annee_en_cours) +
           (archive ? QStringLiteral(" (archive)") : QString());
}

} // namespace ChargementSession
