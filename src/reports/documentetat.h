#pragma once

#include <QDate>
#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <memory>

#include "reports/lignesetat.h"

// A report made ready to lay out: its records read under the selection
// formula and poured into its template, an HTML text a user can read and
// edit in the rapports/ folder beside the program.
namespace Etats {

class PartiesEtat;

struct DocumentEtat {
    QString titre; // the preview window's title, also the pages' running title
    // The whole text; empty when the parts are composed as they are asked
    // for (composerEnParties).
    QString html;
    bool paysage = false; // the template asks <meta name="orientation" content="paysage">
    // The text cut where it asks for new pages, each part laid out alone.
    std::shared_ptr<const PartiesEtat> parties;
};

struct DemandeEtat {
    int numero = 0;
    QString formule;                // the selection formula; empty: every record
    QMap<QString, QString> valeurs; // named formula values, as NOM -> true / false / 'texte'
    QDate dateEdition = QDate::currentDate();
};

// The rapports/ folder of the program's files (FichiersDonnees).
QString dossierModeles();

// A report's records as its template prints them: read under the caller's
// formula and the template's own fixed selection (<meta name="condition">),
// with the figures computed for it, in the template's order (<meta
// name="tri">). Fails as composer() does.
struct DonneesEtat {
    Etat etat;
    QString chemin; // the template's file
    QString modele; // its text
    LignesEtat lignes;
};
DonneesEtat lireDonnees(const QSqlDatabase& db, const DemandeEtat& demande,
                        const QString& dossier = dossierModeles());

// The columns the template prints as money ({{Colonne_monnaie}}, in its own
// text or the shared blocks it includes).
QSet<qsizetype> colonnesMonnaie(const DonneesEtat& donnees,
                                const QString& dossier = dossierModeles());

// The report's document. A number outside 1 to NombreEtats, a missing template, a
// formula that does not parse or a template Mustache refuses throw
// LogeraError (the formula's error names its position).
DocumentEtat composer(const QSqlDatabase& db, const DemandeEtat& demande,
                      const QString& dossier = dossierModeles());

// The same document to lay out, with no whole text when its template
// prints each record from the top of a page: its parts are then composed a
// few records at a time as they are asked for (CompositionEnTranches).
DocumentEtat composerEnParties(const QSqlDatabase& db, const DemandeEtat& demande,
                               const QString& dossier = dossierModeles());

} // namespace Etats
