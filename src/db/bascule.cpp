#include "bascule.h"

#include "anneestravail.h"
#include "common/annees.h"
#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "dbvalues.h"
#include "moteur.h"
#include "sauvegarde.h"
#include "sql.h"
#include "transaction.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace Bascule {

namespace {

void annoncer(const Etape& etape, const QString& texte) {
    if (etape)
        etape(texte);
}

// The index columns of Consommations, the new one carried into the old one.
constexpr const char* Index[][2] = {
    {"Edf_nouvel_index", "Edf_ancien_index"},
    {"Edf_hc_nouvel_index", "Edf_hc_ancien_index"},
    {"Gaz_nouvel_index", "Gaz_ancien_index"},
    {"Eau_froide_nouvel_index", "Eau_froide_ancien_index"},
    {"Eau_chaude_nouvel_index", "Eau_chaude_ancien_index"},
};

QString reportIndex() {
    QStringList affectations;
    for (const auto& [nouvel, ancien] : Index)
        affectations
            << QStringLiteral("[%1] = [%2]").arg(QLatin1String(ancien), QLatin1String(nouvel))
            << QStringLiteral("[%1] = 0").arg(QLatin1String(nouvel));
    return QStringLiteral("UPDATE Consommations SET ") + affectations.join(QStringLiteral(", "));
}

// The deadline of the next year: same day and month; 29 February, which
// the next year does not have, becomes 28 February.
QVariant dateLimiteSuivante(const QVariant& dateLimite) {
    const QDateTime d = ValeursBase::dateHeure(dateLimite);
    if (!d.isValid())
        return dateLimite;
    return QDateTime(d.date().addYears(1), d.time());
}

} // namespace

QString archiver(const QSqlDatabase& db, int annee, const Etape& etape) {
    const QString archive = Sauvegarde::cheminCopie(db, QString::number(annee));
    annoncer(etape, QStringLiteral("Réparation,compactage et sauvegarde de la base sous le nom ") +
                        archive);
    // Left by a rollover stopped dead between its archive and its end, or
    // made by hand: never replaced.
    if (QFileInfo::exists(archive))
        throw ArchiveImpossible(
            NumeroErreur::Generique,
            QStringLiteral("L'archive « %1 » de l'année %2 existe déjà : elle n'est pas remplacée "
                           "et rien n'a été modifié. Si elle vient d'une bascule interrompue "
                           "(l'année en cours est toujours %2), déplacez-la ou renommez-la, puis "
                           "relancez la bascule.")
                .arg(archive)
                .arg(annee));
    try {
        Sauvegarde::copieVerifiee(db, archive);
    } catch (const LogeraError& e) {
        throw ArchiveImpossible(e.numero(),
                                e.description() + QStringLiteral(" Rien n'a été modifié."));
    }
    return archive;
}

int anneeABasculer(const QSqlDatabase& db) {
    if (AnneesTravail::archiveOuverte(db))
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("« %1 » n'est pas le fichier de travail lgr.mdb : la "
                                         "bascule annuelle ne se fait que sur lui.")
                              .arg(Sauvegarde::cheminBase(db)));
    const int annee =
        Sql::valeur(db, QStringLiteral("SELECT Annee_en_cours FROM Constantes")).toInt();
    if (!Annees::valide(annee) || annee == Annees::Derniere)
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("L'année en cours (%1) n'est pas une année valide : la "
                                         "bascule n'est pas faite.")
                              .arg(annee));
    return annee;
}

int passerAnneeSuivante(const QSqlDatabase& db, int annee, const Etape& etape) {
    const int suivante = annee + 1;
    // Persons whose period ends before the last day of the year have left.
    const QString finAnnee = QStringLiteral("#12/31/%1#").arg(annee);
    // The deleted invoices and leavers stay in the archive written just
    // before: overwriting them in the working file (as every other
    // deletion does, for the passwords) would only double the writes. A
    // server has no such setting.
    struct EffacementSimple {
        const QSqlDatabase& db;
        const bool fichier;
        explicit EffacementSimple(const QSqlDatabase& d)
            : db(d), fichier(moteurDe(d) == Moteur::Sqlite) {
            if (fichier)
                QSqlQuery(db).exec(QStringLiteral("PRAGMA secure_delete = OFF"));
        }
        ~EffacementSimple() {
            if (fichier)
                QSqlQuery(db).exec(QStringLiteral("PRAGMA secure_delete = ON"));
        }
    } effacement(db);
    Transaction transaction(db);
    annoncer(etape, QStringLiteral("Effacement des personnes non présentes à la date de bascule"));
    Sql::executer(db, QStringLiteral("delete from [Factures chauffage]"));
    Sql::executer(db, QStringLiteral("delete from [Factures loyer]"));
    Sql::executer(db, QStringLiteral("delete from [Factures TEOM]"));
    const int parties =
        Sql::valeur(db, QStringLiteral("SELECT Count(*) From Personnel WHERE personnel.Fin<") +
                            finAnnee)
            .toInt();
    Sql::executer(db, QStringLiteral("delete from Consommations where [Code personnel] In "
                                     "(SELECT [Code personnel] From Personnel WHERE "
                                     "personnel.Fin<") +
                          finAnnee + QStringLiteral(")"));
    Sql::executer(db, QStringLiteral("delete from Personnel where [fin]<") + finAnnee);

    annoncer(etape, QStringLiteral("Mise à jour des index"));
    Sql::executer(db, reportIndex());

    annoncer(etape, QStringLiteral("Mise à jour des dates de début et de fin"));
    Sql::executer(db, QStringLiteral("UPDATE Personnel SET [Début] = ?, Fin = ?"),
                  {QDate(suivante, 1, 1), QDate(suivante, 12, 31)});

    annoncer(etape, QStringLiteral("Mise à jour de l'année en cours"));
    const QVariant dateLimite =
        Sql::valeur(db, QStringLiteral("SELECT [date limite] FROM Constantes"));
    Sql::executer(db, QStringLiteral("UPDATE Constantes SET Annee_en_cours = ?, [date limite] = ?"),
                  {suivante, dateLimiteSuivante(dateLimite)});
    transaction.valider();
    return parties;
}

Bilan basculer(const QSqlDatabase& db, const Etape& etape) {
    // The write lock is taken before the archive is copied and kept until
    // the new year is written: what another program wrote in between would
    // be in neither year.
    Transaction verrou(db);
    Bilan bilan;
    bilan.annee = anneeABasculer(db);
    bilan.archive = archiver(db, bilan.annee, etape);
    try {
        bilan.personnesParties = passerAnneeSuivante(db, bilan.annee, etape);
        verrou.valider();
    } catch (const LogeraError& e) {
        // The rollover did not happen: its archive goes, so that it can
        // simply be run again.
        QFile::remove(bilan.archive);
        throw LogeraError(e.numero(),
                          e.description() +
                              QStringLiteral(" La bascule n'a pas été faite : la base n'a pas été "
                                             "modifiée et l'archive « %1 » a été retirée ; "
                                             "relancez la bascule une fois la cause corrigée.")
                                  .arg(bilan.archive));
    } catch (...) {
        QFile::remove(bilan.archive);
        throw;
    }
    return bilan;
}

QString messageFin(const Bilan& bilan) {
    return QStringLiteral("Le changement d'année s'est bien effectuée, les données pour l'année "
                          "%1 ont été stockées dans le fichier lgr.%1")
        .arg(bilan.annee);
}

} // namespace Bascule

namespace Declarations {

std::optional<Bascule::Bilan> Bascule(const QSqlDatabase& db, const Bascule::Etape& etape) {
    const QString module = QStringLiteral("Declarations");
    try {
        return Bascule::basculer(db, etape);
    } catch (const Bascule::ArchiveImpossible& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Bascule_etape_1"),
                               module);
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Bascule"), module);
    }
    return std::nullopt;
}

} // namespace Declarations
