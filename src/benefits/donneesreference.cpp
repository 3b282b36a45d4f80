/*
 * Reads the heating allowances of the grades, the constants and the tax scale into one object, so
 * that computations work from memory without further queries. charger runs three queries in turn:
 * the rows of Grade fill a hash keyed by code, the row of Constantes is required, and that of
 * Declaration_fiscale may be absent. Numbers pass through one helper that keeps Null apart from 0
 * and names the column when a value cannot be read. joursAnnee relies on the year that charger has
 * checked.
 */
#include "donneesreference.h"

#include "common/annees.h"
#include "common/logeraerror.h"
#include "db/dbvalues.h"
#include "db/sql.h"

#include <QDate>
#include <cmath>

namespace {

// A number of a settings row: Null as nullopt, anything else than a number
// refused, naming the table and the column.
std::optional<double> nombre(const QSqlQuery& q, const QString& table, const QString& colonne) {
    try {
        return ValeursBase::nombreLu(q.value(colonne));
    } catch (const ValeursBase::NombreIllisible& e) {
        // The reader only sees a bare value, so the place is added here, for example "Constantes,
        // Forfait".
        throw e.nomme(QStringLiteral("%1, %2").arg(table, colonne));
    }
}

[[noreturn]] void refuser(const QString& texte) {
    throw LogeraError(NumeroErreur::SaisieInvalide, texte);
}

} // namespace

DonneesReference DonneesReference::charger(const QSqlDatabase& db) {
    DonneesReference r;
    const QString grade = QStringLiteral("Grade");
    QSqlQuery g = Sql::executer(db, QStringLiteral("Select * from Grade"));
    while (Sql::suivant(g)) {
        const std::optional<double> code = nombre(g, grade, QStringLiteral("Code grade"));
        // A grade without a code could not be looked up and is skipped. A Null allowance does not
        // exclude the grade: it stays an empty optional in its entry.
        if (!code)
            continue;
        r.grades.insert(static_cast<qint64>(*code),
                        {nombre(g, grade, QStringLiteral("Attribut collectif")),
                         nombre(g, grade, QStringLiteral("Attribut individuel"))});
    }
    const QString constantes = QStringLiteral("Constantes");
    QSqlQuery c = Sql::executer(db, QStringLiteral("Select * from Constantes"));
    // Without the settings row every amount would silently be 0.
    if (!Sql::suivant(c))
        refuser(QStringLiteral("La ligne des constantes (table Constantes) est absente : aucun "
                               "calcul n'est possible."));
    const std::optional<double> annee = nombre(c, constantes, QStringLiteral("Annee_en_cours"));
    // Null is tested first, because the year is dereferenced right after. The cast to int below is
    // reached only with an accepted year.
    if (!annee || !Annees::valide(*annee))
        refuser(QStringLiteral("L'année en cours des constantes (« %1 ») n'est pas une année.")
                    .arg(c.value(QStringLiteral("Annee_en_cours")).toString()));
    r.annee = static_cast<int>(*annee);
    r.tarifChauffage = nombre(c, constantes, QStringLiteral("Tarif chauffage"));
    r.chauffageProrata = ValeursBase::booleen(c.value(QStringLiteral("Chauffage_prorata")));
    r.forfait = nombre(c, constantes, QStringLiteral("Forfait"));
    // Unlike Forfait just above, a Null here counts as 0.
    r.forfaitAnnuelEvaluation =
        nombre(c, constantes, QStringLiteral("Forfait_annuel_evaluation")).value_or(0.0);
    const QString declaration = QStringLiteral("Declaration_fiscale");
    QSqlQuery d = Sql::executer(db, QStringLiteral("Select * from Declaration_fiscale"));
    if (Sql::suivant(d)) {
        // Bracket 3, for instance, reads Tranche_3_Piece_1 and Tranche_3_Piece_x into index 3 of
        // the two arrays. A Null cell leaves its entry empty.
        for (int b = 1; b <= 8; ++b) {
            const std::optional<double> un =
                nombre(d, declaration, QStringLiteral("Tranche_%1_Piece_1").arg(b));
            const std::optional<double> x =
                nombre(d, declaration, QStringLiteral("Tranche_%1_Piece_x").arg(b));
            if (un)
                r.baremePiece1[static_cast<size_t>(b)] = static_cast<float>(*un);
            if (x)
                r.baremePieceX[static_cast<size_t>(b)] = static_cast<float>(*x);
        }
    }
    return r;
}

int DonneesReference::joursAnnee() const {
    return QDate::isLeapYear(annee) ? 366 : 365;
}
