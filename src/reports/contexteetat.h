#pragma once

#include "reports/lignesetat.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>
#include <kainjow/mustache.hpp>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>

// What a template sees: the document's title and date, its records with
// every value ready to print, groups and totals, and the named formula
// values of the run.
namespace Etats {

// A sub-report: records of another source printed within each record of
// the report whose value in `lienPrincipal` equals theirs in `lienDetail`
// (an invoice's person and that person's unpaid invoices).
struct DetailEtat {
    LignesEtat lignes;
    qsizetype lienDetail = -1;
    qsizetype lienPrincipal = -1;
};

struct ParametresContexte {
    QString titre;
    QDate dateEdition;
    // The columns whose values group the records (the template asks for
    // them); empty: no groups.
    QStringList groupe;
    const DetailEtat* detail = nullptr;
    // Named formula values as callers write them: true, false, 'texte'.
    QMap<QString, QString> valeurs;
    // The names the template and its blocks use (nomsDuModele): a record's
    // values under other names are not made. Empty: all of them.
    std::unordered_set<std::string> nomsUtilises;
};

// Top level: titre, date_edition ("1er mars 2026"), lignes, nombre_lignes,
// totaux, groupes (when asked), and each named value (true/false as
// booleans, a quoted text without its quotes).
// A record: each column under its name with blanks as underscores; numbers
// of DOUBLE/SINGLE columns with the session's number format, in money form
// under the name followed by "_monnaie", and "_non_nul" true when not zero;
// dates as dd/mm/yyyy; yes/no columns as booleans; an empty text or no date
// as false; `premier` on the first record (no page break before it); with a
// sub-report, `avec_detail`, `detail` (its records, false when none) and
// `detail_totaux`.
// A group: cle (the grouping values joined by a blank), premier, lignes,
// totaux. Totals: the sum of each DOUBLE/SINGLE column, in both forms.
kainjow::mustache::data contexte(const LignesEtat& lignes, const ParametresContexte& parametres);

// The same context a run of records at a time, for a template whose
// records' section is rendered a slice at a time: the top level alone
// (`lignes` true when there are records), and the top level with the
// records from `debut` to `fin` as `lignes`, each as contexte() makes it
// (`premier` only on the report's first). No groups. The records and the
// parameters' sub-report must outlive it.
class ContexteEnTranches {
public:
    ContexteEnTranches(const LignesEtat& lignes, const ParametresContexte& parametres);
    ~ContexteEnTranches();
    ContexteEnTranches(const ContexteEnTranches&) = delete;
    ContexteEnTranches& operator=(const ContexteEnTranches&) = delete;

    qsizetype nombre() const;
    const kainjow::mustache::data& haut() const { return m_haut; }
    kainjow::mustache::data tranche(qsizetype debut, qsizetype fin) const;

private:
    struct Formes;
    std::unique_ptr<Formes> m_formes;
    kainjow::mustache::data m_haut;
};

// The blocks several templates print alike, which a template includes with
// {{> nom}}: their names and texts.
using BlocsCommuns = QList<std::pair<QString, QString>>;

// Makes the blocks includable by the template rendered with `donnees`.
void ajouterBlocs(kainjow::mustache::data& donnees, const BlocsCommuns& blocs);

// A tag of a template, from its `{{` to after its `}}`: `genre` is '#',
// '^' or '/' for a section's tags, blank for the others; `nom` is its name
// without the marks of its kind (`&`, `>`, `{`).
struct BaliseModele {
    qsizetype debut = 0;
    qsizetype fin = 0;
    QChar genre;
    QStringView nom;
};

// The template's tags in order, comments left out (the template must
// outlive them).
QList<BaliseModele> balisesDuModele(const QString& modele);

// The names a template's tags use ({{nom}}, {{#nom}}, {{{nom}}}, each part
// of {{a.b}}); empty when the template changes its delimiters, so that
// every value is made.
std::unordered_set<std::string> nomsDuModele(const QString& modele);

// The name a template uses for a column: blanks become underscores.
QString nomDansLesModeles(const QString& colonne);

// "1er mars 2026", "15 août 2026".
QString dateLongue(const QDate& date);

} // namespace Etats
