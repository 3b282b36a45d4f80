#include "donneesreference.h"

#include "db/dbvalues.h"
#include "db/sql.h"

#include <QDate>

namespace {

std::optional<double> nombre(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toDouble();
}

} // namespace

DonneesReference DonneesReference::charger(const QSqlDatabase& db) {
    DonneesReference r;
    QSqlQuery g = Sql::executer(db, QStringLiteral("Select * from Grade"));
    while (g.next()) {
        r.grades.insert(g.value(QStringLiteral("Code grade")).toLongLong(),
                        {nombre(g.value(QStringLiteral("Attribut collectif"))),
                         nombre(g.value(QStringLiteral("Attribut individuel")))});
    }
    QSqlQuery c = Sql::executer(db, QStringLiteral("Select * from Constantes"));
    if (c.next()) {
        r.annee = c.value(QStringLiteral("Annee_en_cours")).toInt();
        r.tarifChauffage = nombre(c.value(QStringLiteral("Tarif chauffage")));
        r.chauffageProrata = ValeursBase::booleen(c.value(QStringLiteral("Chauffage_prorata")));
        r.forfait = nombre(c.value(QStringLiteral("Forfait")));
        r.forfaitAnnuelEvaluation =
            ValeursBase::nombre(c.value(QStringLiteral("Forfait_annuel_evaluation")));
    }
    QSqlQuery d = Sql::executer(db, QStringLiteral("Select * from Declaration_fiscale"));
    if (d.next()) {
        for (int b = 1; b <= 8; ++b) {
            const std::optional<double> un =
                nombre(d.value(QStringLiteral("Tranche_%1_Piece_1").arg(b)));
            const std::optional<double> x =
                nombre(d.value(QStringLiteral("Tranche_%1_Piece_x").arg(b)));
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
