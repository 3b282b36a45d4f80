#pragma once

#include <QDate>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

// A report made ready to lay out: its records read under the selection
// formula and poured into its template, an HTML text a user can read and
// edit in the rapports/ folder beside the program.
namespace Etats {

struct DocumentEtat {
    QString titre; // the preview window's title, also the pages' running title
    QString html;
    bool paysage = false; // the template asks <meta name="orientation" content="paysage">
};

struct DemandeEtat {
    int numero = 0;
    QString formule;                // the selection formula; empty: every record
    QMap<QString, QString> valeurs; // named formula values, as NOM -> true / false / 'texte'
    QDate dateEdition = QDate::currentDate();
};

// The rapports/ folder beside the program.
QString dossierModeles();

// The report's document. A number outside 1 to 20, a missing template, a
// formula that does not parse or a template Mustache refuses throw
// LogeraError (the formula's error names its position).
DocumentEtat composer(const QSqlDatabase& db, const DemandeEtat& demande,
                      const QString& dossier = dossierModeles());

} // namespace Etats
